#include "platform/foundation/UserDefaults.h"

#include <sys/stat.h>

#include <filesystem>
#include <map>

#include "platform/foundation/Bundle.h"
#include "platform/foundation/DeviceSettings.h"
#include "platform/foundation/File.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/Sandbox.h"

namespace ns {

namespace fs = std::filesystem;

namespace {

constexpr const char* kAppleLanguages = "AppleLanguages";
constexpr const char* kDefaultIdentifier = "com.corvane.client";

struct DefaultsRegistry {
  std::mutex mutex;
  std::shared_ptr<UserDefaults> standard;
  std::map<std::string, std::shared_ptr<UserDefaults>> suites;
};

DefaultsRegistry& defaultsRegistry() {
  static DefaultsRegistry r;
  return r;
}

Value deviceLanguages() {
  Array languages;
  for (const auto& tag : DeviceSettings::current().languages) languages.emplace_back(tag);
  return Value(std::move(languages));
}

}  // namespace

std::shared_ptr<UserDefaults> UserDefaults::standardUserDefaults() {
  DefaultsRegistry& r = defaultsRegistry();
  std::lock_guard<std::mutex> lock(r.mutex);
  if (!r.standard) {
    std::string id = Bundle::mainBundle()->bundleIdentifier();
    if (id.empty() || id.find('/') != std::string::npos || id == "." || id == "..") id = kDefaultIdentifier;
    r.standard = std::make_shared<UserDefaults>(Sandbox::preferencesDirectory() + "/" + id + ".plist");
  }
  return r.standard;
}

std::shared_ptr<UserDefaults> UserDefaults::initWithSuiteName(const std::string& suiteName) {
  if (suiteName.empty()) return standardUserDefaults();
  DefaultsRegistry& r = defaultsRegistry();
  std::lock_guard<std::mutex> lock(r.mutex);
  auto& slot = r.suites[suiteName];
  if (!slot) {
    // The container's own folder name is the group name made safe as one
    // path component.
    std::string container = Sandbox::containerForSecurityApplicationGroup(suiteName);
    std::string file = fs::path(container).filename().string() + ".plist";
    slot = std::make_shared<UserDefaults>(container + "/Library/Preferences/" + file);
  }
  return slot;
}

void UserDefaults::resetStandardUserDefaults() {
  DefaultsRegistry& r = defaultsRegistry();
  std::lock_guard<std::mutex> lock(r.mutex);
  r.standard.reset();
  r.suites.clear();
}

UserDefaults::UserDefaults(std::string path) : path_(std::move(path)) {
  if (auto stored = dictionaryWithContentsOfOwnFile(path_)) values_ = std::move(*stored);
  stamp_ = stampOfFile();
}

UserDefaults::FileStamp UserDefaults::stampOfFile() const {
  struct stat st {};
  if (::lstat(path_.c_str(), &st) != 0) return {};
  return {static_cast<unsigned long long>(st.st_dev), static_cast<unsigned long long>(st.st_ino),
          static_cast<unsigned long long>(st.st_size), st.st_mtim.tv_sec * 1000000000LL + st.st_mtim.tv_nsec};
}

Value UserDefaults::lookupLocked(std::string_view key) const {
  if (const Value* v = values_.find(key)) return *v;
  if (key == kAppleLanguages) return deviceLanguages();
  return registered_.get(key);
}

Value UserDefaults::objectForKey(std::string_view key) const {
  std::lock_guard<std::mutex> lock(mutex_);
  return lookupLocked(key);
}

void UserDefaults::setObject_forKey(Value value, std::string key) {
  if (value.isNil()) {
    removeObjectForKey(key);
    return;
  }
  if (!PropertyList::isValidPropertyList(value)) {
    Log("User defaults: value for \"" + key + "\" is not a property list; not stored");
    return;
  }
  std::lock_guard<std::mutex> lock(mutex_);
  // Each write waits for the disk twice, and a launch sets the same flags
  // every time: what the file already holds is not written again. A number
  // of another kind is a change, and so is a file another process rewrote.
  if (const Value* stored = values_.find(key);
      stored && stored->type() == value.type() && *stored == value && !dirty_ && stamp_.modifiedNs >= 0 &&
      stampOfFile() == stamp_)
    return;
  values_.set(std::move(key), std::move(value));
  dirty_ = true;
  writeLocked();
}

void UserDefaults::removeObjectForKey(std::string_view key) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (!values_.remove(key)) return;
  dirty_ = true;
  writeLocked();
}

bool UserDefaults::boolForKey(std::string_view key) const { return objectForKey(key).boolValue(); }

std::int64_t UserDefaults::integerForKey(std::string_view key) const { return objectForKey(key).integerValue(); }

double UserDefaults::doubleForKey(std::string_view key) const { return objectForKey(key).doubleValue(); }

std::optional<std::string> UserDefaults::stringForKey(std::string_view key) const {
  Value v = objectForKey(key);
  if (v.isString()) return v.string();
  if (v.isNumber()) return v.stringValue();
  return std::nullopt;
}

std::optional<Array> UserDefaults::arrayForKey(std::string_view key) const {
  Value v = objectForKey(key);
  if (Array* a = v.arrayPtr()) return std::move(*a);
  return std::nullopt;
}

std::optional<Dictionary> UserDefaults::dictionaryForKey(std::string_view key) const {
  Value v = objectForKey(key);
  if (Dictionary* d = v.dictionaryPtr()) return std::move(*d);
  return std::nullopt;
}

void UserDefaults::registerDefaults(const Dictionary& defaults) {
  std::lock_guard<std::mutex> lock(mutex_);
  registered_.addEntriesFromDictionary(defaults);
}

bool UserDefaults::writeLocked() {
  std::error_code ec;
  fs::create_directories(fs::path(path_).parent_path(), ec);
  ErrorPtr error;
  auto bytes = PropertyList::dataWithPropertyList_format(Value(values_), PropertyListFormat::Binary, &error);
  if (!bytes || !File::writeAtomically(path_, *bytes, &error, File::Access::OwnerOnly)) {
    Log("User defaults: could not write " + path_ + ": " + (error ? error->localizedDescription() : ""));
    return false;
  }
  dirty_ = false;
  stamp_ = stampOfFile();
  return true;
}

bool UserDefaults::synchronize() {
  std::lock_guard<std::mutex> lock(mutex_);
  if (dirty_ && !writeLocked()) return false;
  // Another process (an extension sharing the group) may have written since.
  if (auto stored = dictionaryWithContentsOfOwnFile(path_)) values_ = std::move(*stored);
  stamp_ = stampOfFile();
  return true;
}

Dictionary UserDefaults::dictionaryRepresentation() const {
  std::lock_guard<std::mutex> lock(mutex_);
  Dictionary out = registered_;
  out.set(kAppleLanguages, deviceLanguages());
  out.addEntriesFromDictionary(values_);
  return out;
}

}  // namespace ns
