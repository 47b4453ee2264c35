// Reading aloud end to end: the demo's opening played through the headless
// runner with the speech thread and speech-dispatcher's client library, to a
// speech-dispatcher the test starts itself (its own configuration, socket and
// home) whose one output module is the generic one running a command that
// appends each utterance to a file, waits a second, and then writes "END".
// An utterance that was stopped has no "END" after it.
//
// And the speech thread without a service: told once per attempt, quiet after.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/core/virtual_keys.h"
#include "platform/speech/system_speech.h"
#include "shell/headless_runner.h"
#include "shell/reader/reader_outputs.h"
#include "tests/support/game_fixture.h"

extern char** environ;

namespace harlo::test {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

std::string onPath(const std::string& program) {
  const char* path = std::getenv("PATH");
  std::string folders = path ? path : "/usr/bin:/bin";
  for (size_t start = 0; start <= folders.size();) {
    const size_t end = std::min(folders.find(':', start), folders.size());
    const std::string candidate = folders.substr(start, end - start) + "/" + program;
    if (::access(candidate.c_str(), X_OK) == 0) return candidate;
    start = end + 1;
  }
  return "";
}

std::string genericModuleFolder() {
  for (const char* folder : {"/usr/lib/speech-dispatcher-modules", "/usr/lib/x86_64-linux-gnu/speech-dispatcher-modules",
                             "/usr/libexec/speech-dispatcher-modules"})
    if (fs::exists(std::string(folder) + "/sd_generic")) return folder;
  return "";
}

class SpeechServiceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::string server = onPath("speech-dispatcher");
    const std::string modules = genericModuleFolder();
    if (server.empty() || modules.empty()) GTEST_SKIP() << "speech-dispatcher and its generic module are not installed";
    for (const char* file : {"ta", "ga", "wa", "fa"}) {
      ASSERT_TRUE(fs::exists(fs::path(HARLO_DEMO_GAME) / file)) << "build the demo_game target first";
      fs::copy_file(fs::path(HARLO_DEMO_GAME) / file, file);
    }
    const std::string here = dir.path();
    fs::create_directories("service/modules");
    fs::create_directories("home");
    fs::create_directories("log");
    // No sound device is needed: libao's null driver takes the module's audio.
    writeFile("home/.libao", "default_driver=null\n");
    writeFile("service/speechd.conf",
              "LogDir \"" + here + "/log\"\nAudioOutputMethod \"libao\"\nDefaultLanguage \"ja\"\n"
              "AddModule \"record\" \"sd_generic\" \"record.conf\"\nDefaultModule record\n");
    writeFile("service/modules/record.conf",
              "GenericExecuteSynth \"printf '%s\\\\n' \\'$DATA\\' >> " + here +
                  "/said; sleep 1; echo END >> " + here + "/said\"\n"
                  "GenericMaxChunkLength 10000\nGenericLanguage \"ja\" \"ja\" \"utf-8\"\nAddVoice \"ja\" \"FEMALE1\" \"x\"\n");
    const std::string socket = here + "/speechd.sock";
    std::vector<std::string> arguments = {server, "-s", "-t", "0", "-C", here + "/service", "-c", "unix_socket",
                                          "-S", socket, "-m", modules, "-L", here + "/log", "-P", here + "/pid"};
    std::vector<std::string> environment = {"HOME=" + here + "/home", "XDG_RUNTIME_DIR=" + here,
                                            "XDG_CONFIG_HOME=" + here + "/home", "XDG_CACHE_HOME=" + here + "/home",
                                            "PATH=/usr/bin:/bin"};
    std::vector<char*> argv, envp;
    for (std::string& a : arguments) argv.push_back(a.data());
    for (std::string& e : environment) envp.push_back(e.data());
    argv.push_back(nullptr);
    envp.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, (here + "/log/server.out").c_str(), O_WRONLY | O_CREAT, 0644);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    ASSERT_EQ(posix_spawn(&server_, server.c_str(), &actions, nullptr, argv.data(), envp.data()), 0);
    posix_spawn_file_actions_destroy(&actions);
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    while (!fs::exists(socket) && std::chrono::steady_clock::now() < deadline) std::this_thread::sleep_for(10ms);
    ASSERT_TRUE(fs::exists(socket)) << "speech-dispatcher did not start (see " << here << "/log)";
    // Our client finds the service there, and never starts the user's own.
    ::setenv("SPEECHD_ADDRESS", ("unix_socket:" + socket).c_str(), 1);
    ::setenv("SPEECHD_CMD", "/bin/false", 1);
    fs::create_directories("config");
    ::setenv("XDG_CONFIG_HOME", (here + "/config").c_str(), 1);
  }

  void TearDown() override {
    finishHeadless();
    setSpeechDevice(nullptr);
    speech_.reset();
    if (server_ > 0) {
      ::kill(server_, SIGTERM);
      ::waitpid(server_, nullptr, 0);
    }
    for (const char* name : {"SPEECHD_ADDRESS", "SPEECHD_CMD", "XDG_CONFIG_HOME"}) ::unsetenv(name);
  }

  void run(const std::string& replay) {
    std::vector<ReplayStep> steps;
    std::string error;
    ASSERT_TRUE(parseReplay(replay, "replay", steps, error)) << error;
    for (const ReplayStep& step : steps) ASSERT_TRUE(runReplayStep(step, "replay", error)) << error;
  }

  static std::vector<std::string> said() {
    std::vector<std::string> lines;
    if (!fileExists("said")) return lines;
    const Bytes bytes = readFileBytes("said");
    std::string line;
    for (uint8_t b : bytes) {
      if (b != '\n') {
        line += static_cast<char>(b);
        continue;
      }
      lines.push_back(line);
      line.clear();
    }
    return lines;
  }

  // Waits until the file holds `count` lines (or a few seconds have passed).
  static std::vector<std::string> saidOnceThere(size_t count) {
    const auto deadline = std::chrono::steady_clock::now() + 5s;
    while (said().size() < count && std::chrono::steady_clock::now() < deadline) std::this_thread::sleep_for(5ms);
    return said();
  }

  TempGameDir dir;
  pid_t server_ = 0;
  std::unique_ptr<SystemSpeech> speech_;
  std::mutex failuresLock_;
  std::vector<std::string> failures_;
};

