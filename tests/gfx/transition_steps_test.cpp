// Every step of every transition kind, compared byte for byte with steps
// recorded from the pixel-by-pixel engine (tests/gfx/data/transition_steps.txt):
// after each tick, a hash of the destination's whole buffer, padding included.
// The cases take in surfaces of different sizes, narrowed regions and region
// fields that reach outside the surfaces.
//
// HARLO_RECORD_TRANSITION_STEPS=FILE writes the hashes of this build to FILE
// instead of comparing (only for recording a new reference on purpose).
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "gfx/surface.h"
#include "gfx/transitions.h"
#include "platform/core/fake_window.h"
#include "tests/gfx/surface_helpers.h"

namespace harlo {
namespace {

using test::OwnedSurface;

struct StepCase {
  const char* name;
  int sourceWidth, sourceHeight, destinationWidth, destinationHeight;
  uint32_t seed;
  enum class Region { whole, narrowed, poked } region;
  int x, y, w, h;  // setTransitionRegion's arguments, or the fields themselves when poked
};

constexpr StepCase kCases[] = {
    {"screen", 640, 480, 640, 480, 1, StepCase::Region::whole, 0, 0, 0, 0},
    {"upper", 640, 480, 640, 480, 2, StepCase::Region::narrowed, 0, 0, 640, 300},
    {"inner", 640, 480, 640, 480, 3, StepCase::Region::narrowed, 37, 21, 203, 117},
    {"offset-to-edges", 640, 480, 640, 480, 4, StepCase::Region::narrowed, 100, 50, 540, 430},
    {"no-width", 640, 480, 640, 480, 5, StepCase::Region::narrowed, 0, 0, -5, 300},
    {"sizes-differ", 53, 41, 47, 45, 6, StepCase::Region::whole, 0, 0, 0, 0},
    {"small-region", 17, 9, 17, 9, 7, StepCase::Region::narrowed, 3, 2, 10, 5},
    {"tall", 21, 301, 19, 307, 8, StepCase::Region::whole, 0, 0, 0, 0},
    {"one-pixel", 1, 1, 1, 1, 9, StepCase::Region::whole, 0, 0, 0, 0},
    {"poked-before-corner", 50, 40, 50, 40, 10, StepCase::Region::poked, -9, -7, 70, 60},
    {"poked-past-edges", 50, 40, 46, 43, 11, StepCase::Region::poked, 30, 20, 1000, 1000},
    {"poked-far-outside", 50, 40, 50, 40, 12, StepCase::Region::poked, 60, 45, 20, 20},
};

// 64-bit FNV-1a.
uint64_t hashOf(const Surface* s) {
  uint64_t hash = 1469598103934665603ull;
  for (uint8_t byte : test::bufferOf(s)) hash = (hash ^ byte) * 1099511628211ull;
  return hash;
}

void fillRandom(Surface* s, std::mt19937& generator) {
  const size_t bytes = static_cast<size_t>(s->stride) * s->height * 3;
  for (size_t i = 0; i < bytes; ++i) s->pixels[i] = static_cast<uint8_t>(generator());
}

// One line per case and kind: the name, the kind, and the hash after each tick
// up to and including the tick that finishes.
std::string stepLine(const StepCase& c, int kind) {
  FakeWindow window;
  setMainWindow(&window);
  resetTransitionEngine();
  OwnedSurface source(c.sourceWidth, c.sourceHeight);
  OwnedSurface destination(c.destinationWidth, c.destinationHeight);
  std::mt19937 generator(c.seed * 7 + static_cast<uint32_t>(kind));
  fillRandom(source.get(), generator);
  fillRandom(destination.get(), generator);
  startTransition(source.get(), destination.get(), kind);
  if (c.region == StepCase::Region::narrowed) setTransitionRegion(c.x, c.y, c.w, c.h);
  if (c.region == StepCase::Region::poked) {
    TransitionEngine& engine = transitionEngine();
    engine.left = c.x;
    engine.top = c.y;
    engine.regionWidth = c.w;
    engine.regionHeight = c.h;
  }
  std::ostringstream line;
  line << c.name << ' ' << kind;
  for (int tick = 0; tick < 64; ++tick) {
    const bool stepped = stepTransition();
    char hex[17];
    std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(hashOf(destination.get())));
    line << ' ' << hex;
    if (!stepped) break;
  }
  resetTransitionEngine();
  setMainWindow(nullptr);
  return line.str();
}

std::vector<std::string> allLines() {
  std::vector<std::string> lines;
  for (const StepCase& c : kCases)
    for (int kind = 0; kind <= 6; ++kind) lines.push_back(stepLine(c, kind));
  return lines;
}

TEST(TransitionSteps, EveryStepOfEveryKindMatchesTheRecordedReference) {
  const std::vector<std::string> lines = allLines();
  if (const char* record = std::getenv("HARLO_RECORD_TRANSITION_STEPS")) {
    std::ofstream out(record);
    for (const std::string& line : lines) out << line << '\n';
    GTEST_SKIP() << "recorded to " << record;
  }
  std::ifstream in(test::sourceRoot() + "/tests/gfx/data/transition_steps.txt");
  ASSERT_TRUE(in) << "the reference file is missing";
  std::vector<std::string> expected;
  for (std::string line; std::getline(in, line);)
    if (!line.empty()) expected.push_back(line);
  ASSERT_EQ(lines.size(), expected.size());
  for (size_t i = 0; i < lines.size(); ++i) EXPECT_EQ(lines[i], expected[i]);
}

}  // namespace
}  // namespace harlo
