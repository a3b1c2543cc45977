#include "tests/support/StoredContent.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <openssl/evp.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <vector>

#include "platform/security/Digest.h"
#include "tests/support/FolderRemoval.h"
#include "tests/support/TempDir.h"

namespace corvane::test {

namespace {

std::mutex& contentsMutex() {
  static std::mutex m;
  return m;
}

std::string& contentsBase() {
  static std::string base;
  return base;
}

using ContentFolders = std::vector<std::pair<std::string, std::unique_ptr<TempDir>>>;

ContentFolders& contentFolders() {
  static auto* folders = new ContentFolders();
  return *folders;
}

void stopRemovalsForExit();

// At a normal exit the folders go with whatever is left in them; a forked
// child (a death test's) leaves its parent's alone. The folders themselves
// are never freed: a server's worker may still look one up as the process
// ends. The remover stops first, and takes nothing more while they go.
void removeContentFoldersAtExit() {
  static const pid_t owner = ::getpid();
  std::atexit([] {
    if (::getpid() != owner) return;
    stopRemovalsForExit();
    std::lock_guard lock(contentsMutex());
    for (auto& [base, folder] : contentFolders()) removeWhole(folder->path());
  });
}

// A new file in the process's folder of contents under the base chosen last,
// made at first use of that base. A test process that ends without exit
// handlers has the folder inside its own folder (TempDir's default), which
// its main removes. The folders made under earlier bases are kept for the
// contents still in them.
std::string storedNewFilePath() {
  static std::atomic<std::uint64_t> counter{0};
  std::lock_guard lock(contentsMutex());
  ContentFolders& folders = contentFolders();
  const std::string& base = contentsBase();
  if (folders.empty()) removeContentFoldersAtExit();
  if (folders.empty() || folders.back().first != base)
    folders.emplace_back(base, base.empty() ? std::make_unique<TempDir>() : std::make_unique<TempDir>(base));
  return folders.back().second->file("c" + std::to_string(++counter));
}

// A file system takes its time over a large file's blocks (about a
// millisecond for each 4 MiB here): a worker that removed the parts of an
// upload itself would keep its connection's next request waiting as long,
// which no storage does, and the client's wait would carry the server's
// housekeeping.
class Removals {
 public:
  static Removals& instance() {
    static auto* removals = new Removals();
    return *removals;
  }

  void add(std::string path) {
    // A forked child (a death test's) has no remover thread, and must not
    // wait on a lock its parent's thread may have held at the fork.
    if (const pid_t owner = owner_.load(); owner != 0 && owner != ::getpid()) {
      ::unlink(path.c_str());
      return;
    }
    std::lock_guard lock(m_);
    if (owner_.load() == 0) {
      owner_ = ::getpid();
      std::thread([this] { run(); }).detach();
    }
    paths_.push_back(std::move(path));
    cv_.notify_all();
  }

  void waitUntilDone() {
    if (const pid_t owner = owner_.load(); owner == 0 || owner != ::getpid()) return;
    std::unique_lock lock(m_);
    cv_.wait(lock, [this] { return held_ || (paths_.empty() && removing_ == 0); });
  }

  void hold(bool held) {
    std::lock_guard lock(m_);
    held_ = held;
    cv_.notify_all();
  }

  // Takes no more, once the removal under way is done; what is left stays
  // for the folders' own removal.
  void stop() {
    if (const pid_t owner = owner_.load(); owner == 0 || owner != ::getpid()) return;
    std::unique_lock lock(m_);
    held_ = true;
    cv_.notify_all();
    cv_.wait(lock, [this] { return removing_ == 0; });
  }

 private:
  void run() {
    std::unique_lock lock(m_);
    for (;;) {
      cv_.wait(lock, [this] { return !paths_.empty() && !held_; });
      const std::string path = std::move(paths_.front());
      paths_.pop_front();
      ++removing_;
      lock.unlock();
      ::unlink(path.c_str());
      lock.lock();
      --removing_;
      cv_.notify_all();
    }
  }

