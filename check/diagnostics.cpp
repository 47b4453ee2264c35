#include "check/diagnostics.h"

#include <algorithm>
#include <cstdio>

#include "platform/core/text_decoding.h"

namespace harlo {
namespace {

const char* severityWord(Severity severity) {
  switch (severity) {
    case Severity::error: return "error";
    case Severity::warning: return "warning";
    case Severity::note: return "note";
  }
  return "note";
}

std::string counted(int n, const char* word) {
  return std::to_string(n) + " " + word + (n == 1 ? "" : "s");
}

}  // namespace

std::string gamePath(const CheckReport& report, const std::string& name) {
  if (report.folder.empty() || report.folder == ".") return name;
  return report.folder.back() == '/' ? report.folder + name : report.folder + "/" + name;
}

void addDiagnostic(CheckReport& report, const std::string& file, int32_t line, Severity severity, const char* code,
                   const std::string& message) {
  ++report.totals[static_cast<int>(severity)];
  if (++report.made[code] > mostOfOneCode) return;
  report.diagnostics.push_back(Diagnostic{file, line, severity, code, message});
}

void addScriptDiagnostic(CheckReport& report, int32_t line, Severity severity, const char* code,
                         const std::string& message) {
  addDiagnostic(report, gamePath(report, report.script), line, severity, code, message);
}

void finishReport(CheckReport& report) {
  const std::string script = gamePath(report, report.script);
  std::stable_sort(report.diagnostics.begin(), report.diagnostics.end(), [&](const Diagnostic& a, const Diagnostic& b) {
    const bool aScript = a.file == script, bScript = b.file == script;
    if (aScript != bScript) return aScript;
    if (a.file != b.file) return a.file < b.file;
    return a.line < b.line;
  });
  for (const auto& [code, made] : report.made) {
    if (made <= mostOfOneCode) continue;
    // Counted as a note of its own, kept whatever the cap.
    ++report.totals[static_cast<int>(Severity::note)];
    report.diagnostics.push_back(Diagnostic{script, 0, Severity::note, code,
                                            std::to_string(made - mostOfOneCode) + " more findings like the " +
                                                std::to_string(mostOfOneCode) + " of " + code + " above are not shown"});
  }
}

int countDiagnostics(const CheckReport& report, Severity severity) { return report.totals[static_cast<int>(severity)]; }

std::string diagnosticsText(const CheckReport& report) {
  std::string text;
  for (const Diagnostic& d : report.diagnostics) {
    text += d.file;
    if (d.line > 0) text += ":" + std::to_string(d.line);
    text += std::string(": ") + severityWord(d.severity) + ": " + d.message + "\n";
  }
  const std::string folder = report.folder.empty() ? "." : report.folder;
  text += folder + ": " + counted(countDiagnostics(report, Severity::error), "error") + ", " +
          counted(countDiagnostics(report, Severity::warning), "warning") + ", " +
          counted(countDiagnostics(report, Severity::note), "note") + "\n";
  return text;
}

nlohmann::ordered_json diagnosticsJson(const CheckReport& report) {
  nlohmann::ordered_json list = nlohmann::ordered_json::array();
  for (const Diagnostic& d : report.diagnostics) {
    nlohmann::ordered_json entry;
    entry["file"] = d.file;
    if (d.line > 0) entry["line"] = d.line;
    entry["severity"] = severityWord(d.severity);
    entry["code"] = d.code;
    entry["message"] = d.message;
    list.push_back(std::move(entry));
  }
  nlohmann::ordered_json whole;
  whole["folder"] = report.folder.empty() ? "." : report.folder;
  whole["script"] = report.script;
  whole["errors"] = countDiagnostics(report, Severity::error);
  whole["warnings"] = countDiagnostics(report, Severity::warning);
  whole["notes"] = countDiagnostics(report, Severity::note);
  whole["diagnostics"] = std::move(list);
  return whole;
}

std::string inQuotes(const std::string& shiftJis) {
  std::string shown;
  for (const char c : shiftJis) {
    const unsigned char byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte == 0x7F) {
      char escape[8];
      std::snprintf(escape, sizeof escape, "\\x%02X", byte);
      shown += escape;
    } else {
      shown += c;
    }
  }
  // Decoded after escaping: the escapes are ASCII and pass through unchanged.
  return "\"" + shiftJisToUtf8(shown.data(), shown.size()) + "\"";
}

}  // namespace harlo
