// Archives made by the usual tools, and the outside corpus of tar and gzip files.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <zlib.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "archive/member_stream.h"
#include "platform/core/files.h"
#include "tests/support/game_fixture.h"

namespace harlo {
namespace {

using test::Bytes;
using test::TempGameDir;

bool haveTools() { return std::system("command -v tar >/dev/null 2>&1 && command -v gzip >/dev/null 2>&1") == 0; }

int run(const std::string& command) {
  const int status = std::system(command.c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

Bytes readAll(MemberStream* stream) {
  Bytes out;
  while (!atEnd(stream) && out.size() < (64u << 20)) out.push_back(static_cast<uint8_t>(readByte(stream)));
  return out;
}

Bytes sample(size_t n, uint32_t seed) {
  Bytes out(n);
  for (size_t i = 0; i < n; ++i) {
    seed = seed * 1103515245u + 12345u;
    out[i] = static_cast<uint8_t>(i % 3 == 0 ? seed >> 24 : i / 100);
  }
  return out;
}

// The gzip file `gz` with an extra field, a comment and a header CRC added to
// its header (each when given), in the order RFC 1952 puts them.
Bytes withHeaderParts(const Bytes& gz, const Bytes& extra, const std::string& comment, bool headerCrc) {
  const uint8_t flags = gz[3];
  size_t end = 10;
  if (flags & 0x08) end = static_cast<size_t>(std::find(gz.begin() + 10, gz.end(), 0) - gz.begin()) + 1;
  Bytes out(gz.begin(), gz.begin() + 10);
  out[3] = static_cast<uint8_t>(flags | (extra.empty() ? 0 : 0x04) | (comment.empty() ? 0 : 0x10) | (headerCrc ? 0x02 : 0));
  if (!extra.empty()) {
    out.push_back(static_cast<uint8_t>(extra.size()));
    out.push_back(static_cast<uint8_t>(extra.size() >> 8));
    out.insert(out.end(), extra.begin(), extra.end());
  }
  out.insert(out.end(), gz.begin() + 10, gz.begin() + static_cast<long>(end));  // the name, if any
  if (!comment.empty()) {
    out.insert(out.end(), comment.begin(), comment.end());
    out.push_back(0);
  }
  if (headerCrc) {
    const uLong crc = crc32(0, out.data(), static_cast<uInt>(out.size()));
    out.push_back(static_cast<uint8_t>(crc));
    out.push_back(static_cast<uint8_t>(crc >> 8));
  }
  out.insert(out.end(), gz.begin() + static_cast<long>(end), gz.end());
  return out;
}

struct Original {
  std::string member;  // name in the archive
  Bytes content;
};

// Members compressed by gzip itself in its usual ways and with the header parts
// gzip never writes itself (extra field, comment, header CRC); all tarred by tar
// in each of its formats.
TEST(OutsideArchives, MembersFromGzipAndTarReadBackExactly) {
  if (!haveTools()) GTEST_SKIP() << "tar or gzip missing";
  TempGameDir dir;
  std::vector<Original> originals;
  const std::string text = "message text\n";
  std::string longText;
  for (int i = 0; i < 2000; ++i) longText += text;
  test::writeFile("plain.txt", longText);
  test::writeFile("noise.bin", sample(70000, 7));
  test::writeFile("tiny.txt", std::string("x"));
  test::writeFile("empty.dat", Bytes());
  test::writeFile("back.bmp", test::makeBmp(64, 48, [](int x, int y) {
    return test::Rgb{static_cast<uint8_t>(x * 4), static_cast<uint8_t>(y * 5), 128};
  }));
  ASSERT_EQ(::mkdir("in", 0755), 0);
  ASSERT_EQ(run("gzip -c plain.txt > in/plain.txt && gzip -n -c noise.bin > in/noise.bin"
                " && gzip -N -c back.bmp > in/back.bmp && gzip -c < tiny.txt > in/tiny.txt"
                " && gzip -9 -c empty.dat > in/empty.dat && gzip -1 -c noise.bin > in/fast.bin"),
            0);
  originals = {{"plain.txt", test::toBytes(longText)}, {"noise.bin", sample(70000, 7)},
               {"back.bmp", test::readFileBytes("back.bmp")}, {"tiny.txt", test::toBytes("x")},
               {"empty.dat", {}}, {"fast.bin", sample(70000, 7)}};
  // gzip sets the name for files it reads; the flags say which header parts
  // each member has.
  EXPECT_EQ(test::readFileBytes("in/plain.txt")[3], 0x08);
  EXPECT_EQ(test::readFileBytes("in/noise.bin")[3], 0x00);

  // gzip writes no extra field, comment or header CRC: those parts are put
  // into its own output, and gzip itself must still take the result.
  const Bytes rich = sample(30000, 3);
  test::writeFile("rich.wav", rich);
  ASSERT_EQ(run("gzip -c rich.wav > rich.gz && gzip -n -1 -c rich.wav > crc.gz && gzip -n -c rich.wav > extra.gz"), 0);
  test::writeFile("in/rich.wav", withHeaderParts(test::readFileBytes("rich.gz"), Bytes(300, 'e'), "a comment", true));
  test::writeFile("in/crc.mid", withHeaderParts(test::readFileBytes("crc.gz"), {}, "", true));
  test::writeFile("in/extra.bmp", withHeaderParts(test::readFileBytes("extra.gz"), Bytes(1000, 'x'), "", false));
  EXPECT_EQ(test::readFileBytes("in/rich.wav")[3], 0x1E);
  for (const char* member : {"rich.wav", "crc.mid", "extra.bmp"}) {
    ASSERT_EQ(run(std::string("gzip -t in/") + member + " && gzip -dc < in/" + member + " | cmp -s - rich.wav"), 0)
        << member << ": gzip does not take the patched header";
    originals.push_back({member, rich});
  }

  for (const char* format : {"gnu", "ustar", "posix", "v7"}) {
    SCOPED_TRACE(format);
    const std::string archive = std::string("ga-") + format;
    ASSERT_EQ(run("cd in && tar --format=" + std::string(format) + " -cf ../" + archive +
                  " plain.txt noise.bin back.bmp tiny.txt empty.dat fast.bin rich.wav crc.mid extra.bmp"),
              0);
    MemberStream* stream = openStream(archive.c_str());
    ASSERT_NE(stream, nullptr);
    for (const Original& original : originals) {
      ASSERT_EQ(openMember(stream, original.member.c_str()), MemberOpen::memberOpened) << original.member;
      EXPECT_EQ(readAll(stream), original.content) << original.member;
      EXPECT_FALSE(memberDamaged(stream)) << original.member;
      closeMember(stream);
    }
    closeStream(stream);
  }
}

// Every file of the corpus indexes, and every entry reads to an end; each file
// also reads to an end when it is itself a member.
TEST(OutsideArchives, CorpusFilesIndexAndReadWithoutFault) {
  const std::string corpus = test::corpusDir("tar");
  if (corpus.empty()) GTEST_SKIP() << "no corpus";
  TempGameDir dir;
  int files = 0;
  for (const auto& file : std::filesystem::directory_iterator(corpus)) {
    if (!file.is_regular_file()) continue;
    ++files;
    const std::string path = file.path().string();
    SCOPED_TRACE(path);
    const auto size = static_cast<uint64_t>(file.file_size());
    MemberStream* stream = openStream(path.c_str());
    ASSERT_NE(stream, nullptr);
    ArchiveIndex* index = stream->archive;
    EXPECT_LE(static_cast<uint64_t>(memberCount(stream)) * 512, size);
    for (int i = 0; i < memberCount(stream); ++i) {
      EXPECT_LE(static_cast<uint64_t>(memberDataOffset(index, i)), size);
      if (i > 0) {
        EXPECT_GE(memberDataOffset(index, i), memberDataOffset(index, i - 1) + 512);
      }
      if (openMemberAt(stream, i) == MemberOpen::memberOpened) readAll(stream);
      closeMember(stream);
    }
    closeStream(stream);

    Bytes bytes;
    ASSERT_TRUE(readFile(path, bytes));
    test::writeFile("wa", tarImage({{"member", bytes}}));
    MemberStream* wrapped = openStream("wa");
    if (openMember(wrapped, "member") == MemberOpen::memberOpened) readAll(wrapped);
    closeMember(wrapped);
    closeStream(wrapped);
  }
  EXPECT_GT(files, 10);
}

TEST(OutsideArchives, CorpusEntriesAreWhereTarPutsThem) {
  const std::string corpus = test::corpusDir("tar");
  if (corpus.empty()) GTEST_SKIP() << "no corpus";
  const std::string bigIds = corpus + "/test_compat_gtar_2.tar";
  ArchiveIndex* index = openArchive(bigIds.c_str());
  ASSERT_NE(index, nullptr);
  EXPECT_EQ(memberCount(index), 3);
  EXPECT_EQ(findMember(index, "file_with_big_uid_gid"), 0);
  EXPECT_EQ(memberSize(index, 0), 119);
  closeArchive(index);

  const std::string link = corpus + "/test_compat_tar_hardlink_1.tar";
  index = openArchive(link.c_str());
  ASSERT_NE(index, nullptr);
  EXPECT_EQ(findMember(index, "xmcd-3.3.2/docs_d/READMf"), 0);
  EXPECT_EQ(memberSize(index, 0), 321);
  EXPECT_EQ(findMember(index, "xmcd-3.3.2/README"), 1);  // the link is an entry too
  closeArchive(index);
}

// One gzip member followed by garbage: the member reads as gzip itself reads it.
TEST(OutsideArchives, TrailingGarbageAfterAGzipMemberIsIgnored) {
  const std::string corpus = test::corpusDir("tar");
  if (corpus.empty() || !haveTools()) GTEST_SKIP() << "no corpus or no gzip";
  TempGameDir dir;
  const std::string source = corpus + "/test_compat_gzip_2.tgz";
  run("gzip -dc < " + source + " > expected 2>/dev/null");
  Bytes bytes;
  ASSERT_TRUE(readFile(source, bytes));
  test::writeFile("wa", tarImage({{"m", bytes}}));
  MemberStream* stream = openStream("wa");
  ASSERT_EQ(openMember(stream, "m"), MemberOpen::memberOpened);
  EXPECT_EQ(readAll(stream), test::readFileBytes("expected"));
  EXPECT_FALSE(memberDamaged(stream));
  closeMember(stream);
  closeStream(stream);
}

}  // namespace
}  // namespace harlo
