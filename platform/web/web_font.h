#pragma once
// The face of the browser build: the page puts IPAGothic, the face fontconfig
// chooses natively, at this path of the file system before the game starts,
// so the text is drawn by the same FreeType code from the same file.
namespace harlo {

constexpr const char* webFontFile = "/fonts/ipag.ttf";

}  // namespace harlo
