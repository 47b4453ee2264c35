/*
 * Checks the archive index against tar images built in memory and written to a temporary folder,
 * so that expected offsets and counts follow from plain arithmetic on 512-byte blocks. The first
 * tests pin single rules: size digits, rounding, name comparison, refused files and cut-off
 * images. Later ones compare whole archives with referenceEntries, a simple block-by-block reading
 * that serves as the yardstick for an index which packs zero runs and reads headers on demand.
 * tarImage closes an image with two zero blocks; they count as entries, and tests that join images
 * cut those 1024 bytes off.
 */
#include "archive/archive_index.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "tests/support/game_fixture.h"

namespace harlo {
namespace {

using test::Bytes;
using test::TempGameDir;

// A header block named `name` whose eleven size characters are `sizeField`.
Bytes header(const std::string& name, const std::string& sizeField) {
  // The block starts as zeros, so a field shorter than eleven characters is followed by NULs that
  // still hold their octal places: "1" alone would read as 8^10, not 1. Pass all eleven
  // characters, or "0".
  Bytes block(512, 0);
  std::memcpy(block.data(), name.data(), std::min<size_t>(name.size(), 100));
  std::memcpy(block.data() + 124, sizeField.data(), std::min<size_t>(sizeField.size(), 11));
  return block;
}

void append(Bytes& to, const Bytes& more) { to.insert(to.end(), more.begin(), more.end()); }

// Ties the archive to the test's scope, so it is closed even when a failing ASSERT returns early.
struct Opened {
  ArchiveIndex* index;
  explicit Opened(const char* name) : index(openArchive(name)) {}
  ~Opened() { closeArchive(index); }
  ArchiveIndex* operator->() const { return index; }
};

std::string entryName(ArchiveIndex* index, int i) { return memberName(index, i); }

struct Entry {
  std::string name;
  int64_t dataOffset;
  int size;
  // Lets a test compare two whole vectors of entries in one expectation.
  bool operator==(const Entry&) const = default;
};

// The entries of an archive image as the format reads them, one block at a time
// with an entry for every header position: what the index must give, however it
// keeps them.
std::vector<Entry> referenceEntries(const Bytes& image) {
  std::vector<Entry> entries;
  const int64_t length = static_cast<int64_t>(image.size());
  // A size that leads past the end makes the difference negative, so the same condition ends the
  // walk for an oversized member and for a tail shorter than a header.
  for (int64_t position = 0; length - position >= 512;) {
    const uint8_t* header = image.data() + position;
    int64_t size = 0;
    // A character that is not a digit adds nothing but still moves the earlier digits up one octal
    // place. Eleven nines give 11044201617, which needs the 64-bit sum.
    for (int k = 0; k < 11; ++k) size = size * 8 + (header[124 + k] >= '0' && header[124 + k] <= '9' ? header[124 + k] - '0' : 0);
    const size_t nameLength = strnlen(reinterpret_cast<const char*>(header), 100);
    entries.push_back({std::string(reinterpret_cast<const char*>(header), nameLength), position + 512,
                       static_cast<int>(std::min<int64_t>(size, INT32_MAX))});
    // The step uses the full size, not the one capped for the entry. A size of 600 moves 512 +
    // 1024 bytes; a size of 0 moves only past the header, so each zero block becomes an entry.
    position += 512 + (size + 511) / 512 * 512;
  }
  return entries;
}

// The count has to cover every header, so calling this completes the index's walk; a test of
// partial reading must do its checks first.
std::vector<Entry> indexEntries(ArchiveIndex* index) {
  std::vector<Entry> entries;
  for (int i = 0; i < memberCount(index); ++i)
    entries.push_back({memberName(index, i), memberDataOffset(index, i), memberSize(index, i)});
  return entries;
}

TEST(ArchiveIndex, ZeroBlocksThatEndAnArchiveAreEntriesToo) {
  TempGameDir dir;
  test::writeFile("ga", tarImage({{"a.bmp", Bytes(10, 1)}, {"b.bmp", Bytes(600, 2)}, {"c", {}}}));
  Opened archive("ga");
  ASSERT_NE(archive.index, nullptr);
  // Three members and the two closing blocks. The blocks take indices 3 and 4, so the empty name
  // is found at 3.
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
  // Each gap is the member's data in whole blocks plus the next header: 0 bytes give 0 + 512, 1
  // and 512 bytes both give 512 + 512, and 513 bytes give 1024 + 512.
  const int64_t gaps[] = {512, 1024, 1024, 1536};
  for (int i = 0; i < 4; ++i)
    EXPECT_EQ(memberDataOffset(archive.index, i + 1) - memberDataOffset(archive.index, i), gaps[i]) << i;
  EXPECT_EQ(memberDataOffset(archive.index, 0), 512);
}

TEST(ArchiveIndex, SizeFieldDigitsCountAtOctalWeights) {
  // Octal 1750 is 512 + 448 + 40 = 1000. In the row ending in 19 the 1 weighs eight and the 9 adds
  // nine, making 17; in the row ending in x the letter occupies the last place, so the 1 before it
  // still weighs eight.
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
    // The field covers bytes 124 to 134, so these two sit right beside it, and a reader that
    // starts early or stops late would take in a 7.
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
  // Octal 310 is 200, so the data ends at byte 712, inside the file, although its padded block
  // would run to 1024.
  image.resize(1000, 0);
  test::writeFile("one", image);
  test::writeFile("empty", Bytes());
  // One byte short of a header: the file opens, but it has no entry, not even one with an empty
  // name.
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

TEST(ArchiveIndex, OnlyRegularFilesOpenAndARefusalSaysWhy) {
  TempGameDir dir;
  test::writeFile("ga", tarImage({{"a", Bytes(3, 1)}}));
  ASSERT_EQ(::mkdir("folder", 0755), 0);
  // The pipe has no writer, so an ordinary blocking open for reading would hang the test here
  // rather than fail it.
  ASSERT_EQ(::mkfifo("pipe", 0644), 0);
  ASSERT_EQ(::symlink("nowhere", "dangling"), 0);
  const struct {
    const char* name;
    ArchiveOpen why;
  } cases[] = {
      {"ga", ArchiveOpen::opened},     {"missing", ArchiveOpen::missing}, {"dangling", ArchiveOpen::missing},
      {"folder", ArchiveOpen::folder}, {"pipe", ArchiveOpen::notRegular},  // and the open does not block
      {nullptr, ArchiveOpen::missing},
  };
  for (const auto& c : cases) {
    const char* shown = c.name ? c.name : "(none)";
    // Starts at a reason that no row expects, so an openArchive that left it unset would fail
    // every row.
    ArchiveOpen why = ArchiveOpen::noMemory;
    ArchiveIndex* index = openArchive(c.name, &why);
    EXPECT_EQ(why, c.why) << shown << ": " << archiveOpenText(why);
    EXPECT_EQ(index != nullptr, c.why == ArchiveOpen::opened) << shown;
    closeArchive(index);
  }
}

TEST(ArchiveIndex, OutOfRangeIndicesAreRefused) {
  TempGameDir dir;
  test::writeFile("ga", tarImage({{"a", Bytes(3, 1)}}));
  Opened archive("ga");
  ASSERT_NE(archive.index, nullptr);
  const int count = memberCount(archive.index);
  EXPECT_EQ(memberDataOffset(archive.index, 0), 512);
  for (int i : {-1, count, 1 << 30}) {
    EXPECT_EQ(memberSize(archive.index, i), -1);
    EXPECT_EQ(memberDataOffset(archive.index, i), -1);
    EXPECT_EQ(memberName(archive.index, i), nullptr);
    EXPECT_EQ(memberNameLength(archive.index, i), -1);
  }
  // The member takes bytes 0 to 1023 and the closing headers stand at 1024 and 1536. The last
  // entry's data position is therefore 2048, the end of the file, and is still a valid answer.
  EXPECT_EQ(memberDataOffset(archive.index, count - 1), 2048);
  EXPECT_EQ(memberCount(nullptr), -1);
  EXPECT_EQ(findMember(static_cast<ArchiveIndex*>(nullptr), "a"), -1);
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
  // These four differ from a stored name only in case, by a cut-off end or by an extra character,
  // so folding case or comparing just the shorter length would find a false match.
  EXPECT_EQ(findMember(archive.index, "face"), -1);
  EXPECT_EQ(findMember(archive.index, "face0"), -1);
  EXPECT_EQ(findMember(archive.index, "face011"), -1);
  EXPECT_EQ(findMember(archive.index, "f"), -1);
  EXPECT_EQ(findMember(archive.index, nullptr), -1);
}

TEST(ArchiveIndex, ShiftJisNamesCompareByteForByte) {
  TempGameDir dir;
  // The second byte of a Shift JIS character can have the value of an ASCII letter or a backslash,
  // so folding case or treating names as paths would spoil the match.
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
  // The single data byte is padded to byte 1023, which puts this header at 1024, where the scan
  // looks next.
  append(image, header("after", "0"));
  test::writeFile("ga", image);
  Opened archive("ga");
  ASSERT_EQ(memberCount(archive.index), 2);
  EXPECT_EQ(memberNameLength(archive.index, 0), 100);
  EXPECT_EQ(findMember(archive.index, full.c_str()), 0);
  // The longer name would match if the comparison ran on into byte 100, and the 99-character one
  // if it ignored the last byte of the field.
  EXPECT_EQ(findMember(archive.index, (full + "X").c_str()), -1);
  EXPECT_EQ(findMember(archive.index, full.substr(0, 99).c_str()), -1);
  EXPECT_EQ(findMember(archive.index, "after"), 1);
}

TEST(ArchiveIndex, AbsurdSizesEndTheScanWithoutReadingPastTheFile) {
  // Reported sizes stop at INT32_MAX, so 2^31 already gives the cap. 2^32 + 100 cut to 32 bits
  // would look like a plain 100 and send the scan on into the blocks behind it.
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
    // The header and 700 bytes in two blocks make 512 + 1024 = 1536, so the next header follows
    // the first member directly.
    image.resize(1536);  // drop the end blocks
    append(image, header("liar", c.field));
    // Four zero blocks that would become entries if the scan reached them. Even the smallest size
    // here, 32768, leads beyond these 2048 bytes, so the count must stay at 2.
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
  // The names repeat after 2500, so entries 2500 to 2999 carry m0 to m499 a second time and must
  // not displace the first ones. The closing blocks follow at 3000 and 3001.
  for (int i = 0; i < 3000; ++i) members.push_back({"m" + std::to_string(i % 2500), Bytes(i % 3)});
  test::writeFile("ga", tarImage(members));
  Opened archive("ga");
  ASSERT_EQ(memberCount(archive.index), 3002);
  for (int i = 0; i < 2500; ++i) ASSERT_EQ(findMember(archive.index, ("m" + std::to_string(i)).c_str()), i);
  EXPECT_EQ(findMember(archive.index, "m2500"), -1);
  EXPECT_EQ(findMember(archive.index, ""), 3000);
}

struct MixedImage {
  const char* what;
  Bytes image;
};

// Archive images mixing members, runs of zero blocks and lone zero blocks.
std::vector<MixedImage> mixedImages() {
  const Bytes zero(512, 0);
  auto zeros = [&](int n) {
    Bytes out;
    for (int k = 0; k < n; ++k) append(out, zero);
    return out;
  };
  Bytes almostZero = zero;
  almostZero[300] = 1;  // no name, no size, but not a zero block
  const Bytes two = tarImage({{"a", Bytes(37, 1)}, {"b", Bytes(700, 2)}});
  std::vector<MixedImage> cases = {
      {"zeros only, with a short tail", zeros(1000)},
      {"zeros first", zeros(5)},
      {"a run between members", Bytes()},
      {"a lone zero block between members", Bytes()},
      {"an almost-zero block inside a run", zeros(3)},
      {"an empty name with a size", header("", "00000001750")},
  };
  // The 100 extra bytes are too few for a header, so the image has exactly 1000 entries.
  cases[0].image.resize(cases[0].image.size() + 100, 0);
  append(cases[1].image, two);
  append(cases[2].image, header("a", "00000000010"));
  append(cases[2].image, zeros(8));  // the data block, then 7 zero headers
  append(cases[2].image, two);
  // Size 0 means no data block, so the lone zero block after this header is an entry of its own.
  append(cases[3].image, header("a", "0"));
  append(cases[3].image, zero);
  append(cases[3].image, header("b", "0"));
  append(cases[3].image, zeros(2));
  // With the three zero blocks before it and the four after, this makes eight entries alike in
  // name and size; none may be lost or doubled where the run is interrupted.
  append(cases[4].image, almostZero);
  append(cases[4].image, zeros(4));
  // The 1000 bytes of data fill two blocks. An index that took an empty name for a zero block
  // would step into them and read the x bytes as headers.
  cases[5].image.resize(512 + 1024, 'x');
  append(cases[5].image, zeros(3));
  // Random mixtures of members, zero runs and lone zero blocks.
  std::mt19937 random(17);
  for (int n = 0; n < 20; ++n) {
    Bytes image;
    for (int part = 0; part < 12; ++part) {
      const int kind = static_cast<int>(random() % 3);
      if (kind == 0) append(image, zeros(static_cast<int>(random() % 40)));
      if (kind == 1) append(image, zero);
      if (kind == 2) {
        // Only five names are drawn, so twins are frequent and the first-match rule is exercised.
        // The data bytes are nonzero, so a block wrongly read as a header shows up as a strange
        // name.
        Bytes one = tarImage({{"m" + std::to_string(random() % 5), Bytes(random() % 1500, 7)}});
        one.resize(one.size() - 1024);  // without its end blocks
        append(image, one);
      }
    }
    cases.push_back({"random mixture", image});
  }
  return cases;
}

// The first entry of each entry's name.
std::vector<int> firstOfEachName(const std::vector<Entry>& entries) {
  std::vector<int> first;
  for (size_t i = 0; i < entries.size(); ++i) {
    // The search ends at entry i at the latest, since that name equals itself. Names a, b, a give
    // 0, 1, 0.
    int f = 0;
    while (entries[static_cast<size_t>(f)].name != entries[i].name) ++f;
    first.push_back(f);
  }
  return first;
}

// Runs of all-zero blocks are kept as one record each; the entries, their order,
// their positions and the first empty name stay those of one entry per block.
TEST(ArchiveIndex, ZeroRunsGiveTheSameEntriesAsOneRecordPerBlock) {
  for (const MixedImage& c : mixedImages()) {
    TempGameDir dir;
    test::writeFile("ga", c.image);
    Opened archive("ga");
    ASSERT_NE(archive.index, nullptr) << c.what;
    const std::vector<Entry> expected = referenceEntries(c.image);
    EXPECT_EQ(indexEntries(archive.index), expected) << c.what;
    // Stays -1 when no entry has an empty name, a case the loop over existing names below cannot
    // ask about.
    int firstEmpty = -1;
    for (size_t i = 0; i < expected.size() && firstEmpty < 0; ++i)
      if (expected[i].name.empty()) firstEmpty = static_cast<int>(i);
    EXPECT_EQ(findMember(archive.index, ""), firstEmpty) << c.what;
    const std::vector<int> first = firstOfEachName(expected);
    for (size_t i = 0; i < expected.size(); ++i)
      ASSERT_EQ(findMember(archive.index, expected[i].name.c_str()), first[i]) << c.what << " entry " << i;
  }
}

// The headers are read as far as each question needs: asked in any order, and
// before the member count, the questions get the answers of a whole walk, and a
// name near the start reads only the headers up to it.
TEST(ArchiveIndex, QuestionsAskedBeforeTheWholeWalkGetItsAnswers) {
  std::mt19937 random(29);
  for (const MixedImage& c : mixedImages()) {
    TempGameDir dir;
    test::writeFile("ga", c.image);
    const std::vector<Entry> expected = referenceEntries(c.image);
    const std::vector<int> first = firstOfEachName(expected);
    const int count = static_cast<int>(expected.size());
    Opened archive("ga");
    ASSERT_NE(archive.index, nullptr) << c.what;
    EXPECT_EQ(archive->entryCount, 0) << c.what;  // opening reads no header
    // Random order makes the walk stop at arbitrary headers and then resume, or answer from
    // entries it already has. An image without entries skips the questions, leaving the full
    // comparison below.
    for (int question = 0; question < 40 && count > 0; ++question) {
      const int i = static_cast<int>(random() % static_cast<unsigned>(count + 2)) - 1;  // -1 .. count
      const bool inside = i >= 0 && i < count;
      switch (random() % 4) {
        case 0:
          ASSERT_EQ(memberSize(archive.index, i), inside ? expected[static_cast<size_t>(i)].size : -1) << c.what;
          break;
        case 1:
          ASSERT_EQ(memberDataOffset(archive.index, i), inside ? expected[static_cast<size_t>(i)].dataOffset : -1)
              << c.what;
          break;
        case 2:
          if (inside) ASSERT_EQ(entryName(archive.index, i), expected[static_cast<size_t>(i)].name) << c.what;
          else ASSERT_EQ(memberName(archive.index, i), nullptr) << c.what;
          break;
        default:
          if (inside) {
            ASSERT_EQ(findMember(archive.index, expected[static_cast<size_t>(i)].name.c_str()), first[static_cast<size_t>(i)])
                << c.what;
          } else {
            // A name that is nowhere can be refused only after the last header, so this question
            // completes the walk early.
            ASSERT_EQ(findMember(archive.index, "not a member"), -1) << c.what;
          }
      }
    }
    EXPECT_EQ(indexEntries(archive.index), expected) << c.what;
  }

  TempGameDir dir;
  std::vector<ArchiveMember> members;
  for (int i = 0; i < 100; ++i) members.push_back({"m" + std::to_string(i), Bytes(700, 1)});
  test::writeFile("ga", tarImage(members));
  Opened archive("ga");
  EXPECT_EQ(findMember(archive.index, "m2"), 2);
  // The name is at entry 2, so headers 0, 1 and 2 have been read and no more.
  EXPECT_EQ(archive->entryCount, 3);
  EXPECT_EQ(memberSize(archive.index, 9), 700);
  // Asking for entry 9 extends the walk from three headers to ten.
  EXPECT_EQ(archive->entryCount, 10);
  EXPECT_EQ(findMember(archive.index, ""), 100);  // the closing blocks, read now
  // Entry 50 was passed on the way to the closing blocks, so going back for it must work from the
  // kept entries.
  EXPECT_EQ(findMember(archive.index, "m50"), 50);
  EXPECT_EQ(memberCount(archive.index), 102);
}

// A sparse archive of 2.1 GB with two members, one at the start and one after a
// hole of a gigabyte, and nothing on disk in between: the holes are stepped
// over, so the index is a few records, and the file stays sparse.
TEST(ArchiveIndex, SparseArchivesOpenWithoutReadingTheirHoles) {
  TempGameDir dir;
  const Bytes first = tarImage({{"first", Bytes(600, 1)}});
  const Bytes middle = tarImage({{"middle", Bytes(10, 2)}});
  const int fd = ::open("ga", O_WRONLY | O_CREAT | O_TRUNC, 0644);
  ASSERT_GE(fd, 0);
  const off_t gigabyte = off_t{1} << 30;
  const off_t length = 2100LL * 1000 * 1000;
  ASSERT_EQ(::pwrite(fd, first.data(), first.size() - 1024, 0), static_cast<ssize_t>(first.size() - 1024));
  ASSERT_EQ(::pwrite(fd, middle.data(), middle.size() - 1024, gigabyte), static_cast<ssize_t>(middle.size() - 1024));
  // Extending the file this way writes no data, so the stretch after the middle member becomes a
  // hole that reads as zeros.
  ASSERT_EQ(::ftruncate(fd, length), 0);
  ::close(fd);
  struct stat before {};
  ASSERT_EQ(::stat("ga", &before), 0);
  // st_blocks is taken in units of 512 bytes. More than 1 MiB on disk for two tiny members means
  // the holes were filled, and the checks on sparseness would prove nothing.
  if (before.st_blocks * 512 > (1 << 20)) GTEST_SKIP() << "the file system does not keep holes";

  Opened archive("ga");
  ASSERT_NE(archive.index, nullptr);
  const int afterFirst = static_cast<int>((gigabyte - 1536) / 512);  // zero blocks up to the middle member
  // The first hole holds 2097149 zero blocks and the stretch after the middle member 2004408, so
  // with the two members there are 4101559 entries. The last 256 bytes of the file are too few for
  // a header.
  ASSERT_EQ(memberCount(archive.index), 1 + afterFirst + 1 + static_cast<int>((length - gigabyte - 1024) / 512));
  EXPECT_EQ(findMember(archive.index, "first"), 0);
  EXPECT_EQ(findMember(archive.index, ""), 1);
  EXPECT_EQ(memberDataOffset(archive.index, 1), 2048);
  // This is the last zero block before the middle member: its header starts 512 bytes below the
  // gigabyte, so its data position is the gigabyte itself.
  EXPECT_EQ(memberDataOffset(archive.index, afterFirst), gigabyte);
  const int middleEntry = findMember(archive.index, "middle");
  EXPECT_EQ(middleEntry, 1 + afterFirst);
  EXPECT_EQ(memberDataOffset(archive.index, middleEntry), gigabyte + 512);
  EXPECT_EQ(memberSize(archive.index, middleEntry), 10);
  const int last = memberCount(archive.index) - 1;
  // Rounding down drops the short tail: the last whole block ends at 2099999744.
  EXPECT_EQ(memberDataOffset(archive.index, last), length / 512 * 512);
  EXPECT_EQ(memberSize(archive.index, last), 0);
  EXPECT_STREQ(memberName(archive.index, last), "");
  // Even one byte for each of some four million entries would far exceed this bound, so it holds
  // only while a zero run costs one small record.
  EXPECT_LT(archiveIndexBytes(archive.index), 64u * 1024);

  struct stat after {};
  ASSERT_EQ(::stat("ga", &after), 0);
  // A write into a hole would allocate blocks and raise this number.
  EXPECT_EQ(after.st_blocks, before.st_blocks);
  EXPECT_EQ(after.st_size, length);
}

// Only name, data position and size are kept: at most 64 bytes per entry beside
// the name itself.
TEST(ArchiveIndex, EachEntryCostsAtMostSixtyFourBytesBesideItsName) {
  TempGameDir dir;
  std::vector<ArchiveMember> members;
  size_t nameBytes = 0;
  for (int i = 0; i < 20000; ++i) {
    // Sizes from 0 to 699 mix members with no data block, one block and two.
    members.push_back({"face" + std::to_string(i) + ".bmp", Bytes(i % 700)});
    nameBytes += members.back().name.size();
  }
  test::writeFile("fa", tarImage(members));
  Opened archive("fa");
  ASSERT_EQ(memberCount(archive.index), 20002);
  // The bound includes the two closing entries: 20002 * 64 is 1280128 bytes, plus the characters
  // of the names.
  EXPECT_LE(archiveIndexBytes(archive.index), 20002u * 64 + nameBytes);
}

}  // namespace
}  // namespace harlo
