#pragma once
// Finds the face that stands in for the system's gothic font, through fontconfig.
#include <string>

namespace harlo {

struct FontChoice {
  bool found = false;
  std::string file;
  int index = 0;  // face index within the file
  std::string family;
  bool embolden = false;  // the face is lighter than the heavy weight asked for
};

// The answer for the heavy fixed-pitch Japanese gothic (any size: the face is
// scalable), worked out once per process from the process's fontconfig
// configuration (the one the window's toolkit uses too).
const FontChoice& gothicFontChoice();
// The same question asked of a configuration loaded afresh (FONTCONFIG_FILE is
// read again): for tests of the fallbacks.
FontChoice findGothicFont();

}  // namespace harlo
