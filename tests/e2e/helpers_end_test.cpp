// The player's helper processes end with it: the MIDI checker it starts for a
// game with music is gone by the time the player has exited, whether it ran a
// replay, checked the game or showed the window. The player runs under a
// process that adopts orphans (PR_SET_CHILD_SUBREAPER), so a helper left
// behind becomes that process's child instead of init's, and is counted there.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/e2e/runner_fixture.h"

extern char** environ;

namespace harlo::test {
namespace {

struct Ending {
  int status = -1;       // the player's exit status, -1 when it did not exit
  int helpersLeft = -1;  // processes of the player's still there after it exited
};

// The children of `parent`, from /proc.
std::vector<pid_t> childrenOf(pid_t parent) {
  std::vector<pid_t> children;
  for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
    const std::string name = entry.path().filename().string();
    if (name.find_first_not_of("0123456789") != std::string::npos) continue;
    char stat[512] = {};
    const int fd = ::open((entry.path() / "stat").c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) continue;
    const ssize_t got = ::read(fd, stat, sizeof stat - 1);
    ::close(fd);
    // pid (name) state ppid ...: the name may hold spaces, so read after its ')'.
    const char* after = got > 0 ? std::strrchr(stat, ')') : nullptr;
    int ppid = 0;
    char state = 0;
    if (after && std::sscanf(after + 1, " %c %d", &state, &ppid) == 2 && ppid == parent)
      children.push_back(static_cast<pid_t>(std::stoi(name)));
  }
  return children;
}

// Runs the player with `arguments` and the extra environment in a process of
// its own that adopts orphans; with `closeAfterFirstFrame`, it is sent SIGTERM
// once it has reported its first frame. The adopting process reports through
// its exit status: the player's status, and whether anything of it was left.
Ending runAdoptingOrphans(const std::vector<std::string>& arguments, const std::vector<std::string>& environment,
                          bool closeAfterFirstFrame) {
  std::vector<std::string> argvText{HARLO_PROGRAM};
  argvText.insert(argvText.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv;
  for (std::string& part : argvText) argv.push_back(part.data());
  argv.push_back(nullptr);
  std::vector<std::string> envText(environment);
  std::vector<char*> envp;
  for (char** entry = environ; *entry; ++entry) envp.push_back(*entry);
  for (std::string& entry : envText) envp.push_back(entry.data());
  envp.push_back(nullptr);

  const pid_t adopter = ::fork();
  if (adopter == 0) {
    ::prctl(PR_SET_CHILD_SUBREAPER, 1);
    int errors[2];
    if (::pipe2(errors, O_CLOEXEC) != 0) ::_exit(100);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, errors[1], STDERR_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t player = -1;
    if (::posix_spawn(&player, argv[0], &actions, nullptr, argv.data(), envp.data()) != 0) ::_exit(101);
    ::close(errors[1]);
    // Reads standard error to its end, so that the player never blocks on it.
    std::string said;
    bool closed = !closeAfterFirstFrame;
    for (;;) {
      pollfd wait{errors[0], POLLIN, 0};
      if (::poll(&wait, 1, 20000) <= 0) break;
      char bytes[512];
      const ssize_t got = ::read(errors[0], bytes, sizeof bytes);
      if (got <= 0) break;
      said.append(bytes, static_cast<size_t>(got));
      if (!closed && said.find("harlo: first frame") != std::string::npos) {
        ::kill(player, SIGTERM);
        closed = true;
      }
    }
    int status = 0;
    if (::waitpid(player, &status, 0) != player || !WIFEXITED(status)) ::_exit(102);
    // Whatever of the player is left is ours now, running or ended.
    int left = 0;
    for (pid_t helper; (helper = ::waitpid(-1, nullptr, WNOHANG)) > 0;) ++left;
    for (const pid_t helper : childrenOf(::getpid())) {
      ++left;
      ::kill(helper, SIGKILL);
      ::waitpid(helper, nullptr, 0);
    }
    ::_exit(WEXITSTATUS(status) * 10 + (left > 9 ? 9 : left));
  }
  Ending ending;
  int status = 0;
  if (adopter < 0 || ::waitpid(adopter, &status, 0) != adopter || !WIFEXITED(status) || WEXITSTATUS(status) >= 100)
    return ending;
  ending.status = WEXITSTATUS(status) / 10;
  ending.helpersLeft = WEXITSTATUS(status) % 10;
  return ending;
}

class HelpersEnd : public RunnerTest {
 protected:
  void SetUp() override {
    RunnerTest::SetUp();
    sourceFile("theme.mid", tinyMidi());
    pack("wa", {"theme.mid"});
    writeScript("#midi theme.mid\n@\nfirst\n.\n");
    writeFile("replay", "wait 100\nstate one\n");
  }

  std::vector<std::string> ownFolders() const {
    return {"HOME=" + dir.path(), "XDG_CONFIG_HOME=" + dir.path() + "/config", "XDG_DATA_HOME=" + dir.path() + "/data"};
  }
};

TEST_F(HelpersEnd, TheMidiCheckerIsGoneWhenThePlayerHasExited) {
  struct Run {
    const char* what;
    std::vector<std::string> arguments;
  } runs[] = {
      {"headless", {"--headless", "--replay", "replay", "--out", "out", "."}},
      {"check", {"--check", "."}},
  };
  for (const Run& run : runs) {
    SCOPED_TRACE(run.what);
    const Ending ending = runAdoptingOrphans(run.arguments, ownFolders(), false);
    EXPECT_EQ(ending.status, 0);
    EXPECT_EQ(ending.helpersLeft, 0);
  }
  EXPECT_EQ(state("one")["midi"]["playing"], 1);  // the checker did run
}

#ifdef HARLO_TEST_WINDOW
// The window closed by SIGTERM while its music plays: the engine's end is
// written as ever ("sag" holds the flags, "temp" is gone) and no helper stays.
TEST_F(HelpersEnd, TheWindowClosedWhileMusicPlaysLeavesNothingBehind) {
  std::vector<std::string> environment = ownFolders();
  environment.insert(environment.end(),
                     {"QT_QPA_PLATFORM=offscreen", "SDL_AUDIODRIVER=dummy", "HARLO_REPORT_FIRST_FRAME=1"});
  const Ending ending = runAdoptingOrphans({"."}, environment, true);
  EXPECT_EQ(ending.status, 0);
  EXPECT_EQ(ending.helpersLeft, 0);
  EXPECT_TRUE(fileExists("sag"));
  EXPECT_FALSE(fileExists("temp"));
}
#endif

}  // namespace
}  // namespace harlo::test
