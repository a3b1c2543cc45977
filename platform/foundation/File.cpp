#include "platform/foundation/File.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <filesystem>
#include <mutex>
#include <optional>
#include <random>
#include <string>
#include <system_error>
#include <utility>

#include "platform/foundation/FileReadInterruption.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Sandbox.h"

namespace ns {

namespace {

// Gives `pattern` (ending in "XXXXXX") random suffixes until `make` takes
// one: `make` answers a descriptor, or -1 with errno (EEXIST: try another).
template <class Make>
int withUniqueName(std::string& pattern, Make&& make) {
  thread_local std::mt19937_64 random{std::random_device{}() ^ static_cast<std::uint64_t>(::getpid())};
  static constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  const std::size_t at = pattern.size() - 6;
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::uint64_t bits = random();
    for (std::size_t i = 0; i < 6; ++i, bits /= 62) pattern[at + i] = kLetters[bits % 62];
    int fd = make();
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  errno = EEXIST;
  return -1;
}

// Creates a new file at `pattern` with `mode`, from which the kernel takes
// the process's creation mask as for any file created plainly.
int createUniqueFile(std::string& pattern, mode_t mode) {
  return withUniqueName(pattern, [&] { return ::open(pattern.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, mode); });
}

// Moves `spare` to a new name made from `pattern` (never over a file there)
// and opens it emptied for writing; -1 when there is no spare.
int takeSpareFile(std::string& pattern, const std::string& spare) {
  return withUniqueName(pattern, [&] {
    if (::renameat2(AT_FDCWD, spare.c_str(), AT_FDCWD, pattern.c_str(), RENAME_NOREPLACE) != 0) return -1;
    // Not emptied at the open: a file truncated to nothing and written again
    // has its data written out when it is closed (the volume's guard for
    // replaced files), a millisecond per record. What is left beyond the
    // new content goes after the write.
    int fd = ::open(pattern.c_str(), O_RDWR | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
      const int err = errno;
      ::unlink(pattern.c_str());
      errno = err == EEXIST ? EIO : err;
    }
    return fd;
  });
}

// A new file of `dir` without a name, which it takes only once it is whole
// (nameUnnamedFile): a process ended while it is filled leaves nothing on
// the volume. -1 where none can be made or named later (a volume without
// such files, no /proc to name it through).
int createUnnamedFile(const std::string& dir, mode_t mode) {
  static const bool namable = ::access("/proc/self/fd", X_OK) == 0;
  if (!namable) {
    errno = EOPNOTSUPP;
    return -1;
  }
  return ::open(dir.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, mode);
}

// Gives the open unnamed file `fd` the name path when nothing stands
// there, else a name made from `pattern` ("replaced" then tells so); 0 or
// errno.
int nameUnnamedFile(int fd, const std::string& path, std::string& pattern, bool& replaced) {
  const std::string self = "/proc/self/fd/" + std::to_string(fd);
  auto link = [&](const std::string& name) {
    return ::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW);
  };
  replaced = false;
  if (link(path) == 0) return 0;
  if (errno != EEXIST) return errno;
  replaced = true;
  return withUniqueName(pattern, [&] { return link(pattern); }) < 0 ? errno : 0;
}

// Closes on every path out.
class Fd {
 public:
  explicit Fd(int fd) : fd_(fd) {}
  ~Fd() {
    if (fd_ >= 0) ::close(fd_);
  }
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  int get() const { return fd_; }
  bool ok() const { return fd_ >= 0; }
  // Closes now and answers errno of a failed close (0 when it worked).
  int close() {
    int r = ::close(fd_);
    fd_ = -1;
    return r == 0 ? 0 : errno;
  }

 private:
  int fd_;
};

bool fail(ErrorPtr* error, int err, const std::string& path, bool writing) {
  if (error) *error = File::errorForErrno(err, path, writing);
  return false;
}

struct WriteFault {
  std::string folder;
  int error = 0;
};
std::mutex& writeFaultMutex() {
  static std::mutex m;
  return m;
}
std::optional<WriteFault>& writeFault() {
  static std::optional<WriteFault> fault;
  return fault;
}

struct ReadInterruption {
  std::string path;
  std::function<void()> midRead;
};
std::mutex& readInterruptionMutex() {
  static std::mutex m;
  return m;
}
std::optional<ReadInterruption>& readInterruption() {
  static std::optional<ReadInterruption> interruption;
  return interruption;
}
std::atomic<bool> readInterruptionSet{false};

}  // namespace

