// The reading layer's own records: the timers it speeds up while skipping, and
// the files of seen text and of the slots' pictures, against damaged and
// hostile files.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <unordered_set>
#include <vector>

#include "platform/core/fake_window.h"
#include "shell/reader/scaled_timers.h"
#include "shell/reader/seen_text.h"
#include "shell/reader/slot_thumbnails.h"
#include "tests/support/game_fixture.h"

namespace harlo {
namespace {

TEST(ScaledTimers, SkippingShortensTheTransitionAndTheWaitOnly) {
  FakeWindow host;
  ScaledTimers timers;
  timers.attach(&host);
  timers.setSpeed(skipSpeed);
  timers.setTimer(1, 40);
  timers.setTimer(2, 3000);
  timers.setTimer(3, 750);
  EXPECT_EQ(host.timers[1].interval, 5u);
  EXPECT_EQ(host.timers[2].interval, 375u);
  EXPECT_EQ(host.timers[3].interval, 750u);
  timers.setTimer(1, 1);
  EXPECT_EQ(host.timers[1].interval, 1u);  // never 0

  // Back to normal speed 175 ms into the wait: 200 ms of skipped time were
  // left, which are 1600 ms of the engine's. The transition starts a period
  // at its own interval again.
  timers.setTimer(1, 40);
  host.advance(175);
  timers.setSpeed(normalSpeed);
  EXPECT_EQ(host.timers[2].interval, 1600u);
  EXPECT_EQ(host.timers[1].interval, 40u);
  host.advance(600);
  timers.setSpeed(skipSpeed);
  EXPECT_EQ(host.timers[2].interval, 125u);

  timers.killTimer(2);
  EXPECT_FALSE(host.timers[2].running);
  host.calls.clear();
  timers.setSpeed(normalSpeed);
  // Only the running transition's timer is set again.
  EXPECT_EQ(host.calls, std::vector<std::string>{"setTimer 1 40"});
}

// Every way a seen-text file can be wrong is refused whole, and a good one
// read back gives the stops written.
TEST(SeenTextFile, ReadsBackWhatItWroteAndRefusesAnythingElse) {
  const std::unordered_set<uint64_t> stops = {5ull << 32 | 7, 5ull << 32 | 3, 1ull << 32 | 9, 0xFFFFFFFFull << 32};
  const std::vector<uint8_t> good = encodeSeenText(stops);
  std::unordered_set<uint64_t> read;
  ASSERT_TRUE(decodeSeenText(good.data(), good.size(), read));
  EXPECT_EQ(read, stops);

  auto withChecksum = [](std::vector<uint8_t> bytes) {
    uint32_t hash = 2166136261u;
    for (size_t i = 0; i + 4 < bytes.size(); ++i) hash = (hash ^ bytes[i]) * 16777619u;
    for (int i = 0; i < 4; ++i) bytes[bytes.size() - 4 + i] = static_cast<uint8_t>(hash >> (8 * i));
    return bytes;
  };
  std::vector<std::vector<uint8_t>> bad;
  bad.push_back({});
  bad.emplace_back(good.begin(), good.begin() + 11);
  bad.emplace_back(good.begin(), good.end() - 1);
  bad.push_back(good);
  bad.back().push_back(0);
  bad.push_back(good);
  bad.back()[20] ^= 1;  // one bit of a stop
  bad.push_back(good);
  bad.back()[0] = 'X';  // magic
  // Out of order and twice, with a checksum that fits.
  std::vector<uint8_t> swapped = good;
  std::swap_ranges(swapped.begin() + 12, swapped.begin() + 20, swapped.begin() + 20);
  bad.push_back(withChecksum(swapped));
  std::vector<uint8_t> twice = good;
  std::copy(twice.begin() + 12, twice.begin() + 20, twice.begin() + 20);
  bad.push_back(withChecksum(twice));
  // A count past the limit.
  std::vector<uint8_t> huge = good;
  huge[8] = huge[9] = huge[10] = huge[11] = 0xFF;
  bad.push_back(withChecksum(huge));
  for (size_t i = 0; i < bad.size(); ++i) {
    read = {1};
    EXPECT_FALSE(decodeSeenText(bad[i].data(), bad[i].size(), read)) << "case " << i;
    EXPECT_TRUE(read.empty()) << "case " << i;
  }
}

// A slot's picture reads back as written, for its own record only; every
// other file is no picture.
TEST(SlotThumbnailFile, ReadsBackWhatItWroteAndRefusesAnythingElse) {
  Thumbnail thumbnail;
  thumbnail.recordHash = 0x0123456789abcdefull;
  thumbnail.rgb.resize(size_t{thumbnailWidth} * thumbnailHeight * 3);
  for (size_t i = 0; i < thumbnail.rgb.size(); ++i) thumbnail.rgb[i] = static_cast<uint8_t>(i * 7);
  const std::vector<uint8_t> good = encodeThumbnail(thumbnail);
  ASSERT_EQ(good.size(), thumbnailFileSize);
  Thumbnail read;
  ASSERT_TRUE(decodeThumbnail(good.data(), good.size(), read));
  EXPECT_EQ(read.recordHash, thumbnail.recordHash);
  EXPECT_EQ(read.rgb, thumbnail.rgb);

  auto withChecksum = [](std::vector<uint8_t> bytes) {
    uint32_t hash = 2166136261u;
    for (size_t i = 0; i + 4 < bytes.size(); ++i) hash = (hash ^ bytes[i]) * 16777619u;
    for (int i = 0; i < 4; ++i) bytes[bytes.size() - 4 + i] = static_cast<uint8_t>(hash >> (8 * i));
    return bytes;
  };
  std::vector<std::vector<uint8_t>> bad = {{}, {good.begin(), good.end() - 1}, good, good, good, good};
  bad[2].push_back(0);
  bad[3][1000] ^= 1;  // a pixel
  bad[4][7] = '2';    // magic
  bad[5][16] = 80;    // another width, with a checksum that fits
  bad[5] = withChecksum(bad[5]);
  for (size_t i = 0; i < bad.size(); ++i) {
    read.rgb = {1};
    EXPECT_FALSE(decodeThumbnail(bad[i].data(), bad[i].size(), read)) << "case " << i;
    EXPECT_TRUE(read.rgb.empty()) << "case " << i;
  }

  test::TempGameDir dir;
  ASSERT_TRUE(writeThumbnail("harlo-thumb1", thumbnail).written());
  EXPECT_TRUE(readThumbnail("harlo-thumb1", thumbnail.recordHash, read));
  EXPECT_FALSE(readThumbnail("harlo-thumb1", thumbnail.recordHash + 1, read)) << "another record's picture";
  EXPECT_FALSE(readThumbnail("harlo-thumb2", thumbnail.recordHash, read));
}

// Nothing is written for a player who never turned read-skip on; a file that
// stands there (even a damaged one) is kept up to date.
TEST(SeenTextFile, IsWrittenOnlyOnceReadSkipWasUsed) {
  test::TempGameDir dir;
  loadSeenText();
  markSeen(10, 1);
  EXPECT_EQ(saveSeenText().outcome, WriteOutcome::notAttempted);
  EXPECT_FALSE(test::fileExists(seenFileName));
  keepSeenText();
  EXPECT_TRUE(saveSeenText().written());
  EXPECT_EQ(saveSeenText().outcome, WriteOutcome::notAttempted);  // nothing new

  test::writeFile(seenFileName, std::string("damaged"));
  loadSeenText();
  EXPECT_FALSE(wasSeen(10, 1));
  EXPECT_FALSE(markSeen(10, 1));
  EXPECT_TRUE(markSeen(10, 1));
  EXPECT_TRUE(saveSeenText().written());
  loadSeenText();
  EXPECT_TRUE(wasSeen(10, 1));
  resetSeenText();
}

// Two players of one game: what the other saw since stays in the file beside
// what this one saw. A folder at the name is never written.
TEST(SeenTextFile, KeepsWhatAnotherPlayerWroteMeanwhileAndLeavesAFolderAlone) {
  test::TempGameDir dir;
  loadSeenText();
  keepSeenText();
  markSeen(10, 1);
  const std::vector<uint8_t> other = encodeSeenText({(uint64_t{20} << 32) | 2});
  test::writeFile(seenFileName, test::Bytes(other.begin(), other.end()));
  ASSERT_TRUE(saveSeenText().written());
  loadSeenText();
  EXPECT_TRUE(wasSeen(10, 1));
  EXPECT_TRUE(wasSeen(20, 2));

  std::filesystem::remove(seenFileName);
  std::filesystem::create_directory(seenFileName);
  loadSeenText();
  keepSeenText();
  markSeen(30, 3);
  EXPECT_EQ(seenText().blockedBy, seenFileName);
  EXPECT_EQ(saveSeenText().outcome, WriteOutcome::notAttempted);
  EXPECT_TRUE(std::filesystem::is_empty(seenFileName));
  resetSeenText();
}

}  // namespace
}  // namespace harlo
