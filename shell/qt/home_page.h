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

#include <functional>

class QObject;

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

// An opener that runs the page's program in its own foreground (xdg-open on a
// desktop without an opener of its own) ends only when that program does: an
// end after this long says nothing of the opening.
constexpr int openerAnswerMilliseconds = 10000;
// Opens `page` with the desktop's opener `program` (xdg-open), its output and
// errors kept off the terminal. `failed` runs on the owner's thread when the
// opener cannot start, or ends with a failure within openerAnswerMilliseconds.
// An opener still running when `owner` goes is let go of (its program stays).
void openPage(const QString& program, const QUrl& page, QObject* owner, const std::function<void()>& failed);
// The text of the box shown when the desktop could not open `page`.
QString unopenedPageText(const QUrl& page);

}  // namespace harlo
