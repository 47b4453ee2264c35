// A player killed at any moment of a save loses nothing: 100 runs of a helper
// that saves slot 1 and writes "sag" over and over are each killed with SIGKILL
// at a random moment. Every slot is then as before or as after a save, whole,
// never mixed; "sag" is never behind the slot; at most one new file of an
// interrupted write is left, and the next start clears it.
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "save/save_slots.h"
#include "script/flags.h"
#include "tests/save/kill_helper.h"
#include "tests/script/engine_fixture.h"

extern char** environ;

namespace harlo::test {
namespace {

// The helper in `dir`, saving from round `first` on (returns once it has begun),
// or, for -1, only starting.
pid_t startHelper(const std::string& dir, int first) {
  const bool onlyStart = first < 0;
  int ready[2];
  if (::pipe(ready) != 0) return -1;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, ready[1], STDOUT_FILENO);
  posix_spawn_file_actions_addclose(&actions, ready[0]);
  std::vector<std::string> words = {HARLO_KILL_HELPER, dir, onlyStart ? "--start" : std::to_string(first)};
  std::vector<char*> argv;
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  pid_t pid = -1;
  if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) pid = -1;
  posix_spawn_file_actions_destroy(&actions);
  ::close(ready[1]);
  char line[8] = {};
  if (pid > 0 && !onlyStart && ::read(ready[0], line, sizeof line) <= 0) pid = -1;
  ::close(ready[0]);
  return pid;
}

std::vector<std::string> leftovers(const std::string& dir) {
  std::vector<std::string> left;
  for (const auto& entry : std::filesystem::directory_iterator(dir))
    if (entry.path().filename().string().find(".new-") != std::string::npos)
      left.push_back(entry.path().filename().string());
  return left;
}

// The record the helper saves in round `value`.
Bytes recordFor(int value) {
  startKillHelperScene();
  std::memset(flagArray().flags, value, sizeof flagArray().flags);
  Bytes record(slotFileSize);
  makeSlotRecord(record.data());
  closeScript();
  return record;
}

TEST(SaveKill, AKilledSaveLeavesEverySlotBeforeOrAfterAndNoPileOfNewFiles) {
  TempGameDir dir;
  std::vector<Bytes> records;
  for (int value = 0; value < 128; ++value) records.push_back(recordFor(value));
  const unsigned seed = std::random_device{}();
  std::mt19937 random(seed);
  std::uniform_int_distribution<int> moment(0, 4000);
  int leftBehind = 0;
  int next = 0;  // each run goes on from the round after the slot's
  for (int run = 0; run < 100; ++run) {
    SCOPED_TRACE("run " + std::to_string(run) + ", seed " + std::to_string(seed));
    const pid_t helper = startHelper(dir.path(), next);
    ASSERT_GT(helper, 0);
    std::this_thread::sleep_for(std::chrono::microseconds(moment(random)));
    ::kill(helper, SIGKILL);
    int status = 0;
    ::waitpid(helper, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the helper ended by itself";

    const std::vector<std::string> left = leftovers(dir.path());
    EXPECT_LE(left.size(), 1u) << left[0] << " and more: the last start did not clear them";
    leftBehind += left.empty() ? 0 : 1;
    const Bytes slot = readFileBytes("sal1");
    const Bytes sag = readFileBytes("sag");
    if (slot.empty()) continue;  // killed before the first save was in place
    ASSERT_EQ(slot.size(), 6552u);
    const int value = slot[4];
    ASSERT_LT(value, 128);
    next = value + 1;
    EXPECT_TRUE(slot == records[static_cast<size_t>(value)]) << "a slot of mixed rounds";
    // "sag" is written before the slot in each round: as far as the slot, or one round on.
    ASSERT_EQ(sag.size(), 128u);
    EXPECT_EQ(sag, Bytes(128, sag[0])) << "a block of mixed rounds";
    EXPECT_TRUE(sag[0] == value || sag[0] == (value + 1) % 128) << int{sag[0]} << " after slot " << value;
  }
  const pid_t start = startHelper(dir.path(), -1);
  ASSERT_GT(start, 0);
  ::waitpid(start, nullptr, 0);
  EXPECT_TRUE(leftovers(dir.path()).empty());
  RecordProperty("runsThatLeftANewFile", leftBehind);
  std::printf("%d of 100 kills left a new file behind; each was cleared by the next start\n", leftBehind);
}

}  // namespace
}  // namespace harlo::test
