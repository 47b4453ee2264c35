#pragma once
// The program's modules: shared objects installed with the program that hold
// what only some runs need (the Qt window, the real sound back-end), so that a
// run without them never loads their libraries; and its helper programs (the
// MIDI checker), installed with them.
//
// A module or helper is looked for beside the program (the build tree) and then
// in the folder the installation puts modules in, relative to the program; both
// are found from the program's own path, never from the working directory or the
// library path. Modules take the engine's functions from the program itself,
// which exports them, so there is one instance of every record.
#include <string>

namespace harlo {

// The folder of the running program (from /proc/self/exe), or "" when the
// kernel does not say.
std::string programFolder();

// The path of `fileName` beside the program or in the modules' folder; "" with
// the reason in `error` when it is in neither.
std::string findProgramFile(const std::string& fileName, std::string& error);

// Opens module `fileName` (e.g. "harlo-window.so") once; later calls give the
// same handle. nullptr with the reason in `error` when it cannot be opened.
void* openProgramModule(const std::string& fileName, std::string& error);
// The address of `symbol` in an open module; nullptr with the reason in `error`.
void* programModuleSymbol(void* module, const char* symbol, std::string& error);

}  // namespace harlo
