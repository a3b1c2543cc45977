// User defaults: the standard suite of the application and App Group suites
// shared with the extensions.
//
// The standard suite lives in <Preferences>/<bundle identifier>.plist (the
// main bundle's "CFBundleIdentifier", else "com.corvane.client"); a suite
// named after an App Group in <group container>/Library/Preferences/<group>.plist.
// Every change is written through to the file at once (atomically), so
// nothing set is lost when the process ends; synchronize() also reads back
// what another process wrote. Lookups go: values set, then the device's
// "AppleLanguages", then registered defaults (which are never written).
// All operations are thread-safe.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "platform/foundation/Value.h"

namespace ns {

class UserDefaults {
 public:
  static std::shared_ptr<UserDefaults> standardUserDefaults();
  // The suite of an App Group; the same instance for the same name. An empty
  // name answers the standard suite.
  static std::shared_ptr<UserDefaults> initWithSuiteName(const std::string& suiteName);
  // Drops every cached instance, so the next call reads the files afresh (as
  // a new process would). Tests and sign-out paths only.
  static void resetStandardUserDefaults();

  // Nil when absent.
  Value objectForKey(std::string_view key) const;
  // Nil removes the key. A value with no property-list form (Null, or a
  // container holding Null) is refused with a log line and changes nothing.
  void setObject_forKey(Value value, std::string key);
  void setValue_forKey(Value value, std::string key) { setObject_forKey(std::move(value), std::move(key)); }
  void setBool_forKey(bool value, std::string key) { setObject_forKey(Value(value), std::move(key)); }
  void setInteger_forKey(std::int64_t value, std::string key) {
    setObject_forKey(Value(static_cast<long long>(value)), std::move(key));
  }
  void setDouble_forKey(double value, std::string key) { setObject_forKey(Value(value), std::move(key)); }
  void removeObjectForKey(std::string_view key);

  // The platform's coercions: numbers and numeric texts convert; anything
  // else gives NO / 0.
  bool boolForKey(std::string_view key) const;
  std::int64_t integerForKey(std::string_view key) const;
  double doubleForKey(std::string_view key) const;
  // A text, or a number's text; nothing otherwise.
  std::optional<std::string> stringForKey(std::string_view key) const;
  std::optional<Array> arrayForKey(std::string_view key) const;
  std::optional<Dictionary> dictionaryForKey(std::string_view key) const;

  // Merged into the registration layer; consulted only for keys not set.
  void registerDefaults(const Dictionary& defaults);
  // Writes what is not yet on disk, then takes in changes another process
  // made to the file. False when the write failed.
  bool synchronize();
  // Everything a lookup can answer: registered defaults, "AppleLanguages", values set.
  Dictionary dictionaryRepresentation() const;

  // The file behind this suite.
  const std::string& path() const { return path_; }

  explicit UserDefaults(std::string path);

 private:
  Value lookupLocked(std::string_view key) const;
  bool writeLocked();
  // The file as this object last read or wrote it; another process's
  // write changes it.
  struct FileStamp {
    unsigned long long device = 0, inode = 0, size = 0;
    long long modifiedNs = -1;
    bool operator==(const FileStamp&) const = default;
  };
  FileStamp stampOfFile() const;

  std::string path_;
  mutable std::mutex mutex_;
  Dictionary values_;
  Dictionary registered_;
  bool dirty_ = false;
  FileStamp stamp_;
};

}  // namespace ns