  std::mutex m_;
  std::condition_variable cv_;
  std::deque<std::string> paths_;
  std::size_t removing_ = 0;
  bool held_ = false;
  std::atomic<pid_t> owner_{0};
};

void removeOwnedFile(std::string path) { Removals::instance().add(std::move(path)); }

void stopRemovalsForExit() { Removals::instance().stop(); }

constexpr std::uint64_t kStoredFnvStart = 1469598103934665603ull;

std::uint64_t storedFnv(std::uint64_t h, const char* data, std::size_t n) {
  for (std::size_t i = 0; i < n; ++i) {
    h ^= static_cast<unsigned char>(data[i]);
    h *= 1099511628211ull;
  }
  return h;
}

bool storedWriteAll(int fd, const char* data, std::size_t n) {
  while (n > 0) {
    const ssize_t w = ::write(fd, data, n);
    if (w < 0) return false;
    data += w;
    n -= static_cast<std::size_t>(w);
  }
  return true;
}

// Reads up to n bytes at offset; the count read, or -1.
ssize_t storedReadAt(int fd, char* data, std::size_t n, std::uint64_t offset) {
  std::size_t got = 0;
  while (got < n) {
    const ssize_t r = ::pread(fd, data + got, n - got, static_cast<off_t>(offset + got));
    if (r < 0) return -1;
    if (r == 0) break;
    got += static_cast<std::size_t>(r);
  }
  return static_cast<ssize_t>(got);
}

}  // namespace

struct StoredContent::Writer::Hash {
  EVP_MD_CTX* ctx = EVP_MD_CTX_new();
  ~Hash() { EVP_MD_CTX_free(ctx); }
};

StoredContent::Writer::Writer() : hash_(std::make_unique<Hash>()), path_(storedNewFilePath()), tag_(0) {
  fd_ = ::open(path_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  failed_ = fd_ < 0 || EVP_DigestInit_ex(hash_->ctx, EVP_sha256(), nullptr) != 1;
}

StoredContent::Writer::~Writer() {
  if (fd_ >= 0) {
    ::close(fd_);
    removeOwnedFile(path_);
  }
}

bool StoredContent::Writer::append(const char* data, std::size_t n) {
  if (failed_) return false;
  failed_ = !storedWriteAll(fd_, data, n) || EVP_DigestUpdate(hash_->ctx, data, n) != 1;
  size_ += n;
  return !failed_;
}

std::shared_ptr<const StoredContent> StoredContent::Writer::finish() {
  if (fd_ < 0) return nullptr;
  unsigned char md[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  if (EVP_DigestFinal_ex(hash_->ctx, md, &length) != 1) failed_ = true;
  failed_ = ::close(fd_) != 0 || failed_;
  fd_ = -1;
  if (failed_) {
    removeOwnedFile(path_);
    return nullptr;
  }
  sha256_ = sec::hexString(sec::ByteView(md, length));
  // The digest already covers every byte, a block at a time: its first
  // eight bytes are the tag, so no second pass goes over the bytes.
  tag_ = 0;
  for (unsigned int i = 0; i < 8 && i < length; ++i) tag_ = tag_ << 8 | md[i];
  return std::shared_ptr<const StoredContent>(new StoredContent(path_, size_, tag_, true));
}

void StoredContent::keepContentsUnder(const std::string& base) {
  std::lock_guard lock(contentsMutex());
  contentsBase() = base;
}

StoredContent::StoredContent(std::string path, std::uint64_t size, std::uint64_t tag, bool owned)
    : path_(std::move(path)), size_(size), tag_(tag), owned_(owned) {}

StoredContent::~StoredContent() {
  if (owned_) removeOwnedFile(path_);
}

void StoredContent::waitForRemovals() { Removals::instance().waitUntilDone(); }

void StoredContent::holdRemovalsForTesting(bool held) { Removals::instance().hold(held); }

std::shared_ptr<const StoredContent> StoredContent::ofBytes(std::string_view bytes) {
  Writer w;
  w.append(bytes.data(), bytes.size());
  auto content = w.finish();
  if (!content) throw std::runtime_error("cannot store a content");
  return content;
}

std::shared_ptr<const StoredContent> StoredContent::joined(const std::vector<std::shared_ptr<const StoredContent>>& pieces) {
  const std::string path = storedNewFilePath();
  const int out = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (out < 0) return nullptr;
  bool ok = true;
  std::uint64_t size = 0, tag = kStoredFnvStart;
  for (const auto& piece : pieces) {
    const int in = ::open(piece->path().c_str(), O_RDONLY | O_CLOEXEC);
    ok = in >= 0;
    for (std::uint64_t left = piece->size(); ok && left > 0;) {
      const ssize_t n = ::copy_file_range(in, nullptr, out, nullptr, static_cast<std::size_t>(left), 0);
      ok = n > 0;
      if (ok) left -= static_cast<std::uint64_t>(n);
    }
    if (in >= 0) ::close(in);
    if (!ok) break;
    // Different bytes give different piece tags, so the joined tag differs too.
    const std::uint64_t parts[2] = {piece->tag(), piece->size()};
    tag = storedFnv(tag, reinterpret_cast<const char*>(parts), sizeof parts);
    size += piece->size();
  }
  ok = ::close(out) == 0 && ok;
  if (!ok) {
    removeOwnedFile(path);
    return nullptr;
  }
  return std::shared_ptr<const StoredContent>(new StoredContent(path, size, tag, true));
}

std::shared_ptr<const StoredContent> StoredContent::generated(std::uint64_t size,
                                                              const std::function<void(char*, std::size_t)>& fill) {
  Writer w;
  std::vector<char> chunk(kChunkBytes);
  for (std::uint64_t left = size; left > 0;) {
    const std::size_t n = static_cast<std::size_t>(std::min<std::uint64_t>(left, chunk.size()));
    fill(chunk.data(), n);
    if (!w.append(chunk.data(), n)) break;
    left -= n;
  }
  auto content = w.finish();
  if (!content) throw std::runtime_error("cannot store a content");
  return content;
}

std::shared_ptr<const StoredContent> StoredContent::hostedFrom(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || ::access(path.c_str(), R_OK) != 0)
    throw std::runtime_error("cannot read " + path);
  std::uint64_t tag = kStoredFnvStart;
  const std::uint64_t facts[] = {static_cast<std::uint64_t>(st.st_size), static_cast<std::uint64_t>(st.st_mtim.tv_sec),
                                 static_cast<std::uint64_t>(st.st_mtim.tv_nsec), static_cast<std::uint64_t>(st.st_ino)};
  tag = storedFnv(tag, reinterpret_cast<const char*>(facts), sizeof facts);
  return std::shared_ptr<const StoredContent>(
      new StoredContent(path, static_cast<std::uint64_t>(st.st_size), tag, false));
}

bool StoredContent::readInto(std::uint64_t offset, std::size_t length, std::string& out) const {
  out.clear();
  if (offset >= size_) return offset == size_ || length == 0;
  length = static_cast<std::size_t>(std::min<std::uint64_t>(length, size_ - offset));
  const int fd = ::open(path_.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  out.resize(length);
  const ssize_t got = storedReadAt(fd, out.data(), length, offset);
  ::close(fd);
  if (got < 0) {
    out.clear();
    return false;
  }
  out.resize(static_cast<std::size_t>(got));
  return static_cast<std::size_t>(got) == length;
}

std::string StoredContent::readAll() const {
  std::string out;
  if (!readInto(0, static_cast<std::size_t>(size_), out)) throw std::runtime_error("cannot read " + path_);
  return out;
}

bool StoredContent::sameBytesAs(const std::string& otherPath) const {
  struct stat st {};
  if (::stat(otherPath.c_str(), &st) != 0 || static_cast<std::uint64_t>(st.st_size) != size_) return false;
  const int mine = ::open(path_.c_str(), O_RDONLY | O_CLOEXEC);
  const int theirs = ::open(otherPath.c_str(), O_RDONLY | O_CLOEXEC);
  bool same = mine >= 0 && theirs >= 0;
  std::vector<char> a(kChunkBytes), b(kChunkBytes);
  for (std::uint64_t at = 0; same && at < size_; at += a.size()) {
    const std::size_t n = static_cast<std::size_t>(std::min<std::uint64_t>(a.size(), size_ - at));
    same = storedReadAt(mine, a.data(), n, at) == static_cast<ssize_t>(n) &&
           storedReadAt(theirs, b.data(), n, at) == static_cast<ssize_t>(n) && std::equal(a.begin(), a.begin() + n, b.begin());
  }
  if (mine >= 0) ::close(mine);
  if (theirs >= 0) ::close(theirs);
  return same;
}

}  // namespace corvane::test

// The test main's end, before it removes its folder.
extern "C" void corvaneTestSupportStopRemovals() { corvane::test::stopRemovalsForExit(); }
