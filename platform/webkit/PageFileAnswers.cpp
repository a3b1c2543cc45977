// The answers a page's requests of files get: read inside the folder the
// page may read, whole or by byte range. Each file is opened once, and what
// is checked (where it lies, its kind, its size) is what is read: a name
// replaced by a link after the check leads nowhere, and a file that grows
// is read no further than a page is handed.
#include "platform/webkit/PageDriverParts.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <filesystem>
#include <map>
#include <mutex>

#include "platform/foundation/Bundle.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/URL.h"

namespace wk::detail {

namespace {

using json = nlohmann::json;

// A file larger than this a page asks for is read and handed over off the
// main thread, which meanwhile answers the page's other requests.
constexpr std::uint64_t kReadElsewhereBytes = 256u << 10;
// A script of the application's own package larger than this (a viewer's)
// is read by the browser itself once checked here: in base64 over the pipe
// it cost every open that loads it more than the reading (the browser's
// main thread decodes it, and the page's other answers wait behind it).
constexpr std::uint64_t kBrowserReadsBytes = 128u << 10;

// Whether the resolved path is the folder or lies inside it (both resolved:
// no name is looked up again).
bool within(const std::string& resolved, const std::string& root) {
  if (root.empty()) return false;
  return resolved == root || resolved.starts_with(root.back() == '/' ? root : root + "/");
}

// A file opened once: its kind, size and place are those of what was
// opened, and every read goes through the same descriptor.
class OpenedFile {
 public:
  // None when the name opens nothing (missing, or no file of ours to read).
  static std::shared_ptr<OpenedFile> open(const std::string& path) {
    // Not blocking: a pipe put in the file's place is no file to wait on.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) return nullptr;
    auto file = std::shared_ptr<OpenedFile>(new OpenedFile(fd));
    struct stat info {};
    if (fstat(fd, &info) != 0) return nullptr;
    file->regular_ = S_ISREG(info.st_mode);
    file->size_ = static_cast<std::uint64_t>(info.st_size);
    file->identity_ = {static_cast<std::uint64_t>(info.st_dev), static_cast<std::uint64_t>(info.st_ino),
                       file->size_,
                       static_cast<std::uint64_t>(info.st_mtim.tv_sec) * 1000000000u + static_cast<std::uint64_t>(info.st_mtim.tv_nsec),
                       static_cast<std::uint64_t>(info.st_ctim.tv_sec) * 1000000000u + static_cast<std::uint64_t>(info.st_ctim.tv_nsec)};
    std::error_code ec;
    file->resolved_ = std::filesystem::read_symlink("/proc/self/fd/" + std::to_string(fd), ec).string();
    if (ec) return nullptr;
    return file;
  }
  ~OpenedFile() { ::close(fd_); }
  OpenedFile(const OpenedFile&) = delete;
  OpenedFile& operator=(const OpenedFile&) = delete;

  bool regular() const { return regular_; }
  std::uint64_t size() const { return size_; }
  const std::string& resolved() const { return resolved_; }
  // What tells this file's bytes from any other's: its device, node, size
  // and times of change (which no writer can set back).
  using Identity = std::array<std::uint64_t, 5>;
  const Identity& identity() const { return identity_; }

  // Up to `length` bytes from `offset` (fewer at the end); none when the
  // file cannot be read.
  std::optional<ns::Data> read(std::uint64_t offset, std::uint64_t length) const {
    ns::Data bytes;
    const std::uint64_t expected = offset < size_ ? std::min(length, size_ - offset) : 0;
    bytes.reserve(static_cast<std::size_t>(std::min<std::uint64_t>(expected, kLargestAnswer) + 1));
    std::uint8_t chunk[65536];
    while (bytes.size() < length) {
      const std::size_t want = static_cast<std::size_t>(std::min<std::uint64_t>(sizeof chunk, length - bytes.size()));
      const ssize_t n = pread(fd_, chunk, want, static_cast<off_t>(offset + bytes.size()));
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) return std::nullopt;
      if (n == 0) break;
      bytes.insert(bytes.end(), chunk, chunk + n);
    }
    return bytes;
  }
  // The whole file written to `out` a piece at a time, by the kernel where
  // it can: nothing of it is held here. False when it cannot be read or
  // written, or is more than a page is handed (it may have grown since it
  // was opened).
  bool copyWholeTo(int out) const {
    loff_t from = 0;
    for (;;) {
      const ssize_t n = ::copy_file_range(fd_, &from, out, nullptr, 1u << 20, 0);
      if (n < 0 && errno == EINTR) continue;
      // A volume that cannot: through a small buffer from here.
      if (n < 0) break;
      if (static_cast<std::uint64_t>(from) > kLargestAnswer) return false;
      if (n == 0) return true;
    }
    std::uint8_t chunk[65536];
    for (;;) {
      const ssize_t n = pread(fd_, chunk, sizeof chunk, from);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) return false;
      if (n == 0) return true;
      from += n;
      if (static_cast<std::uint64_t>(from) > kLargestAnswer) return false;
      for (ssize_t done = 0; done < n;) {
        const ssize_t w = ::write(out, chunk + done, static_cast<std::size_t>(n - done));
        if (w < 0 && errno == EINTR) continue;
        if (w <= 0) return false;
        done += w;
      }
    }
  }
  // The whole file, or none when it is more than a page is handed (it may
  // have grown since it was opened).
  std::optional<ns::Data> readWhole(bool* tooLarge) const {
    auto bytes = read(0, kLargestAnswer + 1);
    *tooLarge = bytes && bytes->size() > kLargestAnswer;
    if (*tooLarge) return std::nullopt;
    return bytes;
  }

