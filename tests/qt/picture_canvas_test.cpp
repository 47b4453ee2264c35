#include <gtest/gtest.h>

#include <QtGui/QGuiApplication>
#include <QtGui/QPainter>

#include <vector>

#include "platform/qt/display_modes.h"
#include "platform/qt/picture_canvas.h"
#include "platform/qt/rgb32_rows.h"

namespace harlo {
namespace {

// A bottom-up BGR buffer in the surface layout whose pixel (x, y), y from the
// top, is (x, y, x + y) as red, green, blue.
std::vector<uint8_t> gradient(int width, int height, int stride) {
  std::vector<uint8_t> pixels(static_cast<size_t>(stride) * height * 3, 0xEE);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      uint8_t* p = &pixels[(static_cast<size_t>(height - 1 - y) * stride + x) * 3];
      p[0] = static_cast<uint8_t>(x + y);
      p[1] = static_cast<uint8_t>(y);
      p[2] = static_cast<uint8_t>(x);
    }
  }
  return pixels;
}

TEST(PictureCanvas, TurnsBottomUpRowsIntoThePicture) {
  PictureCanvas canvas;
  const std::vector<uint8_t> pixels = gradient(640, 480, 640);
  canvas.drawPixels(pixels.data(), 640, 640, 480, 0, 0);
  EXPECT_EQ(canvas.image().pixel(0, 0), qRgb(0, 0, 0));
  EXPECT_EQ(canvas.image().pixel(10, 3), qRgb(10, 3, 13));
  EXPECT_EQ(canvas.image().pixel(639, 479), qRgb(639 & 255, 479 & 255, (639 + 479) & 255));
}

TEST(PictureCanvas, ClipsToThePictureAndSkipsThePadding) {
  PictureCanvas canvas;
  const std::vector<uint8_t> pixels = gradient(30, 6, 32);  // two padding pixels a row
  canvas.drawPixels(pixels.data(), 32, 30, 6, 620, 476);
  EXPECT_EQ(canvas.image().pixel(620, 476), qRgb(0, 0, 0));
  EXPECT_EQ(canvas.image().pixel(639, 479), qRgb(19, 3, 22));
  canvas.drawPixels(pixels.data(), 32, 30, 6, -25, -4);
  EXPECT_EQ(canvas.image().pixel(0, 0), qRgb(25, 4, 29));
  EXPECT_EQ(canvas.image().pixel(4, 1), qRgb(29, 5, 34));
  EXPECT_EQ(canvas.image().pixel(5, 0), qRgb(0, 0, 0)) << "nothing right of the source";

  PictureCanvas untouched;
  untouched.drawPixels(pixels.data(), 32, 30, 6, 700, 0);  // wholly outside: nothing
  untouched.drawPixels(pixels.data(), 20, 30, 6, 0, 0);     // stride below width: refused
  untouched.drawPixels(nullptr, 32, 30, 6, 0, 0);
  EXPECT_EQ(untouched.image().pixel(1, 1), qRgb(0, 0, 0));
}

// Every version of the row loop this processor runs, over every length up to
// past two vector steps, against the words taken pixel by pixel; the words
// past the row stay as they were, and the source is read only within the row
// (the row ends the buffer, so a read past it would be seen by the sanitizers).
TEST(Rgb32Rows, EveryVersionTurnsARowIntoTheSameWords) {
  for (Rgb32Rows rows : rgb32RowsHere()) {
    for (int count = 0; count <= 40; ++count) {
      std::vector<uint8_t> source(static_cast<size_t>(count) * 3);
      for (size_t i = 0; i < source.size(); ++i) source[i] = static_cast<uint8_t>(i * 37 + count);
      std::vector<uint32_t> target(static_cast<size_t>(count) + 2, 0x12345678u);
      rows(target.data(), source.data(), count);
      for (int i = 0; i < count; ++i) {
        const uint8_t* p = &source[static_cast<size_t>(i) * 3];
        ASSERT_EQ(target[i], 0xFF000000u | uint32_t{p[2]} << 16 | uint32_t{p[1]} << 8 | p[0]) << count << " " << i;
      }
      EXPECT_EQ(target[count], 0x12345678u);
    }
  }
}

// A paint at 1x on a 32-bit raster device writes the picture into the device
// itself (the canvas's own image is not touched); anything else (a scale, a
// device of another format, a transform that is not a whole-pixel move) goes
// through the canvas's image, with the same pixels.
TEST(PictureCanvas, PaintsAt1xStraightIntoTheDevice) {
  const std::vector<uint8_t> pixels = gradient(640, 480, 640);
  struct Case {
    QImage::Format format;
    QPointF move;
    bool straight;
  } cases[] = {
      {QImage::Format_RGB32, {0, 0}, true},
      {QImage::Format_ARGB32_Premultiplied, {7, 3}, true},
      {QImage::Format_RGB16, {0, 0}, false},
      {QImage::Format_RGB32, {0.5, 0}, false},
  };
  for (const Case& c : cases) {
    QImage device(700, 500, c.format);
    device.fill(Qt::red);
    PictureCanvas canvas;
    {
      QPainter painter(&device);
      painter.translate(c.move);
      const QRect target(10, 5, 640, 480);
      canvas.beginPaint(painter, target);
      canvas.drawPixels(pixels.data(), 640, 640, 480, 0, 0);
      canvas.endPaint(painter, QRect(0, 0, 660, 490), target);
    }
    EXPECT_EQ(canvas.image().pixel(10, 3) == qRgb(0, 0, 0), c.straight) << c.format;
    if (c.format == QImage::Format_RGB16 || !c.straight) continue;
    const QPoint at = QPoint(10, 5) + c.move.toPoint();
    EXPECT_EQ(device.pixel(at + QPoint(10, 3)), qRgb(10, 3, 13)) << c.format;
    EXPECT_EQ(device.pixel(at + QPoint(639, 479)), qRgb(639 & 255, 479 & 255, (639 + 479) & 255));
    EXPECT_EQ(device.pixel(at - QPoint(1, 1)), qRgb(0, 0, 0)) << "a bar";
    EXPECT_EQ(device.pixel(699, 499), qRgb(255, 0, 0)) << "outside the area";
  }
}

