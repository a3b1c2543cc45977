#include "platform/security/Keychain.h"

#include <fcntl.h>
#include <openssl/evp.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <nlohmann/json.hpp>

#include "platform/foundation/File.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Sandbox.h"

namespace sec {

namespace {

using json = nlohmann::json;

constexpr const char* kFormat = "corvane-keychain";
constexpr int kVersion = 1;
// The most the file may hold: far more than any program's items.
constexpr std::uint64_t kLargestFile = 4u << 20;

// --- encoding -------------------------------------------------------------

std::string base64Encode(const ns::Data& data) {
  std::string out(4 * ((data.size() + 2) / 3), '\0');
  int n = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()), data.data(),
                          static_cast<int>(data.size()));
  out.resize(static_cast<std::size_t>(n));
  return out;
}

std::optional<ns::Data> base64Decode(const std::string& text) {
  if (text.size() % 4 != 0) return std::nullopt;
  ns::Data out(text.size() / 4 * 3);
  int n = EVP_DecodeBlock(out.data(), reinterpret_cast<const unsigned char*>(text.data()),
                          static_cast<int>(text.size()));
  if (n < 0) return std::nullopt;
  std::size_t padding = 0;
  if (!text.empty() && text.back() == '=') ++padding;
  if (text.size() > 1 && text[text.size() - 2] == '=') ++padding;
  out.resize(static_cast<std::size_t>(n) - padding);
  return out;
}

const std::pair<Accessibility, const char*> kAccessibilityNames[] = {
    {Accessibility::WhenUnlocked, "whenUnlocked"},
    {Accessibility::AfterFirstUnlock, "afterFirstUnlock"},
    {Accessibility::WhenUnlockedThisDeviceOnly, "whenUnlockedThisDeviceOnly"},
    {Accessibility::AfterFirstUnlockThisDeviceOnly, "afterFirstUnlockThisDeviceOnly"},
};

const char* accessibilityName(Accessibility a) {
  for (const auto& [value, name] : kAccessibilityNames)
    if (value == a) return name;
  return "whenUnlocked";
}

std::optional<Accessibility> accessibilityNamed(const std::string& text) {
  for (const auto& [value, name] : kAccessibilityNames)
    if (text == name) return value;
  return std::nullopt;
}

// The file is JSON, so every text must be valid UTF-8.
bool isText(const std::string& s) {
  try {
    (void)json(s).dump();
    return true;
  } catch (const json::exception&) {
    return false;
  }
}

bool isText(const std::map<std::string, std::string>& attributes) {
  for (const auto& [k, v] : attributes)
    if (!isText(k) || !isText(v)) return false;
  return true;
}

std::string serialize(const std::vector<KeychainItem>& items) {
  json list = json::array();
  for (const auto& item : items) {
    list.push_back({
        {"service", item.service},
        {"account", item.account},
        {"accessGroup", item.accessGroup},
        {"label", item.label},
        {"accessible", accessibilityName(item.accessible)},
        {"attributes", item.attributes},
        {"created", item.creationDate.timeIntervalSince1970()},
        {"modified", item.modificationDate.timeIntervalSince1970()},
        {"data", base64Encode(item.data)},
    });
  }
  return json{{"format", kFormat}, {"version", kVersion}, {"items", std::move(list)}}.dump(1) + "\n";
}

// Throws on anything but a well-formed keychain file of this version.
std::vector<KeychainItem> parseItems(const std::string& text) {
  json doc = json::parse(text);
  if (!doc.is_object() || doc.value("format", "") != kFormat)
    throw std::runtime_error("not a keychain file");
  if (doc.at("version").get<int>() != kVersion) throw std::runtime_error("unknown version");
  const json& list = doc.at("items");
  if (!list.is_array()) throw std::runtime_error("no item list");
  std::vector<KeychainItem> items;
  for (const json& entry : list) {
    KeychainItem item;
    item.service = entry.at("service").get<std::string>();
    item.account = entry.at("account").get<std::string>();
    item.accessGroup = entry.at("accessGroup").get<std::string>();
    item.label = entry.at("label").get<std::string>();
    auto accessible = accessibilityNamed(entry.at("accessible").get<std::string>());
    if (!accessible) throw std::runtime_error("unknown accessibility");
    item.accessible = *accessible;
    item.attributes = entry.at("attributes").get<std::map<std::string, std::string>>();
    item.creationDate = ns::Date::dateWithTimeIntervalSince1970(entry.at("created").get<double>());
    item.modificationDate = ns::Date::dateWithTimeIntervalSince1970(entry.at("modified").get<double>());
    auto data = base64Decode(entry.at("data").get<std::string>());
    if (!data) throw std::runtime_error("bad item data");
    item.data = std::move(*data);
    items.push_back(std::move(item));
  }
  return items;
}

// --- files ----------------------------------------------------------------

// Which version of the file was read: a different one means another writer.
struct FileId {
  bool exists = false;
  dev_t dev = 0;
  ino_t ino = 0;
  off_t size = 0;
  long long mtimeNs = 0;
  bool operator==(const FileId&) const = default;
};

