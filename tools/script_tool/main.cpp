// harlo-script: converts a game's script between its plain form ("text") and
// the complemented form the player reads first ("ta", every byte stored as 255
// minus the plain byte). The output replaces its file whole: a new file beside
// it, flushed and renamed over the old one.
//
// Exit status: 0 done, 2 bad usage or a file that cannot be read or written.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "harlo_version.h"
#include "platform/core/files.h"
#include "tools/common/arguments.h"
#include "tools/common/input_file.h"

namespace {

constexpr int failure = 2;

const char usage[] =
    "usage: harlo-script encode TEXT TA    write the complemented form of plain script TEXT to TA\n"
    "       harlo-script decode TA TEXT    write the plain form of complemented script TA to TEXT\n"
    "       harlo-script --help            show this help\n"
    "       harlo-script --version         show the program's name and version\n"
    "\n"
    "  --   end of the options: the file names after it may begin with '-'\n"
    "\n"
    "The player reads \"ta\" when it exists and \"text\" otherwise. The output file is\n"
    "replaced whole, so an interrupted run leaves the old file as it was.\n";

int fail(const std::string& message) {
  std::fprintf(stderr, "harlo-script: %s\n", message.c_str());
  return failure;
}

int convert(const std::string& from, const std::string& to) {
  const std::string reason = harlo::tools::unreadableReason(from);
  if (!reason.empty()) return fail("cannot read '" + from + "': " + reason);
  std::vector<uint8_t> bytes;
  if (!harlo::readFile(from, bytes)) return fail("cannot read '" + from + "'");
  // Complementing is its own inverse: encoding and decoding are the same step.
  for (uint8_t& b : bytes) b = static_cast<uint8_t>(255 - b);
  errno = 0;
  if (!harlo::replaceFile(to, bytes.data(), bytes.size()))
    return fail("cannot write '" + to + "'" + (errno ? std::string(": ") + std::strerror(errno) : ""));
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const harlo::tools::Arguments split = harlo::tools::splitArguments(argc, argv);
  const std::vector<std::string>& args = split.operands;
  for (const std::string& option : split.options) {
    if (option == "--help" || option == "-h") {
      std::fputs(usage, stdout);
      return 0;
    }
    if (option == "--version") {
      std::printf("harlo-script %s\n", HARLO_VERSION);
      return 0;
    }
    std::fprintf(stderr, "harlo-script: unknown option %s\n", option.c_str());
    std::fputs(usage, stderr);
    return failure;
  }
  if (args.size() == 3 && (args[0] == "encode" || args[0] == "decode")) return convert(args[1], args[2]);
  std::fputs(usage, stderr);
  return failure;
}
