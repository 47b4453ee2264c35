#pragma once
// What the user is told of saves, written once for the Qt window and the headless
// runner (both through WindowHost): a save of a slot, or a write of the flags kept
// across games ("sag"), that fails is never silent; a save that worked gets a
// short note. The first save that goes to the user's own folder (none of the
// five slots stood there yet) says where, in a box, once.
//
// "sag" is also written at the first idle moment after a persistent flag (128 to
// 255) changes, with the same bytes as at the close, so that a crash after the
// story's end keeps what it earned. A failure of those writes is told once while
// the game runs (not at every change of a flag), and again when the final write
// at the close fails as well, since that is when the flags are lost. A write
// that fails with flags a file already holds (none changed, or changed and
// back) loses nothing and is not told. The user is told of クリア情報, the
// player's word for these flags, never of the file's name.
//
// The player's own files beside the saves are told of too, once each in a run
// and without a box (a note, and a line on standard error): the seen text that
// cannot be written (read-skip forgets what was read) or that a folder stands
// in the way of, and the music's scratch file that cannot be written (no music)
// or whose name "temp" a folder holds.
#include <cstdint>
#include <string>

#include "platform/core/files.h"

namespace harlo {

// The player's own slot beside the game's five: quick save and quick load
// (F5, F9). Same record, in a file no game uses; told as the slots are, as
// slot quickSlot.
constexpr int quickSlot = 6;
constexpr const char* quickSlotFileName = "harlo-quick";

// The save command of slot n (1 to 5, or quickSlot): saves and tells the host
// how it went.
WriteResult saveSlotAndReport(int n);
// After each idle tick: writes "sag" when a persistent flag changed, and tells a
// failure of a write of it.
void writeChangedFlags();
// After the engine's shutdown: tells a failure of its final write of "sag".
void reportFinalFlagsWrite();
// Nothing told yet (the window's creation).
void resetSaveReports();

enum class WriteNotice : uint8_t { seenTextFailed, seenTextBlocked, musicScratchFailed, tempIsFolder };
// Tells `utf8Text` through the host's notice, the first time `kind` comes up in
// a run.
void tellWriteNotice(WriteNotice kind, const std::string& utf8Text);
// After each idle tick: tells how the music's scratch file fared.
void tellScratchWrites();

// The texts (UTF-8).
std::string slotFailureText(int n, const WriteResult& result);
// `final`: the write at the close, after which the flags are lost.
std::string flagsFailureText(const WriteResult& result, bool final);
std::string slotSavedText(int n);
// Where the saves go, for the first save kept in the user's own folder
// (`first`) and for the window's menu.
std::string saveFolderText(bool first);
std::string seenFailureText(const WriteResult& result);
std::string seenBlockedText(const std::string& path);
std::string scratchFailureText(const std::string& path, const WriteResult& result);
std::string tempFolderText(const std::string& path);

}  // namespace harlo
