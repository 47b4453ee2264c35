/*
 * Keeps one process-wide line output, which openTextOut opens, writeTextOut feeds and closeTextOut
 * flushes before closing.
 */
#include "shell/reader/text_out.h"

#include <cstdio>
#include <cstring>

namespace harlo {
namespace {

LineOutput output;
bool failureTold = false;

}  // namespace

LineOutput& textOut() { return output; }

bool openTextOut(const std::string& path, std::string& error) {
  // A new open allows one more failure message.
  failureTold = false;
  if (openLineOutput(output, path, error)) return true;
  error = "--text-out " + path + ": " + error;
  return false;
}

void writeTextOut(const std::string& line) {
  if (output.target == LineTarget::none) return;
  // Cleared first, so a nonzero value afterwards belongs to this write; a false result with 0
  // stays silent.
  output.lastError = 0;
  if (writeLine(output, line) || output.lastError == 0 || failureTold) return;
  failureTold = true;
  std::fprintf(stderr, "harlo: --text-out %s: %s; the lines that cannot be written are left out\n",
               output.path.c_str(), std::strerror(output.lastError));
}

void closeTextOut() {
  flushLineOutput(output);
  closeLineOutput(output);
}

}  // namespace harlo