 private:
  explicit OpenedFile(int fd) : fd_(fd) {}
  int fd_;
  bool regular_ = false;
  std::uint64_t size_ = 0;
  std::string resolved_;
  Identity identity_{};
};

// Inside the installed package.
bool ofThePackage(const OpenedFile& file) {
  std::error_code ec;
  const auto root = std::filesystem::weakly_canonical(ns::Bundle::mainBundle()->resourcePath(), ec);
  return !ec && file.regular() && within(file.resolved(), root.string());
}

// The browser reads only a copy of ours, in its own folder, which nobody
// else writes: the package's file could be replaced or grow between the
// check and the browser's read. A file unchanged since its copy was made
// (the same node, size and times) is read from that copy again, so the
// browser finds the script it compiled before.
class BrowserCopies {
 public:
  static BrowserCopies& shared() {
    static BrowserCopies* copies = new BrowserCopies();  // used by reads to the process's end
    return *copies;
  }
  // The copy's address, or "" when none could be made.
  std::string copyOf(const OpenedFile& file, const std::string& name) {
    const std::uint64_t generation = Browser::shared().generation();
    const std::string folder = Browser::shared().profileFolder() + "/files";
    std::lock_guard lock(m_);
    if (generation != generation_) {
      copies_.clear();
      generation_ = generation;
    }
    if (auto it = copies_.find(file.identity()); it != copies_.end()) return it->second;
    if (mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) return {};
    // The name's kind of file is the copy's (the browser reads its type from it).
    std::string extension;
    if (const auto dot = name.rfind('.'); dot != std::string::npos && name.find('/', dot) == std::string::npos)
      extension = lower(name.substr(dot));
    if (extension.size() > 8 || extension.find_first_not_of(".abcdefghijklmnopqrstuvwxyz0123456789") != std::string::npos)
      extension.clear();
    const std::string path = folder + "/" + std::to_string(++made_) + extension;
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) return {};
    // Never through the program's memory: the viewer's scripts are large.
    const bool written = file.copyWholeTo(fd);
    ::close(fd);
    if (!written) {
      unlink(path.c_str());
      return {};
    }
    const std::string url = ns::URL::fileURLWithPath(path).absoluteString();
    copies_[file.identity()] = url;
    return url;
  }

 private:
  std::mutex m_;
  std::uint64_t generation_ = 0;
  std::uint64_t made_ = 0;
  std::map<OpenedFile::Identity, std::string> copies_;
};

std::string mimeTypeOfFile(const std::string& path) {
  static const std::map<std::string, std::string> types = {
      {"html", "text/html"},     {"htm", "text/html"},        {"js", "text/javascript"},
      {"css", "text/css"},       {"json", "application/json"}, {"png", "image/png"},
      {"jpg", "image/jpeg"},     {"jpeg", "image/jpeg"},      {"gif", "image/gif"},
      {"svg", "image/svg+xml"},  {"webp", "image/webp"},      {"txt", "text/plain"},
      {"woff", "font/woff"},     {"woff2", "font/woff2"},     {"ttf", "font/ttf"},
      {"mp4", "video/mp4"},      {"mp3", "audio/mpeg"},       {"m3u8", "application/vnd.apple.mpegurl"}};
  const auto dot = path.rfind('.');
  if (dot == std::string::npos) return "application/octet-stream";
  auto it = types.find(lower(path.substr(dot + 1)));
  return it == types.end() ? "application/octet-stream" : it->second;
}

void refuseTooLarge(PageDriver& driver, const std::string& requestId, const std::string& url, bool main,
                    std::uint64_t size) {
  ns::Log("web page: a file of " + std::to_string(size >> 20) + " MiB is more than a page is handed; refused");
  driver.refuse(requestId, "Failed");
  if (main)
    driver.failNavigation(driver.nav->navigation, urlError(ns::NSURLErrorDataLengthExceedsMaximum, url,
                                                           "The resource exceeds the maximum size a page is handed"));
}

}  // namespace

std::shared_ptr<ns::DispatchQueue> packageScriptAnswers() {
  static auto* queue = new std::shared_ptr<ns::DispatchQueue>(ns::DispatchQueue::serial("web page package scripts"));
  return *queue;
}

