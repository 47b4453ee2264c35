#pragma once
// The settings dialog (表示 → 設定…): what the player may change without
// editing harlo.conf, each change in force and written to harlo.conf at once:
//   auto-advance's pause (autoPause, and autoPerCharacter for each character),
//   whether a held Ctrl skips text not read before (skipUnread),
//   whether a save over a save and a load ask first (confirm),
//   the volumes of the music and the sound effects and the mute,
//   読み上げ and クリップボードにコピー (speech, copyToClipboard),
//   the window's size (only those the screen has room for) and くっきり文字.
// The size and くっきり文字 go through the 表示 menu's own entries, reading
// aloud and the clipboard through the 読む menu's, the volumes through the
// reading layer's, so that the dialog and the menus never differ.
// Its widgets carry the settings' names as object names.
#include <QtWidgets/QDialog>

namespace harlo {

class GameWindow;

class SettingsDialog final : public QDialog {
 public:
  explicit SettingsDialog(GameWindow* window);
};

}  // namespace harlo
