#pragma once
// The sound devices the engine plays through, and the back-end that provides them.
//
// Three small interfaces, one installed instance of each at a time:
//   WaveDevice   plays one WAVE file image from memory, once or looping, and stops
//                everything;
//   MidiLibrary  the music library of back-end 1: a handful of numbered-by-purpose
//                calls that load "temp", play it looping by itself, and stop it;
//   Sequencer    the device of back-end 0: opened on a file, plays it once from
//                the start and reports the end of the piece.
//
// Two back-ends install them: the recording one (no device; keeps a log of what
// plays, for tests and the headless runner; installed before anything else) and
// the system one (SDL2_mixer with FluidSynth, audio_system.h).
//
// The end of a piece on the sequencer is found on the audio thread, which must
// never call engine code: it is posted through postPieceEnd, which hands the
// piece's generation number to the hook the host installed (the Qt window queues
// a call on its GUI thread) or, without a hook, to a queue the host drains on its
// GUI thread with takePieceEnd.
#include <cstddef>
#include <cstdint>
#include <string>

namespace harlo {

class WaveDevice {
 public:
  virtual ~WaveDevice() = default;
  // Plays the WAVE file held in `image` (any bytes; an unplayable image plays
  // nothing) without blocking. The device may read `image` until stopAll returns.
  virtual void play(const uint8_t* image, size_t size, bool loop) = 0;
  // Stops every sound; when it returns the last image is no longer read.
  virtual void stopAll() = 0;
};

// What MidiLibrary::status answers, by the numbers the library's own call
// answers with.
enum class LibraryStatus : int32_t {
  idle = 0,
  busy = 4100,  // still winding a stop down: ask again
};
// The last argument of MidiLibrary::start.
enum class PieceRun : int32_t { pause = 0, play = 1 };

class MidiLibrary {
 public:
  virtual ~MidiLibrary() = default;
  // Playback settings for the next piece: volume 0 to 10 (10 full) and how often a
  // piece repeats (-1 for ever, 0 or 1 once).
  virtual void configure(int32_t volume, int32_t repeats) = 0;
  // Loads a MIDI file. True when it was read and is playable, with *handle set
  // to a new handle; false when not (the handle is then left alone).
  virtual bool load(uint32_t* handle, const char* fileName) = 0;
  // Makes the loaded piece ready to play.
  virtual void prepare(uint32_t handle) = 0;
  // Moves the piece to measure `measure`, tick `tick` (0, 0 is its start).
  virtual void locate(uint32_t handle, int32_t measure, int32_t tick) = 0;
  // Starts or pauses the piece.
  virtual void start(uint32_t handle, PieceRun run) = 0;
  // Halts whatever plays.
  virtual void halt() = 0;
  // Forgets the piece and its memory.
  virtual void release(uint32_t handle) = 0;
  // busy while a halt is still being carried out, idle otherwise.
  virtual LibraryStatus status() = 0;
  // Waits until the last halt has been carried out, or `boundMs` have passed;
  // what status would answer then. It sleeps on the library's own signal, never
  // polls.
  virtual LibraryStatus awaitHalt(uint32_t boundMs) = 0;
};

class Sequencer {
 public:
  virtual ~Sequencer() = default;
  // Opens the device on a MIDI file: true with *device set, false on failure (a
  // file that cannot be read or is not playable).
  virtual bool open(const char* fileName, int32_t* device) = 0;
  // Plays the piece once from its start, replacing a play in progress without any
  // notice. When the piece reaches its end, postPieceEnd(generation) follows,
  // once. True when playing; false when `device` is not open.
  virtual bool play(int32_t device, uint32_t generation) = 0;
  // Stops and releases the device; no end is posted for it afterwards.
  virtual void close(int32_t device) = 0;
};

WaveDevice& waveDevice();
MidiLibrary& midiLibrary();
Sequencer& sequencer();

// Installs the recording back-end (audio_recording.h); the start value.
void useRecordingAudio();
// The same, for a process about to end: every sound stops at once and the
// back-end lets go of what it holds, but the system back-end leaves its sound
// device to the end of the process, since closing it waits for the device to
// play out two or three periods that nobody will hear (a second on SDL's
// silent driver, whose periods are long). A later startSystemAudio closes that
// device first.
void leaveAudioForExit();
// Installs the system back-end (audio_system.h). True when a sound device opened;
// false when none could be opened and SDL's silent "dummy" driver took its place
// (or not even that: then the recording back-end stays), so the game runs on.
bool useSystemAudio();
// Installs the system back-end without waiting for it: the device opens and the
// SoundFont loads on a thread of their own, and the first call into a sound
// device waits for them (then plays as it would have), so a host can draw its
// first frame meanwhile. useSystemAudio and useRecordingAudio wait for it too.
void startSystemAudio();
// Why the system back-end plays nothing aloud: "" while a device plays (or is
// still being looked for, or the system back-end was never started), otherwise
// the reason, also written once to standard error as "harlo: sound is off: ...".
// Never waits.
std::string soundOffReason();

// The end of piece `generation` reached the host's GUI thread.
using PieceEndHook = void (*)(uint32_t generation);
// Installs the hook (nullptr: the default queue). It is called on the audio
// thread, so it must only queue the call; it must be safe to call at any time.
void setPieceEndHook(PieceEndHook hook);
// Called by the back-ends from any thread.
void postPieceEnd(uint32_t generation);
// The oldest queued end, when the default queue holds one.
bool takePieceEnd(uint32_t* generation);

}  // namespace harlo
