/*
 * Plays waves and MIDI by passing copies of their bytes to JavaScript functions on the page's
 * Module object. The library and the sequencer each keep the file they loaded, but share one
 * playing piece, so loading or starting on one side can stop what the other began. Handles and
 * device numbers guard the calls: one that doesn't match the current load is ignored or refused.
 * Volume changes take a separate path, through a hook that sends both gains to the page.
 */
#include "platform/web/page_audio.h"

#include <emscripten.h>

#include <algorithm>
#include <vector>

#include "platform/audio/audio.h"
#include "platform/audio/audio_internal.h"
#include "platform/audio/midi_check.h"
#include "platform/audio/volume.h"

namespace harlo {
namespace {

// What the native synthesizer's gain is; the library's volume scales it.
constexpr double synthGain = 0.6;

// clang-format off
EM_JS(void, pageWavePlay, (const uint8_t* image, size_t size, int loop), {
  Module.harloAudio.playWave(HEAPU8.slice(image, image + size), loop != 0);
});
EM_JS(void, pageWaveStop, (), { Module.harloAudio.stopWave(); });
// The slice copies the bytes out of the program's memory, so the page's data stays intact when the
// vector behind it is later cleared or replaced.
EM_JS(void, pageMusicPlay, (const uint8_t* piece, size_t size, int loop, uint32_t generation, double gain), {
  Module.harloAudio.playMusic(HEAPU8.slice(piece, piece + size), loop != 0, generation, gain);
});
EM_JS(void, pageMusicPause, (int paused), { Module.harloAudio.pauseMusic(paused != 0); });
EM_JS(void, pageMusicStop, (), { Module.harloAudio.stopMusic(); });
EM_JS(void, pageGains, (double music, double effects), { Module.harloAudio.setGains(music, effects); });
// clang-format on

class PageWave final : public WaveDevice {
 public:
  void play(const uint8_t* image, size_t size, bool loop) override {
    // An empty image returns before reaching the page, so it does not stop the wave now playing.
    if (image == nullptr || size == 0) return;
    pageWavePlay(image, size, loop ? 1 : 0);
  }
  void stopAll() override { pageWaveStop(); }
};

// The one piece the page plays; the library and the sequencer take turns on it,
// as the native synthesizer's two players never sound at once in a game.
struct PagePiece {
  std::vector<uint8_t> bytes;
  // Stays true while the library has the piece paused, which is how a later start knows to resume.
  bool sounding = false;
};
PagePiece piece;

void stopPiece() {
  if (piece.sounding) pageMusicStop();
  piece.sounding = false;
}

class PageLibrary final : public MidiLibrary {
 public:
  void configure(int32_t volume, int32_t repeats) override {
    volume_ = std::clamp(volume, 0, 10);
    repeats_ = repeats;
  }
  bool load(uint32_t* handle, const char* fileName) override {
    std::vector<uint8_t> bytes;
    // The file is read before anything is stopped, so a failed load leaves the current piece and
    // handle as they were.
    if (handle == nullptr || !loadMidiFile(fileName, bytes)) return false;
    stopPiece();
    bytes_ = std::move(bytes);
    handle_ = ++lastHandle_;
    *handle = handle_;
    return true;
  }
  void prepare(uint32_t handle) override { prepared_ = handle != 0 && handle == handle_; }
  // Only the start of the piece is a place to go to, as natively.
  void locate(uint32_t, int32_t, int32_t) override {}
  void start(uint32_t handle, PieceRun run) override {
    if (handle == 0 || handle != handle_ || !prepared_) return;
    // Any run other than play pauses a sounding piece and does nothing when there is none.
    if (run != PieceRun::play) {
      if (piece.sounding) pageMusicPause(1);
      return;
    }
    if (piece.sounding) {
      pageMusicPause(0);
      return;
    }
    // Reached only when nothing is sounding, so after a halt the piece starts from its beginning.
    // The volume is taken here: 5 gives 0.6 * 5 / 10 = 0.3, and a later configure does not alter a
    // piece already started.
    piece.bytes = bytes_;
    piece.sounding = true;
    // Repeats below 0 loop for ever; 0 and 1 both play once.
    pageMusicPlay(piece.bytes.data(), piece.bytes.size(), repeats_ < 0 ? 1 : 0, 0, synthGain * volume_ / 10.0);
  }
  // Keeps the bytes and the handle, so the same piece can be started again without a load.
  void halt() override { stopPiece(); }
  void release(uint32_t handle) override {
    if (handle == 0 || handle != handle_) return;
    stopPiece();
    bytes_.clear();
    handle_ = 0;
    prepared_ = false;
  }
  LibraryStatus status() override { return LibraryStatus::idle; }
  LibraryStatus awaitHalt(uint32_t) override { return LibraryStatus::idle; }

 private:
  int32_t volume_ = 10;
  int32_t repeats_ = 1;
  uint32_t handle_ = 0;
  uint32_t lastHandle_ = 0;
  bool prepared_ = false;
  std::vector<uint8_t> bytes_;
};

class PageSequencer final : public Sequencer {
 public:
  bool open(const char* fileName, int32_t* device) override {
    std::vector<uint8_t> bytes;
    if (device == nullptr || !loadMidiFile(fileName, bytes)) return false;
    stopPiece();
    bytes_ = std::move(bytes);
    device_ = ++lastDevice_;
    if (device_ <= 0) device_ = lastDevice_ = 1;
    *device = device_;
    return true;
  }
  bool play(int32_t device, uint32_t generation) override {
    if (device == 0 || device != device_) return false;
    // Unlike the library's start, this never resumes: whatever sounds is stopped and the piece
    // begins anew, unlooped, with the caller's generation passed along.
    stopPiece();
    piece.bytes = bytes_;
    piece.sounding = true;
    pageMusicPlay(piece.bytes.data(), piece.bytes.size(), 0, generation, synthGain);
    return true;
  }
  void close(int32_t device) override {
    if (device == 0 || device != device_) return;
    stopPiece();
    bytes_.clear();
    device_ = 0;
  }

 private:
  int32_t device_ = 0;
  int32_t lastDevice_ = 0;
  std::vector<uint8_t> bytes_;
};

PageWave pageWave;
PageLibrary pageLibrary;
PageSequencer pageSequencer;

// Scales both volumes to fractions: a music gain of 32768 becomes 0.5, an effects volume of 128
// becomes 1.0.
void applyGains() { pageGains(musicGain() / 65536.0, effectsMixerVolume() / 128.0); }

void closePageAudio() {
  stopPiece();
  pageWaveStop();
  // Without this, a volume change after closing would still call the page.
  setEffectsVolumeHook(nullptr);
}

}  // namespace

void usePageAudio() {
  useRecordingAudio();
  installAudio(&pageWave, &pageLibrary, &pageSequencer, closePageAudio);
  setEffectsVolumeHook(applyGains);
  // The hook serves later changes; this call sends the levels already set.
  applyGains();
}

}  // namespace harlo
