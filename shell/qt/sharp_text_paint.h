#pragma once
// Paints the sharp text (shell/sharp_text.h) over the picture the view has just
// painted, when the picture is shown larger than 640 x 480: at 2x and 3x the
// pieces go pixel for pixel; in full screen, at a scale between two whole
// numbers, they are drawn at the next whole scale and smoothed down to the
// picture's, as the picture itself is smoothed there.
#include <QtCore/QRect>

class QPainter;

namespace harlo {

// `picture` is where the picture lies in the painter's coordinates; `pixelRatio`
// the device pixels per coordinate.
void paintSharpText(QPainter& painter, const QRect& picture, qreal pixelRatio);

}  // namespace harlo
