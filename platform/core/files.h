#pragma once
// Files of the game folder as whole byte strings.
//
// Saved games and the persistent flags must survive a crash or a full disk in the
// middle of a write, and a symbolic link planted at their name must never be
// written through. replaceFile writes a new file beside the old one, flushes it to
// the disk and renames it over the old name: the old file stays whole until the
// new one is complete, and rename replaces a link itself, not what it points to.
// The new file is named after the old one: NAME.new-XXXXXX, six letters or
// digits. A process killed between creating it and renaming it leaves one such
// file behind; removeReplacementLeftovers clears them, and nothing else. While a
// new file is being written its writer holds an advisory lock (flock) on it, so
// that another player starting on the same folder never takes away a new file
// that is still in flight; should one vanish all the same before its rename,
// the write is made once more.
//
// Two players may write the same file (two windows on one game, a player and a
// tool): mergeIntoFile reads the file's current bytes and writes what the
// caller makes of them, holding an advisory lock on the folder meanwhile, so
// that what the other wrote is merged, not overwritten with a stale copy.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace harlo {

// How a write of a whole file ended, with the system's errno of the step that
// failed, so that a lost save can be told to the user with its reason.
enum class WriteOutcome : uint8_t {
  written,       // the new file is in place
  notAttempted,  // nothing was asked to be written (a slot number outside 1 to 5)
  folderFailed,  // the folder for the file could not be made
  createFailed,  // no new file could be made in the folder (read-only, no permission)
  writeFailed,   // the bytes did not all reach the disk (full disk, file-size limit, I/O error)
  renameFailed,  // the new file could not take the name (a folder stands there)
};

struct WriteResult {
  WriteOutcome outcome = WriteOutcome::written;
  int error = 0;  // errno of the failed step; 0 when written

  bool written() const { return outcome == WriteOutcome::written; }
  // A write was tried and did not land: what a user must be told of.
  bool failed() const { return outcome != WriteOutcome::written && outcome != WriteOutcome::notAttempted; }
  explicit operator bool() const { return written(); }
};

// The system's words for why the write failed ("No space left on device"); ""
// when it did not fail.
std::string writeFailureReason(const WriteResult& result);

// Writes `size` bytes to `path` by replacing the file. On failure the old file
// (if any) is left as it was and the temporary file is removed.
WriteResult replaceFile(const std::string& path, const void* data, size_t size);
// The same without waiting for the disk, for a scratch file that is rewritten
// often and worthless after a crash (the music's "temp"): a link planted at the
// name is still replaced, never written through.
WriteResult replaceScratchFile(const std::string& path, const void* data, size_t size);

// What a merge makes of a file's current bytes (`current`, empty when there is
// no such file or it cannot be read as one) into the bytes to write.
using FileMerge = std::function<std::vector<uint8_t>(const std::vector<uint8_t>& current)>;
// Replaces `path` with merge(what `readFrom` holds now, at most `limit` bytes),
// holding an advisory lock on the folder of `path` from the read to the rename
// (waiting for it at most about a second: a lock held longer, by a process that
// hangs, is not waited for). A file that already holds the merged bytes is left
// as it is and counts as written.
WriteResult mergeIntoFile(const std::string& path, const std::string& readFrom, size_t limit, const FileMerge& merge);

// A regular file held open for reads at any position (the archives, for the whole
// run). Opening never blocks: a named pipe or a device planted at the name is
// refused at once, as is a folder.
struct ReadOnlyFile {
  int descriptor = -1;
  int64_t length = 0;  // the size when it was opened
};

