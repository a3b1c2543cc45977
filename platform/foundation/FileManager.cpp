/*
 * Turns path-based file requests into POSIX and std::filesystem calls, reporting failures through
 * an optional error. Creating, moving, copying and changing items go by a false result, while
 * listings and attribute reads return nothing. Folder listings share one sorted reader, so the
 * tree walk comes out in a fixed order; that walk keeps a stack of half-read folders and enters a
 * folder on the call after the one that returned it. Moving falls back to copying and then
 * removing when source and target lie on different volumes.
 */
#include "platform/foundation/FileManager.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <sys/statvfs.h>

#include <algorithm>
#include <cmath>
#include <cerrno>
#include <filesystem>

#include "platform/foundation/File.h"

namespace ns {

namespace fs = std::filesystem;

namespace {

// Returns false whatever happens, so a bool caller can report and leave in one statement.
bool failWith(ErrorPtr* error, int err, const std::string& path, bool writing = true) {
  if (error) *error = File::errorForErrno(err, path, writing);
  return false;
}

// Uses lstat, so a link whose target is gone still counts as an item that can be moved, removed or
// in the way.
bool exists(const std::string& path) {
  struct stat st {};
  return ::lstat(path.c_str(), &st) == 0;
}

// Writes err only when it returns nothing. A listing that breaks off midway is dropped whole, not
// returned in part.
std::optional<std::vector<std::string>> sortedNames(const std::string& path, int* err) {
  std::error_code ec;
  std::vector<std::string> names;
  fs::directory_iterator it(path, ec), end;
  for (; !ec && it != end; it.increment(ec)) names.push_back(it->path().filename().string());
  if (ec) {
    *err = ec.value();
    return std::nullopt;
  }
  std::sort(names.begin(), names.end());
  return names;
}

// True when b is a or lies below it.
bool isSameOrInside(const std::string& a, const std::string& b) {
  std::error_code ec;
  std::string ca = fs::weakly_canonical(a, ec).string();
  std::string cb = fs::weakly_canonical(b, ec).string();
  // A path that could not be resolved comes back empty and counts as not inside.
  if (ca.empty() || cb.empty()) return false;
  // The separator check keeps siblings apart: with a = /x/ab and b = /x/abc the prefix matches,
  // but the next character is c, not a slash, so the answer is false.
  return cb == ca || (cb.size() > ca.size() && cb.compare(0, ca.size(), ca) == 0 && cb[ca.size()] == '/');
}

const char* typeOf(mode_t mode) {
  if (S_ISREG(mode)) return NSFileTypeRegular;
  if (S_ISDIR(mode)) return NSFileTypeDirectory;
  if (S_ISLNK(mode)) return NSFileTypeSymbolicLink;
  if (S_ISSOCK(mode)) return NSFileTypeSocket;
  if (S_ISCHR(mode)) return NSFileTypeCharacterSpecial;
  if (S_ISBLK(mode)) return NSFileTypeBlockSpecial;
  // A pipe has no case above and ends up here.
  return NSFileTypeUnknown;
}

}  // namespace

DirectoryEnumerator::DirectoryEnumerator(std::string root) : root_(std::move(root)) { push(""); }

void DirectoryEnumerator::push(const std::string& relative) {
  int err = 0;
  auto names = sortedNames(relative.empty() ? root_ : root_ + "/" + relative, &err);
  // An unreadable folder below the root is passed over, as a listing would.
  stack_.push_back(Level{relative, names.value_or(std::vector<std::string>{}), 0});
}

// Depth first, parents before their contents: a root holding folder a (with x inside) and file b
// gives a, a/x, b. Paths are relative to the root.
std::optional<std::string> DirectoryEnumerator::nextObject() {
  // The folder returned last is opened only now, which leaves the caller a chance to call
  // skipDescendants in between. Pushing before the loop also means that the reference to the top
  // level below is not invalidated by a growing stack.
  if (pendingDirectory_) {
    std::string dir = std::move(*pendingDirectory_);
    pendingDirectory_.reset();
    push(dir);
  }
  while (!stack_.empty()) {
    Level& level = stack_.back();
    if (level.next >= level.names.size()) {
      // This folder is used up; its parent resumes at the name after it.
      stack_.pop_back();
      continue;
    }
    const std::string& name = level.names[level.next++];
    std::string relative = level.relative.empty() ? name : level.relative + "/" + name;
    struct stat st {};
    // lstat does not follow links, so a link to a folder is returned but not entered, and a link
    // back up the tree cannot make the walk endless.
    if (::lstat((root_ + "/" + relative).c_str(), &st) == 0 && S_ISDIR(st.st_mode)) pendingDirectory_ = relative;
    return relative;
  }
  return std::nullopt;
}

// Has an effect only straight after a folder was returned; after a file nothing is pending.
void DirectoryEnumerator::skipDescendants() { pendingDirectory_.reset(); }

std::vector<std::string> DirectoryEnumerator::allObjects() {
  std::vector<std::string> out;
  while (auto next = nextObject()) out.push_back(std::move(*next));
  return out;
}

std::shared_ptr<FileManager> FileManager::defaultManager() {
  static const auto manager = std::make_shared<FileManager>();
  return manager;
}

bool FileManager::fileExistsAtPath(const std::string& path) const {
  return fileExistsAtPath_isDirectory(path, nullptr);
}

// Follows links, unlike exists above: a link whose target is gone is reported as absent.
// isDirectory is written in either case, false when nothing is found.
bool FileManager::fileExistsAtPath_isDirectory(const std::string& path, bool* isDirectory) const {
  struct stat st {};
  bool found = !path.empty() && ::stat(path.c_str(), &st) == 0;
  if (isDirectory) *isDirectory = found && S_ISDIR(st.st_mode);
  return found;
}

bool FileManager::createDirectoryAtPath_withIntermediateDirectories_attributes_error(
    const std::string& path, bool intermediates, const Dictionary& attributes, ErrorPtr* error) const {
  if (path.empty()) return failWith(error, ENOENT, path);
  if (intermediates) {
    std::error_code ec;
    fs::create_directories(path, ec);
    if (ec) return failWith(error, ec.value(), path);
    // Catches a path already taken by something other than a folder, should create_directories not
    // report it. A folder that already exists is a success here, whereas the mkdir branch fails
    // with EEXIST.
    if (!fs::is_directory(path, ec)) return failWith(error, EEXIST, path);
  } else if (::mkdir(path.c_str(), 0755) != 0) {
    return failWith(error, errno, path);
  }
  // The attributes go to the last folder of the path, not to parents made on the way.
  return attributes.empty() || setAttributes_ofItemAtPath_error(attributes, path, error);
}

bool FileManager::removeItemAtPath_error(const std::string& path, ErrorPtr* error) const {
  // remove_all treats a missing path as success, so absence has to be checked first.
  if (path.empty() || !exists(path)) return failWith(error, ENOENT, path);
  std::error_code ec;
  fs::remove_all(path, ec);
  if (ec) return failWith(error, ec.value(), path);
  return true;
}

bool FileManager::moveItemAtPath_toPath_error(const std::string& from, const std::string& to,
                                              ErrorPtr* error) const {
  if (from.empty() || !exists(from)) return failWith(error, ENOENT, from);
  if (to.empty()) return failWith(error, ENOENT, to);
  // The kernel refuses an existing target within the rename itself, leaving no gap between check
  // and move.
  if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return true;
  // Saved at once, because the lstat inside exists may overwrite errno.
  int err = errno;
  if (err == EINVAL && !exists(to)) {
    // A volume without no-replace renames.
    if (::rename(from.c_str(), to.c_str()) == 0) return true;
    err = errno;
  }
  // EEXIST is about the target, so the error names that path. EXDEV means two volumes, where a
  // rename is impossible and the copy below takes over.
  if (err != EXDEV) return failWith(error, err, err == EEXIST ? to : from);
  // The source is removed only after a complete copy, so a failed copy leaves it in place.
  if (!copyItemAtPath_toPath_error(from, to, error)) return false;
  return removeItemAtPath_error(from, error);
}

bool FileManager::copyItemAtPath_toPath_error(const std::string& from, const std::string& to,
                                              ErrorPtr* error) const {
  struct stat st {};
  if (from.empty() || ::lstat(from.c_str(), &st) != 0) return failWith(error, ENOENT, from, false);
  if (to.empty()) return failWith(error, ENOENT, to);
  if (exists(to)) return failWith(error, EEXIST, to);
  // Copying /a to /a/b would have the recursion meet its own output.
  if (S_ISDIR(st.st_mode) && isSameOrInside(from, to)) return failWith(error, EINVAL, to);
  std::error_code ec;
  // copy_symlinks recreates links as links instead of copying what they point to.
  fs::copy(from, to, fs::copy_options::recursive | fs::copy_options::copy_symlinks, ec);
  if (ec) {
    // A separate code keeps the cleanup from overwriting the cause of the failed copy. The target
    // was absent when checked above, so what is removed is the partial copy.
    std::error_code ignored;
    fs::remove_all(to, ignored);
    return failWith(error, ec.value(), to);
  }
  return true;
}

std::optional<std::vector<std::string>> FileManager::contentsOfDirectoryAtPath_error(const std::string& path,
                                                                                     ErrorPtr* error) const {
  int err = 0;
  auto names = sortedNames(path, &err);
  if (!names) failWith(error, err, path, false);
  return names;
}

std::optional<std::vector<std::string>> FileManager::subpathsOfDirectoryAtPath_error(const std::string& path,
                                                                                     ErrorPtr* error) const {
  int err = 0;
  // Probes the root first, since the enumerator passes over an unreadable folder and would give an
  // empty list instead of an error.
  if (!sortedNames(path, &err)) {
    failWith(error, err, path, false);
    return std::nullopt;
  }
  return DirectoryEnumerator(path).allObjects();
}

std::vector<std::string> FileManager::subpathsAtPath(const std::string& path) const {
  return subpathsOfDirectoryAtPath_error(path).value_or(std::vector<std::string>{});
}

std::unique_ptr<DirectoryEnumerator> FileManager::enumeratorAtPath(const std::string& path) const {
  int err = 0;
  if (!sortedNames(path, &err)) return nullptr;
  return std::make_unique<DirectoryEnumerator>(path);
}

std::optional<Dictionary> FileManager::attributesOfItemAtPath_error(const std::string& path,
                                                                    ErrorPtr* error) const {
  struct stat st {};
  // Describes a link itself, not its target.
  if (path.empty() || ::lstat(path.c_str(), &st) != 0) {
    failWith(error, path.empty() ? ENOENT : errno, path, false);
    return std::nullopt;
  }
  Dictionary out;
  out.set(NSFileSize, static_cast<long long>(st.st_size));
  out.set(NSFileModificationDate,
          Date::dateWithTimeIntervalSince1970(static_cast<double>(st.st_mtim.tv_sec) +
                                              static_cast<double>(st.st_mtim.tv_nsec) / 1e9));
  out.set(NSFileType, typeOf(st.st_mode));
  // Drops the file type bits and keeps the permissions with setuid, setgid and sticky.
  out.set(NSFilePosixPermissions, static_cast<long long>(st.st_mode & 07777));
  return out;
}

// Handles permissions and modification date; other keys are ignored. The two are applied in turn,
// not as one step: a date of the wrong type is refused after the mode has already changed.
bool FileManager::setAttributes_ofItemAtPath_error(const Dictionary& attributes, const std::string& path,
                                                   ErrorPtr* error) const {
  if (path.empty() || !exists(path)) return failWith(error, ENOENT, path);
  if (const Value* perms = attributes.find(NSFilePosixPermissions)) {
    if (!perms->isInteger()) return failWith(error, EINVAL, path);
    if (::chmod(path.c_str(), static_cast<mode_t>(perms->integerValue() & 07777)) != 0)
      return failWith(error, errno, path);
  }
  if (const Value* date = attributes.find(NSFileModificationDate)) {
    if (!date->isDate()) return failWith(error, EINVAL, path);
    double t = date->date().timeIntervalSince1970();
    // Rounding down keeps the nanoseconds from going negative before 1970: -1.25 becomes -2
    // seconds plus 750000000 ns.
    double whole = std::floor(t);
    struct timespec times[2];
    times[0].tv_sec = 0;
    // Leaves the access time as it is.
    times[0].tv_nsec = UTIME_OMIT;
    times[1].tv_sec = static_cast<time_t>(whole);
    // Rounds to the nearest nanosecond. A fraction of 0.9999999999 would round up to 1000000000,
    // which utimensat rejects, hence the cap.
    times[1].tv_nsec = std::min(999999999L, static_cast<long>((t - whole) * 1e9 + 0.5));
    if (::utimensat(AT_FDCWD, path.c_str(), times, 0) != 0) return failWith(error, errno, path);
  }
  return true;
}

std::optional<Dictionary> FileManager::attributesOfFileSystemForPath_error(const std::string& path,
                                                                           ErrorPtr* error) const {
  struct statvfs vfs {};
  if (path.empty() || ::statvfs(path.c_str(), &vfs) != 0) {
    failWith(error, path.empty() ? ENOENT : errno, path, false);
    return std::nullopt;
  }
  Dictionary out;
  // Block counts are in units of f_frsize: 1000 blocks of 4096 give 4096000 bytes. The cast widens
  // before the product is taken.
  out.set(NSFileSystemSize, static_cast<unsigned long long>(vfs.f_blocks) * vfs.f_frsize);
  // f_bavail leaves out blocks reserved for privileged processes, so this is what an ordinary
  // process can use.
  out.set(NSFileSystemFreeSize, static_cast<unsigned long long>(vfs.f_bavail) * vfs.f_frsize);
  return out;
}

std::optional<Data> FileManager::contentsAtPath(const std::string& path) const { return File::read(path); }

bool FileManager::createFileAtPath_contents_attributes(const std::string& path, const Data& contents,
                                                       const Dictionary& attributes) const {
  if (!File::writeAtomically(path, contents)) return false;
  // Set after the contents are in place, so a failure here returns false with the new file already
  // written.
  return attributes.empty() || setAttributes_ofItemAtPath_error(attributes, path);
}

}  // namespace ns
