// Hostile game files through the real program: a MIDI member that once froze the
// player for good, archives of gigabytes with no byte on disk, and a picture whose
// header claims a gigabyte. The game goes on, memory stays small, and the player
// still ends on SIGTERM with "sag" written.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "tests/e2e/runner_fixture.h"

extern char** environ;

namespace harlo::test {
namespace {

using Clock = std::chrono::steady_clock;

// The 151-byte file of the issue: "MThd" with division 1, a chunk "MT'k", bytes
// 0xFF and a note. FluidSynth's parser loops over it for ever.
Bytes hangingMidi() {
  Bytes bytes = {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 0, 0, 1, 0, 1, 'M', 'T', '\'', 'k', 0, 0, 0, 8, 0};
  bytes.insert(bytes.end(), 121, 0xFF);
  bytes.insert(bytes.end(), {0x90, 0x3C, 0x64, 0x01, 0xFF, 0x2F, 0x00});
  return bytes;
}

double secondsSince(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

// Largest resident set of any child waited for so far, in bytes.
int64_t childrenPeakMemory() {
  rusage usage{};
  ::getrusage(RUSAGE_CHILDREN, &usage);
  return int64_t{usage.ru_maxrss} * 1024;
}

// A file of `length` bytes with nothing on disk.
void sparseFile(const std::string& name, off_t length) {
  const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(::ftruncate(fd, length), 0);
  ::close(fd);
}

int64_t bytesOnDisk(const std::string& name) {
  struct stat info {};
  return ::stat(name.c_str(), &info) == 0 ? int64_t{info.st_blocks} * 512 : -1;
}

class HostileFiles : public RunnerTest {
 protected:
  // "wa" with the hanging piece and a tune that sounds, and a script that
  // names them in turn.
  void hangingMusicGame(const std::string& script) {
    sourceFile("hang.mid", hangingMidi());
    sourceFile("theme.mid", tinyMidi());
    pack("wa", {"hang.mid", "theme.mid"});
    writeScript(script);
  }
};

// The headless runner: the hanging member leaves silence and the game goes on;
// the next piece plays, the one after it is silent again, and the run ends as
// usual.
TEST_F(HostileFiles, AHangingMidiMemberLeavesTheHeadlessGamePlaying) {
  hangingMusicGame("#midi hang.mid\n@\nfirst\n.\n#midi theme.mid\n@\nsecond\n.\n#midi hang.mid\n@\nthird\n.\n");
  writeFile("replay", "wait 100\nstate one\nkey space\nwait 100\nstate two\nkey space\nwait 100\nstate three\n");
  const auto start = Clock::now();
  ASSERT_EQ(runProgram("--headless --replay replay --out out ."), 0) << error;
  EXPECT_LT(secondsSince(start), 20.0);  // before, it never ended
  EXPECT_EQ(state("one")["midi"]["playing"], 0);
  EXPECT_EQ(state("two")["midi"]["playing"], 1);
  EXPECT_EQ(state("two")["midi"]["name"], "theme.mid");
  EXPECT_EQ(state("three")["midi"]["playing"], 0);
  EXPECT_EQ(readFileBytes("sag").size(), 128u);
  EXPECT_FALSE(fileExists("temp"));
}

#ifdef HARLO_TEST_WINDOW
// The window on Qt's offscreen platform, its sound on SDL's disk driver: the
// hanging member at the start leaves the window running (the trial is not even
// started), the piece a second later sounds, and SIGTERM ends the player at once
// with "sag" written.
TEST_F(HostileFiles, AHangingMidiMemberLeavesTheWindowPlayingAndSigtermEndsIt) {
  if (!std::filesystem::exists("/usr/share/sounds/sf2/default-GM.sf2")) GTEST_SKIP() << "no SoundFont";
  hangingMusicGame("#midi hang.mid\n#wait 1\n@\nfirst\n.\n#midi theme.mid\n@\nsecond\n.\n");
  std::filesystem::create_directory("config");
  const std::string folder = dir.path();
  std::vector<std::string> settings = {"QT_QPA_PLATFORM=offscreen", "SDL_AUDIODRIVER=disk",
                                       "SDL_DISKAUDIOFILE=" + folder + "/audio.raw",
                                       "XDG_CONFIG_HOME=" + folder + "/config"};
  std::vector<char*> environment;
  for (char** e = environ; *e; ++e) environment.push_back(*e);
  for (std::string& s : settings) environment.push_back(s.data());
  environment.push_back(nullptr);
  std::string program = HARLO_PROGRAM;
  std::vector<char*> arguments = {program.data(), const_cast<char*>(folder.c_str()), nullptr};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  pid_t player = 0;
  ASSERT_EQ(posix_spawn(&player, program.c_str(), &actions, nullptr, arguments.data(), environment.data()), 0);
  posix_spawn_file_actions_destroy(&actions);
  // A check that fails on the way leaves no player behind.
  struct Reaper {
    pid_t& pid;
    ~Reaper() {
      if (pid > 0 && ::kill(pid, SIGKILL) == 0) ::waitpid(pid, nullptr, 0);
    }
  } reaper{player};

  // Three and a half seconds of sound out of the device (one of silence, then
  // the tune, looping), however long the start takes on a busy machine.
  constexpr size_t bytesPerSecond = 44100 * 4;
  const auto started = Clock::now();
  Bytes audio;
  while (audio.size() < 7 * bytesPerSecond / 2 && secondsSince(started) < 30) {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    ASSERT_EQ(::waitpid(player, nullptr, WNOHANG), 0) << "the player ended by itself";
    audio = readFileBytes("audio.raw");
  }
  ASSERT_GE(audio.size(), 7 * bytesPerSecond / 2) << "the sound device did not play";
  auto peak = [&](size_t from, size_t to) {
    int loudest = 0;
    for (size_t i = from; i + 1 < std::min(to, audio.size()); i += 2)
      loudest = std::max(loudest, std::abs(static_cast<int>(static_cast<int16_t>(audio[i] | audio[i + 1] << 8))));
    return loudest;
  };
  EXPECT_GT(peak(static_cast<size_t>(1.5 * bytesPerSecond), audio.size()), 300) << "the second piece is silent";

  const auto stop = Clock::now();
  ::kill(player, SIGTERM);
  int status = -1;
  while (::waitpid(player, &status, WNOHANG) == 0 && secondsSince(stop) < 10) std::this_thread::sleep_for(std::chrono::milliseconds(20));
  if (secondsSince(stop) >= 10) FAIL() << "SIGTERM did not end the player";
  player = 0;
  EXPECT_LT(secondsSince(stop), 3.0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  EXPECT_EQ(readFileBytes("sag").size(), 128u);
  EXPECT_FALSE(fileExists("temp"));
}
#endif

// Three archives of 2.1 GB each with no byte on disk: every block is a zero
// block, an entry of the empty name. The game starts at once in little memory
// (before: 15 s and 6.4 GB), and the files stay as sparse as they were.
TEST_F(HostileFiles, SparseArchivesOpenInLittleTimeAndMemory) {
  writeScript("@\nhello\n.\n");
  constexpr off_t length = 2100LL * 1000 * 1000;
  for (const char* archive : {"ga", "wa", "fa"}) sparseFile(archive, length);
  const int64_t onDisk = bytesOnDisk("ga");
  if (onDisk > (1 << 20)) GTEST_SKIP() << "the file system does not keep holes";
  writeFile("replay", "wait 100\nsnapshot s\nstate s\n");
  const auto start = Clock::now();
  ASSERT_EQ(runProgram("--headless --replay replay --out out ."), 0) << error;
  EXPECT_LT(secondsSince(start), 10.0);
  EXPECT_LT(childrenPeakMemory(), int64_t{200} << 20);
  EXPECT_NE(snapshot("s"), nullptr);
  for (const char* archive : {"ga", "wa", "fa"}) {
    EXPECT_EQ(bytesOnDisk(archive), onDisk) << archive;
    EXPECT_EQ(static_cast<off_t>(std::filesystem::file_size(archive)), length) << archive;
  }
}

// A back whose header claims 30000 x 30000 pixels over 64 MiB of zeros is
// refused like a member that is no bitmap: the scene looks as with such a back
// (black, where a missing back would let the frame show).
TEST_F(HostileFiles, APictureBombShowsAsAMemberThatIsNoBitmap) {
  Bytes bomb(54 + (64 << 20), 0);
  bomb[0] = 'B', bomb[1] = 'M';
  for (int at : {18, 22})
    for (int i = 0; i < 4; ++i) bomb[static_cast<size_t>(at + i)] = static_cast<uint8_t>(30000 >> (8 * i));
  sourceFile("bomb.bmp", bomb);
  sourceFile("text.bmp", toBytes("not a picture at all"));
  sourcePicture("frame.bmp", 640, 480, [](int, int) { return frameColour; });
  pack("ga", {"frame.bmp", "bomb.bmp", "text.bmp"});
  writeScript("#frame frame.bmp\n#back bomb.bmp\n#fade all\n@\nsame\n.\n#back text.bmp\n#fade all\n@\nsame\n.\n");
  ASSERT_EQ(play("wait 2000\nsnapshot bomb\nkey space\nwait 2000\nsnapshot text\n"), 0) << error;
  const SurfacePtr withBomb = snapshot("bomb"), withText = snapshot("text");
  ASSERT_NE(withBomb, nullptr);
  ASSERT_NE(withText, nullptr);
  EXPECT_TRUE(filledWith(withBomb.get(), 0, 0, 640, 300, black));
  EXPECT_TRUE(sameRegion(withBomb.get(), withText.get(), 0, 0, 640, 480));
}

}  // namespace
}  // namespace harlo::test
