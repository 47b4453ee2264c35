/*
 * Implements the three audio devices without sound: each call adds a line to the one shared
 * AudioRecord, and calls that would change what is heard update its fields too. The library and
 * the sequencer keep a loaded piece to themselves and copy it into the record only when it starts,
 * so loading alone changes nothing audible. Both write the same music fields, and musicDevice
 * tells whose piece is there. A sequencer piece runs on until endSequencerPiece posts its end.
 */
#include "platform/audio/audio_recording.h"

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>

#include "platform/audio/audio_internal.h"
#include "platform/audio/midi_check.h"
#include "platform/core/call_log.h"

namespace harlo {
namespace {

std::string number(long long value) { return std::to_string(value); }

void log(const std::string& call) { logCall(audioRecord().calls, call); }

class RecordingWave final : public WaveDevice {
 public:
  void play(const uint8_t* image, size_t size, bool loop) override {
    log("wave.play " + number(static_cast<long long>(size)) + (loop ? " loop" : " once"));
    AudioRecord& r = audioRecord();
    r.wavePlaying = true;
    // A copy, so the record stays readable whatever the caller does with the image afterwards.
    r.waveImage.assign(image, image + size);
    r.waveLoop = loop;
  }
  void stopAll() override {
    log("wave.stop");
    AudioRecord& r = audioRecord();
    r.wavePlaying = false;
    r.waveImage.clear();
    r.waveLoop = false;
  }
};

class RecordingLibrary final : public MidiLibrary {
 public:
  // lastHandle_ is kept, so a handle given out before a clear cannot match a piece loaded after
  // it.
  void forget() {
    piece_.clear();
    handle_ = 0;
    repeats_ = 1;
    halting_ = false;
  }

  void configure(int32_t volume, int32_t repeats) override {
    log("library.configure " + number(volume) + " " + number(repeats));
    repeats_ = repeats;
  }
  bool load(uint32_t* handle, const char* fileName) override {
    std::vector<uint8_t> bytes;
    // A null handle fails before the file is read. A failed load is still logged, with 1 at the
    // end, and leaves the earlier piece and its handle in place.
    const bool ok = handle != nullptr && loadMidiFile(fileName, bytes);
    log(std::string("library.load ") + (fileName ? fileName : "") + (ok ? " 0" : " 1"));
    if (!ok) return false;
    piece_ = std::move(bytes);
    // Counting up from 1 leaves 0 to mean no piece. After two loads the handles are 1 and 2, and
    // start(1) is logged but plays nothing.
    handle_ = ++lastHandle_;
    *handle = handle_;
    return true;
  }
  void prepare(uint32_t handle) override { log("library.prepare " + number(handle)); }
  void locate(uint32_t handle, int32_t measure, int32_t tick) override {
    log("library.locate " + number(handle) + " " + number(measure) + " " + number(tick));
  }
  void start(uint32_t handle, PieceRun run) override {
    log("library.start " + number(handle) + " " + number(static_cast<int32_t>(run)));
    if (handle != handle_ || handle == 0 || run != PieceRun::play) return;
    AudioRecord& r = audioRecord();
    r.musicDevice = 1;
    r.music = piece_;
    // Read at the start, so configure has to come first: repeats of -1 gives a looping piece, 1
    // does not.
    r.musicLoops = repeats_ < 0;
  }
  void halt() override {
    log("library.halt");
    AudioRecord& r = audioRecord();
    // A sequencer piece that is sounding is not the library's to stop.
    if (r.musicDevice == 1) {
      r.musicDevice = -1;
      r.music.clear();
    }
    // Sampled here: changing haltNeverEnds later has no effect until the next halt.
    halting_ = r.haltNeverEnds;
  }
  void release(uint32_t handle) override {
    log("library.release " + number(handle));
    // Only the loaded bytes go. The record holds its own copy, so a piece that is sounding stays
    // there.
    if (handle == handle_) {
      piece_.clear();
      handle_ = 0;
    }
  }
  LibraryStatus status() override { return halting_ ? LibraryStatus::busy : LibraryStatus::idle; }
  LibraryStatus awaitHalt(uint32_t boundMs) override {
    // Nothing else ends a halt here: a hung one sleeps out the bound.
    std::unique_lock<std::mutex> lock(haltMutex_);
    // With no halt hanging, the predicate holds at once and this returns without sleeping.
    haltEnded_.wait_for(lock, std::chrono::milliseconds(boundMs), [this] { return !halting_; });
    return status();
  }

 private:
  std::vector<uint8_t> piece_;
  uint32_t handle_ = 0;
  uint32_t lastHandle_ = 0;
  int32_t repeats_ = 1;
  bool halting_ = false;
  std::mutex haltMutex_;
  std::condition_variable haltEnded_;
};

class RecordingSequencer final : public Sequencer {
 public:
  void forget() {
    piece_.clear();
    device_ = 0;
  }

  bool open(const char* fileName, int32_t* device) override {
    std::vector<uint8_t> bytes;
    const bool ok = device != nullptr && loadMidiFile(fileName, bytes);
    log(std::string("sequencer.open ") + (fileName ? fileName : "") + (ok ? " 0" : " 1"));
    if (!ok) return false;
    piece_ = std::move(bytes);
    device_ = ++lastDevice_;
    *device = device_;
    return true;
  }
  bool play(int32_t device, uint32_t generation) override {
    // device_ is 0 while nothing is open, so without the first test play(0) would pass as a match.
    const bool ok = device != 0 && device == device_;
    log("sequencer.play " + number(device) + " " + number(generation) + (ok ? " 0" : " 1"));
    if (!ok) return false;
    AudioRecord& r = audioRecord();
    r.musicDevice = 0;
    r.music = piece_;
    r.musicLoops = false;
    r.sequencerGeneration = generation;
    r.sequencerEndPending = true;
    return true;
  }
  void close(int32_t device) override {
    log("sequencer.close " + number(device));
    if (device == 0 || device != device_) return;
    AudioRecord& r = audioRecord();
    // The library may have started since; its piece then stays in the record.
    if (r.musicDevice == 0) {
      r.musicDevice = -1;
      r.music.clear();
    }
    r.sequencerEndPending = false;
    forget();
  }

 private:
  std::vector<uint8_t> piece_;
  int32_t device_ = 0;
  int32_t lastDevice_ = 0;
};

RecordingWave& wave() {
  static RecordingWave instance;
  return instance;
}
RecordingLibrary& library() {
  static RecordingLibrary instance;
  return instance;
}
RecordingSequencer& recordingSequencerInstance() {
  static RecordingSequencer instance;
  return instance;
}

}  // namespace

WaveDevice& recordingWaveDevice() { return wave(); }
MidiLibrary& recordingMidiLibrary() { return library(); }
Sequencer& recordingSequencer() { return recordingSequencerInstance(); }

AudioRecord& audioRecord() {
  static AudioRecord record;
  return record;
}

void clearAudioRecord() {
  audioRecord() = AudioRecord{};
  // The reset put default volumes in the record, so those in force are read back after it.
  audioRecord().volumes = audioVolumes();
  library().forget();
  recordingSequencerInstance().forget();
}

bool endSequencerPiece() {
  AudioRecord& r = audioRecord();
  // Both tests are needed: a library start takes over musicDevice but leaves sequencerEndPending
  // set.
  if (!r.sequencerEndPending || r.musicDevice != 0) return false;
  // Cleared before the post, so a second call returns false and the record is already silent when
  // the end goes out.
  r.sequencerEndPending = false;
  r.musicDevice = -1;
  r.music.clear();
  postPieceEnd(r.sequencerGeneration);
  return true;
}

}  // namespace harlo
