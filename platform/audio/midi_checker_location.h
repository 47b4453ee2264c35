#pragma once
// Where the MIDI checker program is, for midi_check.cpp. In the program it is
// found as the modules are (platform/core/program_module.h); in the tests,
// benchmarks and fuzz targets, which lie elsewhere in the build tree, it is the
// checker the build made (HARLO_MIDI_CHECKER_BUILT, midi_checker_location.cpp).
#include <string>

namespace harlo {

// Its path; "" with the reason in `error` when it is not there.
std::string midiCheckerProgram(std::string& error);

}  // namespace harlo