// Runs a test's interruption of a read of path, once.
void fileReadTookFirstChunk(const std::string& path) {
  if (!readInterruptionSet.load(std::memory_order_relaxed)) return;
  std::function<void()> midRead;
  {
    std::lock_guard lock(readInterruptionMutex());
    auto& interruption = readInterruption();
    if (!interruption || interruption->path != path) return;
    midRead = std::move(interruption->midRead);
    interruption.reset();
    readInterruptionSet = false;
  }
  if (midRead) midRead();
}

namespace {

// The error a test's fault gives a write of path; 0 for none.
int injectedWriteError(const std::string& path) {
  std::lock_guard lock(writeFaultMutex());
  const auto& fault = writeFault();
  if (!fault || !path.starts_with(fault->folder)) return 0;
  return path.size() == fault->folder.size() || path[fault->folder.size()] == '/' ? fault->error : 0;
}

std::nullopt_t failRead(ErrorPtr* error, int err, const std::string& path) {
  fail(error, err, path, false);
  return std::nullopt;
}

// What a file that is no regular file (a pipe, a device, a socket) is
// refused with: reading it could wait for ever or never end.
constexpr int kNotRegular = -2;

// A regular file to read and its status; -1 with the error told. Opened
// without waiting: a pipe put in a file's place would block the open.
// `noLink`: a link in the file's own place is refused, not followed.
int openForReading(const std::string& path, struct stat& st, ErrorPtr* error, bool noLink = false) {
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | (noLink ? O_NOFOLLOW : 0));
  if (fd < 0) {
    failRead(error, errno, path);
    return -1;
  }
  const int err = ::fstat(fd, &st) != 0 ? errno
                  : S_ISDIR(st.st_mode) ? EISDIR
                  : !S_ISREG(st.st_mode) ? kNotRegular
                                         : 0;
  if (!err) {
    // Reads of a regular file wait as they always do.
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags >= 0) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    return fd;
  }
  ::close(fd);
  failRead(error, err, path);
  return -1;
}

