/*
 * Turns PC-style names into host paths and does the program's file reading, writing and replacing
 * on top of them. Names go through ResolvePath, which settles separators, drive letters and letter
 * case, before the host calls see them. The readers share OpenRegularFile, which also applies the
 * read faults recorded by InjectReadFault. FileReplacement collects output in a temporary file
 * between Open and Commit and swaps it in by rename, while TextWriter and WriteByteFile truncate
 * the target directly. Errors are errno values, 0 for success; the stream classes hold on to the
 * first one in error_ until a later open.
 */
#include "platform/Files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "platform/Storage.h"
#include "platform/TextEncoding.h"

namespace zam::platform {

namespace {

bool SameIgnoringCase(std::string_view a, std::string_view b) {
  // Names spelt in UTF-8 have letter cases beyond ASCII: Ü and ü are one letter to the user.
  if (FileNameEncoding() == TextEncoding::Utf8 && IsValidUtf8(a) && IsValidUtf8(b)) {
    const TextString first = DecodeText(a, TextEncoding::Utf8);
    const TextString second = DecodeText(b, TextEncoding::Utf8);
    if (first.size() != second.size()) return false;
    for (std::size_t i = 0; i < first.size(); ++i)
      if (FoldLetterCase(first[i]) != FoldLetterCase(second[i])) return false;
    return true;
  }
  // Names that are not both valid UTF-8, or a host with another name encoding, are compared byte
  // by byte with only A..Z folded; bytes above 127 must then match exactly.
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; };
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

bool Exists(const std::string& path) {
  struct stat info = {};
  // lstat does not follow links, so a link whose target is gone still counts as an existing name
  // and keeps its spelling.
  return ::lstat(path.c_str(), &info) == 0;
}

// The entry of `directory` whose name equals `component` but for letter case, or empty.
std::string FindIgnoringCase(const std::string& directory, std::string_view component) {
  DIR* dir = ::opendir(directory.empty() ? "." : directory.c_str());
  if (dir == nullptr) return {};
  std::string found;
  while (dirent* entry = ::readdir(dir)) {
    // The first match in readdir's order wins. When a directory holds both Readme and README, a
    // request for readme gets whichever the host lists first.
    if (SameIgnoringCase(entry->d_name, component)) {
      found = entry->d_name;
      break;
    }
  }
  ::closedir(dir);
  return found;
}

// ResolvePath of a name that is spelt as the host spells it already.
std::string ResolveHostPath(std::string_view name) {
  std::string text(name);
  for (char& c : text)
    if (c == '\\') c = '/';
  if (text.size() >= 2 && text[1] == ':' && ((text[0] >= 'A' && text[0] <= 'Z') || (text[0] >= 'a' && text[0] <= 'z')))
    text.erase(0, 2);
  if (text.empty()) return text;

  std::string result = text[0] == '/' ? "/" : "";
  std::size_t start = text[0] == '/' ? 1 : 0;
  // Walks the path one component at a time, since each directory must be settled before the next
  // can be searched. With Docs on the disk, docs/new.txt first finds Docs, then looks for new.txt
  // in Docs/. Empty components, as in a//b, are skipped.
  while (start <= text.size()) {
    std::size_t end = text.find('/', start);
    if (end == std::string::npos) end = text.size();
    const std::string_view component = std::string_view(text).substr(start, end - start);
    if (!component.empty()) {
      std::string candidate = result + std::string(component);
      // An exact spelling wins over a match by letter case. A component that matches nothing stays
      // as typed, which lets a caller name a file that is yet to be created.
      if (component != "." && component != ".." && !Exists(candidate)) {
        const std::string match = FindIgnoringCase(result, component);
        if (!match.empty()) candidate = result + match;
      }
      result = candidate;
      // The slash is put back only where the text had one, so result is a directory prefix ready
      // for the next component, and docs/ keeps its trailing slash.
      if (end < text.size()) result += '/';
    }
    start = end + 1;
  }
  return result;
}

}  // namespace

std::string ResolvePath(std::string_view name) { return ResolveHostPath(HostFileName(name)); }

// Splits the name as typed, without asking the host. C:\DIR\A.B.TXT gives the directory C:\DIR\,
// the name A.B and the extension .TXT. The separator stays with the directory and the dot with the
// extension, so joining the three parts gives the input back. A dot in a directory name is not
// taken for an extension.
PathParts SplitPath(std::string_view name) {
  PathParts parts;
  std::size_t nameStart = 0;
  for (std::size_t i = 0; i < name.size(); ++i)
    if (name[i] == '\\' || name[i] == '/' || name[i] == ':') nameStart = i + 1;
  parts.directory = std::string(name.substr(0, nameStart));
  const std::string_view rest = name.substr(nameStart);
  const std::size_t dot = rest.rfind('.');
  if (dot == std::string_view::npos) {
    parts.name = std::string(rest);
  } else {
    parts.name = std::string(rest.substr(0, dot));
    parts.extension = std::string(rest.substr(dot));
  }
  return parts;
}

bool IsDeviceError(FileError error) {
  // EFBIG, a write past the file-size limit, is the user's full disk: handled as ENOSPC is.
  return error == EROFS || error == EIO || error == ENOSPC || error == ENXIO || error == ENODEV || error == EDQUOT ||
         error == EFBIG;
}

bool FileExists(std::string_view name) {
  const std::string path = ResolvePath(name);
  struct stat info = {};
  // stat follows links, so a link to a regular file passes. A file the user may not read is
  // reported as not existing.
  if (::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return false;
  return ::access(path.c_str(), R_OK) == 0;
}

bool IsDirectory(std::string_view name) {
  struct stat info = {};
  return ::stat(ResolvePath(name).c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

FileKind KindOfFile(std::string_view name) {
  struct stat info = {};
  if (::stat(ResolvePath(name).c_str(), &info) != 0) return FileKind::Missing;
  if (S_ISREG(info.st_mode)) return FileKind::Regular;
  if (S_ISDIR(info.st_mode)) return FileKind::Directory;
  if (S_ISCHR(info.st_mode)) return FileKind::CharacterDevice;
  return FileKind::Other;
}

std::vector<std::string> FileNamesIn(std::string_view folder) {
  std::vector<std::string> names;
  const std::string path = folder.empty() ? std::string(".") : ResolvePath(folder);
  DIR* dir = ::opendir(path.c_str());
  if (dir == nullptr) return names;
  while (dirent* entry = ::readdir(dir)) {
    const std::string name = entry->d_name;
    struct stat info = {};
    // The type test also drops the entries . and .. as they are directories. The names come back
    // without the folder and in the host's order, unsorted.
    if (::stat((path + "/" + name).c_str(), &info) == 0 && S_ISREG(info.st_mode)) names.push_back(name);
  }
  ::closedir(dir);
  return names;
}

FileError DeleteFile(std::string_view name) { return ::unlink(ResolvePath(name).c_str()) == 0 ? 0 : errno; }

FileError RenameFile(std::string_view from, std::string_view to) {
  return std::rename(ResolvePath(from).c_str(), ResolvePath(to).c_str()) == 0 ? 0 : errno;
}

namespace {

// A fault belongs to a file's device and inode, not to its name: it is met through any link to the
// file and follows it through a rename, while a new file put under the old name does not have it.
struct ReadFault {
  dev_t device;
  ino_t inode;
  std::uint64_t goodBytes;
  FileError error;
};

std::vector<ReadFault>& ReadFaults() {
  static std::vector<ReadFault> faults;
  return faults;
}

// A stream over an open file that passes on its first bytes and then fails.
struct FailingStream {
  std::FILE* file;
  std::uint64_t left;
  FileError error;
};

ssize_t FailingRead(void* cookie, char* buffer, std::size_t size) {
  auto* stream = static_cast<FailingStream*>(cookie);
  // With 10 good bytes, a request for 4096 returns 10 and the next one fails with the injected
  // error. A file of exactly 10 bytes therefore ends in the error, whereas a shorter one reaches
  // its normal end first.
  if (stream->left == 0) {
    errno = stream->error;
    return -1;
  }
  const std::size_t count =
      std::fread(buffer, 1, static_cast<std::size_t>(std::min<std::uint64_t>(size, stream->left)), stream->file);
  stream->left -= count;
  if (count == 0 && std::ferror(stream->file)) return -1;
  return static_cast<ssize_t>(count);
}

// Runs when the outer stream is closed. The cookie owns the inner file, so one fclose by the
// reader releases both streams and the record.
int FailingClose(void* cookie) {
  auto* stream = static_cast<FailingStream*>(cookie);
  const int result = std::fclose(stream->file);
  delete stream;
  return result;
}

// The file, or a stream over it that fails as an injected fault says.
std::FILE* WithReadFault(std::FILE* file, const struct stat& info) {
  // The first recorded fault for a file decides; a second one for the same file has no effect
  // until ClearReadFaults.
  for (const ReadFault& fault : ReadFaults()) {
    if (fault.device != info.st_dev || fault.inode != info.st_ino) continue;
    auto* stream = new FailingStream{file, fault.goodBytes, fault.error};
    std::FILE* failing =
        ::fopencookie(stream, "rb", cookie_io_functions_t{FailingRead, nullptr, nullptr, FailingClose});
    if (failing != nullptr) return failing;
    // fopencookie did not take over the cookie, so it is freed here, and the plain file goes back
    // to the caller still open.
    delete stream;
    return file;
  }
  return file;
}

}  // namespace

FileError InjectReadFault(std::string_view name, std::uint64_t goodBytes, FileError error) {
  struct stat info = {};
  // The file must exist by now, because its inode is what identifies it later.
  if (::stat(ResolvePath(name).c_str(), &info) != 0) return errno;
  ReadFaults().push_back({info.st_dev, info.st_ino, goodBytes, error});
  return 0;
}

void ClearReadFaults() { ReadFaults().clear(); }

FileError OpenRegularFile(std::string_view name, std::FILE*& file) {
  file = nullptr;
  const std::string path = ResolvePath(name);
  struct stat info = {};
  // Looked at before the open, so that a device is never opened at all, and again through the
  // descriptor, in case the name was pointed elsewhere in between.
  if (::stat(path.c_str(), &info) != 0) return errno;
  if (!S_ISREG(info.st_mode)) return S_ISDIR(info.st_mode) ? EISDIR : EINVAL;
  // O_NONBLOCK keeps the open from waiting if a FIFO took the name after the first look. It is
  // cleared below, before the stream is made.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return errno;
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    const FileError error = S_ISDIR(info.st_mode) ? EISDIR : EINVAL;
    ::close(fd);
    return error;
  }
  const int flags = ::fcntl(fd, F_GETFL);
  if (flags >= 0) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
  // From here on the stream owns the descriptor, and fclose closes it; only when fdopen fails is
  // it closed by hand.
  file = ::fdopen(fd, "rb");
  if (file == nullptr) {
    const FileError error = errno != 0 ? errno : ENOMEM;
    ::close(fd);
    return error;
  }
  if (!ReadFaults().empty()) file = WithReadFault(file, info);
  return 0;
}

std::string BackupName(std::string_view name) {
  const PathParts parts = SplitPath(name);
  // The extension is replaced, not added to: notes.txt gives notes.BAK, and so does notes.
  return parts.directory + parts.name + ".BAK";
}

FileError MakeBackup(std::string_view name) {
  const std::string path = ResolvePath(name);
  struct stat info = {};
  // No file means nothing to back up, which counts as success.
  if (::lstat(path.c_str(), &info) != 0) return 0;
  // rename() replaces an older backup in the same step, so there is no moment without one; a
  // directory of the backup's name makes it fail, and then nothing has moved.
  return std::rename(path.c_str(), ResolvePath(BackupName(name)).c_str()) == 0 ? 0 : errno;
}

// --- FileReplacement --------------------------------------------------------------------------

FileReplacement::~FileReplacement() { Discard(); }

// Prepares the target, the backup name and an open stream; nothing under the target's name changes
// until Commit, except for a device or FIFO, which is written directly. A replacement still in
// progress is thrown away first.
FileError FileReplacement::Open(std::string_view name, Backup backup) {
  Discard();
  error_ = 0;
  backupFailed_ = false;
  backupMode_ = backup;
  target_ = ResolvePath(name);
  backup_ = backup == Backup::Keep ? ResolvePath(BackupName(name)) : std::string();
  if (target_.empty()) return error_ = ENOENT;
  // A name that is a symbolic link stands for the file it leads to: that file is replaced (and
  // backed up beside itself), and the link stays, so the edit reaches the file the user meant.
  struct stat link = {};
  if (::lstat(target_.c_str(), &link) == 0 && S_ISLNK(link.st_mode)) {
    if (char* real = ::realpath(target_.c_str(), nullptr); real != nullptr) {
      target_ = real;
      std::free(real);
      // target_ is now a real host path, so its backup name skips the HostFileName step that
      // ResolvePath would apply.
      if (backup == Backup::Keep) backup_ = ResolveHostPath(BackupName(target_));
    }
  }
  struct stat info = {};
  const bool exists = ::stat(target_.c_str(), &info) == 0;
  if (exists && !S_ISREG(info.st_mode)) {
    if (S_ISDIR(info.st_mode)) return error_ = EISDIR;
    // A device or a FIFO is written to, not replaced: there is nothing to keep and nothing to
    // rename. A FIFO that nobody reads fails at once (ENXIO) instead of waiting.
    const int fd = ::open(target_.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return error_ = errno;
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags >= 0) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    file_ = ::fdopen(fd, "wb");
    if (file_ == nullptr) {
      error_ = errno != 0 ? errno : ENOMEM;
      ::close(fd);
    }
    // temporary_ stays empty on this path, which is how Commit knows that there is nothing to
    // rename.
    return error_;
  }
  const std::size_t slash = target_.rfind('/');
  // The temporary file lies in the target's own directory, because rename works only within one
  // file system. For docs/a.txt the template is docs/.zam-new-XXXXXX; mkstemp fills in the last
  // six characters.
  temporary_ = (slash == std::string::npos ? std::string() : target_.substr(0, slash + 1)) + ".zam-new-XXXXXX";
  const int fd = ::mkstemp(temporary_.data());
  if (fd < 0) {
    temporary_.clear();
    return error_ = errno;
  }
  // mkstemp makes the file private; a file that replaces another keeps the old one's permissions
  // (a private file stays private), a new file gets the usual ones.
  const mode_t mask = ::umask(0);
  ::umask(mask);
  ::fchmod(fd, exists ? info.st_mode & 07777 : 0666 & ~mask);
  file_ = ::fdopen(fd, "wb");
  if (file_ == nullptr) {
    error_ = errno != 0 ? errno : ENOMEM;
    ::close(fd);
    Discard();
    return error_;
  }
  return 0;
}

void FileReplacement::Write(const std::uint8_t* bytes, std::size_t count) {
  // After the first error further writes do nothing, so a caller may write everything unchecked
  // and learn the outcome from Commit.
  if (file_ == nullptr || error_ != 0 || count == 0) return;
  if (std::fwrite(bytes, 1, count, file_) != count) error_ = errno != 0 ? errno : EIO;
}

void FileReplacement::Write(std::string_view text) {
  Write(reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
}

void FileReplacement::WriteLine(std::string_view text) {
  Write(text);
  Write("\r\n");
}

// Flushes the stream's buffer, syncs the file, closes it and only then renames, in that order.
// EINVAL from fsync is let pass, as devices and pipes may not support syncing. Any failure before
// the renames leaves the old file in place.
FileError FileReplacement::Commit() {
  if (file_ == nullptr) return error_ != 0 ? error_ : EBADF;
  if (error_ == 0 && std::fflush(file_) != 0) error_ = errno != 0 ? errno : EIO;
  // On the disk before it takes the old file's place, so that a crash cannot leave an empty file.
  if (error_ == 0 && ::fsync(::fileno(file_)) != 0 && errno != EINVAL) error_ = errno;
  // Closed even after an error, so the stream is released on every path; the earlier error is
  // kept.
  if (std::fclose(file_) != 0 && error_ == 0) error_ = errno != 0 ? errno : EIO;
  file_ = nullptr;
  if (error_ != 0 || temporary_.empty()) {
    Discard();
    return error_;
  }
  struct stat info = {};
  const bool hadOld = ::lstat(target_.c_str(), &info) == 0;
  // A target that does not exist yet has nothing to back up, even with Backup::Keep.
  const bool backedUp = hadOld && backupMode_ == Backup::Keep;
  if (backedUp && std::rename(target_.c_str(), backup_.c_str()) != 0) {
    error_ = errno;
    backupFailed_ = true;
    Discard();
    return error_;
  }
  if (std::rename(temporary_.c_str(), target_.c_str()) != 0) {
    error_ = errno;
    // The old file has already moved to the backup name, so it is moved back; otherwise the
    // target's name would be left without a file.
    if (backedUp) std::rename(backup_.c_str(), target_.c_str());
    Discard();
    return error_;
  }
  // The temporary name no longer exists after the rename; cleared, so that a later Discard does
  // not try to delete it.
  temporary_.clear();
  // A host that keeps its files in other storage (the web page's browser storage) stores them now,
  // before the caller reports the file written.
  return error_ = PersistFileChanges();
}

// Drops the stream and the temporary file but leaves error_ alone, so Commit can still return the
// cause afterwards. With nothing open it does nothing, which lets Open and the destructor call it
// freely.
void FileReplacement::Discard() {
  if (file_ != nullptr) std::fclose(file_);
  file_ = nullptr;
  if (!temporary_.empty()) ::unlink(temporary_.c_str());
  temporary_.clear();
}

// --- TextReader -------------------------------------------------------------------------------

TextReader::~TextReader() { Close(); }

FileError TextReader::Open(std::string_view name) {
  Close();
  if (const FileError error = OpenRegularFile(name, file_)) return error;
  ended_ = false;
  error_ = 0;
  return 0;
}

void TextReader::Close() {
  if (file_ != nullptr) std::fclose(file_);
  file_ = nullptr;
}

// Byte 0x1A ends the text as the end of the file does, and ended_ makes that final: bytes behind
// it are not read. A read error also returns EOF and is told apart by error_.
int TextReader::NextByte() {
  if (ended_ || file_ == nullptr) return EOF;
  const int byte = std::getc(file_);
  if (byte == EOF) {
    if (std::ferror(file_)) error_ = errno != 0 ? errno : EIO;
    ended_ = true;
  } else if (byte == 0x1A) {
    ended_ = true;
    return EOF;
  }
  return byte;
}

// Accepts LF, CR LF and a lone CR as line ends. False means no more text: an empty line returns
// true with line empty, and a last line without a line end is still delivered.
bool TextReader::ReadLine(std::string& line, std::size_t maxLength) {
  line.clear();
  int byte = NextByte();
  if (byte == EOF) return false;
  for (; byte != EOF; byte = NextByte()) {
    if (byte == '\n') return true;
    if (byte == '\r') {
      const int next = NextByte();
      // The byte after a lone CR belongs to the next line and is put back: a CR b gives the lines
      // a and b. EOF is not put back, since ended_ already records it.
      if (next != '\n' && next != EOF) std::ungetc(next, file_);
      return true;
    }
    // The excess of a long line is read and dropped, so the next call starts at the next line:
    // with maxLength 3, abcdef gives abc.
    if (line.size() < maxLength) line.push_back(static_cast<char>(byte));
  }
  return true;
}

// --- TextWriter -------------------------------------------------------------------------------

TextWriter::~TextWriter() { Close(); }

FileError TextWriter::Create(std::string_view name) {
  Close();
  if (IsDirectory(name)) return EISDIR;
  // Opening with wb empties an existing file at once; unlike FileReplacement, a failed write here
  // does not bring the old contents back.
  file_ = std::fopen(ResolvePath(name).c_str(), "wb");
  error_ = 0;
  return file_ != nullptr ? 0 : (errno != 0 ? errno : EACCES);
}

void TextWriter::Write(std::string_view text) {
  if (file_ == nullptr || error_ != 0 || text.empty()) return;
  if (std::fwrite(text.data(), 1, text.size(), file_) != text.size()) error_ = errno != 0 ? errno : EIO;
}

void TextWriter::WriteLine(std::string_view text) {
  Write(text);
  Write("\r\n");
}

// Buffered text may reach the disk only now, so a full disk can first show here. The stream is
// closed even after an error, and calling Close again returns the same result.
FileError TextWriter::Close() {
  if (file_ == nullptr) return error_;
  if (std::fflush(file_) != 0 && error_ == 0) error_ = errno != 0 ? errno : EIO;
  if (std::fclose(file_) != 0 && error_ == 0) error_ = errno != 0 ? errno : EIO;
  file_ = nullptr;
  return error_;
}

// --- byte files -------------------------------------------------------------------------------

ByteReader::~ByteReader() { Close(); }

FileError ByteReader::Open(std::string_view name) {
  Close();
  error_ = 0;
  return OpenRegularFile(name, file_);
}

std::size_t ByteReader::Read(std::uint8_t* buffer, std::size_t size) {
  if (file_ == nullptr || error_ != 0) return 0;
  // Cleared so that a leftover errno from an earlier call is not reported as the cause of this
  // read's failure.
  errno = 0;
  const std::size_t count = std::fread(buffer, 1, size, file_);
  // A short count alone is just the end of the file; ferror tells a real failure apart.
  if (count < size && std::ferror(file_)) error_ = errno != 0 ? errno : EIO;
  return count;
}

void ByteReader::Close() {
  if (file_ != nullptr) std::fclose(file_);
  file_ = nullptr;
}

FileError ReadByteFile(std::string_view name, std::vector<std::uint8_t>& bytes) {
  bytes.clear();
  std::FILE* file = nullptr;
  if (const FileError error = OpenRegularFile(name, file)) return error;
  std::uint8_t buffer[65536];
  std::size_t count;
  while ((count = std::fread(buffer, 1, sizeof buffer, file)) > 0) bytes.insert(bytes.end(), buffer, buffer + count);
  // On a read error the bytes read so far stay in the vector, so the caller must look at the
  // result before using them.
  const FileError error = std::ferror(file) ? (errno != 0 ? errno : EIO) : 0;
  std::fclose(file);
  return error;
}

FileError WriteByteFile(std::string_view name, const std::uint8_t* bytes, std::size_t count) {
  if (IsDirectory(name)) return EISDIR;
  std::FILE* file = std::fopen(ResolvePath(name).c_str(), "wb");
  if (file == nullptr) return errno != 0 ? errno : EACCES;
  FileError error = 0;
  if (count > 0 && std::fwrite(bytes, 1, count, file) != count) error = errno != 0 ? errno : EIO;
  // fclose writes out what is still buffered, so its failure counts as a write failure, but an
  // earlier error takes precedence.
  if (std::fclose(file) != 0 && error == 0) error = errno != 0 ? errno : EIO;
  return error;
}

// Two stamps can be compared to see whether a file changed. Device and inode also reveal another
// file renamed into its place, even when size and time agree.
std::optional<FileStamp> StampOfFile(std::string_view name) {
  struct stat info;
  if (::stat(ResolvePath(name).c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return std::nullopt;
  FileStamp stamp;
  stamp.device = static_cast<std::uint64_t>(info.st_dev);
  stamp.inode = static_cast<std::uint64_t>(info.st_ino);
  stamp.size = static_cast<std::uint64_t>(info.st_size);
  stamp.modifiedSeconds = static_cast<std::int64_t>(info.st_mtim.tv_sec);
  stamp.modifiedNanoseconds = static_cast<std::int64_t>(info.st_mtim.tv_nsec);
  return stamp;
}

}  // namespace zam::platform
