// Files as the program names them: PC-style names (backslashes, a drive letter, any letter case)
// resolved against the host's file system, text files with any of the usual line ends, and byte files.
// Everything that reaches the host's file system goes through here.
#pragma once

#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zam::platform {

// Turns a name as the user typed it into a host path: `\` is a separator like `/`, a leading drive
// `X:` is dropped, and each component that does not exist exactly is matched case-insensitively
// against its directory's entries. A component that matches nothing stays as given (so a new file
// takes the name as typed, while an existing file that differs only in case is reused).
std::string ResolvePath(std::string_view name);

// Splits a PC-style name into directory (with its trailing separator), base name and extension (with
// its dot). "C:\SRC\TEST.ZAM" gives "C:\SRC\", "TEST", ".ZAM".
struct PathParts {
  std::string directory;
  std::string name;
  std::string extension;
};
PathParts SplitPath(std::string_view name);

// Error codes of file operations: 0 is success; otherwise the host's errno value.
using FileError = int;

// True when a failure is at the device level (read-only file system, I/O error, disk full or the
// file-size limit reached, no such device): such failures go to the critical-error handler.
bool IsDeviceError(FileError error);

bool FileExists(std::string_view name);  // can be opened for reading (a regular file)
FileError DeleteFile(std::string_view name);
FileError RenameFile(std::string_view from, std::string_view to);
bool IsDirectory(std::string_view name);
// What a name stands for on the disk; a symbolic link counts as what it leads to.
enum class FileKind { Missing, Regular, Directory, CharacterDevice, Other };
FileKind KindOfFile(std::string_view name);
// The names of the regular files in a folder ("" for the current one), in no particular order.
std::vector<std::string> FileNamesIn(std::string_view folder);

// Opens a file for reading bytes, but only when it is a regular file: a directory gives EISDIR, a
// device, FIFO or socket gives EINVAL, so that no reader waits on a pipe or reads without end. The
// open itself never blocks. Every reader of this file goes through here.
FileError OpenRegularFile(std::string_view name, std::FILE*& file);

// The name of the backup of a file: same directory and base name, extension ".BAK" (PROG.ZAM and
// PROG.LST both back up to PROG.BAK).
std::string BackupName(std::string_view name);

// If the file exists, it becomes its backup, replacing an older backup of that name in one step
// (a backup that cannot be made leaves both files as they were). Returns 0 or the rename's error.
// A writer that puts a new file in the old one's place uses FileReplacement instead, which makes
// the backup only once the new contents are safely on the disk.
FileError MakeBackup(std::string_view name);

// Whether a file that replaces an older one keeps the older one as its .BAK.
enum class Backup { None, Keep };

// Writes a file that replaces an older one so that a failure never costs the older one: the new
// contents go into a temporary file beside it, and only when that was written and closed whole
// does Commit make the backup (if asked for) and rename the new file into place. When anything
// fails, the temporary file is removed and the old file, and its older backup, stay as they were.
// A directory of that name is refused (EISDIR) before anything is written; a device or a FIFO is
// written to directly, as there is no file to keep. The file takes the name that the old one has
// on the disk (ResolvePath).
class FileReplacement {
 public:
  FileReplacement() = default;
  ~FileReplacement();  // discards an uncommitted file
  FileReplacement(const FileReplacement&) = delete;
  FileReplacement& operator=(const FileReplacement&) = delete;

  FileError Open(std::string_view name, Backup backup);
  void Write(const std::uint8_t* bytes, std::size_t count);
  void Write(std::string_view text);
  void WriteLine(std::string_view text = {});  // the text and CR LF
  // The first error met since Open (0 while all is well).
  FileError Error() const { return error_; }
  bool IsOpen() const { return file_ != nullptr; }
  // Puts the new file in place; returns 0, or the first error of the whole operation.
  FileError Commit();
  // Drops the new file; the old one stays.
  void Discard();
  // After a failed Commit: true when it was the backup that could not be made.
  bool BackupFailed() const { return backupFailed_; }

 private:
  std::FILE* file_ = nullptr;
  std::string target_;
  std::string temporary_;
  std::string backup_;
  Backup backupMode_ = Backup::None;
  FileError error_ = 0;
  bool backupFailed_ = false;
};

// Reads a text file line by line. A line ends at CR LF, at a lone CR or at a lone LF; Ctrl-Z ends the
// text. Bytes are handed on unchanged.
class TextReader {
 public:
  TextReader() = default;
  ~TextReader();
  TextReader(const TextReader&) = delete;
  TextReader& operator=(const TextReader&) = delete;

  FileError Open(std::string_view name);
  // False at the end of the text. A line longer than maxLength is cut; the rest of it is skipped.
  bool ReadLine(std::string& line, std::size_t maxLength = 255);
  // The host error of the last read, 0 when the text simply ended.
  FileError Error() const { return error_; }
  void Close();

 private:
  int NextByte();
  std::FILE* file_ = nullptr;
  bool ended_ = false;
  FileError error_ = 0;
};

// Writes a text file; every line ends with CR LF.
class TextWriter {
 public:
  TextWriter() = default;
  ~TextWriter();
  TextWriter(const TextWriter&) = delete;
  TextWriter& operator=(const TextWriter&) = delete;

  FileError Create(std::string_view name);
  void Write(std::string_view text);
  void WriteLine(std::string_view text = {});
  // Flushes and closes; returns the first error met while writing or closing.
  FileError Close();
  FileError Error() const { return error_; }
  bool IsOpen() const { return file_ != nullptr; }

 private:
  std::FILE* file_ = nullptr;
  FileError error_ = 0;
};

// Reads a byte file piece by piece, so that a file of any length can be streamed.
class ByteReader {
 public:
  ByteReader() = default;
  ~ByteReader();
  ByteReader(const ByteReader&) = delete;
  ByteReader& operator=(const ByteReader&) = delete;

  FileError Open(std::string_view name);
  // Fills up to size bytes; 0 at the end of the file or after an error (see Error()).
  std::size_t Read(std::uint8_t* buffer, std::size_t size);
  FileError Error() const { return error_; }
  void Close();

 private:
  std::FILE* file_ = nullptr;
  FileError error_ = 0;
};

// Whole byte files.
FileError ReadByteFile(std::string_view name, std::vector<std::uint8_t>& bytes);
FileError WriteByteFile(std::string_view name, const std::uint8_t* bytes, std::size_t count);

// Fault injection for tests: every later read of the named file (the file itself, found again
// under any name until it is replaced) gives its first `goodBytes` bytes and then fails with
// `error`, as a disk that fails part-way through a file does. ClearReadFaults ends them all.
FileError InjectReadFault(std::string_view name, std::uint64_t goodBytes, FileError error);
void ClearReadFaults();

// What tells one state of a file from another: the file (device and inode), its size and its
// modification time to the nanosecond. A file that was written, cut or replaced has another stamp.
struct FileStamp {
  std::uint64_t device = 0;
  std::uint64_t inode = 0;
  std::uint64_t size = 0;
  std::int64_t modifiedSeconds = 0;
  std::int64_t modifiedNanoseconds = 0;
  friend bool operator==(const FileStamp&, const FileStamp&) = default;
};

// The stamp of a regular file; nothing when the name is missing or is a directory, a device or a
// FIFO.
std::optional<FileStamp> StampOfFile(std::string_view name);

}  // namespace zam::platform
