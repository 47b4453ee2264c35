/*
 * Runs a message loop that keeps an editor's open scripts in memory and answers questions about
 * them. serveLanguage reads one framed message at a time: notifications update the texts that
 * Server holds by URI, and requests go to answer, which looks things up in those texts. A changed
 * text is only marked stale; when no input waits, publishDiagnostics builds and checks each stale
 * document and sends its full list of problems. Bad fields surface as JSON exceptions, which the
 * loop turns into error replies.
 */
#include "project/language_server.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/core/folders.h"
#include "platform/core/text_encoding.h"
#include "project/project_build.h"
#include "project/project_check.h"
#include "project/script_navigation.h"

namespace harlo {
namespace {

namespace fs = std::filesystem;
using json = nlohmann::json;

// A message larger than this is no message of an editor.
constexpr size_t largestMessage = size_t{256} << 20;

// One framed message from `in`: "" at the end of the input or on a broken frame.
std::optional<std::string> readMessage(std::istream& in) {
  size_t length = 0;
  bool haveLength = false;
  std::string header;
  while (std::getline(in, header)) {
    // getline takes only the line feed, so the carriage return of the CRLF is still there; without
    // this the blank line that ends the headers would not look empty.
    if (!header.empty() && header.back() == '\r') header.pop_back();
    if (header.empty()) break;
    constexpr std::string_view name = "content-length:";
    if (header.size() > name.size()) {
      std::string lower = header.substr(0, name.size());
      for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
      if (lower == name) {
        // strtoull skips the blank after the colon. A value without digits gives 0, hence an empty
        // body, which the loop in serveLanguage passes over as unparsable.
        length = std::strtoull(header.c_str() + name.size(), nullptr, 10);
        haveLength = true;
      }
    }
  }
  // Without a usable length there is no telling where the next message starts, so nullopt ends the
  // session. The limit is tested before the body is allocated.
  if (!in || !haveLength || length > largestMessage) return std::nullopt;
  std::string body(length, '\0');
  in.read(body.data(), static_cast<std::streamsize>(length));
  if (static_cast<size_t>(in.gcount()) != length) return std::nullopt;
  return body;
}

void writeMessage(std::ostream& out, const json& message) {
  // dump would throw on a string that is not valid UTF-8; with this handler the bad bytes become
  // U+FFFD and the message still goes out.
  const std::string body = message.dump(-1, ' ', false, json::error_handler_t::replace);
  out << "Content-Length: " << body.size() << "\r\n\r\n" << body;
  out.flush();
}

// file:///a%20b/script.txt -> /a b/script.txt; "" for another scheme.
std::string pathOfUri(const std::string& uri) {
  constexpr std::string_view scheme = "file://";
  if (uri.compare(0, scheme.size(), scheme) != 0) return "";
  std::string path;
  for (size_t i = scheme.size(); i < uri.size(); ++i) {
    // A percent sign without two hex digits behind it is copied as it stands.
    if (uri[i] == '%' && i + 2 < uri.size() && std::isxdigit(static_cast<unsigned char>(uri[i + 1])) &&
        std::isxdigit(static_cast<unsigned char>(uri[i + 2]))) {
      // Each escape gives one byte, so a character of several bytes comes together from its
      // escapes: %E3%81%82 becomes the three UTF-8 bytes of one kana.
      path += static_cast<char>(std::stoi(uri.substr(i + 1, 2), nullptr, 16));
      i += 2;
    } else {
      path += uri[i];
    }
  }
  return path;
}

json placeJson(TextPlace p) { return {{"line", p.line}, {"character", p.column}}; }
json spanJson(const TextSpan& s) { return {{"start", placeJson(s.start)}, {"end", placeJson(s.end)}}; }

struct Document {
  std::string text;
  bool stale = true;  // diagnostics not yet published for this text
};

struct Server {
  std::map<std::string, Document> documents;  // by URI
  std::string scratch;  // a folder of the server's own, with a game folder for each project
  std::map<std::string, std::string> games;  // project folder -> its game folder in `scratch`
  bool shutDown = false;
  // Runs on every return from serveLanguage, whose local the server is. The error_code form keeps
  // a failed removal from throwing out of a destructor.
  ~Server() {
    std::error_code ignored;
    if (!scratch.empty()) fs::remove_all(scratch, ignored);
  }
};

// The editor's text with every character the build could not encode as "?",
// so the rest still builds and checks; the encoding's own problems are kept.
std::string encodableText(const std::string& text, std::vector<EncodingProblem>& problems) {
  std::string ignored;
  if (utf8ToShiftJis(text, ignored, problems, SIZE_MAX)) return text;
  std::string out;
  size_t at = 0;
  for (const EncodingProblem& p : problems) {
    const size_t start = static_cast<size_t>(p.byteOffset);
    // A problem that starts inside a character already replaced adds no second mark.
    if (start < at) continue;
    out.append(text, at, start - at);
    // Continuation bytes go with their first byte, four bytes at most, so one character becomes
    // one "?": for a 4-byte character at offset 1, end runs from 2 to 5. Lines and character
    // columns thus still fit the editor's text.
    size_t end = start + 1;
    while (end < text.size() && end < start + 4 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) ++end;
    out += '?';
    at = end;
  }
  out.append(text, at, std::string::npos);
  return out;
}

json diagnosticJson(const std::string& text, const Diagnostic& p) {
  const int32_t line = std::max(0, p.line - 1);
  const std::string_view lineText = lineOf(text, line);
  // Without a column the whole line is marked.
  TextSpan span{{line, 0}, {line, utf16Units(lineText, lineText.size())}};
  if (p.column > 0) {
    // The column counts characters: the one there, in UTF-16 units.
    size_t byte = 0;
    // Steps one character for each column after the first: column 3 in "abc" takes two steps to
    // byte 2, giving the range 2 to 3. A column past the end stops at the end of the line.
    for (int32_t c = 1; c < p.column && byte < lineText.size(); ++c)
      byte = byteAtUnits(lineText, utf16Units(lineText, byte) + 1);
    span = {{line, utf16Units(lineText, byte)}, {line, utf16Units(lineText, byte) + 1}};
  }
  std::string message = p.message;
  // The list is published under the script's URI, so a problem in another file can only be told
  // apart by the name put before its message.
  if (p.file != projectScriptName) message = p.file + ": " + message;
  const int severity = p.severity == Severity::error ? 1 : p.severity == Severity::warning ? 2 : 3;
  return {{"range", spanJson(span)}, {"severity", severity}, {"code", p.code}, {"source", "harlo"}, {"message", message}};
}

void publishDiagnostics(Server& server, std::ostream& out, const std::string& uri, Document& document) {
  document.stale = false;
  const fs::path path = pathOfUri(uri);
  json list = json::array();
  if (!path.empty()) {
    const std::string project = path.parent_path().string();
    if (server.scratch.empty()) server.scratch = makeTemporaryFolder("harlo-lsp-");
    std::string& game = server.games[project];
    // The lookup has already added the empty entry, so size() counts it: the first project gets
    // folder "1", the second "2". Entries are not removed, so no number comes twice.
    if (game.empty()) game = (fs::path(server.scratch) / std::to_string(server.games.size())).string();
    std::vector<EncodingProblem> unencodable;
    const std::string text = encodableText(document.text, unencodable);
    BuildRequest request;
    request.project = project;
    request.output = game;
    // The request holds a pointer to the local text, which must outlive the build.
    request.scriptText = &text;
    const BuildResult build = buildProject(request);
    std::vector<Diagnostic> problems;
    // The build sees "?" in place of these characters and cannot report them itself, so they are
    // added here.
    for (const EncodingProblem& p : unencodable) problems.push_back(unencodableCharacter(p));
    problems.insert(problems.end(), build.problems.begin(), build.problems.end());
    if (build.built) {
      const CheckReport found = checkBuiltGame(build);
      problems.insert(problems.end(), found.diagnostics.begin(), found.diagnostics.end());
    }
    // What the check says of the game's own files is named as in a game
    // folder ("ga"), not by the server's folder.
    std::error_code error;
    const std::string gameShown = fs::relative(game, project, error).string();
    for (Diagnostic& p : problems) {
      // When no relative path can be formed the prefix is empty and would match every name, hence
      // the first test.
      if (!gameShown.empty() && p.file.compare(0, gameShown.size(), gameShown) == 0)
        p.file = fs::path(p.file).filename().string();
      if (p.file.compare(0, server.scratch.size(), server.scratch) == 0) p.file = fs::path(p.file).filename().string();
      // Positions are measured in the editor's own text, not in the one with "?", because the
      // editor counts UTF-16 units of what it shows.
      list.push_back(diagnosticJson(document.text, p));
    }
  }
  // Sent even when empty: each list replaces the one before it for this URI, so an empty one
  // clears the old marks.
  writeMessage(out, {{"jsonrpc", "2.0"},
                     {"method", "textDocument/publishDiagnostics"},
                     {"params", {{"uri", uri}, {"diagnostics", list}}}});
}

// Read from disk at each completion request, so files added meanwhile are offered too.
MemberNames memberNamesOf(const fs::path& project) {
  MemberNames names;
  const auto folder = [&](const char* sub, std::vector<std::string>& into) {
    std::error_code error;
    // A missing folder sets the error and the loop does not run: its list just stays empty.
    for (fs::directory_iterator it(project / sub, error), end; !error && it != end; it.increment(error)) {
      const fs::directory_entry& entry = *it;
      std::error_code entryError;
      const std::string file = entry.path().filename().string();
      if (file.empty() || file[0] == '.' || file.back() == '~' || !entry.is_regular_file(entryError)) continue;
      into.push_back(memberNameOf(file));
    }
    // Directory order is unspecified; sorting keeps the offered list steady.
    std::sort(into.begin(), into.end());
  };
  folder("pictures", names.pictures);
  folder("faces", names.faces);
  folder("sounds", names.sounds);
  return names;
}

int completionItemKind(CompletionKind kind) {
  switch (kind) {
    case CompletionKind::commandWord: return 14;  // Keyword
    case CompletionKind::argumentWord: return 12;  // Value
    case CompletionKind::label: return 18;         // Reference
    case CompletionKind::picture:
    case CompletionKind::face:
    case CompletionKind::sound: return 17;         // File
  }
  return 1;
}

const char* completionDetail(CompletionKind kind) {
  switch (kind) {
    case CompletionKind::commandWord: return "command";
    case CompletionKind::argumentWord: return "argument word";
    case CompletionKind::label: return "label";
    case CompletionKind::picture: return "picture (ga)";
    case CompletionKind::face: return "face (fa)";
    case CompletionKind::sound: return "sound or music (wa)";
  }
  return "";
}

// Missing or mistyped fields throw json::exception here, which serveLanguage answers with code
// -32602.
TextPlace placeOf(const json& params) {
  const json& position = params.at("position");
  return {position.at("line").get<int32_t>(), position.at("character").get<int32_t>()};
}

// The answer to a request; nullopt for a method the server does not know.
std::optional<json> answer(Server& server, const std::string& method, const json& params) {
  // Change kind 1 promises the whole text with every change; didChange in serveLanguage relies on
  // it.
  if (method == "initialize")
    return json{{"capabilities",
             {{"textDocumentSync", {{"openClose", true}, {"change", 1}}},
              {"definitionProvider", true},
              {"hoverProvider", true},
              {"completionProvider", {{"triggerCharacters", {"#", " ", ","}}}}}},
            {"serverInfo", {{"name", "harlo"}}}};
  if (method == "shutdown") {
    server.shutDown = true;
    return json(nullptr);
  }
  // Tested before the parameters are read, so an unknown method is reported as such and not as one
  // with invalid parameters.
  if (method != "textDocument/definition" && method != "textDocument/completion" && method != "textDocument/hover")
    return std::nullopt;
  const std::string uri = params.at("textDocument").at("uri").get<std::string>();
  const auto found = server.documents.find(uri);
  // A document that is not open counts as empty text. The conditional yields a temporary copy,
  // which the reference keeps alive until the function returns.
  const std::string& text = found == server.documents.end() ? std::string() : found->second.text;
  if (method == "textDocument/definition") {
    const std::optional<ScriptLabel> label = labelAt(text, placeOf(params));
    // A null result tells the editor that the request succeeded and nothing was found.
    if (!label) return json(nullptr);
    return json{{"uri", uri}, {"range", spanJson(label->span)}};
  }
  if (method == "textDocument/completion") {
    json items = json::array();
    for (const Completion& c : completionsAt(text, placeOf(params), memberNamesOf(fs::path(pathOfUri(uri)).parent_path())))
      items.push_back({{"label", c.text}, {"kind", completionItemKind(c.kind)}, {"detail", completionDetail(c.kind)}});
    return items;
  }
  if (method == "textDocument/hover") {
    const std::string hover = flagHoverAt(text, placeOf(params));
    if (hover.empty()) return json(nullptr);
    return json{{"contents", {{"kind", "markdown"}, {"value", hover}}}};
  }
  return std::nullopt;
}

}  // namespace

int serveLanguage(std::istream& in, std::ostream& out) {
  Server server;
  while (std::optional<std::string> body = readMessage(in)) {
    // Parsing without exceptions gives a discarded value for malformed text, which the next test
    // drops because it is no object.
    const json message = json::parse(*body, nullptr, false);
    if (!message.is_object() || !message.contains("method") || !message["method"].is_string()) continue;
    const std::string method = message["method"].get<std::string>();
    const json params = message.value("params", json::object());
    // Only a message with an id may be answered; one without is a notification.
    const bool request = message.contains("id");
    if (method == "exit") return server.shutDown ? 0 : 1;
    // The editor's messages are outside input: a missing or mistyped field
    // is answered as invalid parameters, never a crash.
    try {
      if (method == "textDocument/didOpen" || method == "textDocument/didChange") {
        const std::string uri = params.at("textDocument").at("uri").get<std::string>();
        Document& document = server.documents[uri];
        // Each change carries a full text, so the last one alone counts.
        document.text = method == "textDocument/didOpen" ? params.at("textDocument").at("text").get<std::string>()
                                                         : params.at("contentChanges").back().at("text").get<std::string>();
        document.stale = true;
      } else if (method == "textDocument/didClose") {
        const std::string uri = params.at("textDocument").at("uri").get<std::string>();
        server.documents.erase(uri);
        writeMessage(out, {{"jsonrpc", "2.0"},
                           {"method", "textDocument/publishDiagnostics"},
                           {"params", {{"uri", uri}, {"diagnostics", json::array()}}}});
      } else if (request) {
        const std::optional<json> result = answer(server, method, params);
        if (result)
          writeMessage(out, {{"jsonrpc", "2.0"}, {"id", message["id"]}, {"result", *result}});
        else
          writeMessage(out, {{"jsonrpc", "2.0"}, {"id", message["id"]},
                             {"error", {{"code", -32601}, {"message", "unknown method " + method}}}});
      }
    } catch (const json::exception& error) {
      if (request)
        writeMessage(out, {{"jsonrpc", "2.0"}, {"id", message["id"]},
                           {"error", {{"code", -32602}, {"message", std::string("invalid parameters: ") + error.what()}}}});
    }
    // Diagnostics once no more input waits: a burst of changes is checked once.
    if (in.rdbuf()->in_avail() > 0) continue;
    // Goes over all documents, since earlier rounds may have left several stale.
    for (auto& [uri, document] : server.documents)
      if (document.stale) publishDiagnostics(server, out, uri, document);
  }
  // The input ended or a frame was broken before exit came, so the status is 1 even after a
  // shutdown.
  return 1;
}

}  // namespace harlo
