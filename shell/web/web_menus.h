#pragma once
// The page's menu bar and popup, described here and drawn by the page: the
// window's menus (メインメニュー, セーブ, ロード, 読む, 表示 with the volumes)
// with the same entries, the slot entries with the date of their file, the
// check marks of the reading modes and volumes as they stand.
//
// As JSON: a list of menus {"label", "entries"}, each entry {"id", "label"}
// with "right" (the right-hand column), "checked", "disabled" or "entries"
// (a submenu) where it has them; a separator is {"separator": true}. An id is
// a window command ("1025") or a reading entry ("readSkip", "auto",
// "history", "hideBox", "music:50", "effects:50", "mute"). The popup is the
// first three menus.
#include <string>

namespace harlo {

std::string webMenusJson();
// Carries out the entry `id` as the window's menu would; unknown ids do nothing.
void chooseWebMenuEntry(const std::string& id);

}  // namespace harlo
