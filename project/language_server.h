#pragma once
// harlo --lsp: a language server for scripts of projects (project_file.h),
// speaking JSON-RPC over standard input and output as the Language Server
// Protocol defines it (messages framed by Content-Length headers).
//
// It offers: diagnostics when a script is opened or changed, from the same
// build and check harlo-make runs (into a folder of its own, with the
// editor's unsaved text); go to the definition of a label; completion of
// command words, argument words, labels and the names of the pictures, faces
// and sounds in the project's folders; and a hover on a flag that lists the
// lines changing it. The text is synchronised whole on every change.
//
// The project of a document is the folder that holds it. Changes that arrive
// while others wait behind them are taken together, and diagnostics follow
// the last.
#include <istream>
#include <ostream>

namespace harlo {

// Serves one editor until it says exit or its input ends. The exit status:
// 0 after shutdown and exit, 1 otherwise.
int serveLanguage(std::istream& in, std::ostream& out);

}  // namespace harlo
