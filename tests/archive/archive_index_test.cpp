#include "archive/archive_index.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstring>
#include <string>
#include <vector>

#include "tests/support/game_fixture.h"

namespace harlo {
namespace {

using test::Bytes;
using test::TempGameDir;

// A header block named `name` whose eleven size characters are `sizeField`.
Bytes header(const std::string& name, const std::string& sizeField) {
  Bytes block(512, 0);
  std::memcpy(block.data(), name.data(), std::min<size_t>(name.size(), 100));
  std::memcpy(block.data() + 124, sizeField.data(), std::min<size_t>(sizeField.size(), 11));
  return block;
}

void append(Bytes& to, const Bytes& more) { to.insert(to.end(), more.begin(), more.end()); }

struct Opened {
  ArchiveIndex* index;
  explicit Opened(const char* name) : index(openArchive(name)) {}
  ~Opened() { closeArchive(index); }
  ArchiveIndex* operator->() const { return index; }
};

std::string entryName(const ArchiveIndex* index, int i) {
  return std::string(reinterpret_cast<const char*>(index->entries[i].rawHeader),
                     static_cast<size_t>(memberNameLength(index, i)));
}

TEST(ArchiveIndex, ZeroBlocksThatEndAnArchiveAreEntriesToo) {
  TempGameDir dir;
  test::writeFile("ga", tarImage({{"a.bmp", Bytes(10, 1)}, {"b.bmp", Bytes(600, 2)}, {"c", {}}}));
  Opened archive("ga");
  ASSERT_NE(archive.index, nullptr);
  ASSERT_EQ(memberCount(archive.index), 5);
  EXPECT_EQ(entryName(archive.index, 1), "b.bmp");
  EXPECT_EQ(memberSize(archive.index, 1), 600);
  for (int i : {3, 4}) {
    EXPECT_EQ(memberNameLength(archive.index, i), 0);
    EXPECT_EQ(memberSize(archive.index, i), 0);
  }
  EXPECT_EQ(findMember(archive.index, ""), 3);
  EXPECT_EQ(findMember(archive.index, "c"), 2);
}

TEST(ArchiveIndex, DataIsRoundedUpToWholeBlocks) {
  TempGameDir dir;
  test::writeFile("ga", tarImage({{"s0", Bytes(0)}, {"s1", Bytes(1)}, {"s512", Bytes(512)},
                                  {"s513", Bytes(513)}, {"next", Bytes(1)}}));
  Opened archive("ga");
  ASSERT_NE(archive.index, nullptr);
  const uint32_t gaps[] = {512, 1024, 1024, 1536};
  for (int i = 0; i < 4; ++i)
    EXPECT_EQ(archive->entries[i + 1].dataOffset - archive->entries[i].dataOffset, gaps[i]) << i;
  EXPECT_EQ(archive->entries[0].dataOffset, 512u);
}

TEST(ArchiveIndex, SizeFieldDigitsCountAtOctalWeights) {
  struct Case {
    std::string field;
    int size;
  } cases[] = {
      {"00000001750", 1000},
      {"       1750", 1000},       // old-style leading blanks
      {"00000000019", 17},         // a 9 counts nine
      {"0000000001x", 8},          // a letter counts nothing
      {std::string("\0\0\0\0\0\0\0\0\0\0\x35", 11), 5},
      {"-0000000010", 8},
  };
  for (const Case& c : cases) {
    TempGameDir dir;
    Bytes image = header("m", c.field);
    image[123] = '7';  // neither neighbour of the field counts
    image[135] = '7';
    image.resize(512 + 4096, 0);
    test::writeFile("ga", image);
    Opened archive("ga");
    ASSERT_NE(archive.index, nullptr);
    EXPECT_EQ(memberSize(archive.index, 0), c.size) << c.field;
  }
}

TEST(ArchiveIndex, ShortFilesAndTrailingPieces) {
  TempGameDir dir;
  // One header and a 200-byte member in 1000 bytes: the next header at 1024 lies
  // past the end.
  Bytes image = header("m", "00000000310");
  image.resize(1000, 0);
  test::writeFile("one", image);
  test::writeFile("empty", Bytes());
  test::writeFile("tiny", Bytes(511, 0));
  Opened one("one"), empty("empty"), tiny("tiny");
  ASSERT_NE(one.index, nullptr);
  EXPECT_EQ(memberCount(one.index), 1);
  EXPECT_EQ(memberSize(one.index, 0), 200);
  ASSERT_NE(empty.index, nullptr);
  EXPECT_EQ(memberCount(empty.index), 0);
  ASSERT_NE(tiny.index, nullptr);
  EXPECT_EQ(memberCount(tiny.index), 0);
  EXPECT_EQ(findMember(tiny.index, ""), -1);
}

TEST(ArchiveIndex, OnlyRegularFilesOpen) {
  TempGameDir dir;
  EXPECT_EQ(openArchive("missing"), nullptr);
  EXPECT_EQ(openArchive(nullptr), nullptr);
  ASSERT_EQ(::mkdir("folder", 0755), 0);
  EXPECT_EQ(openArchive("folder"), nullptr);
  ASSERT_EQ(::mkfifo("pipe", 0644), 0);
  EXPECT_EQ(openArchive("pipe"), nullptr);  // and does not block
}

TEST(ArchiveIndex, OutOfRangeIndicesAreRefusedWithoutMovingTheFile) {
  TempGameDir dir;
  test::writeFile("ga", tarImage({{"a", Bytes(3, 1)}}));
  Opened archive("ga");
  ASSERT_NE(archive.index, nullptr);
  const int count = memberCount(archive.index);
  ASSERT_EQ(seekMember(archive.index, 0), archive->archiveFile);
  EXPECT_EQ(std::ftell(archive->archiveFile), 512);
  for (int i : {-1, count, 1 << 30}) {
    EXPECT_EQ(memberSize(archive.index, i), -1);
    EXPECT_EQ(seekMember(archive.index, i), nullptr);
  }
  EXPECT_EQ(std::ftell(archive->archiveFile), 512);
  EXPECT_EQ(seekMember(archive.index, count - 1), archive->archiveFile);
  EXPECT_EQ(std::ftell(archive->archiveFile), 2048);
  EXPECT_EQ(memberCount(nullptr), -1);
  EXPECT_EQ(findMember(static_cast<const ArchiveIndex*>(nullptr), "a"), -1);
}

TEST(ArchiveIndex, NamesMatchExactlyAndTheFirstOfTwinsWins) {
  TempGameDir dir;
  std::vector<ArchiveMember> members;
  for (const char* name : {"a", "b", "twin", "Face", "fa", "x", "y", "twin", "face01"})
    members.push_back({name, Bytes(1, 0)});
  test::writeFile("fa", tarImage(members));
  Opened archive("fa");
  ASSERT_NE(archive.index, nullptr);
  EXPECT_EQ(findMember(archive.index, "twin"), 2);
  EXPECT_EQ(findMember(archive.index, "Face"), 3);
  EXPECT_EQ(findMember(archive.index, "face"), -1);
  EXPECT_EQ(findMember(archive.index, "face0"), -1);
  EXPECT_EQ(findMember(archive.index, "face011"), -1);
  EXPECT_EQ(findMember(archive.index, "f"), -1);
  EXPECT_EQ(findMember(archive.index, nullptr), -1);
}

TEST(ArchiveIndex, ShiftJisNamesCompareByteForByte) {
  TempGameDir dir;
  const std::string name = test::shiftJis("背景01.bmp");
  test::writeFile("ga", tarImage({{"x", Bytes(1)}, {name, Bytes(1)}}));
  Opened archive("ga");
  EXPECT_EQ(findMember(archive.index, name.c_str()), 1);
}

TEST(ArchiveIndex, ANameFillingTheWholeFieldIsComparedWithinIt) {
  TempGameDir dir;
  const std::string full(100, 'n');
  Bytes image = header(full, "00000000001");
  image[100] = 'X';  // the mode field follows without a NUL
  image.resize(1024, 0);
  append(image, header("after", "0"));
  test::writeFile("ga", image);
  Opened archive("ga");
  ASSERT_EQ(memberCount(archive.index), 2);
  EXPECT_EQ(memberNameLength(archive.index, 0), 100);
  EXPECT_EQ(findMember(archive.index, full.c_str()), 0);
  EXPECT_EQ(findMember(archive.index, (full + "X").c_str()), -1);
  EXPECT_EQ(findMember(archive.index, full.substr(0, 99).c_str()), -1);
  EXPECT_EQ(findMember(archive.index, "after"), 1);
}

TEST(ArchiveIndex, AbsurdSizesEndTheScanWithoutReadingPastTheFile) {
  struct Case {
    const char* what;
    std::string field;
    int size;
  } cases[] = {
      {"all nines", "99999999999", INT32_MAX},
      {"largest octal", "77777777777", INT32_MAX},
      {"two to the 31", "20000000000", INT32_MAX},
      {"wraps to a small size", "40000000144", INT32_MAX},  // 2^32 + 100
      {"past the end but small", "00000100000", 32768},
      // Only the digits count, each at its place's weight: 8^9 + 2 * 8^6 + 3 * 8^4.
      {"garbage", std::string("\xff" "1a 2-3bc\x80" "0"), 134754304},
  };
  for (const Case& c : cases) {
    TempGameDir dir;
    Bytes image = tarImage({{"first", Bytes(700, 1)}});
    image.resize(1536);  // drop the end blocks
    append(image, header("liar", c.field));
    image.resize(image.size() + 4 * 512, 0);
    test::writeFile("ga", image);
    Opened archive("ga");
    ASSERT_NE(archive.index, nullptr) << c.what;
    ASSERT_EQ(memberCount(archive.index), 2) << c.what;
    EXPECT_EQ(memberSize(archive.index, 1), c.size) << c.what;
    EXPECT_EQ(findMember(archive.index, "liar"), 1) << c.what;
  }
}

TEST(ArchiveIndex, ManyMembersAreAllFoundAtTheirFirstPosition) {
  TempGameDir dir;
  std::vector<ArchiveMember> members;
  for (int i = 0; i < 3000; ++i) members.push_back({"m" + std::to_string(i % 2500), Bytes(i % 3)});
  test::writeFile("ga", tarImage(members));
  Opened archive("ga");
  ASSERT_EQ(memberCount(archive.index), 3002);
  for (int i = 0; i < 2500; ++i) ASSERT_EQ(findMember(archive.index, ("m" + std::to_string(i)).c_str()), i);
  EXPECT_EQ(findMember(archive.index, "m2500"), -1);
  EXPECT_EQ(findMember(archive.index, ""), 3000);
}

}  // namespace
}  // namespace harlo