TEST(PictureGeometry, PlacesThePictureAndMapsThePointerBack) {
  struct Case {
    QSize area;
    int scale;
    bool fill;
    QRect picture;
  } cases[] = {
      {{640, 480}, 1, false, {0, 0, 640, 480}},
      {{1280, 960}, 2, false, {0, 0, 1280, 960}},
      {{1920, 1440}, 3, false, {0, 0, 1920, 1440}},
      {{1920, 1080}, 1, true, {240, 0, 1440, 1080}},  // bars left and right
      {{1280, 1024}, 3, true, {0, 32, 1280, 960}},    // bars above and below
      {{800, 600}, 1, true, {0, 0, 800, 600}},
  };
  for (const Case& c : cases) EXPECT_EQ(pictureRect(c.area, c.scale, c.fill), c.picture) << c.area.width();

  const QRect wide(240, 0, 1440, 1080);  // 2.25 screen pixels a picture pixel
  EXPECT_EQ(pictureFromArea({240, 0}, wide), QPoint(0, 0));
  EXPECT_EQ(pictureFromArea({1679, 1079}, wide), QPoint(639, 479));
  EXPECT_EQ(pictureFromArea({1680, 500}, wide).x(), 640) << "the right bar is outside";
  EXPECT_LT(pictureFromArea({239, 500}, wide).x(), 0) << "the left bar is outside, not column 0";
  EXPECT_EQ(pictureFromArea({242, 2}, wide), QPoint(0, 0));
  EXPECT_EQ(pictureFromArea({243, 3}, wide), QPoint(1, 1));
  const QRect triple(0, 0, 1920, 1440);
  EXPECT_EQ(pictureFromArea({1919, 1439}, triple), QPoint(639, 479));
  EXPECT_EQ(pictureFromArea({5, 2}, triple), QPoint(1, 0));
  for (QPoint p : {QPoint(0, 0), QPoint(1, 1), QPoint(333, 222), QPoint(639, 479)}) {
    EXPECT_EQ(pictureFromArea(areaFromPicture(p, wide), wide), p);
    EXPECT_EQ(pictureFromArea(areaFromPicture(p, triple), triple), p);
  }
}

TEST(PictureGeometry, PaintsSharpPixelsAtWholeScalesAndBlackBars) {
  PictureCanvas canvas;
  const std::vector<uint8_t> pixels = gradient(640, 480, 640);
  canvas.drawPixels(pixels.data(), 640, 640, 480, 0, 0);

  QImage doubled(1280, 960, QImage::Format_RGB32);
  doubled.fill(Qt::red);
  {
    QPainter painter(&doubled);
    paintPicture(painter, canvas.image(), doubled.rect(), pictureRect(doubled.size(), 2, false));
  }
  for (QPoint p : {QPoint(0, 0), QPoint(1, 1), QPoint(2, 0), QPoint(3, 5), QPoint(1279, 959), QPoint(641, 333)}) {
    EXPECT_EQ(doubled.pixel(p), canvas.image().pixel(p.x() / 2, p.y() / 2)) << p.x() << "," << p.y();
  }

  QImage screen(1000, 600, QImage::Format_RGB32);
  screen.fill(Qt::red);
  const QRect target = pictureRect(screen.size(), 1, true);
  {
    QPainter painter(&screen);
    paintPicture(painter, canvas.image(), screen.rect(), target);
  }
  EXPECT_EQ(target, QRect(100, 0, 800, 600));
  EXPECT_EQ(screen.pixel(0, 300), qRgb(0, 0, 0));
  EXPECT_EQ(screen.pixel(99, 599), qRgb(0, 0, 0));
  EXPECT_EQ(screen.pixel(900, 10), qRgb(0, 0, 0));
  EXPECT_EQ(screen.pixel(999, 599), qRgb(0, 0, 0));
  EXPECT_NEAR(qRed(screen.pixel(100 + 400, 300)), 320 & 255, 1) << "the middle of the picture is in the middle";
}

TEST(DisplayModes, ListTheScreenAndThePictureSizeAtTheScreensDepth) {
  const QScreen* screen = QGuiApplication::primaryScreen();
  ASSERT_NE(screen, nullptr);
  const std::vector<DisplayMode> modes = displayModesOf(screen);
  ASSERT_FALSE(modes.empty());
  EXPECT_EQ(modes[0].width, 640);
  EXPECT_EQ(modes[0].height, 480);
  EXPECT_GE(modes[0].bitsPerPixel, 16);
  EXPECT_TRUE(displayModeListed(modes, 640, 480, modes[0].bitsPerPixel));
  EXPECT_FALSE(displayModeListed(modes, 640, 480, 8));
  EXPECT_FALSE(displayModeListed(modes, 320, 200, modes[0].bitsPerPixel));
  EXPECT_TRUE(displayModesOf(nullptr).empty());
}

}  // namespace
}  // namespace harlo