TEST_F(SpeechServiceTest, TheDemosOpeningIsReadAloudInOrderStoppedByGoingOnAndSilentWhileSkipping) {
  speech_ = std::make_unique<SystemSpeech>(speechDispatcherBackend(), [this](const std::string& why) {
    std::lock_guard<std::mutex> lock(failuresLock_);
    failures_.push_back(why);
  });
  setSpeechDevice(speech_.get());
  startHeadless(dir.path());

  // The title's rows as one utterance, without the brackets of its name; the
  // service writes an ellipsis as three full stops.
  run("key v\nwait 1500\n");
  const std::vector<std::string> expected = {
      "時計塔の約束 Harlo ADV System デモゲーム スペース・Enter・クリックで進む",
      "選択肢。はじめから。遊び方。",
      "はじめから",
      "海辺の小さな町には、古い時計塔がある。",
      "澪 ......今日も、鳴らないね",
      "選択肢。うん、行こう。......少し、こわいな。",
  };
  EXPECT_EQ(saidOnceThere(1), std::vector<std::string>(expected.begin(), expected.begin() + 1));
  // The choices, then the one the highlight comes to.
  run("key space\nwait 300\n");
  saidOnceThere(2);
  run("key down\n");
  saidOnceThere(3);
  // Picking goes on: what was being said stops at once, while the wipe to the
  // prologue runs.
  run("key enter\n");
  std::this_thread::sleep_for(1300ms);
  EXPECT_EQ(said(), std::vector<std::string>(expected.begin(), expected.begin() + 3));
  run("wait 2150\n");
  saidOnceThere(4);
  // The decision key jumps to the hill, whose first message replaces the
  // prologue's at once.
  run("key enter\nwait 300\n");
  ASSERT_EQ(saidOnceThere(5), std::vector<std::string>(expected.begin(), expected.begin() + 5));

  // Skip over the hill's messages says none of them, and stops the one being
  // said; at the choice it stops and the choices are said.
  run("hold ctrl\nwait 3000\nrelease ctrl\n");
  EXPECT_EQ(saidOnceThere(6), expected);
  // Left alone, the last one is said to its end.
  std::vector<std::string> whole = expected;
  whole.push_back("END");
  EXPECT_EQ(saidOnceThere(7), whole);
  EXPECT_EQ(headlessState()["speech"]["count"], 6);
  std::lock_guard<std::mutex> lock(failuresLock_);
  EXPECT_TRUE(failures_.empty()) << failures_[0];
}

