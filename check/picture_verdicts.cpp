/*
 * Keeps what inflating an archive member gave, under a hash of its stored bytes, and reuses it
 * while those bytes stay the same. openPictureVerdicts comes first and decides through `kept`
 * whether anything is remembered; keyPictureMembers then hashes the members of an archive on
 * several threads; pictureVerdict answers from the known verdicts, then from those found in this
 * run, and inflates only when both fail. closePictureVerdicts comes last and writes the file again
 * when its contents would differ. The JSON is read strictly: one bad entry discards the whole
 * file.
 */
#include "check/picture_verdicts.h"

#include <nettle/sha2.h>

#include <algorithm>
#include <atomic>
#include <climits>
#include <cstring>
#include <system_error>
#include <thread>

#include <nlohmann/json.hpp>

#include "archive/archive_index.h"
#include "archive/member_stream.h"
#include "gfx/bitmap_header.h"
#include "harlo_version.h"
#include "platform/core/files.h"
#include "sound/member_image.h"

namespace harlo {
namespace {

using json = nlohmann::json;

// Bumped whenever what a verdict holds, or how it is found, changes.
constexpr int verdictFormat = 1;
// A file larger than this is not read (a verdict takes about 210 bytes: this
// holds some 150,000 pictures, far more than any game has), so that what a
// hostile file costs the JSON reader stays bounded.
constexpr size_t largestVerdictFile = size_t{32} << 20;

// Runs parallel to readValues: the name at a place stands for the value at the same place, in both
// directions. A new entry must go into both arrays at the same index.
constexpr std::array<const char*, 4> readNames = {"whole", "notOpened", "damaged", "tooLarge"};
constexpr std::array<MemberRead, 4> readValues = {MemberRead::whole, MemberRead::notOpened, MemberRead::damaged,
                                                  MemberRead::tooLarge};

// Two digits a byte, high half first: 0x3f becomes "3f". bytesOfHex reads this form back.
std::string hexOf(const uint8_t* bytes, size_t size) {
  static const char digits[] = "0123456789abcdef";
  std::string out(size * 2, '0');
  for (size_t i = 0; i < size; ++i) {
    out[2 * i] = digits[bytes[i] >> 4];
    out[2 * i + 1] = digits[bytes[i] & 15];
  }
  return out;
}

// Lower-case hex digits into bytes; false for anything else.
bool bytesOfHex(const std::string& hex, std::vector<uint8_t>& bytes) {
  if (hex.size() % 2 != 0) return false;
  bytes.resize(hex.size() / 2);
  for (size_t i = 0; i < hex.size(); ++i) {
    const char c = hex[i];
    const int value = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
    if (value < 0) return false;
    // An even digit sets the byte's high half and an odd one adds the low half: "a7" gives 10 << 4
    // = 160, then 160 | 7 = 167.
    bytes[i / 2] = static_cast<uint8_t>(i % 2 == 0 ? value << 4 : bytes[i / 2] | value);
  }
  return true;
}

// Where a member's stored bytes stand in its archive.
struct StoredPlace {
  int64_t offset;
  int size;
};

// False when the index gives a negative offset or size; keyAt casts both on the strength of this
// test.
bool placeOf(MemberStream* stream, int i, StoredPlace& place) {
  place = {memberDataOffset(stream->archive, i), memberSize(stream->archive, i)};
  return place.offset >= 0 && place.size >= 0;
}

// Reads only from the archive's open file (pread), so that several threads
// can key members of one archive at once.
StoredMemberKey keyAt(const ReadOnlyFile& file, StoredPlace place, std::vector<uint8_t>& block) {
  StoredMemberKey key;
  key.length = static_cast<uint64_t>(place.size);
  const size_t size = static_cast<size_t>(place.size);
  // The buffer only grows, up to 1 MiB, so that a thread can use it for one member after another.
  // A size above 0 gives at least one byte of it, so the loop below asks for something each time.
  block.resize(std::min<size_t>(std::max(block.size(), size), size_t{1} << 20));
  sha256_ctx hash;
  sha256_init(&hash);
  // As far as the file goes: the stream reads no further either.
  for (size_t done = 0; done < size;) {
    const size_t want = std::min(block.size(), size - done);
    const size_t got = readAt(file, place.offset + static_cast<int64_t>(done), block.data(), want);
    sha256_update(&hash, got, block.data());
    done += got;
    // A short read means the file ends inside the member. The digest then covers the bytes that
    // are there, while key.length keeps the size from the header.
    if (got < want) break;
  }
  sha256_digest(&hash, key.digest.size(), key.digest.data());
  return key;
}

// Size and head are filled only for a member read whole and otherwise stay 0 and empty. verdictOf
// demands the same of an entry from the file, so the two must change together.
PictureVerdict inflatedVerdict(MemberStream* stream, int i) {
  std::vector<uint8_t> bytes;
  uint64_t count = 0;
  PictureVerdict verdict;
  verdict.read = readMemberBytes(stream, i, memberImageLimit, &bytes, count);
  if (verdict.read == MemberRead::whole) {
    verdict.size = bytes.size();
    verdict.head.assign(bytes.begin(), bytes.begin() + std::min<size_t>(bytes.size(), bitmapHeadersSize));
  }
  return verdict;
}

// One kept verdict, or false when the entry is not one this player could have written.
bool verdictOf(const json& entry, StoredMemberKey& key, PictureVerdict& verdict) {
  if (!entry.is_object()) return false;
  const auto length = entry.find("length");
  const auto digest = entry.find("sha256");
  const auto read = entry.find("read");
  const auto size = entry.find("size");
  const auto head = entry.find("head");
  // The JSON reader stores an integer from 0 up as unsigned, so this also turns away negative and
  // fractional numbers.
  if (length == entry.end() || !length->is_number_unsigned() || digest == entry.end() || !digest->is_string() ||
      read == entry.end() || !read->is_string() || size == entry.end() || !size->is_number_unsigned() ||
      head == entry.end() || !head->is_string())
    return false;
  key.length = length->get<uint64_t>();
  std::vector<uint8_t> digestBytes;
  // memberSize gives an int, so no member can have a longer length.
  if (key.length > INT32_MAX || !bytesOfHex(digest->get<std::string>(), digestBytes) ||
      digestBytes.size() != key.digest.size())
    return false;
  std::copy(digestBytes.begin(), digestBytes.end(), key.digest.begin());
  const auto named = std::find(readNames.begin(), readNames.end(), read->get<std::string>());
  if (named == readNames.end()) return false;
  verdict.read = readValues[static_cast<size_t>(named - readNames.begin())];
  verdict.size = size->get<uint64_t>();
  if (!bytesOfHex(head->get<std::string>(), verdict.head)) return false;
  if (verdict.read != MemberRead::whole) return verdict.size == 0 && verdict.head.empty();
  // The head must be exactly as long as the size implies: 54 bytes for a size of 1000, 20 for a
  // size of 20.
  return verdict.size <= memberImageLimit && verdict.head.size() == std::min<uint64_t>(verdict.size, bitmapHeadersSize);
}

bool writeVerdictFile(const std::string& path, const std::map<StoredMemberKey, PictureVerdict>& verdicts) {
  const std::string text = verdictFileText(verdicts);
  return replaceScratchFile(path, text.data(), text.size()).written();
}

}  // namespace

std::map<StoredMemberKey, PictureVerdict> readVerdictFile(const std::vector<uint8_t>& bytes) {
  // The last argument turns exceptions off: broken text gives a discarded value, which is not an
  // object and so ends at the next line.
  const json file = json::parse(bytes.begin(), bytes.end(), nullptr, false);
  if (!file.is_object()) return {};
  const auto format = file.find("version");
  const auto player = file.find("player");
  const auto pictures = file.find("pictures");
  if (format == file.end() || !format->is_number_integer() || format->get<int64_t>() != verdictFormat ||
      player == file.end() || *player != HARLO_VERSION || pictures == file.end() || !pictures->is_array())
    return {};
  std::map<StoredMemberKey, PictureVerdict> verdicts;
  for (const json& entry : *pictures) {
    StoredMemberKey key;
    PictureVerdict verdict;
    // A key that comes twice fails to insert and discards the file just as a malformed entry does.
    if (!verdictOf(entry, key, verdict) || !verdicts.emplace(key, std::move(verdict)).second) return {};
  }
  return verdicts;
}

// The map is sorted by key, so equal verdicts give the same text whatever order they were found
// in.
std::string verdictFileText(const std::map<StoredMemberKey, PictureVerdict>& verdicts) {
  json pictures = json::array();
  for (const auto& [key, verdict] : verdicts)
    pictures.push_back(
        {{"length", key.length},
         {"sha256", hexOf(key.digest.data(), key.digest.size())},
         {"read", readNames[static_cast<size_t>(std::find(readValues.begin(), readValues.end(), verdict.read) -
                                                readValues.begin())]},
         {"size", verdict.size},
         {"head", hexOf(verdict.head.data(), verdict.head.size())}});
  return json{{"version", verdictFormat}, {"player", HARLO_VERSION}, {"pictures", std::move(pictures)}}.dump() + "\n";
}

void openPictureVerdicts(PictureVerdicts& verdicts) {
  verdicts = {};
  std::vector<uint8_t> bytes;
  const ReadOutcome outcome = readWholeFile(verdictFileName, bytes, largestVerdictFile);
  // A file that is there but cannot be used still turns keeping on, with nothing known.
  verdicts.kept = outcome != ReadOutcome::missing;
  if (outcome == ReadOutcome::read) verdicts.known = readVerdictFile(bytes);
}

void keyPictureMembers(PictureVerdicts& verdicts, const char* name, MemberStream* stream) {
  if (!verdicts.kept) return;
  std::vector<std::pair<int, StoredPlace>> places;
  const int count = memberCount(stream);
  for (int i = 0; i < count; ++i) {
    StoredPlace place;
    // The empty names are the zero blocks that end a tar file, which a long
    // run of zeros makes millions of.
    if (memberNameLength(stream->archive, i) > 0 && placeOf(stream, i, place)) places.push_back({i, place});
  }
  // Sized before the threads start: each one writes only the elements whose index it drew, so no
  // lock is needed.
  std::vector<StoredMemberKey> keys(places.size());
  const ReadOnlyFile& file = stream->archive->file;
  std::atomic<size_t> next{0};
  const auto work = [&] {
    std::vector<uint8_t> block;
    // fetch_add gives each index to one thread only, and a thread stops at the first index past
    // the end.
    for (size_t k; (k = next.fetch_add(1)) < places.size();) keys[k] = keyAt(file, places[k].second, block);
  };
  // One thread for every 8 members and one over, at most 8 and at most what the machine has: 20
  // members give 20 / 8 + 1 = 3. A hardware count of 0, meaning unknown, is raised to 1.
  const unsigned threads = static_cast<unsigned>(
      std::min<size_t>(places.size() / 8 + 1, std::clamp(std::thread::hardware_concurrency(), 1u, 8u)));
  std::vector<std::thread> pool;
  try {
    // Starts at 1 because the calling thread does its share too.
    for (unsigned t = 1; t < threads; ++t) pool.emplace_back(work);
  } catch (const std::system_error&) {
    // No more threads to be had: those made, and this one, share the work.
  }
  work();
  // The keys may be read only after every thread has ended.
  for (std::thread& thread : pool) thread.join();
  std::unordered_map<int, StoredMemberKey>& byEntry = verdicts.keys[name];
  for (size_t k = 0; k < places.size(); ++k) byEntry[places[k].first] = keys[k];
}

PictureVerdict pictureVerdict(PictureVerdicts& verdicts, const char* name, MemberStream* stream, int i) {
  if (!verdicts.kept) return inflatedVerdict(stream, i);
  StoredMemberKey key;
  std::unordered_map<int, StoredMemberKey>& keys = verdicts.keys[name];
  if (const auto keyed = keys.find(i); keyed != keys.end()) {
    key = keyed->second;
  } else {
    StoredPlace place;
    if (!placeOf(stream, i, place)) return inflatedVerdict(stream, i);
    std::vector<uint8_t> block;
    key = keyAt(stream->archive->file, place, block);
  }
  if (const auto known = verdicts.known.find(key); known != verdicts.known.end()) return known->second;
  // Two members with the same stored bytes share one verdict, so the second is not inflated.
  if (const auto found = verdicts.found.find(key); found != verdicts.found.end()) return found->second;
  return verdicts.found.emplace(key, inflatedVerdict(stream, i)).first->second;
}

void closePictureVerdicts(PictureVerdicts& verdicts) {
  if (!verdicts.kept) return;
  std::map<StoredMemberKey, PictureVerdict> now = verdicts.found;
  // Carries over the known verdicts whose key an archive still holds; those of members that are
  // gone drop out here. The keys must therefore have been taken before this call.
  for (const auto& [name, keys] : verdicts.keys)
    for (const auto& [entry, key] : keys)
      if (const auto known = verdicts.known.find(key); known != verdicts.known.end()) now.insert(*known);
  if (now == verdicts.known) return;
  // A check killed while it wrote (harlo --watch ends a check that a newer
  // build overtook) leaves its new file behind.
  removeReplacementLeftovers(".", {verdictFileName});
  writeVerdictFile(verdictFileName, now);
}

// An entry of that name is left as it is, whatever it holds; openPictureVerdicts judges it later.
bool startPictureVerdicts(const std::string& gameFolder) {
  const std::string path = gameFolder + "/" + verdictFileName;
  return entryExists(path) || writeVerdictFile(path, {});
}

}  // namespace harlo
