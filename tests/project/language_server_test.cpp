// harlo --lsp driven by a scripted editor over pipes: a message, then its
// answers, as an editor would send and read them.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "tests/support/game_fixture.h"

namespace harlo {
namespace {

using nlohmann::json;

// Runs the player as a child process joined by two pipes, one each way. receive() blocks until a
// whole message has come, so a test calls it only when an answer is due.
class Editor {
 public:
  Editor() {
    int toServer[2], fromServer[2];
    if (::pipe(toServer) != 0 || ::pipe(fromServer) != 0) return;
    // The child makes the pipes its standard input and output, then drops the parent's ends:
    // holding the write end of its own input would keep it from ever seeing end of file. _exit()
    // leaves without running the test program's exit handlers.
    pid_ = ::fork();
    if (pid_ == 0) {
      ::dup2(toServer[0], 0);
      ::dup2(fromServer[1], 1);
      ::close(toServer[1]);
      ::close(fromServer[0]);
      ::execl(HARLO_PLAYER, HARLO_PLAYER, "--lsp", static_cast<char*>(nullptr));
      ::_exit(127);
    }
    ::close(toServer[0]);
    ::close(fromServer[1]);
    // The server's ends are closed by now, so if it dies a read here returns 0 rather than waiting
    // for ever.
    in_ = toServer[1];
    out_ = fromServer[0];
  }
  ~Editor() {
    if (in_ >= 0) ::close(in_);
    if (out_ >= 0) ::close(out_);
    // A test that stops early never reaches exitStatus(); the child is then killed and reaped
    // here. waited_ prevents a signal to a process id already given back.
    if (pid_ > 0 && !waited_) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, nullptr, 0);
    }
  }
  void send(const json& message) {
    const std::string body = message.dump();
    // The length counts UTF-8 bytes, not characters: the emoji in the script below counts as four.
    const std::string frame = "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
    ASSERT_EQ(::write(in_, frame.data(), frame.size()), static_cast<ssize_t>(frame.size()));
  }
  void request(int id, const std::string& method, const json& params) {
    send({{"jsonrpc", "2.0"}, {"id", id}, {"method", method}, {"params", params}});
  }
  // Without an id a message is a notification and gets no response of its own.
  void notify(const std::string& method, const json& params) {
    send({{"jsonrpc", "2.0"}, {"method", method}, {"params", params}});
  }
  // The next message from the server.
  json receive() {
    std::string header;
    char c;
    // Reading byte by byte stops exactly at the blank line, so nothing of the body is swallowed
    // with the header.
    while (header.size() < 4 || header.compare(header.size() - 4, 4, "\r\n\r\n") != 0) {
      // End of file or a failed read gives a JSON null.
      if (::read(out_, &c, 1) != 1) return nullptr;
      header += c;
    }
    // The number after the first colon is taken, so Content-Length has to come first; stoul skips
    // the space and stops at the carriage return.
    const size_t length = std::stoul(header.substr(header.find(':') + 1));
    std::string body(length, '\0');
    // A pipe may deliver a long body in pieces, so reading goes on until all of it has come.
    for (size_t got = 0; got < length;) {
      const ssize_t n = ::read(out_, body.data() + got, length - got);
      if (n <= 0) return nullptr;
      got += static_cast<size_t>(n);
    }
    return json::parse(body);
  }
  int exitStatus() {
    ::close(in_);
    in_ = -1;
    int status = 0;
    ::waitpid(pid_, &status, 0);
    waited_ = true;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

 private:
  pid_t pid_ = -1;
  int in_ = -1, out_ = -1;
  bool waited_ = false;
};

json place(int line, int character) { return {{"line", line}, {"character", character}}; }

TEST(LanguageServer, AnswersAScriptedEditor) {
  test::TempGameDir dir;
  std::filesystem::create_directories("proj/pictures");
  test::writeFile("proj/pictures/sky.bmp", test::makeBmp(640, 300, {10, 20, 30}));
  const std::string uri = "file://" + dir.path() + "/proj/script.txt";
  const std::string text = "#label top\n#back sky\n#bak sky\n#flag 3=1\n@\n「😀」\n.\n#jamp top\n";
  test::writeFile("proj/script.txt", text);
  const json document = {{"uri", uri}};

  Editor editor;
  editor.request(1, "initialize", {{"processId", nullptr}, {"rootUri", nullptr}, {"capabilities", json::object()}});
  const json initialized = editor.receive();
  EXPECT_EQ(initialized["id"], 1);
  EXPECT_TRUE(initialized["result"]["capabilities"]["definitionProvider"].get<bool>());
  editor.notify("initialized", json::object());

  // Diagnostics on open, at the author's lines and columns.
  editor.notify("textDocument/didOpen", {{"textDocument", {{"uri", uri}, {"languageId", "harlo"}, {"version", 1}, {"text", text}}}});
  json published = editor.receive();
  ASSERT_EQ(published["method"], "textDocument/publishDiagnostics");
  // Keyed by code, so of several diagnostics with one code the last stays.
  std::map<std::string, json> byCode;
  for (const json& d : published["params"]["diagnostics"]) byCode[d["code"].get<std::string>()] = d;
  ASSERT_TRUE(byCode.count("unencodable-character")) << published.dump();
  EXPECT_EQ(byCode["unencodable-character"]["range"]["start"], place(5, 1));
  EXPECT_EQ(byCode["unencodable-character"]["range"]["end"], place(5, 2));
  ASSERT_TRUE(byCode.count("unknown-command")) << published.dump();
  // The check's own place: the column of the word, in the document itself
  // (its message names no file, though the server builds elsewhere).
  EXPECT_EQ(byCode["unknown-command"]["range"]["start"], place(2, 1));
  // rfind() from position 0 matches only at the start, so a file name before the message would
  // fail.
  EXPECT_EQ(byCode["unknown-command"]["message"].get<std::string>().rfind("unknown command \"bak\"", 0), 0u)
      << byCode["unknown-command"].dump();
  EXPECT_EQ(byCode["unknown-command"]["severity"], 1);

  // On change, from the unsaved text.
  const std::string fixed = "#label top\n#back sky\n#flag 3=1\n@\n「はい」\n.\n#jamp top\n";
  editor.notify("textDocument/didChange",
                {{"textDocument", {{"uri", uri}, {"version", 2}}}, {"contentChanges", {{{"text", fixed}}}}});
  published = editor.receive();
  // The file on disk still holds the mistakes, so an empty list shows that the sent text was
  // checked; it must be published to clear the old marks.
  EXPECT_EQ(published["params"]["diagnostics"], json::array()) << published.dump();

  // Character 7 lies inside the word "top" of the jump; the answer points to the start of the same
  // word after #label.
  editor.request(2, "textDocument/definition", {{"textDocument", document}, {"position", place(6, 7)}});
  const json definition = editor.receive();
  EXPECT_EQ(definition["result"]["uri"], uri);
  EXPECT_EQ(definition["result"]["range"]["start"], place(0, 7));

  editor.request(3, "textDocument/completion", {{"textDocument", document}, {"position", place(1, 6)}});
  const json completion = editor.receive();
  bool sky = false;
  for (const json& item : completion["result"]) sky = sky || item["label"] == "sky";
  EXPECT_TRUE(sky) << completion.dump();

  editor.request(4, "textDocument/hover", {{"textDocument", document}, {"position", place(2, 6)}});
  const json hover = editor.receive();
  EXPECT_NE(hover["result"]["contents"]["value"].get<std::string>().find("line 3"), std::string::npos);

  // The server must answer an unsupported method (-32601) and malformed parameters (-32602) and
  // still serve the next request.
  editor.request(5, "workspace/symbol", {{"query", ""}});
  EXPECT_EQ(editor.receive()["error"]["code"], -32601);
  editor.request(6, "textDocument/hover", {{"textDocument", 7}});
  EXPECT_EQ(editor.receive()["error"]["code"], -32602);

  // The protocol ties exit status 0 to a shutdown request that came before exit.
  editor.request(7, "shutdown", nullptr);
  EXPECT_EQ(editor.receive()["id"], 7);
  editor.notify("exit", nullptr);
  EXPECT_EQ(editor.exitStatus(), 0);
}

}  // namespace
}  // namespace harlo