// A service that records what it is asked, and whose connection can be held
// up, as a service that starts slowly would (used by one test).
struct FakeService {
  std::mutex lock;
  std::condition_variable changed;
  bool connectMayReturn = true;
  int connectsAsked = 0;
  int connects = 0;
  std::vector<std::string> said;
  int cancels = 0;
};
FakeService fake;

const SpeechBackend fakeBackend{
    [](const char*, const SpeechVoice*, std::string*) -> void* {
      std::unique_lock<std::mutex> hold(fake.lock);
      ++fake.connectsAsked;
      fake.changed.wait(hold, [] { return fake.connectMayReturn; });
      ++fake.connects;
      return &fake;
    },
    [](void*, const char* utf8, std::string*) {
      std::lock_guard<std::mutex> hold(fake.lock);
      fake.said.emplace_back(utf8);
      return true;
    },
    [](void*, std::string*) {
      std::lock_guard<std::mutex> hold(fake.lock);
      ++fake.cancels;
      return true;
    },
    [](void*) {},
};

TEST(SpeechThread, AHeldDeviceConnectsOnlyOnceReleasedAndSaysOnlyTheNewest) {
  {
    std::lock_guard<std::mutex> hold(fake.lock);
    fake.connectMayReturn = false;
  }
  SystemSpeech speech(&fakeBackend, nullptr, true);
  speech.open(SpeechVoice{});
  speech.say("一");
  std::this_thread::sleep_for(50ms);
  {
    std::lock_guard<std::mutex> hold(fake.lock);
    EXPECT_EQ(fake.connectsAsked, 0);  // held: nothing is loaded or connected
  }
  speech.release();
  // While the service is slow to answer, newer stops replace the older ones.
  speech.say("二");
  speech.say("三");
  {
    std::lock_guard<std::mutex> hold(fake.lock);
    fake.connectMayReturn = true;
  }
  fake.changed.notify_all();
  speech.waitUntilIdle();
  speech.cancel();
  speech.waitUntilIdle();
  std::lock_guard<std::mutex> hold(fake.lock);
  EXPECT_EQ(fake.connects, 1);
  EXPECT_EQ(fake.said, std::vector<std::string>{"三"});
  EXPECT_EQ(fake.cancels, 1);
}

TEST(SpeechWithoutService, EachAttemptIsToldOnceAndTheDeviceStaysQuiet) {
  TempGameDir dir;
  ::setenv("SPEECHD_ADDRESS", ("unix_socket:" + dir.path() + "/nobody.sock").c_str(), 1);
  ::setenv("SPEECHD_CMD", "/bin/false", 1);
  std::mutex lock;
  std::vector<std::string> failures;
  {
    SystemSpeech speech(speechDispatcherBackend(), [&](const std::string& why) {
      std::lock_guard<std::mutex> hold(lock);
      failures.push_back(why);
    });
    speech.open(SpeechVoice{});
    speech.say("聞こえない");
    speech.cancel();
    speech.waitUntilIdle();
    speech.say("聞こえない");
    speech.waitUntilIdle();
    {
      std::lock_guard<std::mutex> hold(lock);
      ASSERT_EQ(failures.size(), 1u);
      EXPECT_FALSE(failures[0].empty());
    }
    // Turned on again, it tries again.
    speech.open(SpeechVoice{});
    speech.waitUntilIdle();
  }
  EXPECT_EQ(failures.size(), 2u);
  ::unsetenv("SPEECHD_ADDRESS");
  ::unsetenv("SPEECHD_CMD");
}

}  // namespace
}  // namespace harlo::test
