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
// scalable), worked out once per process.
const FontChoice& gothicFontChoice();
// The same question asked afresh of the fontconfig configuration in force now
// (FONTCONFIG_FILE is read again): for tests of the fallbacks.
FontChoice findGothicFont();

}  // namespace harlo
