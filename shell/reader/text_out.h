#pragma once
// --text-out PATH: a line of UTF-8 for every stop the reader is shown (the
// stop's line text, shell/reader/reader_text.h), for a tool that follows the
// game: a pop-up dictionary, a translation page. PATH is the user's: a file
// (appended to, made when missing), a named pipe or a local socket
// (platform/core/line_output.h). Without the option nothing is written.
//
// The output lasts for the whole program, over every start of the reading
// layer: the hosts open it once, before the game starts.
#include <string>

#include "platform/core/line_output.h"

namespace harlo {

LineOutput& textOut();
// false with the reason when PATH cannot take lines at all.
bool openTextOut(const std::string& path, std::string& error);
// Hands `line` on when --text-out was given. The first line lost to a failed
// write (not to a slow or missing reader) is told once on standard error.
void writeTextOut(const std::string& line);
void closeTextOut();

}  // namespace harlo
