#pragma once
// A log of calls, kept for tests and the headless runner, that holds only the
// latest ones: at least kKeptCalls, dropping the older half once twice as many
// have gathered. A long run (a replay of a hundred thousand steps) thus keeps
// it in constant memory, and a test that reads the last few calls still finds
// them, oldest first.
#include <cstddef>
#include <string>
#include <utility>
#include <vector>

namespace harlo {

constexpr size_t kKeptCalls = 256;

inline void logCall(std::vector<std::string>& log, std::string call) {
  if (log.size() >= 2 * kKeptCalls) log.erase(log.begin(), log.end() - static_cast<std::ptrdiff_t>(kKeptCalls));
  log.push_back(std::move(call));
}

}  // namespace harlo
