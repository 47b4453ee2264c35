#include "sound/midi_player.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/audio/audio.h"
#include "platform/core/files.h"
#include "platform/core/folders.h"
#include "platform/core/save_location.h"
#include "script/scene_state.h"
#include "sound/member_image.h"
#include "sound/sound_dispatch.h"

namespace harlo {
namespace {

constexpr const char* scratchName = "temp";
// The player's own name for the scratch file, while "temp" is not ours.
constexpr const char* ownScratchName = "harlo-temp";
// How long a stop waits for the library to finish halting.
constexpr uint32_t libraryStopBoundMs = 250;

MidiScratch scratch;

// The scratch file of this run, settled at its first piece: "temp", unless
// something stood at that name before the run wrote it (a file of the game's
// author, a folder, another player's piece), which is then left alone.
const std::string& scratchPath() {
  if (!scratch.path.empty()) return scratch.path;
  const std::string temp = savedFileToWrite(scratchName);
  scratch.tempTaken = entryExists(temp);
  scratch.tempIsFolder = scratch.tempTaken && isFolder(temp);
  scratch.path = scratch.tempTaken ? savedFileToWrite(ownScratchName) : temp;
  return scratch.path;
}

}  // namespace

MidiScratch& midiScratch() { return scratch; }

MidiPlayer& midiPlayer() {
  static MidiPlayer player{MidiBackend::library, 0, 0, 0, 0, {}};
  return player;
}

void resetMidiPlayer() {
  // A piece still sounding would otherwise go on with nobody holding it.
  stopMidi();
  MidiPlayer& p = midiPlayer();
  p.backend = MidiBackend::library;
  p.midiPlaying = 0;
  p.sequencerDevice = 0;
  p.libraryHandle = 0;
  p.name[0] = '\0';
}

bool playMidi() {
  stopMidi();
  MidiPlayer& p = midiPlayer();
  // Every start is a new piece: ends of earlier ones are stale from here on.
  ++p.generation;
  MemberStream* stream = soundStreamAttached();
  if (stream == nullptr) return false;
  const char* name = slotName(slotMidi);
  std::vector<uint8_t> bytes;
  if (!collectMember(stream, name, bytes)) return false;
  // "temp" goes where the saves go: a read-only game folder must not silence the music.
  const std::string& path = scratchPath();
  ++scratch.writes;
  scratch.lastWrite = makeSaveFolder();
  if (scratch.lastWrite.written()) scratch.lastWrite = replaceScratchFile(path, bytes.data(), bytes.size());
  if (!scratch.lastWrite.written()) return false;
  scratch.written = true;

  if (p.backend == MidiBackend::library) {
    MidiLibrary& library = midiLibrary();
    library.configure(10, -1);
    if (!library.load(&p.libraryHandle, path.c_str())) return false;
    library.prepare(p.libraryHandle);
    library.locate(p.libraryHandle, 0, 0);
    library.start(p.libraryHandle, PieceRun::play);
  } else {
    int32_t device = 0;
    if (!sequencer().open(path.c_str(), &device)) return false;
    p.sequencerDevice = device;
    if (!sequencer().play(device, p.generation)) {
      sequencer().close(device);
      p.sequencerDevice = 0;
      return false;
    }
  }
  std::strncpy(p.name, name, sizeof p.name - 1);
  p.name[sizeof p.name - 1] = '\0';
  p.midiPlaying = 1;
  return true;
}

void stopMidi() {
  MidiPlayer& p = midiPlayer();
  if (p.midiPlaying == 0) return;
  if (p.backend == MidiBackend::sequencer) {
    sequencer().close(p.sequencerDevice);
    p.sequencerDevice = 0;
  } else {
    MidiLibrary& library = midiLibrary();
    library.halt();
    library.release(p.libraryHandle);
    // The library is busy while it winds the halt down; a library that never
    // ends it must not hang the GUI thread.
    library.awaitHalt(libraryStopBoundMs);
  }
  p.name[0] = '\0';
  p.midiPlaying = 0;
}

bool replayMidi() {
  MidiPlayer& p = midiPlayer();
  return sequencer().play(p.sequencerDevice, p.generation);
}

void midiEnded(uint32_t generation) {
  const MidiPlayer& p = midiPlayer();
  if (generation != p.generation || p.backend != MidiBackend::sequencer || p.midiPlaying != 1) return;
  replayMidi();
}

void deliverMidiEnds() {
  // Only as many as were queued when the host asked: an end posted meanwhile
  // waits for the next call.
  uint32_t generation = 0;
  for (int i = 0; i < 64 && takePieceEnd(&generation); ++i) midiEnded(generation);
}

void selectMidiBackend(MidiBackend backend) {
  using enum MidiBackend;
  MidiPlayer& p = midiPlayer();
  const MidiBackend other = p.backend == sequencer ? library : sequencer;
  const MidiBackend chosen = backend == sequencer || backend == library ? backend : other;
  if (chosen == p.backend) return;
  stopMidi();
  p.backend = chosen;
  playMidi();
}

MidiBackend currentBackend() { return midiPlayer().backend; }

void removeMidiScratchFile() {
  if (scratch.written) std::remove(scratch.path.c_str());
  // The next run settles its name afresh.
  scratch = MidiScratch{};
}

}  // namespace harlo
