#pragma once
// Shift-JIS text (the game's own encoding, read as code page 932) for Qt.
//
// Bytes that are no valid sequence show as U+FFFD, one per bad byte, and the
// rest is still decoded; a lead byte cut off at the end shows as U+FFFD too.
#include <QtCore/QString>

#include <string_view>

namespace harlo {

QString fromShiftJis(std::string_view bytes);

}  // namespace harlo
