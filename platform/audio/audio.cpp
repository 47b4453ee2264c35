/*
 * Keeps the one installed set of sound devices and carries piece ends from the back-ends to the
 * host. The accessors look the set up on each call, so a swap takes effect at the next call. An
 * end goes to the hook if one is set, otherwise into a queue that takePieceEnd empties oldest
 * first. The hook is atomic and the queue has a mutex; the device set has no lock.
 */
#include "platform/audio/audio.h"

#include <atomic>
#include <deque>
#include <mutex>

#include "platform/audio/audio_internal.h"

namespace harlo {
namespace {

struct Installed {
  WaveDevice* wave;
  MidiLibrary* library;
  Sequencer* sequencer;
  AudioBackEndClose close;  // nullptr for the recording back-end
  AudioBackEndClose leave;  // nullptr: close serves
};

Installed& installed() {
  static Installed current{&recordingWaveDevice(), &recordingMidiLibrary(), &recordingSequencer(), nullptr, nullptr};
  return current;
}

std::atomic<PieceEndHook> pieceEndHook{nullptr};

std::mutex& queueMutex() {
  static std::mutex m;
  return m;
}

std::deque<uint32_t>& endQueue() {
  static std::deque<uint32_t> queue;
  return queue;
}

}  // namespace

WaveDevice& waveDevice() { return *installed().wave; }
MidiLibrary& midiLibrary() { return *installed().library; }
Sequencer& sequencer() { return *installed().sequencer; }

void installAudio(WaveDevice* wave, MidiLibrary* library, Sequencer* sequencer, AudioBackEndClose close,
                  AudioBackEndClose leave) {
  // Only swaps the set: the close function of the one replaced is not called here.
  installed() = {wave, library, sequencer, close, leave};
}

void useRecordingAudio() {
  // The back-end's close may reinstall devices of its own on the way.
  if (AudioBackEndClose close = installed().close) {
    // Cleared before the call, so that coming back here from within close cannot run it twice.
    installed().close = installed().leave = nullptr;
    close();
  }
  installAudio(&recordingWaveDevice(), &recordingMidiLibrary(), &recordingSequencer());
}

void leaveAudioForExit() {
  const AudioBackEndClose leave = installed().leave ? installed().leave : installed().close;
  // Both are dropped, so a later useRecordingAudio does not close the back-end again.
  installed().close = installed().leave = nullptr;
  if (leave) leave();
  installAudio(&recordingWaveDevice(), &recordingMidiLibrary(), &recordingSequencer());
}

void setPieceEndHook(PieceEndHook hook) { pieceEndHook.store(hook); }

void postPieceEnd(uint32_t generation) {
  // Loaded once, so a hook removed meanwhile cannot turn into a null call.
  if (PieceEndHook hook = pieceEndHook.load()) {
    hook(generation);
    return;
  }
  std::lock_guard<std::mutex> lock(queueMutex());
  // Ends come once per piece; a host that never drains keeps only the newest few.
  if (endQueue().size() >= 64) endQueue().pop_front();
  endQueue().push_back(generation);
}

bool takePieceEnd(uint32_t* generation) {
  std::lock_guard<std::mutex> lock(queueMutex());
  if (endQueue().empty()) return false;
  *generation = endQueue().front();
  endQueue().pop_front();
  return true;
}

}  // namespace harlo
