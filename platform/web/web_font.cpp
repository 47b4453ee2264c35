// The font lookup of the browser build: no fontconfig, one face, answered as
// fontconfig answers natively for IPAGothic (a face without a heavy weight,
// so it is emboldened).
#include <sys/stat.h>

#include "platform/text/font_match.h"
#include "platform/web/web_font.h"

namespace harlo {

FontChoice findGothicFont() {
  FontChoice choice;
  struct stat info {};
  if (::stat(webFontFile, &info) != 0 || !S_ISREG(info.st_mode)) return choice;
  choice.found = true;
  choice.file = webFontFile;
  choice.family = "IPAGothic";
  choice.embolden = true;
  return choice;
}

const FontChoice& gothicFontChoice() {
  static const FontChoice choice = findGothicFont();
  return choice;
}

}  // namespace harlo
