// The reference of the window session benchmark: the least a Qt program can do
// to show a 640 x 480 picture in a window and wait for input. It is started,
// measured and stopped exactly as the player is, so that the player's figures
// read as ratios over what Qt and the X server cost by themselves.
// With HARLO_REPORT_FIRST_FRAME=1 it reports its first frame as the player does.
#include <QtCore/QTimer>
#include <QtGui/QImage>
#include <QtGui/QPainter>
#include <QtWidgets/QApplication>
#include <QtWidgets/QWidget>

#include <cstdio>

namespace {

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
    if (!reported_ && qEnvironmentVariable("HARLO_REPORT_FIRST_FRAME") == QLatin1String("1")) {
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

}  // namespace

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  Picture picture;
  picture.move(0, 0);
  picture.show();
  return QApplication::exec();
}
