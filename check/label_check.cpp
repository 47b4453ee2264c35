#include "check/label_check.h"

#include <cstring>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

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

std::string jumpWhat(const LabelReference& reference) {
  if (reference.command == "choice") return "the choice's target";
  return "#" + reference.command;
}

std::string missedConsequence(const std::string& command) {
  if (command == "choice") return "taking the choice reads on after the choice block";
  if (command == "autojamp") return "the decision key does nothing";
  return "the player reads on after the line";
}

}  // namespace

void checkLabels(CheckReport& report, const ScriptReferences& references) {
  std::unordered_map<std::string, int> first;
  std::vector<std::string> names;
  for (int i = 0; i < labelCount(); ++i) {
    const std::string name = labelName(i);
    const auto [place, added] = first.emplace(name, i);
    if (added) {
      names.push_back(name);
      continue;
    }
    addScriptDiagnostic(report, labelLine(i), Severity::warning, "duplicate-label",
                        "label " + inQuotes(name) + " is defined again: every jump goes to the first one, on line " +
                            std::to_string(labelLine(place->second)));
  }

  std::unordered_set<std::string> used;
  int suggestions = 0;
  for (const LabelReference& reference : references.labels) {
    const std::string key = labelKey(reference.name);
    if (first.count(key)) {
      used.insert(key);
      continue;
    }
    std::string hint;
    const size_t last = reference.name.find_last_not_of(" \t");
    if (last != std::string::npos && last + 1 < reference.name.size() && first.count(key.substr(0, last + 1)))
      hint = " (it ends with a blank, and a label's name keeps its blanks)";
    else if (suggestions++ < mostSuggestions)
      if (const std::string near = closestName(key, names); !near.empty()) hint = "; did you mean " + inQuotes(near) + "?";
    addScriptDiagnostic(report, reference.line, Severity::error, "no-such-label",
                        jumpWhat(reference) + " names the label " + inQuotes(reference.name) +
                            ", and there is none: " + missedConsequence(reference.command) + hint);
  }

  for (int i = 0; i < labelCount(); ++i) {
    const std::string name = labelName(i);
    if (first[name] != i || used.count(name)) continue;
    addScriptDiagnostic(report, labelLine(i), Severity::note, "unused-label",
                        "nothing jumps to the label " + inQuotes(name));
  }
}

}  // namespace harlo
