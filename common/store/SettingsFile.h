// The settings file (Documents/"Data.txt", a property-list dictionary) as
// both data stores read and write it, with the session's two secrets in the
// keychain and the server and account that the server store restores. The
// keys both generations keep are read and written here; each generation adds
// its own through its layout, and a save writes a new dictionary, so the
// other generation's own keys are gone after it.
#pragma once

#include <functional>
#include <memory>

#include "common/store/DataStoreCore.h"
#include "common/store/LockedValue.h"
#include "platform/foundation/Value.h"

class PXDCoreDataOperator;

class SettingsFile {
 public:
  // What one generation keeps beyond the shared keys.
  struct Layout {
    StoreGeneration generation = StoreGeneration::New;
    // Reads the generation's own keys (none: nothing more is read).
    std::function<void(const ns::Dictionary& file)> readOwnKeys;
    // Adds them to the dictionary a save writes.
    std::function<void(ns::Dictionary& file)> writeOwnKeys;
    // The generation's servers-and-accounts operator.
    std::function<std::shared_ptr<PXDCoreDataOperator>()> universalOperator;
  };

  SettingsFile(DataStoreCore& store, Layout layout) : store_(store), layout_(std::move(layout)) {}

  // Reads the file (missing or unreadable: every absent-key value), the
  // token id and the pass code (an older file's "tokenid" and "passCode" win,
  // move into the keychain and leave the file at once), and the server and
  // account: an older file's "ip" and "account" are recorded in the server
  // store first, otherwise the most recent server and its most recent
  // account. The network flag starts as available.
  void read();
  // Writes every shared key and the generation's own, atomically, then the
  // two secrets to the keychain. Never the secrets, nor "ip" and "account"
  // unless the server store could not record them at the last read. False
  // when the file or an item could not be written; the old file stays.
  bool write();

 private:
  void restoreFromServerStore(const ns::Dictionary& file);
  std::string path() const;

  DataStoreCore& store_;
  Layout layout_;
  // An older layout's "ip" and "account" that the server store could not
  // keep this launch: saves carry them on until it can.
  LockedValue<ns::Dictionary> olderLayoutKept_;
};

// The value readers and writers of the settings files, for the keys a
// generation keeps apart from the shared ones.
namespace settingsfile {
std::optional<std::string> textOf(const ns::Value& value);
// A number as stored; anything else counts as absent.
ns::Value numberOf(const ns::Value& value);
// A boolean key; the default when it is absent.
bool flagOf(const ns::Dictionary& file, std::string_view key, bool absent);
void setText(ns::Dictionary& file, const char* key, const std::optional<std::string>& text);
void setNumber(ns::Dictionary& file, const char* key, const ns::Value& number);
ns::Dictionary readDictionary(const std::string& path);
// Writes the file as an XML property list, atomically, unless it already
// holds exactly those bytes.
bool writeWhenChanged(const ns::Value& file, const std::string& path);
}  // namespace settingsfile
