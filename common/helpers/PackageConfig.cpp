/*
 * Answers look-ups in the package's property lists from a cache keyed by file path. Every look-up
 * first finds the file and takes its stat; a cached list is used only while that stat still
 * matches, otherwise the file is parsed again. The readers of single settings go through
 * packageConfigValue and check the kind of what they find, so a missing file, a missing key and a
 * value of the wrong kind end in the same empty answer.
 */
#include "common/helpers/PackageConfig.h"

#include <sys/stat.h>

#include <map>
#include <memory>
#include <mutex>

#include "platform/foundation/Bundle.h"
#include "platform/foundation/PropertyList.h"

namespace {

// A list as last read, with what its file was then: a file replaced or
// rewritten since (another package, a test's own configuration) is read
// again.
struct ReadList {
  dev_t device = 0;
  ino_t inode = 0;
  off_t size = 0;
  timespec modified{};
  // Shared with the askers: a look-up copies the value asked for, not the list.
  std::shared_ptr<const ns::Dictionary> root;

  // Size and time alone could agree for two different files, so device and inode are compared too;
  // the nanoseconds tell apart two writes within one second.
  bool isOf(const struct stat& st) const {
    return device == st.st_dev && inode == st.st_ino && size == st.st_size && modified.tv_sec == st.st_mtim.tv_sec &&
           modified.tv_nsec == st.st_mtim.tv_nsec;
  }
};

std::mutex& readListsMutex() {
  static std::mutex m;
  return m;
}

std::map<std::string, ReadList>& readLists() {
  static std::map<std::string, ReadList> lists;
  return lists;
}

}  // namespace

namespace {

std::shared_ptr<const ns::Dictionary> sharedPackageList(std::string_view name) {
  auto bundle = ns::Bundle::mainBundle();
  if (!bundle) return nullptr;
  auto path = bundle->pathForResource_ofType(name, "plist");
  if (!path) return nullptr;
  struct stat st {};
  if (::stat(path->c_str(), &st) != 0) return nullptr;
  {
    // The lock covers only the map, not the parsing below. Two threads may therefore parse the
    // same file at once; each gets a complete list and the later store replaces the earlier.
    std::lock_guard lock(readListsMutex());
    auto it = readLists().find(*path);
    // The root may be null here: a file that did not parse is remembered as well, and is not
    // parsed again until it changes.
    if (it != readLists().end() && it->second.isOf(st)) return it->second.root;
  }
  ReadList read;
  read.device = st.st_dev;
  read.inode = st.st_ino;
  read.size = st.st_size;
  read.modified = st.st_mtim;
  if (auto root = ns::dictionaryWithContentsOfFile(*path))
    read.root = std::make_shared<const ns::Dictionary>(std::move(*root));
  // Changed while it was read: kept for nobody, read again next time.
  struct stat after {};
  if (::stat(path->c_str(), &after) != 0 || !read.isOf(after)) return read.root;
  std::lock_guard lock(readListsMutex());
  readLists()[*path] = read;
  return read.root;
}

}  // namespace

// Hands out a copy of the whole list, so a caller's changes never reach the cached one.
std::optional<ns::Dictionary> packagePropertyList(std::string_view name) {
  auto list = sharedPackageList(name);
  if (!list) return std::nullopt;
  return *list;
}

ns::Value packageConfigValue(std::string_view key) {
  auto config = sharedPackageList(kPackageConfigName);
  return config ? config->get(key) : ns::Value();
}

std::uint64_t packageConfiguredPort(std::string_view key) {
  // Kept in a local so that the port taken from it below stays valid while it is read.
  const ns::Value ports = packageConfigValue("ports");
  if (!ports.isDictionary()) return 0;
  const ns::Value& port = ports.dictionary().get(key);
  // A port written as text counts like a number; another kind gives 0, as a missing key does.
  return port.isNumber() || port.isString() ? static_cast<std::uint64_t>(port.integerValue()) : 0;
}

bool isCloudEdition() {
  ns::Value name = packageConfigValue("APPName");
  return name.isString() && name.string() == kCloudEditionAppName;
}

ns::Dictionary cloudServerSetting() {
  ns::Value setting = packageConfigValue("cloudServer");
  return setting.isDictionary() ? setting.dictionary() : ns::Dictionary{};
}

std::optional<std::string> editionServerHost(std::string_view edition) {
  // An empty host text counts as none, so a returned host is never empty.
  ns::Value host = packageConfigValue("EditionServerHosts")[edition];
  if (!host.isString() || host.string().empty()) return std::nullopt;
  return host.string();
}