// Why openReadOnly did or did not open a file.
enum class OpenOutcome : uint8_t {
  opened,
  missing,       // nothing stands at the name (a dangling link counts as nothing)
  folder,        // a folder stands there
  notRegular,    // a pipe or a device stands there
  noPermission,  // the file may not be read
  failed,        // it could not be opened for another reason (an I/O error, a socket, no descriptor left)
};
// Opens `path` for reading when it is a regular file; false otherwise (`file`
// is then closed), with the reason in `why` when it is given.
bool openReadOnly(const std::string& path, ReadOnlyFile& file, OpenOutcome* why = nullptr);
void closeReadOnly(ReadOnlyFile& file);
// Reads up to `size` bytes from `offset`; returns how many arrived (fewer at the
// end of the file or on a read error).
size_t readAt(const ReadOnlyFile& file, int64_t offset, void* buffer, size_t size);
// The first position at or after `offset` where the file may hold data: the
// bytes in between are a hole and read as zeros. `offset` itself when the file
// system cannot tell; the file's length when nothing but a hole follows.
int64_t nextDataAt(const ReadOnlyFile& file, int64_t offset);

// A file written in pieces and put in place as replaceFile does: a new file
// beside the old one, renamed over it at the end. The first failure is kept in
// `result`, and every later piece is then passed over.
struct FileReplacement {
  int descriptor = -1;
  std::string path;
  std::string temporary;
  WriteResult result;
};

// false (with file.result saying why) when no new file can be made.
bool beginReplacement(const std::string& path, FileReplacement& file);
void appendBytes(FileReplacement& file, const void* data, size_t size);
// Appends `length` bytes of `from` starting at `offset`, copied inside the
// kernel where the file systems allow it (copy_file_range), else read and
// written; fewer bytes there than asked for is a failed write.
void appendFileRange(FileReplacement& file, const ReadOnlyFile& from, int64_t offset, uint64_t length);
// Renames the new file over the old one, or removes it after a failure.
// `durable` flushes the file and the folder first, as replaceFile does;
// without it the file is whole for every reader once renamed, but a crash of
// the system may lose it: for files that can be made again, such as a build's.
WriteResult finishReplacement(FileReplacement& file, bool durable);

// Reads at most `limit` bytes of `path` into `bytes`. Returns false when the file
// cannot be opened or is not a regular file (a folder, a device), leaving `bytes`
// empty.
bool readFile(const std::string& path, std::vector<uint8_t>& bytes, size_t limit = SIZE_MAX);

// How a read of a whole small file ended.
enum class ReadOutcome : uint8_t {
  read,        // `bytes` holds the whole file
  missing,     // nothing stands at the name (a dangling link counts as nothing)
  notRegular,  // a folder, a pipe, a device or a socket stands there
  tooLarge,    // the file is longer than the limit: nothing of it was taken
  failed,      // it could not be opened or read (no permission, an I/O error)
};
// Reads all of `path` into `bytes` when it is a regular file of at most `limit`
// bytes; otherwise `bytes` is empty and the outcome says why. Never blocks on a
// pipe, and never reads more than `limit` + 1 bytes of anything.
ReadOutcome readWholeFile(const std::string& path, std::vector<uint8_t>& bytes, size_t limit);

// The modification time of `path` in seconds since the epoch, when it is a
// regular file (a link is followed; nothing is opened, so a pipe never blocks).
bool regularFileTime(const std::string& path, int64_t& seconds);
// True when an entry of any kind (a dangling link too) stands at `path`.
bool entryExists(const std::string& path);

// True when a file can really be made in `folder`: one is created and removed
// again. Mode bits say nothing for root, and a read-only mount answers only to a
// real write. The probe is named as replaceFile names its new files.
constexpr const char* writeProbeName = ".harlo-probe";
bool folderWritable(const std::string& folder);
// Removes, from `folder`, the regular files that replaceFile of one of `names`
// left behind (NAME.new-XXXXXX); returns how many. Nothing else is touched: not
// other names, not links or folders that look like leftovers, and not a new
// file whose writer still holds it.
int removeReplacementLeftovers(const std::string& folder, const std::vector<std::string>& names);
// Makes `folder` and its missing parents.
WriteResult makeFolder(const std::string& folder);

}  // namespace harlo