FileId idOf(const struct stat& st) {
  return {true, st.st_dev, st.st_ino, st.st_size,
          static_cast<long long>(st.st_mtim.tv_sec) * 1000000000LL + st.st_mtim.tv_nsec};
}

FileId idOfPath(const std::string& path) {
  struct stat st {};
  if (::lstat(path.c_str(), &st) != 0) return {};
  return idOf(st);
}

std::string folderOf(const std::string& path) {
  auto slash = path.rfind('/');
  return slash == std::string::npos ? "." : (slash == 0 ? "/" : path.substr(0, slash));
}

std::string errnoText(int err) { return std::strerror(err); }

bool ensureOwnerOnlyFolder(const std::string& dir) {
  if (::mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST) return false;
  struct stat st {};
  if (::stat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return false;
  if ((st.st_mode & 07777) != 0700 && ::chmod(dir.c_str(), 0700) != 0) return false;
  return true;
}

class FileLock {
 public:
  explicit FileLock(const std::string& path) : fd_(openLockFile(path)) {
    if (fd_ >= 0) {
      while (::flock(fd_, LOCK_EX) != 0 && errno == EINTR) {
      }
    }
  }
  ~FileLock() {
    if (fd_ >= 0) ::close(fd_);
  }
  FileLock(const FileLock&) = delete;
  FileLock& operator=(const FileLock&) = delete;
  bool held() const { return fd_ >= 0; }

 private:
  // The lock file holds nothing: what is in its place and is not a regular
  // file (a link, a pipe) is replaced by a new one, never followed.
  static int openLockFile(const std::string& path) {
    constexpr int kFlags = O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK;
    int fd = ::open(path.c_str(), kFlags, 0600);
    struct stat st {};
    if (fd >= 0 && ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) return fd;
    if (fd >= 0) ::close(fd);
    else if (errno != ELOOP) return -1;
    if (::unlink(path.c_str()) != 0 && errno != ENOENT) return -1;
    return ::open(path.c_str(), kFlags | O_EXCL, 0600);
  }
  int fd_;
};

// Replaced as one step, owner-only from its first byte and flushed, so a
// reader sees the old items or the new, never half, and an end of the
// process on the way leaves nothing behind.
bool replaceFile(const std::string& path, const std::string& text) {
  ns::ErrorPtr error;
  if (ns::File::writeAtomically(path, text, &error, ns::File::Access::OwnerOnly, ns::File::Durability::Synced))
    return true;
  ns::Log("Keychain file " + path + " cannot be replaced: " + (error ? error->localizedDescription() : std::string()));
  return false;
}

bool matches(const KeychainItem& item, const KeychainQuery& q) {
  return item.service == q.service && (!q.account || *q.account == item.account) &&
         (!q.accessGroup || *q.accessGroup == item.accessGroup);
}

bool validQuery(const KeychainQuery& q) {
  return !q.service.empty() && isText(q.service) && (!q.account || isText(*q.account)) &&
         (!q.accessGroup || isText(*q.accessGroup));
}

}  // namespace

struct Keychain::Impl {
  std::string fixedPath;  // empty: follow the sandbox
  std::mutex mutex;
  bool loaded = false;
  std::string loadedPath;
  FileId loadedId;
  std::vector<KeychainItem> items;
  // An unreadable file that could not be moved aside: never overwrite it.
  bool readOnly = false;

  std::string currentPath() const {
    return fixedPath.empty() ? ns::Sandbox::libraryDirectory() + "/Keychains/keychain.json" : fixedPath;
  }

  // Brings the items up to date with the file at path.
  void sync(const std::string& path) {
    if (loaded && path == loadedPath && idOfPath(path) == loadedId) return;
    load(path);
  }

  void load(const std::string& path) {
    loaded = true;
    loadedPath = path;
    items.clear();
    readOnly = false;
    loadedId = {};
    // The file is the program's own: a regular file of bounded size, never
    // what a link in its place points at; anything else is unreadable.
    std::string text;
    for (int attempt = 0;; ++attempt) {
      const FileId before = idOfPath(path);
      ns::ErrorPtr error;
      auto data = ns::File::readOwnFile(path, kLargestFile, &error);
      if (!data) {
        if (!ns::File::isMissingFileError(error))
          setAside(path, "cannot read: " + (error ? error->localizedDescription() : std::string("unreadable")));
        return;
      }
      // Another writer's change while it was read: read it again.
      if (idOfPath(path) != before && attempt < 3) continue;
      loadedId = before;
      text.assign(data->begin(), data->end());
      break;
    }
    try {
      items = parseItems(text);
    } catch (const std::exception& e) {
      items.clear();
      setAside(path, e.what());
    }
  }

