/*
 * Exercises the reader that inflates gzip members out of an archive, from the length of the gzip
 * header to the last byte handed out. The stream tests write an archive, open a stream on it, open
 * a member by name or index, and drain it before closing the member. A stream holds one member at
 * a time and keeps its counters, which some tests read directly to see how the compressed data
 * arrives in chunks. Damaged members are judged against zlib itself, run once over the same bytes.
 */
#include "archive/member_stream.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/game_fixture.h"

namespace harlo {
namespace {

using test::Bytes;
using test::TempGameDir;

// Bytes that compress moderately and cover every value.
Bytes content(size_t n, uint32_t seed = 1) {
  Bytes out(n);
  uint32_t x = seed;
  for (size_t i = 0; i < n; ++i) {
    x = x * 1103515245u + 12345u;
    // Every seventh byte is pseudo-random and the others repeat index / 64 in runs: byte 64 is 1,
    // while byte 70 comes from x. The noise keeps the data from compressing to almost nothing.
    out[i] = static_cast<uint8_t>((i % 7 == 0) ? (x >> 16) : (i / 64));
  }
  return out;
}

const Bytes kPlainHeader = {0x1F, 0x8B, 8, 0, 0, 0, 0, 0, 0, 3};

// A gzip header and one stored deflate block of `data`, without a trailer, so
// that the member's last byte is the last byte inflate needs.
Bytes storedMember(const Bytes& data) {
  Bytes out = kPlainHeader;
  const size_t n = data.size();
  out.push_back(1);  // final stored block
  // The length and its complement go low byte first in 16 bits each, so data may not exceed 65535
  // bytes. For 585 bytes that is 49 02 B6 FD in hex; inflate rejects a block whose two values
  // disagree.
  out.push_back(static_cast<uint8_t>(n));
  out.push_back(static_cast<uint8_t>(n >> 8));
  out.push_back(static_cast<uint8_t>(~n));
  out.push_back(static_cast<uint8_t>(~n >> 8));
  out.insert(out.end(), data.begin(), data.end());
  return out;
}

// Raw members (already gzip, or not) stored as they are.
void writeRaw(const std::string& archive, const std::vector<ArchiveMember>& members) {
  test::writeFile(archive, tarImage(members));
}

// Owns the stream and closes it at the end of the scope, before the folder declared earlier goes
// away. The pointer is null when openStream failed, which closeStream accepts. It must not be
// copied, since both copies would close the same stream.
struct Stream {
  MemberStream* stream;
  explicit Stream(const char* name) : stream(openStream(name)) {}
  ~Stream() { closeStream(stream); }
  MemberStream* operator->() const { return stream; }
  operator MemberStream*() const { return stream; }
};

// Every byte of the open member, through the atEnd/readByte loop.
Bytes readAll(MemberStream* stream, size_t limit = 1u << 26) {
  // atEnd has to be asked before each read, because readByte gives -1 both for a byte 0xFF and
  // past the end. The limit, 64 MiB by default, stops a stream that never reports its end.
  Bytes out;
  while (!atEnd(stream) && out.size() < limit) out.push_back(static_cast<uint8_t>(readByte(stream)));
  return out;
}

// What zlib itself makes of the deflate data after a gzip header, all at once:
// the bytes a stream may hand out, and no others.
Bytes inflateAtOnce(const Bytes& member, int headerLength) {
  z_stream z{};
  // Negative window bits mean raw deflate: the header is skipped by hand below, and no checksum is
  // verified.
  inflateInit2(&z, -15);
  Bytes out(1u << 22);
  z.next_in = const_cast<Bytef*>(member.data()) + headerLength;
  z.avail_in = static_cast<uInt>(member.size() - static_cast<size_t>(headerLength));
  z.next_out = out.data();
  z.avail_out = static_cast<uInt>(out.size());
  // The result is ignored because damaged data is expected to fail here; total_out still counts
  // the bytes made before the failure.
  inflate(&z, Z_FINISH);
  out.resize(z.total_out);
  inflateEnd(&z);
  return out;
}

TEST(GzipHeaderLength, OptionalPartsAddUp) {
  auto withFlags = [](uint8_t flags, Bytes rest) {
    Bytes h = kPlainHeader;
    h[3] = flags;
    h.insert(h.end(), rest.begin(), rest.end());
    h.resize(h.size() + 8, 0xAA);
    return h;
  };
  // The length of the extra field is stored low byte first: 200, 0 is 200, and 0x80, 0x01 is 128 +
  // 256 = 384. Each has a byte above 127, which would turn negative if read as signed.
  Bytes xlen200 = {200, 0};
  xlen200.resize(202, 'x');
  Bytes xlen384 = {0x80, 0x01};
  xlen384.resize(386, 'x');
  // With all parts the sum is 10 + 2 for the extra length + 3 extra bytes + 4 for abc and its NUL
  // + 1 for an empty comment + 2 for the header checksum = 22.
  struct Case {
    const char* what;
    Bytes header;
    int length;
  } cases[] = {
      {"plain", withFlags(0, {}), 10},
      {"text bit ignored", withFlags(0x01, {}), 10},
      {"name", withFlags(0x08, {'a', 'b', 'c', 0}), 14},
      {"all parts", withFlags(0x1E, {3, 0, 'x', 'y', 'z', 'a', 'b', 'c', 0, 0, 0xC1, 0xC2}), 22},
      {"xlen 200", withFlags(0x04, xlen200), 212},
      {"xlen 384", withFlags(0x04, xlen384), 396},
      {"header crc", withFlags(0x02, {1, 2}), 12},
      {"reserved bit 5", withFlags(0x20, {}), -1},
      {"reserved bit 7", withFlags(0x80, {}), -1},
  };
  for (const Case& c : cases)
    EXPECT_EQ(gzipHeaderLength(c.header.data(), static_cast<int>(c.header.size())), c.length) << c.what;

  Bytes bad = kPlainHeader;
  bad[2] = 7;
  EXPECT_EQ(gzipHeaderLength(bad.data(), 10), -1);
  bad = kPlainHeader;
  bad[0] = 0x1E;
  EXPECT_EQ(gzipHeaderLength(bad.data(), 10), -1);
  EXPECT_EQ(gzipHeaderLength(kPlainHeader.data(), 9), -1);
  EXPECT_EQ(gzipHeaderLength(nullptr, 10), -1);
}

TEST(GzipHeaderLength, AHeaderMustEndInsideTheBuffer) {
  const Bytes name = {0x1F, 0x8B, 8, 0x08, 0, 0, 0, 0, 0, 3, 'a', 'b', 0};
  EXPECT_EQ(gzipHeaderLength(name.data(), 13), 13);
  EXPECT_EQ(gzipHeaderLength(name.data(), 12), -1);  // NUL outside
  const Bytes extra = {0x1F, 0x8B, 8, 0x04, 0, 0, 0, 0, 0, 3, 5, 0, 1, 2, 3, 4, 5};
  EXPECT_EQ(gzipHeaderLength(extra.data(), 17), 17);
  EXPECT_EQ(gzipHeaderLength(extra.data(), 16), -1);
  EXPECT_EQ(gzipHeaderLength(extra.data(), 11), -1);  // XLEN itself cut
  const Bytes crc = {0x1F, 0x8B, 8, 0x02, 0, 0, 0, 0, 0, 3, 9};
  EXPECT_EQ(gzipHeaderLength(crc.data(), 11), -1);
}

TEST(MemberStream, ReadsAMemberWholeWithSignedBytes) {
  TempGameDir dir;
  Bytes data(10000);
  for (size_t i = 0; i < data.size(); ++i) data[i] = static_cast<uint8_t>(i * 7);
  test::writeTestArchive("wa", {{"se01.wav", data}, {"bgm01.mid", content(300000)}});
  Stream stream("wa");
  ASSERT_NE(stream.stream, nullptr);
  ASSERT_EQ(openMember(stream, "se01.wav"), MemberOpen::memberOpened);
  std::vector<int> values;
  while (!atEnd(stream)) values.push_back(readByte(stream));
  ASSERT_EQ(values.size(), data.size());
  // Bytes come back signed: 0x80 reads as -128 and 0xFF as -1.
  for (size_t i = 0; i < data.size(); ++i) ASSERT_EQ(values[i], static_cast<int8_t>(data[i])) << i;
  for (int again = 0; again < 3; ++again) {
    EXPECT_TRUE(atEnd(stream));
    EXPECT_EQ(readByte(stream), -1);
  }
  EXPECT_FALSE(memberDamaged(stream));
  EXPECT_TRUE(closeMember(stream));

  ASSERT_EQ(openMember(stream, "bgm01.mid"), MemberOpen::memberOpened);
  EXPECT_EQ(readAll(stream), content(300000));
  closeMember(stream);
}

TEST(MemberStream, ChunksHoldBackTheLastByteOfASmallMember) {
  // Stored deflate data makes the chunking visible: each chunk inflates to its
  // own bytes. The first refill comes when the first chunk's bytes are read.
  struct Case {
    // remaining is what is left of the member's compressed bytes in the file, and finishing turns
    // 1 once the last piece is passed with Z_FINISH. A refill that takes a whole kMemberRefillSize
    // is not treated as the last, even when it leaves 0; one more refill of 0 bytes has to follow.
    size_t memberSize;
    int remainingAfterOpen;
    int remainingAfterRefill;
    int finishingAfterRefill;
  };
  constexpr int refill = kMemberRefillSize;
  const Case cases[] = {
      {2000, 976, 0, 1},                            // 1024, then 976 with Z_FINISH
      {600, 1, 0, 1},                               // 599, then the held-back byte
      {1025, 1, 0, 1},                              // 1024, then 1
      {1024 + refill, refill, 0, 0},                // 1024, a whole refill, then 0 bytes with Z_FINISH
      {1024 + refill + 952, refill + 952, 952, 0},  // 1024, a whole refill, then 952 with Z_FINISH
      {1024, 0, 0, 1},                              // 1024 (ends at once), then 0 bytes
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.memberSize);
    TempGameDir dir;
    const Bytes data = content(c.memberSize - 15, 3);
    writeRaw("ga", {{"m", storedMember(data)}});
    Stream stream("ga");
    ASSERT_EQ(openMemberAt(stream, 0), MemberOpen::memberOpened);
    EXPECT_EQ(stream->remaining, c.remainingAfterOpen);
    EXPECT_EQ(stream->finishing, 0);
    // Nothing of the member ends before its last byte arrives.
    EXPECT_EQ(stream->ended, c.remainingAfterOpen == 0 ? 1 : 0);
    // Data bytes in the first chunk: 1024 - 15 = 1009, or for the member of 600 bytes 599 - 15 =
    // 584, since its last byte is held back. The 15 are the gzip header and the block header.
    const int firstBytes = (c.memberSize >= 1024 ? 1024 : static_cast<int>(c.memberSize) - 1) - 15;
    Bytes got;
    // One read beyond the first chunk's bytes makes sure the refill has happened; atEnd stops
    // earlier when that chunk held the whole member.
    for (int i = 0; i <= firstBytes && !atEnd(stream); ++i) got.push_back(static_cast<uint8_t>(readByte(stream)));
    EXPECT_EQ(stream->remaining, c.remainingAfterRefill);
    EXPECT_EQ(stream->finishing, c.finishingAfterRefill);
    const Bytes rest = readAll(stream);
    got.insert(got.end(), rest.begin(), rest.end());
    EXPECT_EQ(got, data);
    EXPECT_EQ(stream->remaining, 0);
    EXPECT_EQ(stream->finishing, 1);
    EXPECT_FALSE(memberDamaged(stream));
    closeMember(stream);
  }
}

TEST(MemberStream, OpenFailuresGiveTheirCodes) {
  TempGameDir dir;
  Bytes notGzip = content(100);
  Bytes method7 = gzipCompress(content(100));
  method7[2] = 7;
  Bytes reserved = gzipCompress(content(100));
  reserved[3] = 0x20;
  Bytes damagedStart = kPlainHeader;
  // The low three bits of 0xFF announce a block of type 3, which deflate does not have, so inflate
  // fails on its first byte.
  damagedStart.insert(damagedStart.end(), {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0, 0, 0});
  // A small member's last byte is held back, so only nine bytes reach the header test here, and
  // ten with the extra byte below.
  Bytes ten = kPlainHeader;
  Bytes eleven = kPlainHeader;
  eleven.push_back(0x03);  // a fixed block, cut before its end code
  writeRaw("ga", {{"empty", {}}, {"text", notGzip}, {"m7", method7}, {"r", reserved},
                  {"bad", damagedStart}, {"ten", ten}, {"eleven", eleven},
                  {"hugeName", gzipCompress(content(10), {.fileName = std::string(1100, 'n')})}});
  Stream stream("ga");
  // The empty name matches a zero block at the end of the archive, so it gives notGzip and not
  // memberNotFound. The name of 1100 letters makes a header of 1111 bytes, longer than the first
  // chunk of 1024.
  struct Case {
    const char* name;
    MemberOpen result;
  } cases[] = {{"empty", MemberOpen::notGzip},        {"text", MemberOpen::notGzip},
               {"m7", MemberOpen::notGzip},           {"r", MemberOpen::notGzip},
               {"bad", MemberOpen::inflateFailed},    {"ten", MemberOpen::notGzip},
               {"hugeName", MemberOpen::notGzip},     {"", MemberOpen::notGzip},
               {"missing", MemberOpen::memberNotFound}};
  for (const Case& c : cases) {
    EXPECT_EQ(openMember(stream, c.name), c.result) << c.name;
    // Nothing is handed out after a failed open.
    EXPECT_TRUE(atEnd(stream)) << c.name;
    EXPECT_EQ(readByte(stream), -1) << c.name;
    EXPECT_TRUE(closeMember(stream));
    EXPECT_TRUE(closeMember(stream));
  }
  EXPECT_EQ(openMemberAt(stream, -1), MemberOpen::memberNotFound);
  EXPECT_EQ(openMemberAt(stream, memberCount(stream)), MemberOpen::memberNotFound);
  closeMember(stream);
  // Eleven bytes pass the header test; the one deflate byte leads nowhere.
  EXPECT_EQ(openMember(stream, "eleven"), MemberOpen::memberOpened);
  EXPECT_TRUE(atEnd(stream));
  EXPECT_TRUE(memberDamaged(stream));
  closeMember(stream);
}

TEST(MemberStream, AHeaderFillingTheWholeFirstChunkStillOpens) {
  TempGameDir dir;
  // 10 + 1013 + NUL = 1024: the first chunk is all header, the data comes later.
  const Bytes member = gzipCompress(content(5000), {.fileName = std::string(1013, 'n')});
  writeRaw("ga", {{"m", member}});
  Stream stream("ga");
  ASSERT_EQ(openMember(stream, "m"), MemberOpen::memberOpened);
  // The first chunk leaves nothing for inflate, and opening has to accept that no bytes have been
  // made yet. One more letter in the name would push the header past the chunk.
  EXPECT_EQ(stream->headerLength, 1024);
  EXPECT_EQ(readAll(stream), content(5000));
  closeMember(stream);
}

TEST(MemberStream, ReadBytesTakesTheSmallerCountAndFillsPastTheEnd) {
  TempGameDir dir;
  const Bytes data = content(20);
  test::writeTestArchive("ga", {{"m", data}});
  Stream stream("ga");
  ASSERT_EQ(openMember(stream, "m"), MemberOpen::memberOpened);
  uint8_t buffer[64];
  std::memset(buffer, 0x11, sizeof buffer);
  EXPECT_EQ(readBytes(stream, buffer, 14, 14), 14);
  EXPECT_EQ(Bytes(buffer, buffer + 14), Bytes(data.begin(), data.begin() + 14));
  // Six bytes are left: they come first, 8 bytes of 0xFF follow, and the result is still 14, so
  // the count does not tell a caller that the member ended.
  EXPECT_EQ(readBytes(stream, buffer, 40, 14), 14);
  EXPECT_EQ(Bytes(buffer, buffer + 6), Bytes(data.begin() + 14, data.end()));
  EXPECT_EQ(Bytes(buffer + 6, buffer + 14), Bytes(8, 0xFF));
  EXPECT_EQ(buffer[14], 0x11);
  EXPECT_EQ(readBytes(stream, buffer, 0, 14), 0);
  EXPECT_EQ(readBytes(stream, buffer, -5, 14), 0);
  EXPECT_EQ(readBytes(stream, buffer, 5, -1), 0);
  EXPECT_TRUE(atEnd(stream));
  closeMember(stream);
}

TEST(MemberStream, ReadBytesAndReadByteInterleaveAcrossWindows) {
  TempGameDir dir;
  const Bytes data = content(100000, 9);
  test::writeTestArchive("ga", {{"m", data}});
  Stream stream("ga");
  ASSERT_EQ(openMember(stream, "m"), MemberOpen::memberOpened);
  Bytes got;
  uint8_t buffer[5000];
  for (int round = 0; got.size() < data.size(); ++round) {
    // The request runs from 1 to 5000 (1, 978, 1955 and so on), so it never exceeds the buffer.
    const int n = readBytes(stream, buffer, 1 + (round * 977) % 5000, 5000);
    got.insert(got.end(), buffer, buffer + n);
    if (!atEnd(stream)) got.push_back(static_cast<uint8_t>(readByte(stream)));
  }
  // The last readBytes may have padded past the end of the member; the surplus is cut before
  // comparing.
  got.resize(data.size());
  EXPECT_EQ(got, data);
  closeMember(stream);
}

TEST(MemberStream, MembersTakeTurnsOnTheSharedFile) {
  TempGameDir dir;
  test::writeTestArchive("ga", {{"a", content(9000, 1)}, {"b", content(7000, 2)}});
  Stream stream("ga");
  ASSERT_EQ(openMember(stream, "a"), MemberOpen::memberOpened);
  // Leaves a half read, so b has to start from its own place in the file with fresh inflate state.
  for (int i = 0; i < 5000; ++i) readByte(stream);
  closeMember(stream);
  ASSERT_EQ(openMember(stream, "b"), MemberOpen::memberOpened);
  EXPECT_EQ(readAll(stream), content(7000, 2));
  closeMember(stream);
  // An open without closeMember first still starts the new member cleanly.
  ASSERT_EQ(openMemberAt(stream, 0), MemberOpen::memberOpened);
  ASSERT_EQ(openMemberAt(stream, 0), MemberOpen::memberOpened);
  EXPECT_EQ(readAll(stream), content(9000, 1));
  closeMember(stream);
}

TEST(MemberStream, NoStreamMeansNothingToRead) {
  TempGameDir dir;
  EXPECT_EQ(openStream("missing"), nullptr);
  // The archive's reason comes through the stream.
  std::filesystem::create_directory("folder");
  ArchiveOpen why = ArchiveOpen::opened;
  EXPECT_EQ(openStream("folder", &why), nullptr);
  EXPECT_EQ(why, ArchiveOpen::folder);
  EXPECT_FALSE(closeStream(nullptr));
  EXPECT_EQ(openMember(nullptr, "a"), MemberOpen::memberNotFound);
  EXPECT_EQ(openMemberAt(nullptr, 0), MemberOpen::memberNotFound);
  EXPECT_FALSE(closeMember(nullptr));
  EXPECT_EQ(findMember(static_cast<const MemberStream*>(nullptr), "a"), -1);
  EXPECT_EQ(memberCount(static_cast<const MemberStream*>(nullptr)), -1);
  EXPECT_EQ(readByte(nullptr), -1);
  EXPECT_TRUE(atEnd(nullptr));
  uint8_t b = 0;
  EXPECT_EQ(readBytes(nullptr, &b, 1, 1), 1);
  EXPECT_EQ(b, 0xFF);

  test::writeTestArchive("fa", {{"f1", content(5)}, {"f2", content(5)}});
  Stream stream("fa");
  // Two members and the two zero blocks at the end make 4.
  EXPECT_EQ(memberCount(stream), 4);
  EXPECT_EQ(findMember(stream, "f2"), 1);
  // A fresh stream has no member open.
  EXPECT_TRUE(atEnd(stream));
  EXPECT_EQ(readByte(stream), -1);
}

TEST(MemberStream, DamagedDataEndsAfterOnlyTheBytesInflateMade) {
  const Bytes good = gzipCompress(content(60000, 5), {.level = 6});
  std::vector<std::pair<std::string, Bytes>> damaged;
  // The cuts around 1024 fall on either side of the first chunk's end. The last two lose the
  // 8-byte trailer, and one of them the final deflate byte as well.
  for (size_t cut : {12ul, 40ul, 1023ul, 1024ul, 1025ul, 5000ul, good.size() - 9, good.size() - 8})
    damaged.push_back({"cut at " + std::to_string(cut), Bytes(good.begin(), good.begin() + cut)});
  for (size_t at : {10ul, 11ul, 200ul, 3000ul, 9000ul, good.size() - 12}) {
    Bytes flipped = good;
    flipped[at] ^= 0x5A;
    damaged.push_back({"flip at " + std::to_string(at), flipped});
    Bytes zeroed = good;
    std::fill(zeroed.begin() + static_cast<long>(at), zeroed.begin() + static_cast<long>(std::min(at + 300, good.size())), 0);
    damaged.push_back({"zeros at " + std::to_string(at), zeroed});
  }
  for (const auto& [what, member] : damaged) {
    TempGameDir dir;
    writeRaw("ga", {{"m", member}});
    Stream stream("ga");
    const MemberOpen opened = openMember(stream, "m");
    const Bytes expected = inflateAtOnce(member, 10);
    // Damage that shows in the first chunk may fail the open; otherwise the bytes must match
    // zlib's. memberDamaged is not asked, because the cut just before the trailer leaves the
    // deflate data whole.
    if (opened == MemberOpen::memberOpened) {
      EXPECT_EQ(readAll(stream), expected) << what;
      EXPECT_TRUE(atEnd(stream)) << what;
    } else {
      EXPECT_EQ(opened, MemberOpen::inflateFailed) << what;
    }
    closeMember(stream);
  }
}

TEST(MemberStream, AMemberCutShortByTheFileEndsWithWhatTheFileHeld) {
  TempGameDir dir;
  const Bytes data = content(50000, 4);
  const Bytes member = gzipCompress(data, {.level = 1});
  ASSERT_GT(member.size(), 3000u);
  // The header claims the whole member; the file ends 2000 bytes into it, and a
  // second archive ends inside the trailer only.
  Bytes image = tarImage({{"m", member}});
  // 512 is the tar header block in front of the member's data.
  Bytes cut(image.begin(), image.begin() + 512 + 2000);
  Bytes trailerCut(image.begin(), image.begin() + 512 + static_cast<long>(member.size()) - 4);
  test::writeFile("ga", cut);
  test::writeFile("wa", trailerCut);
  {
    Stream stream("ga");
    ASSERT_EQ(memberCount(stream), 1);
    ASSERT_EQ(openMember(stream, "m"), MemberOpen::memberOpened);
    const Bytes got = readAll(stream);
    EXPECT_EQ(got, inflateAtOnce(Bytes(member.begin(), member.begin() + 2000), 10));
    EXPECT_LT(got.size(), data.size());
    EXPECT_TRUE(memberDamaged(stream));
    closeMember(stream);
  }
  {
    Stream stream("wa");
    ASSERT_EQ(openMember(stream, "m"), MemberOpen::memberOpened);
    EXPECT_EQ(readAll(stream), data);
    // A trailer cut short is no damage as long as the deflate data reached its end.
    EXPECT_FALSE(memberDamaged(stream));
    closeMember(stream);
  }
}

}  // namespace
}  // namespace harlo