int writeAll(int fd, File::Bytes bytes) {
  const std::uint8_t* p = bytes.data();
  std::size_t left = bytes.size();
  while (left > 0) {
    ssize_t n = ::write(fd, p, left);
    if (n < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    p += n;
    left -= static_cast<std::size_t>(n);
  }
  return 0;
}

File::Bytes bytesOf(std::string_view text) {
  return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

std::string fileName(const std::string& path) {
  auto slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

ErrorPtr File::errorForErrno(int err, const std::string& path, bool writing) {
  if (err == kNotRegular) {
    return Error::withDescription(
        NSCocoaErrorDomain, writing ? NSFileWriteUnknownError : NSFileReadUnknownError,
        std::string("The file \u201C") + fileName(path) + "\u201D couldn\u2019t be " + (writing ? "saved" : "opened") +
            ": it is not a regular file.",
        Dictionary{{NSFilePathErrorKey, path}, {NSUnderlyingErrorKey, Dictionary{{"domain", NSPOSIXErrorDomain}, {"code", EINVAL}}}});
  }
  long code;
  switch (err) {
    case ENOENT:
    case ENOTDIR: code = writing ? NSFileNoSuchFileError : NSFileReadNoSuchFileError; break;
    case EACCES:
    case EPERM: code = writing ? NSFileWriteNoPermissionError : NSFileReadNoPermissionError; break;
    case ENOSPC:
    case EDQUOT: code = NSFileWriteOutOfSpaceError; break;
    case EROFS: code = NSFileWriteVolumeReadOnlyError; break;
    case EEXIST: code = NSFileWriteFileExistsError; break;
    case ENAMETOOLONG: code = writing ? NSFileWriteInvalidFileNameError : NSFileReadInvalidFileNameError; break;
    case EFBIG: code = writing ? NSFileWriteUnknownError : NSFileReadTooLargeError; break;
    default: code = writing ? NSFileWriteUnknownError : NSFileReadUnknownError; break;
  }
  std::string reason = std::error_code(err, std::generic_category()).message();
  std::string text = std::string("The file \u201C") + fileName(path) + "\u201D couldn\u2019t be " +
                     (writing ? "saved" : "opened") + ": " + reason + ".";
  Dictionary underlying{{"domain", NSPOSIXErrorDomain}, {"code", err}};
  return Error::withDescription(NSCocoaErrorDomain, code, std::move(text),
                                Dictionary{{NSFilePathErrorKey, path}, {NSUnderlyingErrorKey, underlying}});
}

namespace {

// The whole file from its open descriptor, to its end rather than to the
// size it had (it may change while it is read), at most `limit` bytes
// (EFBIG past them); the file's error otherwise.
std::optional<Data> readToEnd(int fd, const struct stat& st, std::uint64_t limit, const std::string& path,
                              ErrorPtr* error) {
  if (st.st_size > 0 && static_cast<std::uint64_t>(st.st_size) > limit) return failRead(error, EFBIG, path);
  Data out;
  if (st.st_size > 0) out.reserve(static_cast<std::size_t>(st.st_size));
  std::uint8_t buf[65536];
  for (;;) {
    ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0) {
      if (errno == EINTR) continue;
      return failRead(error, errno, path);
    }
    if (n == 0) break;
    if (out.size() + static_cast<std::uint64_t>(n) > limit) return failRead(error, EFBIG, path);
    const bool first = out.empty();
    out.insert(out.end(), buf, buf + n);
    if (first) fileReadTookFirstChunk(path);
  }
  return out;
}

}  // namespace

std::optional<Data> File::read(const std::string& path, ErrorPtr* error) {
  struct stat st {};
  Fd fd(openForReading(path, st, error));
  if (!fd.ok()) return std::nullopt;
  return readToEnd(fd.get(), st, UINT64_MAX, path, error);
}

std::optional<Data> File::readOwnFile(const std::string& path, std::uint64_t limit, ErrorPtr* error) {
  struct stat st {};
  Fd fd(openForReading(path, st, error, true));
  if (!fd.ok()) return std::nullopt;
  return readToEnd(fd.get(), st, limit, path, error);
}

namespace {

std::optional<Data> readRangeOf(int fd, const struct stat& st, std::uint64_t offset, std::uint64_t length,
                                const std::string& path, ErrorPtr* error) {
  if (offset > static_cast<std::uint64_t>(INT64_MAX)) return Data{};
  Data out;
  std::uint64_t fileSize = static_cast<std::uint64_t>(st.st_size);
  if (offset < fileSize) out.reserve(static_cast<std::size_t>(std::min(length, fileSize - offset)));
  std::uint8_t buf[65536];
  std::uint64_t pos = offset;
  while (out.size() < length) {
    std::size_t want = static_cast<std::size_t>(std::min<std::uint64_t>(sizeof buf, length - out.size()));
    ssize_t n = ::pread(fd, buf, want, static_cast<off_t>(pos));
    if (n < 0) {
      if (errno == EINTR) continue;
      return failRead(error, errno, path);
    }
    if (n == 0) break;
    const bool first = out.empty();
    out.insert(out.end(), buf, buf + n);
    pos += static_cast<std::uint64_t>(n);
    if (first) fileReadTookFirstChunk(path);
  }
  return out;
}

}  // namespace

std::optional<Data> File::readOwnRange(const std::string& path, std::uint64_t offset, std::uint64_t length,
                                       ErrorPtr* error) {
  struct stat st {};
  Fd fd(openForReading(path, st, error, true));
  if (!fd.ok()) return std::nullopt;
  return readRangeOf(fd.get(), st, offset, length, path, error);
}

std::optional<std::uint64_t> File::ownFileSize(const std::string& path) {
  struct stat st {};
  if (::lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
  return static_cast<std::uint64_t>(st.st_size);
}

std::optional<std::int64_t> File::ownFileModifiedNanos(const std::string& path) {
  struct stat st {};
  if (::lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
  return static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
}

std::optional<FileVersion> File::ownFileVersion(const std::string& path) {
  struct stat st {};
  if (::lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
  return FileVersion{path, static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino),
                     static_cast<std::uint64_t>(st.st_size),
                     static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec,
                     static_cast<std::int64_t>(st.st_ctim.tv_sec) * 1000000000 + st.st_ctim.tv_nsec};
}

int File::openOwn(const std::string& path, std::uint64_t* size, ErrorPtr* error) {
  struct stat st {};
  const int fd = openForReading(path, st, error, true);
  if (fd >= 0 && size) *size = static_cast<std::uint64_t>(st.st_size);
  return fd;
}

HeldFile::HeldFile(const std::string& path, ErrorPtr* error) { fd_ = File::openOwn(path, &size_, error); }

HeldFile::~HeldFile() {
  if (fd_ >= 0) ::close(fd_);
}

bool FileChunks::appendTo(std::string& buffer) {
  if (ended_ || error_) return false;
  const std::size_t before = buffer.size();
  buffer.resize(before + kChunk);
  ssize_t n;
  do {
    n = ::read(fd_, buffer.data() + before, kChunk);
  } while (n < 0 && errno == EINTR);
  buffer.resize(before + static_cast<std::size_t>(std::max<ssize_t>(n, 0)));
  if (n < 0) {
    error_ = File::errorForErrno(errno, path_, false);
    return false;
  }
  if (n == 0) {
    ended_ = true;
    return false;
  }
  const bool first = read_ == 0;
  read_ += static_cast<std::uint64_t>(n);
  if (read_ > limit_) {
    error_ = File::errorForErrno(EFBIG, path_, false);
    return false;
  }
  if (first) fileReadTookFirstChunk(path_);
  return true;
}

std::string HeldFile::name() const { return "/proc/self/fd/" + std::to_string(fd_); }

int HeldFile::release() { return std::exchange(fd_, -1); }

bool File::ownFolder(const std::string& path, bool make) {
  namespace fs = std::filesystem;
  std::error_code ec;
  const auto type = fs::symlink_status(path, ec).type();
  if (type == fs::file_type::directory) return true;
  if (type != fs::file_type::not_found) {
    Log("file: " + path + " is no folder of the program's; it is put aside");
    if (!fs::remove(path, ec)) return false;
  }
  if (!make) return false;
  fs::create_directories(path, ec);
  return fs::symlink_status(path, ec).type() == fs::file_type::directory;
}

bool File::isMissingFileError(const ErrorPtr& error) {
  return error && error->domain() == NSCocoaErrorDomain && error->code() == NSFileReadNoSuchFileError;
}

std::optional<std::string> File::readText(const std::string& path, ErrorPtr* error) {
  auto data = read(path, error);
  if (!data) return std::nullopt;
  return std::string(data->begin(), data->end());
}

std::optional<Data> File::readRange(const std::string& path, std::uint64_t offset, std::uint64_t length,
                                    ErrorPtr* error) {
  struct stat st {};
  Fd fd(openForReading(path, st, error));
  if (!fd.ok()) return std::nullopt;
  return readRangeOf(fd.get(), st, offset, length, path, error);
}

bool File::append(const std::string& path, Bytes bytes, ErrorPtr* error) {
  Fd fd(::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0600));
  if (!fd.ok()) return fail(error, errno, path, true);
  struct stat st {};
  if (::fstat(fd.get(), &st) != 0) return fail(error, errno, path, true);
  if (!S_ISREG(st.st_mode)) return fail(error, kNotRegular, path, true);
  if (int err = writeAll(fd.get(), bytes)) return fail(error, err, path, true);
  if (int err = fd.close()) return fail(error, err, path, true);
  return true;
}

bool File::append(const std::string& path, std::string_view text, ErrorPtr* error) {
  return append(path, bytesOf(text), error);
}

namespace {

// Fills a hidden sibling of path through fill (0 or errno), then renames it
// over path; on failure nothing is left behind.
// Whether path lies in the application's home, as written (a link on the
// way is not looked through).
bool inHome(const std::string& path) {
  std::error_code ec;
  const auto home = std::filesystem::absolute(Sandbox::homePath(), ec).lexically_normal();
  const auto file = std::filesystem::absolute(path, ec).lexically_normal();
  if (ec) return false;
  auto h = home.begin();
  auto f = file.begin();
  for (; h != home.end() && f != file.end(); ++h, ++f) {
    if (h->empty()) break;  // the home's trailing separator
    if (*h != *f) return false;
  }
  return h == home.end() || h->empty();
}

template <class Fill>
bool replaceThroughSibling(const std::string& path, ErrorPtr* error, File::Access access,
                           File::Durability durability, Fill&& fill, const std::string* spare = nullptr) {
  if (access == File::Access::Kept && inHome(path)) access = File::Access::OwnerOnly;
  const bool synced = durability == File::Durability::Synced;
  std::string name = fileName(path);
  if (name.empty() || name == "." || name == "..") return fail(error, EISDIR, path, true);
  if (int err = injectedWriteError(path)) return fail(error, err, path, true);
  std::string dir = path.size() > name.size() ? path.substr(0, path.size() - name.size()) : "./";
  // A hidden sibling, so it is on the same volume and the rename is atomic.
  std::string tmp = dir + "." + name.substr(0, 200) + ".XXXXXX";
  // A file kept as it was takes its old mode; a new one the mode a file
  // created plainly gets, which the kernel gives it at creation.
  // A link in the file's place is replaced like any file, never followed:
  // the new file takes nothing of what it points at.
  struct stat st {};
  std::optional<mode_t> keptMode;
  if (access == File::Access::Kept && ::lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode))
    keptMode = st.st_mode & 07777;
  const bool plainNewFile = access == File::Access::Kept && !keptMode;
  // A spare's mode is set below: only a file the owner alone reads takes one.
  int taken = spare && access == File::Access::OwnerOnly ? takeSpareFile(tmp, *spare) : -1;
  const bool fromSpare = taken >= 0;
  // Unnamed while it is filled, so that no end of the process on the way
  // leaves a half-written file; a named sibling only where the volume makes
  // none.
  bool unnamed = false;
  if (taken < 0) {
    tmp = dir + "." + name.substr(0, 200) + ".XXXXXX";
    taken = createUnnamedFile(dir, plainNewFile ? 0666 : 0600);
    unnamed = taken >= 0;
    if (!unnamed) taken = createUniqueFile(tmp, plainNewFile ? 0666 : 0600);
  }
  Fd fd(taken);
  if (!fd.ok()) return fail(error, errno, path, true);
  // The name to take back on a failure: the sibling, or the path itself
  // once the unnamed file took it.
  const std::string* namedAs = unnamed ? nullptr : &tmp;
  auto discard = [&](int err) {
    if (namedAs) ::unlink(namedAs->c_str());
    return fail(error, err, path, true);
  };
  if (int err = fill(fd.get())) return discard(err);
  if (fromSpare) {
    const off_t end = ::lseek(fd.get(), 0, SEEK_CUR);
    if (end < 0 || ::ftruncate(fd.get(), end) != 0) return discard(errno);
  }
  if (!plainNewFile && ::fchmod(fd.get(), keptMode.value_or(0600)) != 0) return discard(errno);
  if (synced && ::fsync(fd.get()) != 0) return discard(errno);
  bool replaced = true;
  if (unnamed) {
    if (int err = nameUnnamedFile(fd.get(), path, tmp, replaced)) return discard(err);
    namedAs = replaced ? &tmp : &path;
  }
  if (int err = fd.close()) return discard(err);
  if (replaced && ::rename(tmp.c_str(), path.c_str()) != 0) return discard(errno);
  if (!synced) return true;
  // Make the rename itself durable; a failure here does not undo the write.
  Fd dirFd(::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (dirFd.ok()) ::fsync(dirFd.get());
  return true;
}

}  // namespace

bool File::writeAtomically(const std::string& path, Bytes bytes, ErrorPtr* error, Access access,
                           Durability durability) {
  return replaceThroughSibling(path, error, access, durability, [&](int fd) { return writeAll(fd, bytes); });
}

bool File::writeAtomicallyReusing(const std::string& path, std::string_view text, const std::string& spare,
                                  ErrorPtr* error, Durability durability) {
  return replaceThroughSibling(
      path, error, Access::OwnerOnly, durability, [&](int fd) { return writeAll(fd, bytesOf(text)); }, &spare);
}

namespace {

// Copies up to length bytes of in from offset to out's position; 0 or the
// errno of a failed write, `readError` set when in failed.
int copyRange(int in, std::uint64_t offset, std::uint64_t length, int out, std::uint64_t& copied, int& readError) {
  if (offset > static_cast<std::uint64_t>(INT64_MAX)) offset = static_cast<std::uint64_t>(INT64_MAX);
  // In the kernel while it can; a volume that cannot copies through memory.
  while (copied < length) {
    loff_t from = static_cast<loff_t>(offset + copied);
    const std::size_t want = static_cast<std::size_t>(std::min<std::uint64_t>(length - copied, 1u << 30));
    ssize_t n = ::copy_file_range(in, &from, out, nullptr, want, 0);
    if (n < 0 && errno == EINTR) continue;
    // The copy through memory goes on from here and tells which side failed.
    if (n < 0) break;
    if (n == 0) return 0;
    copied += static_cast<std::uint64_t>(n);
  }
  std::uint8_t buf[65536];
  while (copied < length) {
    std::size_t want = static_cast<std::size_t>(std::min<std::uint64_t>(sizeof buf, length - copied));
    ssize_t n = ::pread(in, buf, want, static_cast<off_t>(offset + copied));
    if (n < 0) {
      if (errno == EINTR) continue;
      readError = errno;
      return readError;
    }
    if (n == 0) break;
    if (int err = writeAll(out, File::Bytes(buf, static_cast<std::size_t>(n)))) return err;
    copied += static_cast<std::uint64_t>(n);
  }
  return 0;
}

}  // namespace

namespace {

std::optional<std::uint64_t> copyRangeReplacing(const std::string& source, bool own, std::uint64_t offset,
                                                std::uint64_t length, const std::string& target, ErrorPtr* error,
                                                File::Durability durability) {
  struct stat st {};
  Fd in(openForReading(source, st, error, own));
  if (!in.ok()) return std::nullopt;
  std::uint64_t copied = 0;
  int readError = 0;
  bool written = replaceThroughSibling(target, error, File::Access::Kept, durability, [&](int out) {
    return copyRange(in.get(), offset, length, out, copied, readError);
  });
  if (readError) return failRead(error, readError, source);
  if (!written) return std::nullopt;
  return copied;
}

}  // namespace

bool File::writeAtomically(const std::string& path, std::string_view head, int source, std::uint64_t length,
                           ErrorPtr* error, Access access, Durability durability) {
  int readError = 0;
  const bool written = replaceThroughSibling(path, error, access, durability, [&](int out) {
    if (int err = writeAll(out, bytesOf(head))) return err;
    std::uint64_t copied = 0;
    if (int err = copyRange(source, 0, length, out, copied, readError)) return err;
    return copied == length ? 0 : EIO;
  });
  if (readError) failRead(error, readError, path);
  return written && !readError;
}

std::optional<std::uint64_t> File::copyRangeAtomically(const std::string& source, std::uint64_t offset,
                                                       std::uint64_t length, const std::string& target,
                                                       ErrorPtr* error, Durability durability) {
  return copyRangeReplacing(source, false, offset, length, target, error, durability);
}

std::optional<std::uint64_t> File::copyOwnRangeAtomically(const std::string& source, std::uint64_t offset,
                                                          std::uint64_t length, const std::string& target,
                                                          ErrorPtr* error, Durability durability) {
  return copyRangeReplacing(source, true, offset, length, target, error, durability);
}

std::optional<std::uint64_t> File::copyOwnRangeInPlace(const std::string& source, std::uint64_t offset,
                                                    std::uint64_t length, const std::string& target,
                                                    ErrorPtr* error) {
  struct stat st {};
  Fd in(openForReading(source, st, error, true));
  if (!in.ok()) return std::nullopt;
  if (int err = injectedWriteError(target)) {
    fail(error, err, target, true);
    return std::nullopt;
  }
  // Scratch for this process alone: owner only, never through a link.
  Fd out(::open(target.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0600));
  if (!out.ok()) {
    fail(error, errno, target, true);
    return std::nullopt;
  }
  if (struct stat made {}; ::fstat(out.get(), &made) != 0 || !S_ISREG(made.st_mode)) {
    fail(error, kNotRegular, target, true);
    return std::nullopt;
  }
  std::uint64_t copied = 0;
  int readError = 0;
  int err = copyRange(in.get(), offset, length, out.get(), copied, readError);
  if (readError) return failRead(error, readError, source);
  // What the earlier content had beyond the new goes only now: cut first,
  // its pages would be given back and taken again.
  if (!err && ::ftruncate(out.get(), static_cast<off_t>(copied)) != 0) err = errno;
  if (!err) err = out.close();
  if (err) {
    fail(error, err, target, true);
    return std::nullopt;
  }
  return copied;
}

bool File::writeAtomically(const std::string& path, std::string_view text, ErrorPtr* error, Access access,
                           Durability durability) {
  return writeAtomically(path, bytesOf(text), error, access, durability);
}

std::optional<std::uint64_t> File::size(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
  return static_cast<std::uint64_t>(st.st_size);
}

void interruptFileReadForTesting(std::optional<std::string> path, std::function<void()> midRead) {
  std::lock_guard lock(readInterruptionMutex());
  if (path)
    readInterruption() = ReadInterruption{std::move(*path), std::move(midRead)};
  else
    readInterruption().reset();
  readInterruptionSet = readInterruption().has_value();
}

void File::failWritesUnderForTesting(std::optional<std::string> folder, int posixError) {
  std::lock_guard lock(writeFaultMutex());
  if (folder)
    writeFault() = WriteFault{std::move(*folder), posixError};
  else
    writeFault().reset();
}

}  // namespace ns
