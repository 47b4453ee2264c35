// Lines for a tool that watches a path: a file, a named pipe whose reader
// comes, goes and falls behind, and a local socket; never a blocked caller,
// never a SIGPIPE, never half a line for a reader that stays.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/core/line_output.h"
#include "tests/support/game_fixture.h"

namespace harlo {
namespace {

using test::TempGameDir;

std::string readAll(int fd) {
  std::string text;
  char buffer[4096];
  ssize_t n;
  while ((n = ::read(fd, buffer, sizeof buffer)) > 0) text.append(buffer, static_cast<size_t>(n));
  return text;
}

std::string fileText(const char* name) {
  const test::Bytes bytes = test::readFileBytes(name);
  return std::string(bytes.begin(), bytes.end());
}

TEST(LineOutput, AFileIsMadeOrAppendedToOneLineACall) {
  TempGameDir dir;
  LineOutput out;
  std::string error;
  ASSERT_TRUE(openLineOutput(out, "lines.txt", error)) << error;
  EXPECT_EQ(out.target, LineTarget::file);
  EXPECT_TRUE(writeLine(out, "一行目"));
  EXPECT_TRUE(writeLine(out, "two\nrows\r"));
  closeLineOutput(out);
  ASSERT_TRUE(openLineOutput(out, "lines.txt", error)) << error;
  EXPECT_TRUE(writeLine(out, "三"));
  closeLineOutput(out);
  EXPECT_EQ(fileText("lines.txt"), "一行目\ntwo rows \n三\n");
}

TEST(LineOutput, WhatCannotTakeLinesIsRefusedWithTheReason) {
  TempGameDir dir;
  ::mkdir("folder", 0755);
  LineOutput out;
  for (const char* path : {"folder", "missing/lines.txt"}) {
    std::string error;
    EXPECT_FALSE(openLineOutput(out, path, error)) << path;
    EXPECT_FALSE(error.empty()) << path;
    EXPECT_FALSE(writeLine(out, "x")) << path;
  }
}

TEST(LineOutput, APipesReaderMayComeAndGoWithoutBlockingOrEndingThePlayer) {
  TempGameDir dir;
  ASSERT_EQ(::mkfifo("pipe", 0600), 0);
  LineOutput out;
  std::string error;
  ASSERT_TRUE(openLineOutput(out, "pipe", error)) << error;
  EXPECT_EQ(out.target, LineTarget::pipe);
  // Nobody reads yet: the line is dropped, not kept for later.
  EXPECT_FALSE(writeLine(out, "unread"));

  int reader = ::open("pipe", O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  EXPECT_TRUE(writeLine(out, "first"));
  EXPECT_EQ(readAll(reader), "first\n");
  ::close(reader);
  // The reader is gone: the write fails quietly (a SIGPIPE would end the test).
  writeLine(out, "lost");
  writeLine(out, "lost again");

  reader = ::open("pipe", O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  EXPECT_TRUE(writeLine(out, "second"));
  EXPECT_EQ(readAll(reader), "second\n");
  ::close(reader);
  closeLineOutput(out);
}

TEST(LineOutput, ASlowReaderGetsWholeLinesInOrderAndTheRestAreDropped) {
  TempGameDir dir;
  ASSERT_EQ(::mkfifo("pipe", 0600), 0);
  const int reader = ::open("pipe", O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  LineOutput out;
  std::string error;
  ASSERT_TRUE(openLineOutput(out, "pipe", error)) << error;
  // Far more than the pipe and the buffer hold, nobody reading meanwhile.
  const std::string body(700, 'x');
  const int written = 1000;
  for (int i = 0; i < written; ++i) writeLine(out, std::to_string(i) + body);
  EXPECT_GT(out.dropped, 0u);
  EXPECT_LE(out.pending.size(), lineOutputBuffer);
  std::string received;
  while (true) {
    std::string more = readAll(reader);
    flushLineOutput(out);
    if (more.empty() && out.pending.empty()) break;
    received += more;
  }
  received += readAll(reader);
  ::close(reader);
  closeLineOutput(out);

  int previous = -1;
  size_t lines = 0;
  for (size_t start = 0; start < received.size();) {
    const size_t end = received.find('\n', start);
    ASSERT_NE(end, std::string::npos) << "a cut line at the end";
    const std::string line = received.substr(start, end - start);
    const int number = std::stoi(line);
    EXPECT_EQ(line, std::to_string(number) + body);
    EXPECT_GT(number, previous);
    previous = number;
    ++lines;
    start = end + 1;
  }
  EXPECT_EQ(lines + out.dropped, static_cast<size_t>(written));
}

TEST(LineOutput, ALocalSocketGetsTheLinesOnceSomebodyListens) {
  TempGameDir dir;
  const int listener = ::socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::strcpy(address.sun_path, "tool.sock");
  ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  LineOutput out;
  std::string error;
  // Bound, not yet listening: accepted as a target, the line dropped.
  ASSERT_TRUE(openLineOutput(out, "tool.sock", error)) << error;
  EXPECT_EQ(out.target, LineTarget::socket);
  EXPECT_FALSE(writeLine(out, "early"));
  ASSERT_EQ(::listen(listener, 1), 0);
  EXPECT_TRUE(writeLine(out, "行"));
  const int tool = ::accept(listener, nullptr, nullptr);
  ASSERT_GE(tool, 0);
  EXPECT_TRUE(writeLine(out, "next"));
  closeLineOutput(out);
  EXPECT_EQ(readAll(tool), "行\nnext\n");
  ::close(tool);
  ::close(listener);
}

}  // namespace
}  // namespace harlo
