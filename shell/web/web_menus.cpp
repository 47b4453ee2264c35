/*
 * Describes the page's menus as JSON and carries out the entry the page sends back. The
 * description is built afresh on every call from the slots' save times, the reading modes and the
 * volumes, so it is a snapshot that goes stale once one of them changes. The id is the only link
 * between the two halves: an id put into the JSON does something only if chooseWebMenuEntry knows
 * it too.
 */
#include "shell/web/web_menus.h"

#include <ctime>

#include <nlohmann/json.hpp>

#include "platform/audio/volume.h"
#include "save/save_slots.h"
#include "shell/reader/reader_volume.h"
#include "shell/reader/reading_advance.h"
#include "shell/reader/reading_layer.h"
#include "shell/window_procedure.h"

namespace harlo {
namespace {

using nlohmann::json;

// A braced list of pairs that each begin with a string becomes a JSON object, not an array; the
// separators need their double braces for the same reason.
json entry(const std::string& id, const std::string& label) { return {{"id", id}, {"label", label}}; }

json checked(const std::string& id, const std::string& label, bool on) {
  json e = entry(id, label);
  e["checked"] = on;
  return e;
}

json menu(const std::string& label, json entries) { return {{"label", label}, {"entries", std::move(entries)}}; }

// "12/31 09:45" for a slot written then, "−" for an empty one, as the window.
std::string slotDate(int slot, bool& saved) {
  int64_t seconds = 0;
  // `saved` tells the caller whether the slot is filled, so it need not compare the text with the
  // dash.
  saved = slotSavedAt(slot, seconds);
  if (!saved) return "−";
  const std::time_t when = static_cast<std::time_t>(seconds);
  std::tm local{};
  localtime_r(&when, &local);
  char text[32];
  std::strftime(text, sizeof text, "%m/%d %H:%M", &local);
  return text;
}

json volumeSteps(const std::string& which, int percent) {
  json steps = json::array();
  // The check mark needs an exact match: a volume that lies between two steps leaves the whole
  // submenu unchecked.
  for (int step = 0; step <= 100; step += volumeStep)
    steps.push_back(checked(which + ":" + std::to_string(step), std::to_string(step) + " %", step == percent));
  return steps;
}

}  // namespace

std::string webMenusJson() {
  json main = json::array({entry(std::to_string(commandFullScreen), "フルスクリーン(F)"),
                           entry(std::to_string(commandHomePage), "Ｈａｒｌｏへ(H)"),
                           entry(std::to_string(commandCredit), "クレジット(C)"),
                           entry(std::to_string(commandTitle), "タイトルへ戻る(T)"),
                           entry(std::to_string(commandClose), "ゲームの終了")});
  json saves = json::array();
  json loads = json::array();
  for (int slot = firstSaveSlot; slot <= lastSaveSlot; ++slot) {
    bool saved = false;
    const std::string when = slotDate(slot, saved);
    json save = entry(std::to_string(commandSaveBase + slot), "セーブ" + std::to_string(slot));
    save["right"] = when;
    saves.push_back(save);
    json load = entry(std::to_string(commandLoadBase + slot), "ロード" + std::to_string(slot));
    load["right"] = when;
    // Only loading is barred for an empty slot; saving into one must stay possible.
    if (!saved) load["disabled"] = true;
    loads.push_back(load);
  }
  const ReadingAdvance& advance = readingAdvance();
  json read = json::array({checked("readSkip", "既読スキップ(S)", advance.readSkip),
                           checked("auto", "オート(A)", advance.autoAdvance), {{"separator", true}},
                           entry("history", "履歴(L)"), entry("hideBox", "テキストボックスを隠す(H)")});
  // These indices count the separator, which is entry 2. Adding or moving an entry above means
  // renumbering them.
  read[0]["right"] = "S";
  read[1]["right"] = "A";
  read[3]["right"] = "L";
  read[4]["right"] = "H";
  const AudioVolumes volumes = audioVolumes();
  json mute = checked("mute", "消音(U)", volumes.muted);
  mute["right"] = "M";
  json volume = entry("volume", "音量(O)");
  volume["entries"] = json::array({menu("音楽(M)", volumeSteps("music", volumes.music)),
                                   menu("効果音(E)", volumeSteps("effects", volumes.effects)),
                                   {{"separator", true}}, mute});
  json menus = json::array({menu("メインメニュー(M)", main), menu("セーブ(S)", saves), menu("ロード(L)", loads),
                            menu("読む(R)", read), menu("表示(V)", json::array({volume}))});
  return menus.dump();
}

void chooseWebMenuEntry(const std::string& id) {
  if (id == "readSkip") return readerToggleReadSkip();
  if (id == "auto") return readerToggleAuto();
  if (id == "history") return readerOpenHistory();
  if (id == "hideBox") return readerHideBox();
  if (id == "mute") return toggleMute();
  // "music:50" splits into head "music" and number "50". Without a colon, as in "1027", both are
  // the whole id.
  const size_t colon = id.find(':');
  const std::string head = id.substr(0, colon);
  const std::string number = colon == std::string::npos ? id : id.substr(colon + 1);
  // Digits only, and at most five of them, keep std::stoi from throwing: the largest value is
  // 99999. This also drops ids such as "volume", which only opens a submenu.
  if (number.empty() || number.size() > 5 || number.find_first_not_of("0123456789") != std::string::npos) return;
  const int value = std::stoi(number);
  // Accepts 1025 to 1029 and 1281 to 1285; the bare bases 1024 and 1280 name no slot.
  const bool slotCommand = (value > commandSaveBase && value <= commandSaveBase + lastSaveSlot) ||
                           (value > commandLoadBase && value <= commandLoadBase + lastSaveSlot);
  const bool menuCommand = value == commandFullScreen || value == commandHomePage || value == commandCredit ||
                           value == commandTitle || value == commandClose || slotCommand;
  // A command counts only without a prefix, and a volume only with one. Volumes may be any number
  // from 0 to 100, not just the steps the menu offers.
  if (colon == std::string::npos) {
    if (menuCommand) readerCommand(value);
  } else if (head == "music" && value <= 100) {
    setMusicVolume(value);
  } else if (head == "effects" && value <= 100) {
    setEffectsVolume(value);
  }
}

}  // namespace harlo
