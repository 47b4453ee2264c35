/*
 * Gives the checker's path, either fixed at compile time or searched for at run time.
 */
#include "platform/audio/midi_checker_location.h"

#include <unistd.h>

#include "platform/audio/midi_checker_protocol.h"
#include "platform/core/program_module.h"

namespace harlo {

std::string midiCheckerProgram(std::string& error) {
#ifdef HARLO_MIDI_CHECKER_BUILT
  const std::string path = HARLO_MIDI_CHECKER_BUILT;
  if (::access(path.c_str(), X_OK) == 0) return path;
  // Checker::spawned passes failure_ here, so any text stops all later starts.
  error = path + " is not there";
  return {};
#else
  return findProgramFile(midiCheckerFile, error);
#endif
}

}  // namespace harlo
