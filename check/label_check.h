#pragma once
// The script's labels, from the engine's own label table: each jump, flagjamp,
// autojamp and choice target against the labels there are, labels defined
// twice, and labels nothing jumps to. What it keeps grows with the labels, not
// with the number of jumps.
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "check/diagnostics.h"

namespace harlo {

struct LabelReference {
  std::string name;
  const char* command;  // jamp, flagjamp, autojamp, or "choice"
  int32_t offset;       // where the name stands in the script
};

// The first row of each label name, and whether anything jumps to it.
struct LabelIndex {
  std::unordered_map<std::string, int> first;  // name -> first row of the label table
  std::vector<std::string> names;              // each name once, in file order
  std::vector<bool> used;                      // by row of the label table
  int suggestions = 0;                         // "did you mean" searches made
};

// Indexes the open script's labels, reporting those defined twice (an error:
// the later one is never a jump's target).
void indexLabels(CheckReport& report, LabelIndex& labels);
// Reports a target with no such label; notes a known one as used.
void checkLabelReference(CheckReport& report, LabelIndex& labels, const LabelReference& reference);
// Notes the labels nothing jumps to.
void reportUnusedLabels(CheckReport& report, const LabelIndex& labels);

}  // namespace harlo
