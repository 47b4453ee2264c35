// The MIDI check of the browser build (platform/audio/midi_check.h). A page
// can start no checker program: every piece passes the player's own strict
// reading of its structure here, and the page's synthesizer refuses, on its
// own thread, what it cannot read (platform/web/page_audio.h).
#include "platform/audio/midi_check.h"
#include "platform/audio/midi_checker_protocol.h"
#include "platform/core/files.h"
#include "platform/core/midi_file.h"

namespace harlo {

void startMidiChecker() {}

bool midiChecksAvailable(std::string&) { return true; }

bool midiPlayableWithin(const uint8_t* data, size_t size, int) { return midiAccepted(data, size); }

bool midiAccepted(const uint8_t* data, size_t size) {
  return data != nullptr && size > 0 && size <= midiCheckerPieceLimit &&
         readMidiFile(data, size).fault == MidiFault::none;
}

bool loadMidiFile(const char* fileName, std::vector<uint8_t>& bytes) {
  bytes.clear();
  return fileName != nullptr && readFile(fileName, bytes, midiCheckerPieceLimit) &&
         midiAccepted(bytes.data(), bytes.size());
}

int midiCheckerProcessId() { return -1; }

}  // namespace harlo