  // Keeps an unreadable file under another name and starts empty; logged
  // once for each bad file.
  void setAside(const std::string& path, const std::string& reason) {
    for (int n = 1; n < 1000; ++n) {
      std::string aside = path + ".unreadable-" + std::to_string(n);
      struct stat st {};
      if (::lstat(aside.c_str(), &st) == 0) continue;
      if (::rename(path.c_str(), aside.c_str()) == 0) {
        ns::Log("Keychain file could not be read (" + reason + "); kept as " + aside +
                ", starting with an empty keychain");
        loadedId = {};
        return;
      }
      break;
    }
    ns::Log("Keychain file could not be read (" + reason + ") nor moved aside (" +
            errnoText(errno) + "); keychain is read-only");
    readOnly = true;
    loadedId = idOfPath(path);
  }

  // Runs a change on a copy of the items and keeps it only once written.
  template <class Change>
  Status modify(Change&& change) {
    std::lock_guard<std::mutex> lock(mutex);
    const std::string path = currentPath();
    const std::string dir = folderOf(path);
    if (!ensureOwnerOnlyFolder(dir)) {
      ns::Log("Keychain folder " + dir + " cannot be made: " + errnoText(errno));
      return status::ioFailure;
    }
    FileLock fileLock(dir + "/keychain.lock");
    if (!fileLock.held()) return status::ioFailure;
    sync(path);
    if (readOnly) return status::ioFailure;
    std::vector<KeychainItem> next = items;
    Status st = change(next);
    if (st != status::success) return st;
    if (!replaceFile(path, serialize(next))) {
      ns::Log("Keychain file " + path + " cannot be written: " + errnoText(errno));
      return status::ioFailure;
    }
    items = std::move(next);
    loadedId = idOfPath(path);
    return status::success;
  }

  template <class Read>
  Status read(Read&& reader) {
    std::lock_guard<std::mutex> lock(mutex);
    sync(currentPath());
    return reader(static_cast<const std::vector<KeychainItem>&>(items));
  }
};

Keychain& Keychain::defaultKeychain() {
  static Keychain* keychain = new Keychain();
  return *keychain;
}

Keychain::Keychain() : impl_(std::make_unique<Impl>()) {}

Keychain::Keychain(std::string path) : Keychain() { impl_->fixedPath = std::move(path); }

Keychain::~Keychain() = default;

std::string Keychain::path() const { return impl_->currentPath(); }

Status Keychain::add(const KeychainItem& item) {
  if (item.service.empty() || !isText(item.service) || !isText(item.account) ||
      !isText(item.accessGroup) || !isText(item.label) || !isText(item.attributes))
    return status::badParameter;
  return impl_->modify([&](std::vector<KeychainItem>& items) {
    for (const auto& existing : items) {
      if (existing.service == item.service && existing.account == item.account &&
          existing.accessGroup == item.accessGroup)
        return status::duplicateItem;
    }
    KeychainItem stored = item;
    stored.creationDate = stored.modificationDate = ns::Date::date();
    items.push_back(std::move(stored));
    return status::success;
  });
}

Status Keychain::update(const KeychainQuery& query, const KeychainChanges& changes) {
  if (!validQuery(query)) return status::badParameter;
  if (!changes.data && !changes.label && !changes.accessible && changes.attributes.empty())
    return status::badParameter;
  if ((changes.label && !isText(*changes.label)) || !isText(changes.attributes))
    return status::badParameter;
  return impl_->modify([&](std::vector<KeychainItem>& items) {
    bool found = false;
    const ns::Date now = ns::Date::date();
    for (auto& item : items) {
      if (!matches(item, query)) continue;
      found = true;
      if (changes.data) item.data = *changes.data;
      if (changes.label) item.label = *changes.label;
      if (changes.accessible) item.accessible = *changes.accessible;
      for (const auto& [k, v] : changes.attributes) item.attributes[k] = v;
      item.modificationDate = now;
    }
    return found ? status::success : status::itemNotFound;
  });
}

Status Keychain::copyMatching(const KeychainQuery& query, KeychainItem* out) {
  if (!validQuery(query)) return status::badParameter;
  return impl_->read([&](const std::vector<KeychainItem>& items) {
    for (const auto& item : items) {
      if (!matches(item, query)) continue;
      if (out) *out = item;
      return status::success;
    }
    return status::itemNotFound;
  });
}

Status Keychain::copyAllMatching(const KeychainQuery& query, std::vector<KeychainItem>* out) {
  if (!validQuery(query)) return status::badParameter;
  return impl_->read([&](const std::vector<KeychainItem>& items) {
    std::vector<KeychainItem> found;
    for (const auto& item : items)
      if (matches(item, query)) found.push_back(item);
    if (found.empty()) return status::itemNotFound;
    if (out) *out = std::move(found);
    return status::success;
  });
}

Status Keychain::remove(const KeychainQuery& query) {
  if (!validQuery(query)) return status::badParameter;
  return impl_->modify([&](std::vector<KeychainItem>& items) {
    auto before = items.size();
    std::erase_if(items, [&](const KeychainItem& item) { return matches(item, query); });
    return items.size() == before ? status::itemNotFound : status::success;
  });
}

}  // namespace sec
