#pragma once
// The command line of a tool: options (an argument that begins with '-' and is
// more than "-") and operands, in order; "--" ends the options, so that a file
// whose name begins with '-' can be named after it.
#include <string>
#include <vector>

namespace harlo::tools {

struct Arguments {
  std::vector<std::string> options;
  std::vector<std::string> operands;
};

inline Arguments splitArguments(int argc, char** argv) {
  Arguments split;
  bool optionsEnded = false;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (!optionsEnded && arg == "--")
      optionsEnded = true;
    else if (!optionsEnded && arg.size() > 1 && arg[0] == '-')
      split.options.push_back(arg);
    else
      split.operands.push_back(arg);
  }
  return split;
}

}  // namespace harlo::tools
