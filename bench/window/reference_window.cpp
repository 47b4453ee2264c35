// The reference of the window session benchmark: the least a Qt program can do
// to show a 640 x 480 picture in a window and wait for input. It is started,
// measured and stopped exactly as the player is, so that the player's figures
// read as ratios over what Qt and the X server cost by themselves.
// With HARLO_REPORT_FIRST_FRAME=1 it reports its first frame and its window's
// close as the player does; SIGTERM closes its window, as it does the player's.
#include <QtCore/QTimer>
#include <QtGui/QImage>
#include <QtGui/QPainter>
#include <QtWidgets/QApplication>
#include <QtWidgets/QWidget>

#include <cstdio>

#include "platform/qt/quit_signals.h"

namespace {

bool reportMarks();

class Picture final : public QWidget {
 public:
  Picture() : image_(640, 480, QImage::Format_RGB32) {
    image_.fill(QColor(40, 90, 160));
    setFixedSize(640, 480);
    setWindowTitle(QStringLiteral("Harlo reference window"));
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.drawImage(0, 0, image_);
    if (!reported_ && reportMarks()) {
      reported_ = true;
      QTimer::singleShot(0, [] {
        std::fputs("harlo: first frame\n", stderr);
        std::fflush(stderr);
      });
    }
  }

 private:
  QImage image_;
  bool reported_ = false;
};

bool reportMarks() { return qEnvironmentVariable("HARLO_REPORT_FIRST_FRAME") == QLatin1String("1"); }

}  // namespace

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  int status = 0;
  {
    Picture picture;
    // SIGTERM closes the window, as it does the player's.
    harlo::closeOnQuitSignals(&application, [&picture] { picture.close(); });
    picture.move(0, 0);
    picture.show();
    status = QApplication::exec();
  }
  if (reportMarks()) {
    std::fputs("harlo: window closed\n", stderr);
    std::fflush(stderr);
  }
  return status;
}
