#include "platform/text/font_match.h"

#include <fontconfig/fontconfig.h>

namespace harlo {
namespace {

// "ＭＳ ゴシック" in UTF-8, the family name the system asks for.
constexpr char kFamily[] = "\xEF\xBC\xAD\xEF\xBC\xB3 \xE3\x82\xB4\xE3\x82\xB7\xE3\x83\x83\xE3\x82\xAF";

// Without help fontconfig answers a Latin face for that family; this alias
// makes IPAGothic (fixed pitch, ink within the cell) its first choice.
constexpr char kAlias[] =
    "<?xml version=\"1.0\"?><fontconfig><alias binding=\"same\"><family>"
    "\xEF\xBC\xAD\xEF\xBC\xB3 \xE3\x82\xB4\xE3\x82\xB7\xE3\x83\x83\xE3\x82\xAF"
    "</family><prefer><family>IPAGothic</family></prefer></alias></fontconfig>";

bool showsJapanese(FcPattern* font) {
  FcLangSet* languages = nullptr;
  if (FcPatternGetLangSet(font, FC_LANG, 0, &languages) != FcResultMatch) return false;
  return FcLangSetHasLang(languages, reinterpret_cast<const FcChar8*>("ja")) != FcLangDifferentLang;
}

FontChoice describe(FcPattern* font) {
  FontChoice choice;
  FcChar8* file = nullptr;
  if (FcPatternGetString(font, FC_FILE, 0, &file) != FcResultMatch || !file) return choice;
  choice.found = true;
  choice.file = reinterpret_cast<const char*>(file);
  FcPatternGetInteger(font, FC_INDEX, 0, &choice.index);
  FcChar8* family = nullptr;
  if (FcPatternGetString(font, FC_FAMILY, 0, &family) == FcResultMatch && family)
    choice.family = reinterpret_cast<const char*>(family);
  FcBool embolden = FcFalse;
  FcPatternGetBool(font, FC_EMBOLDEN, 0, &embolden);
  // Where the configuration has no synthetic-emboldening rule, a face without a
  // bold weight is emboldened all the same.
  int weight = FC_WEIGHT_REGULAR;
  FcPatternGetInteger(font, FC_WEIGHT, 0, &weight);
  choice.embolden = embolden == FcTrue || weight < FC_WEIGHT_BOLD;
  return choice;
}

}  // namespace

FontChoice findGothicFont() {
  FcConfig* config = FcInitLoadConfigAndFonts();
  if (!config) return {};
  FcConfigParseAndLoadFromMemory(config, reinterpret_cast<const FcChar8*>(kAlias), FcFalse);

  FcPattern* pattern = FcPatternCreate();
  FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(kFamily));
  FcPatternAddString(pattern, FC_LANG, reinterpret_cast<const FcChar8*>("ja"));
  FcPatternAddInteger(pattern, FC_WEIGHT, FcWeightFromOpenType(900));
  FcPatternAddInteger(pattern, FC_SPACING, FC_MONO);
  FcPatternAddInteger(pattern, FC_SLANT, FC_SLANT_ROMAN);
  FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
  FcConfigSubstitute(config, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);

  FontChoice choice;
  FcResult result = FcResultNoMatch;
  if (FcPattern* match = FcFontMatch(config, pattern, &result)) {
    if (showsJapanese(match)) choice = describe(match);
    FcPatternDestroy(match);
  }
  // Any installed face that shows Japanese, best first.
  if (!choice.found) {
    if (FcFontSet* fonts = FcFontSort(config, pattern, FcFalse, nullptr, &result)) {
      for (int i = 0; i < fonts->nfont && !choice.found; ++i) {
        if (!showsJapanese(fonts->fonts[i])) continue;
        if (FcPattern* prepared = FcFontRenderPrepare(config, pattern, fonts->fonts[i])) {
          choice = describe(prepared);
          FcPatternDestroy(prepared);
        }
      }
      FcFontSetDestroy(fonts);
    }
  }
  FcPatternDestroy(pattern);
  FcConfigDestroy(config);
  return choice;
}

const FontChoice& gothicFontChoice() {
  static const FontChoice choice = findGothicFont();
  return choice;
}

}  // namespace harlo