void PageDriver::answerFile(const std::string& requestId, const std::string& url, const std::string& frameId,
                            bool document, const json& headers, bool script) {
  auto parsed = ns::URL::URLWithString(url);
  auto path = parsed ? parsed->fileSystemRepresentation() : std::nullopt;
  // A file page reads inside the folder it came from, and goes nowhere
  // outside it; a view's load of a file it was given reads that file.
  const bool main = document && frameId == targetId && nav && nav->requestId == requestId;
  const bool own = main && !nav->byPage;
  std::optional<std::string> root;  // where the file must lie ("": the view's own file)
  if (path && own) {
    root = "";
  } else if (path && fromPackagePage(main ? targetId : frameId) && lies(*path, readRoot)) {
    root = readRoot;
  } else if (path && !document) {
    // The browser may ask for the new document's first files before it
    // tells of the document's commit: they read inside the folder it will
    // have.
    if (const std::string folder = uncommittedReadRoot(frameId); !folder.empty() && lies(*path, folder)) root = folder;
  }
  bool allowed = root.has_value();
  std::shared_ptr<OpenedFile> file = allowed ? OpenedFile::open(*path) : nullptr;
  // What was opened is judged, not the name: a link swapped in leads out.
  if (file && !root->empty() && !within(file->resolved(), *root)) {
    allowed = false;
    file.reset();
  }
  if (file && !file->regular()) file.reset();
  if (path && !allowed) ns::Log("web page: a file outside the page's folder is refused");

  std::optional<ByteRange> range;
  for (const auto& [name, value] : headers.items())
    if (ns::equalsIgnoringCase(name, "Range") && value.is_string()) range = byteRangeOf(value.get<std::string>());
  const std::uint64_t size = file ? file->size() : 0;
  if (file && (range || size > kLargestAnswer)) {
    if (!range) return refuseTooLarge(*this, requestId, url, main, size);
    const ByteRange part = boundedRange(*range);
    if (part.first >= size) return fulfill(requestId, 416, {{"Content-Range", "bytes */" + std::to_string(size)}}, {});
    const std::uint64_t last = std::min<std::uint64_t>(*part.last, size - 1);
    if (auto piece = file->read(part.first, last + 1 - part.first); piece && !piece->empty()) {
      const std::uint64_t end = part.first + piece->size() - 1;
      fulfill(requestId, 206,
              {{"Content-Type", mimeTypeOfFile(*path)},
               {"Content-Range", "bytes " + std::to_string(part.first) + "-" + std::to_string(end) + "/" + std::to_string(size)}},
              *piece);
      if (main) nav->responded = true;
      return;
    }
    file.reset();
  }
  if (file && script && !main && !range && size > kBrowserReadsBytes && ofThePackage(*file)) {
    answered(requestId);
    packageScriptAnswers()->async([session = sessionId, requestId, file, name = *path] {
      const std::string copy = BrowserCopies::shared().copyOf(*file, name);
      if (copy.empty())
        return Browser::shared().send("Fetch.failRequest", {{"requestId", requestId}, {"errorReason", "Failed"}}, session);
      Browser::shared().send("Fetch.continueRequest", {{"requestId", requestId}, {"url", copy}}, session);
    });
    return;
  }
  if (file && !main && size > kReadElsewhereBytes) {
    answered(requestId);
    ns::DispatchQueue::global()->async([session = sessionId, requestId, file, type = mimeTypeOfFile(*path)] {
      bool tooLarge = false;
      auto bytes = file->readWhole(&tooLarge);
      if (!bytes) {
        if (tooLarge) ns::Log("web page: a file grew past what a page is handed; refused");
        return Browser::shared().send("Fetch.failRequest", {{"requestId", requestId}, {"errorReason", "Failed"}}, session);
      }
      Browser::shared().send("Fetch.fulfillRequest", fulfilment(requestId, 200, {{"Content-Type", type}}, *bytes), session);
    });
    return;
  }
  bool tooLarge = false;
  std::optional<ns::Data> bytes = file ? file->readWhole(&tooLarge) : std::nullopt;
  if (tooLarge) return refuseTooLarge(*this, requestId, url, main, kLargestAnswer + 1);
  if (!bytes) {
    if (main) {
      const Navigation navigation = nav->navigation;
      refuse(requestId);
      return failNavigation(navigation, allowed ? urlError(ns::NSURLErrorFileDoesNotExist, url, "The file does not exist.")
                                                : urlError(WebErrorCannotShowURL, url,
                                                           "The page may not read files outside its folder", WebErrorDomain));
    }
    // A missing file fails as the browser's own file loading would: the
    // page hears of it ("FileNotFound" is no reason the browser takes, and
    // left the request waiting for ever).
    return refuse(requestId, allowed ? "Failed" : "AccessDenied");
  }
  fulfill(requestId, 200, {{"Content-Type", mimeTypeOfFile(*path)}}, *bytes);
  if (main) nav->responded = true;
}

}  // namespace wk::detail
