// The MIDI gates and the looping library player over any bytes. What the
// structure reader accepts is what FluidSynth may see: its trial (run here in
// this process, where libFuzzer's timeout finds a hang) must return, and a file
// both gates accept must then play, looping, without ever spinning inside the
// synthesizer. A file the gates refuse never reaches a player.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/audio/audio.h"
#include "platform/audio/audio_system.h"
#include "platform/audio/midi_trial.h"
#include "platform/audio/music_synth.h"
#include "platform/core/files.h"
#include "platform/core/midi_file.h"

namespace {

const std::string& pieceFile() {
  static const std::string name = "/tmp/harlo-midi-fuzz-" + std::to_string(::getpid()) + ".mid";
  return name;
}

void setUp() {
  harlo::useOfflineMusic("");  // a synthesizer without a SoundFont: timing only
  std::atexit([] { std::remove(pieceFile().c_str()); });
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool ready = (setUp(), true);
  (void)ready;
  const bool wellFormed = harlo::readMidiFile(data, size).fault == harlo::MidiFault::none;
  const bool playable = wellFormed && harlo::midiPlayable(data, size);
  if (!harlo::replaceScratchFile(pieceFile(), data, size).written()) return 0;
  harlo::MidiLibrary& library = harlo::midiLibrary();
  uint32_t handle = 0;
  library.configure(10, -1);
  const bool loaded = library.load(&handle, pieceFile().c_str());
  if (loaded != playable) __builtin_trap();
  if (!loaded) return 0;
  library.prepare(handle);
  library.locate(handle, 0, 0);
  library.start(handle, harlo::PieceRun::play);
  std::vector<int16_t> block(2 * 1024);
  for (int i = 0; i < 20; ++i) harlo::renderMusic(block.data(), 1024);  // about half a second
  library.halt();
  library.release(handle);
  return 0;
}
