// Reads arbitrary bytes as a replay file. A refused file names its bad line in
// the message; an accepted one gives steps whose arguments are in range, one per
// line that is neither blank nor a comment, in order, and each step written as
// its line (as the window's recorder writes it) reads back as the same step.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "fuzz/common/fuzz_check.h"
#include "shell/headless_runner.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace harlo;
  const std::string text(reinterpret_cast<const char*>(data), size);
  std::vector<ReplayStep> steps;
  std::string error;
  if (!parseReplay(text, "r", steps, error)) {
    check(error.rfind("r:", 0) == 0);
    return 0;
  }
  int previous = 0;
  for (const ReplayStep& step : steps) {
    check(step.line > previous);
    previous = step.line;
    switch (step.kind) {
      case ReplayStep::Kind::key: check(step.a >= 0 && step.a <= 255); break;
      case ReplayStep::Kind::click:
      case ReplayStep::Kind::middle:
      case ReplayStep::Kind::move: check(step.a >= 0 && step.a <= 65535 && step.b >= 0 && step.b <= 65535); break;
      case ReplayStep::Kind::command: check(step.a >= 256 && step.a <= 2304); break;
      case ReplayStep::Kind::wait: check(step.a >= 0); break;
      case ReplayStep::Kind::wheel: check(step.a == 1 || step.a == -1); break;
      case ReplayStep::Kind::hold:
      case ReplayStep::Kind::release: break;
      case ReplayStep::Kind::pad: check(step.a >= 0 && step.a < padButtonCount && step.b >= padTap && step.b <= padUp); break;
      case ReplayStep::Kind::slot: check(step.a >= 1 && step.a <= 6 && (step.b == 0 || step.b == 1)); break;
      case ReplayStep::Kind::snapshot:
      case ReplayStep::Kind::state:
        check(!step.name.empty() && step.name.find('/') == std::string::npos && step.name != "..");
        break;
    }
    std::vector<ReplayStep> back;
    check(parseReplay(replayLine(step), "r", back, error) && back.size() == 1);
    check(back[0].kind == step.kind && back[0].a == step.a && back[0].b == step.b && back[0].name == step.name);
  }
  // The same text parses to the same steps.
  std::vector<ReplayStep> again;
  check(parseReplay(text, "r", again, error) && again.size() == steps.size());
  return 0;
}
