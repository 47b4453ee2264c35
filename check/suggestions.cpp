/*
 * Picks the known name that a misspelt one comes closest to. A first pass accepts a name that
 * differs only in case; failing that, a second pass keeps the smallest edit distance, using the
 * length difference to avoid needless comparisons.
 */
#include "check/suggestions.h"

#include <algorithm>
#include <cctype>

namespace harlo {
namespace {

constexpr size_t mostEdits = 2;

std::string lower(const std::string& text) {
  std::string out = text;
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

// Edits from a to b, counting a swap of two neighbours as one (optimal string
// alignment distance).
size_t editDistance(const std::string& a, const std::string& b) {
  std::vector<std::vector<size_t>> d(a.size() + 1, std::vector<size_t>(b.size() + 1));
  for (size_t i = 0; i <= a.size(); ++i) d[i][0] = i;
  for (size_t j = 0; j <= b.size(); ++j) d[0][j] = j;
  for (size_t i = 1; i <= a.size(); ++i)
    for (size_t j = 1; j <= b.size(); ++j) {
      const size_t change = a[i - 1] == b[j - 1] ? 0 : 1;
      d[i][j] = std::min({d[i - 1][j] + 1, d[i][j - 1] + 1, d[i - 1][j - 1] + change});
      // A swap costs 1 from the cell two back on both sides: "lable" to "label" gives 1, where two
      // changes would give 2.
      if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1])
        d[i][j] = std::min(d[i][j], d[i - 2][j - 2] + 1);
    }
  return d[a.size()][b.size()];
}

}  // namespace

std::string closestName(const std::string& name, const std::vector<std::string>& candidates) {
  const std::string folded = lower(name);
  for (const std::string& candidate : candidates)
    if (candidate != name && lower(candidate) == folded) return candidate;
  std::string best;
  size_t bestDistance = mostEdits + 1;
  for (const std::string& candidate : candidates) {
    const size_t gap = candidate.size() > name.size() ? candidate.size() - name.size() : name.size() - candidate.size();
    // The length gap is the least the distance can be, so no possible winner is skipped here.
    if (gap >= bestDistance || candidate == name) continue;
    const size_t distance = editDistance(name, candidate);
    // The strict comparison keeps the earlier candidate on a tie. Short names need a tighter
    // match: "cat" to "bat" passes (2 < 3), "ab" to "ac" does not (2 < 2).
    if (distance < bestDistance && distance * 2 < std::max(name.size(), candidate.size())) {
      best = candidate;
      bestDistance = distance;
    }
  }
  return best;
}

}  // namespace harlo
