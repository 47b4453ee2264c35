/*
 * Checks jump targets against the engine's label table. indexLabels must come first: it records
 * the first row of each name and sizes the marks that checkLabelReference sets for each target it
 * finds. reportUnusedLabels reads those marks, so it belongs after the last reference. Row numbers
 * tie the index to the open script, which must stay the same throughout.
 */
#include "check/label_check.h"

#include <cstring>
#include <span>

#include "check/script_places.h"
#include "check/suggestions.h"
#include "script/scene_state.h"
#include "script/script_source.h"

namespace harlo {
namespace {

// Suggestions compare names one by one; past this many misses the check only
// says that a label is missing.
constexpr int mostSuggestions = 100;

// Labels compare on their first 99 bytes, as jumpToLabel compares them.
std::string labelKey(const std::string& name) { return name.substr(0, nameSize - 1); }

// The line of a label: its offset is just after its own line.
int32_t labelLine(int i) { return scriptLineAt(labelOffset(i) - 1); }

// Where a label's name stands: the argument of its "#label" line.
int32_t labelNameAt(int i) {
  const std::span<const uint8_t> text = scriptText();
  // Starts at the beginning of the label's line and skips whatever precedes the '#', so an
  // indented command is found too.
  int32_t at = lineStartAt(labelOffset(i) - 1);
  while (static_cast<size_t>(at) < text.size() && text[static_cast<size_t>(at)] != '#') ++at;
  return commandArgumentAt(at);
}

std::string jumpWhat(const LabelReference& reference) {
  if (std::strcmp(reference.command, "choice") == 0) return "the choice's target";
  return std::string("#") + reference.command;
}

const char* missedConsequence(const char* command) {
  if (std::strcmp(command, "choice") == 0) return "taking the choice reads on after the choice block";
  if (std::strcmp(command, "autojamp") == 0) return "the decision key does nothing";
  return "the player reads on after the line";
}

}  // namespace

void indexLabels(CheckReport& report, LabelIndex& labels) {
  labels = LabelIndex{};
  labels.used.assign(static_cast<size_t>(labelCount()), false);
  for (int i = 0; i < labelCount(); ++i) {
    const std::string name = labelName(i);
    // emplace leaves an existing entry alone, so a name keeps its first row, and `place` then
    // leads to the line the message cites.
    const auto [place, added] = labels.first.emplace(name, i);
    if (added) {
      labels.names.push_back(name);
      continue;
    }
    addScriptFinding(report, labelNameAt(i), Severity::error, "duplicate-label",
                     "label " + inQuotes(name) + " is defined again: every jump goes to the first one, on line " +
                         std::to_string(labelLine(place->second)) + ", and this one is reached only by reading on");
  }
}

void checkLabelReference(CheckReport& report, LabelIndex& labels, const LabelReference& reference) {
  const std::string key = labelKey(reference.name);
  if (const auto found = labels.first.find(key); found != labels.first.end()) {
    labels.used[static_cast<size_t>(found->second)] = true;
    return;
  }
  std::string hint;
  const size_t last = reference.name.find_last_not_of(" \t");
  // For "start " the last nonblank is at 4, so the first 5 bytes, "start", are looked up. A name
  // of blanks alone gives npos and skips this hint.
  if (last != std::string::npos && last + 1 < reference.name.size() && labels.first.count(key.substr(0, last + 1)))
    hint = " (it ends with a blank, and a label's name keeps its blanks)";
  else if (labels.suggestions++ < mostSuggestions)
    if (const std::string near = closestName(key, labels.names); !near.empty())
      hint = "; did you mean " + inQuotes(near) + "?";
  addScriptFinding(report, reference.offset, Severity::error, "no-such-label",
                   jumpWhat(reference) + " names the label " + inQuotes(reference.name) + ", and there is none: " +
                       missedConsequence(reference.command) + hint);
}

void reportUnusedLabels(CheckReport& report, const LabelIndex& labels) {
  for (int i = 0; i < labelCount(); ++i) {
    const std::string name = labelName(i);
    // A later row of a repeated name is never marked as used, so it is skipped here: indexLabels
    // has already reported it as a duplicate.
    if (labels.used[static_cast<size_t>(i)] || labels.first.at(name) != i) continue;
    addScriptFinding(report, labelNameAt(i), Severity::note, "unused-label",
                     "nothing jumps to the label " + inQuotes(name));
  }
}

}  // namespace harlo
