#pragma once
// The page Ｈａｒｌｏへ opens: one that exists on this machine.
//
// In order: the homePage setting, when the user has one; the guide in the source
// tree when the program runs from its build tree (the README's way of playing);
// the guide installed beside the program (PREFIX/share/doc/harlo/playing.md for
// PREFIX/bin/harlo). With no setting and neither guide the window says so in a
// box instead of asking the desktop to open a file that is not there.
#include <QtCore/QString>
#include <QtCore/QUrl>

namespace harlo {

// Where the guides are for a program in `programFolder`.
struct GuidePlaces {
  QString programFolder;
  QString buildFolder;     // the build tree this program was built in
  QString sourceGuide;     // the guide in that build's source tree
  QString installedGuide;  // the guide of an installed program, from its folder
};
GuidePlaces guidePlaces(const QString& programFolder);

// The page to open, or an empty URL when there is none; `setting` is the
// homePage setting ("" when unset).
QUrl homePageUrl(const GuidePlaces& places, const QString& setting);
// The text of the box shown when there is no page.
QString missingPageText(const GuidePlaces& places, const QString& setting);

}  // namespace harlo
