#pragma once
// The reading layer's menus in the Qt window: 読む (read-skip, auto, the
// history, the hidden box, one stop back, reading aloud, the clipboard) in the
// menu bar, and 音量 in 表示 (music and sound effects from 0 to 100 % in steps
// of 10, and the mute). Each entry calls the layer (shell/reader/reading_layer.h,
// shell/reader/reader_volume.h) at once; the check marks are read from its
// records whenever a menu opens, so keys that changed them meanwhile (S, A, M,
// V) are always shown right. Below 読み上げ a greyed entry says why it cannot
// read aloud, after a failure.
#include <functional>
#include <vector>

class QAction;
class QMenu;
class QMenuBar;
class QObject;

namespace harlo {

struct ReaderMenus {
  QMenu* read = nullptr;
  QAction* readSkip = nullptr;
  QAction* autoAdvance = nullptr;
  QAction* history = nullptr;
  QAction* hideBox = nullptr;
  QAction* stepBack = nullptr;
  QAction* speech = nullptr;
  QAction* speechUnavailable = nullptr;
  QAction* copyToClipboard = nullptr;
  QAction* copyText = nullptr;
  QMenu* volume = nullptr;
  std::vector<QAction*> music;    // 0 %, 10 %, ... 100 %
  std::vector<QAction*> effects;
  QAction* mute = nullptr;
};

// 読む goes before `before` in the bar, 音量 at the end of `viewMenu`. `then`
// runs after each entry has acted. `asKey`, when given, is told the virtual key
// that does what an entry does (S, A, L, H, Backspace, V, M) before the entry acts: a replay
// records it so.
ReaderMenus addReaderMenus(QMenuBar* bar, QMenu* before, QMenu* viewMenu, QObject* owner,
                           const std::function<void()>& then, const std::function<void(int)>& asKey = {});
void refreshReaderMenus(const ReaderMenus& menus);

}  // namespace harlo
