#pragma once
// Paints the sharp text (shell/sharp_text.h) over the picture the view has just
// painted, when the picture is shown larger than 640 x 480: at 2x and 3x the
// pieces go pixel for pixel; in full screen, at a scale between two whole
// numbers, they are drawn at the next whole scale and smoothed down to the
// picture's, as the picture itself is smoothed there.
#include <QtCore/QRect>
#include <QtGui/QImage>

class QPainter;

namespace harlo {

// `shown` is the 640 x 480 picture just painted, `picture` where it lies in the
// painter's coordinates, `pixelRatio` the device pixels per coordinate. A piece
// goes only where `shown` holds exactly what the piece stands for.
void paintSharpText(QPainter& painter, const QImage& shown, const QRect& picture, qreal pixelRatio);

}  // namespace harlo
