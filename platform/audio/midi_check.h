#pragma once
// Whether a MIDI file plays. FluidSynth accepts any bytes when a file is added,
// and a damaged, empty or zero-length file that loops can keep the synthesizer
// busy for ever, so every file passes two gates before a player gets it:
//   1. our own strict reading of its structure (platform/core/midi_file.h), so
//      that the synthesizer's parser only ever sees a well-formed file;
//   2. the synthesizer's own trial (midi_trial.h), run by the checker: the small
//      program harlo-midi-check, which lies beside the program's modules, links
//      FluidSynth and answers one trial at a time over a socket
//      (midi_checker_protocol.h). It is started with posix_spawn, a new program
//      rather than a fork of this one, so it inherits no lock that another
//      thread of ours (audio, Qt, the sound keeper) might hold, and this process
//      never loads FluidSynth for the check. The caller keeps the deadline: a
//      checker that has not answered in time is killed, the file counts as
//      unplayable, and the next trial starts a new checker; so no file keeps the
//      caller (the GUI thread) waiting longer.
// The checker starts in the background (startMidiChecker) or at the first trial,
// which then waits for it to be ready (about 16 ms; the deadline counts from
// then). When it cannot be started, standard error says so once and no piece
// plays. The verdicts of the last few pieces are remembered with their bytes, so
// a piece asked for again, byte for byte, is not tried again.
// Microseconds for the structure and a remembered piece, about a millisecond for
// the trial of a piece of 20 KB.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace harlo {

// How long the trial may take before the file counts as unplayable.
constexpr int kMidiTrialDeadlineMs = 1000;

// Starts the checker without waiting for it, unless one runs; returns at once.
// For a host that will soon ask (a game with a sound archive).
void startMidiChecker();
// Ends the checker, if one runs or is starting, and waits until it has gone, so
// that it does not outlive the player (left to itself it would notice the
// player's end a moment later, as an orphan). A later trial starts a new one.
void stopMidiChecker();
// Sends the checker its end without waiting for it, for a host whose last piece
// has been checked (the replay played, the window closed): the checker's end
// then overlaps the host's own, and stopMidiChecker only reaps it. A later
// trial starts a new checker.
void endMidiChecker();
// true when the checker runs or has just been started; false with the reason
// in `why` when it cannot be.
bool midiChecksAvailable(std::string& why);
// The trial alone, in the checker, with `deadlineMs` from the moment the checker
// is ready; false when it does not answer in time or no checker can be started.
// Nothing is remembered.
bool midiPlayableWithin(const uint8_t* data, size_t size, int deadlineMs);
// Both gates: the structure, then the trial with the deadline above, or the
// verdict remembered for the same bytes.
bool midiAccepted(const uint8_t* data, size_t size);

// Reads a MIDI file of at most 64 MiB whole into `bytes` and checks it with both
// gates; false when it cannot be read or does not play.
bool loadMidiFile(const char* fileName, std::vector<uint8_t>& bytes);

// The checker's process id, -1 when none was started or the last one was ended
// (for tests).
int midiCheckerProcessId();

}  // namespace harlo
