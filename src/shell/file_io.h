// Whole-file reads and crash-safe whole-file writes.
//
// Every file the program writes as a whole (parameter, data, layout and simulation files, the INI
// files) goes through WholeFileWriter: the bytes go to a temporary file beside the target, every write,
// the sync to disk and the rename are checked, and the target is replaced only when all of them
// succeeded. A full disk or a file-size limit therefore fails the save and keeps the old file's bytes.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace ignova {

// A file opened for reading that is a regular file, whatever the name given: a named pipe, a device, a
// socket or a folder is refused before it is opened (opening a pipe waits for a writer, opening a
// device may set it going), and the opened file is checked once more, so a file swapped meanwhile is
// refused too. Opening never waits.
class FileToRead {
 public:
  FileToRead() = default;
  ~FileToRead();
  FileToRead(const FileToRead&) = delete;
  FileToRead& operator=(const FileToRead&) = delete;

  // False when the file cannot be opened or is no regular file; then ErrorText says why, as the
  // writer's texts do ("Can't read <file>: it is a named pipe (FIFO), not a file").
  bool Open(const std::filesystem::path& file);
  // The size when it was opened.
  int64_t Size() const { return size_; }
  // Up to `count` bytes from `offset` on; fewer only at the file's end. Nothing on a read failure (then
  // ErrorText says why). Reads at a position of their own, so any number of readers may share the file.
  std::optional<std::string> ReadAt(int64_t offset, size_t count) const;

  const std::string& ErrorText() const { return error_; }
  const std::filesystem::path& Path() const { return path_; }

 private:
  std::filesystem::path path_;
  int fd_ = -1;
  int64_t size_ = 0;
  mutable std::string error_;
};

// The file's bytes, or nothing when it does not exist, is no regular file or cannot be read; then
// `error` (when given) says why, as the writer's texts do ("Can't read <file>: Permission denied").
std::optional<std::string> ReadWholeFile(const std::filesystem::path& file, std::string* error = nullptr);

// Why `file` cannot be opened with FileToRead: "it is a folder", "it is a named pipe (FIFO), not a
// file", the system's reason; empty when it can.
std::string OpenFailureReason(const std::filesystem::path& file);

// The system's reason at the end of a text of ReadWholeFile or WholeFileWriter ("No space left on
// device" of "Can't write <file>: No space left on device").
std::string SystemReasonOf(std::string_view errorText);

// Writes one file in pieces and puts it in place at the end. A failed step leaves the target untouched
// and the temporary file removed; the first failure's reason (the system's own text, such as "No space
// left on device") is kept for the caller.
class WholeFileWriter {
 public:
  WholeFileWriter() = default;
  ~WholeFileWriter();  // an uncommitted file is discarded
  WholeFileWriter(const WholeFileWriter&) = delete;
  WholeFileWriter& operator=(const WholeFileWriter&) = delete;

  // Creates the temporary file. False when the target cannot be replaced (a folder, a named pipe, a
  // device or a socket in its place, a write-protected file, a folder that cannot be written).
  bool Open(const std::filesystem::path& file);
  // As Open, for a file that must not exist yet: Commit fails rather than replace one that appeared.
  bool OpenNew(const std::filesystem::path& file);
  // Appends bytes; false on the first short or failed write (later calls then fail too).
  bool Write(std::string_view bytes);
  // Syncs the bytes to disk and renames the temporary file over the target.
  bool Commit();
  // Drops the temporary file; the target stays as it was.
  void Cancel();

  const std::string& ErrorText() const { return error_; }
  const std::filesystem::path& Target() const { return target_; }

 private:
  bool Fail(std::string what, int errorNumber);

  std::filesystem::path target_;
  std::filesystem::path temporary_;
  int fd_ = -1;
  bool mustBeNew_ = false;
  std::string error_;
};

// Writes `bytes` as the whole new content of `file` through WholeFileWriter. Returns false (and the
// reason in `error`) when any step failed; the old file is then unchanged.
bool WriteWholeFile(const std::filesystem::path& file, std::string_view bytes, std::string* error = nullptr);

// As WriteWholeFile, for a file that must not exist yet; an existing file is never replaced.
bool WriteNewWholeFile(const std::filesystem::path& file, std::string_view bytes, std::string* error = nullptr);

// The older name of WriteWholeFile.
inline bool WriteFileAtomically(const std::filesystem::path& file, std::string_view bytes,
                                std::string* error = nullptr) {
  return WriteWholeFile(file, bytes, error);
}

// False when the file system refuses the file's name as a name, or the name of the temporary file
// WholeFileWriter puts beside it (".<name>.<pid>.<n>.tmp"): too long, or a character it cannot hold. A
// folder that is missing or cannot be written is no fault of the name and gives true. Tries the longest
// such temporary name and removes it again.
bool FileSystemTakesName(const std::filesystem::path& file);

// True for an existing folder; false for an empty path and for anything that cannot be checked.
bool IsFolder(const std::filesystem::path& path);

// Creates the folder (and the folders above it) when it is not there; raises std::filesystem_error when
// it cannot be created.
void CreateFolderWhenMissing(const std::filesystem::path& folder);

// Qt's path form of a std::filesystem::path and back (paths are UTF-8 on this platform).
inline std::string PathToUtf8(const std::filesystem::path& p) { return p.string(); }

}  // namespace ignova
