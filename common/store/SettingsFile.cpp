#include "common/store/SettingsFile.h"

#include <algorithm>
#include <cmath>
#include <mutex>

#include "common/helpers/PackageConfig.h"
#include "common/model/UniversalMessageEntities.h"
#include "common/store/PXDCoreDataOperator.h"
#include "common/store/SessionKeychain.h"
#include "common/store/TreeFetch.h"
#include "common/store/UserPathManager.h"
#include "platform/coredata/EntityDescription.h"
#include "platform/foundation/Date.h"
#include "platform/foundation/File.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/PropertyList.h"

// Named apart from the other files of the same unity batch.
namespace settingsfile {
namespace {

// One save at a time, for both generations' stores, so that the file and the
// keychain items always come from the same moment.
std::mutex& saveMutex() {
  static std::mutex m;
  return m;
}


// Seconds since 1970, as the sign-in stamps its records: the restore picks
// the newest of them.
std::int64_t wholeSecondsNow() {
  return static_cast<std::int64_t>(std::trunc(ns::Date::date().timeIntervalSince1970()));
}

// The older files' secret: taken as the property's value and moved into its
// keychain item; otherwise the item's value. A secret the item took is
// dropped from the copy of the file in clear.
std::optional<std::string> secretFrom(const ns::Dictionary& file, std::string_view key, SessionSecret secret,
                                      ns::Dictionary& clear) {
  if (auto old = textOf(file.get(key))) {
    if (SessionKeychain::store(secret, old)) clear.remove(key);
    return old;
  }
  return SessionKeychain::read(secret);
}

using Records = std::vector<std::shared_ptr<cd::ManagedObject>>;

// The first record found, or a new one filled in.
template <class Record>
std::shared_ptr<Record> firstOrNew(const Records& found, const std::shared_ptr<cd::ManagedObjectContext>& context,
                                   const std::function<void(Record&)>& fill) {
  if (!found.empty()) return std::dynamic_pointer_cast<Record>(found.front());
  auto made = std::dynamic_pointer_cast<Record>(
      cd::EntityDescription::insertNewObjectForEntityForName_inManagedObjectContext(Record::kEntityName, context));
  if (made) fill(*made);
  return made;
}

}  // namespace

std::optional<std::string> textOf(const ns::Value& value) {
  if (value.isString()) return value.string();
  return std::nullopt;
}

// A number as stored; anything else counts as absent.
ns::Value numberOf(const ns::Value& value) { return value.isNumber() ? value : ns::Value(); }

// A boolean key; the default when it is absent.
bool flagOf(const ns::Dictionary& file, std::string_view key, bool absent) {
  const ns::Value* v = file.find(key);
  return v ? v->boolValue() : absent;
}

void setText(ns::Dictionary& file, const char* key, const std::optional<std::string>& text) {
  if (text) file.set(key, *text);
}

void setNumber(ns::Dictionary& file, const char* key, const ns::Value& number) {
  if (number.isNumber()) file.set(key, number);
}

bool writeWhenChanged(const ns::Value& file, const std::string& path) {
  auto bytes = ns::PropertyList::dataWithPropertyList_format(file, ns::PropertyListFormat::XML);
  if (!bytes) return false;
  // Every launch saves what it has just read: an unchanged file keeps its
  // inode and time, and costs no syncs.
  if (auto current = ns::File::readOwnFile(path, ns::kOwnFileLimit); current && *current == *bytes) return true;
  return ns::File::writeAtomically(path, *bytes, nullptr, ns::File::Access::OwnerOnly);
}

ns::Dictionary readDictionary(const std::string& path) {
  return ns::dictionaryWithContentsOfOwnFile(path).value_or(ns::Dictionary{});
}

}  // namespace settingsfile

std::string SettingsFile::path() const {
  // Both generations name the same file; each makes its Documents folder
  // the same way.
  return layout_.generation == StoreGeneration::Old ? UserPathManager<StoreGeneration::Old>::getUserInfoURL().path()
                                                    : UserPathManager<StoreGeneration::New>::getUserInfoURL().path();
}

void SettingsFile::read() {
  DataStoreCore& s = store_;
  const std::string filePath = path();
  const ns::Dictionary file = settingsfile::readDictionary(filePath);
  // The flag always starts available: a file without the key (a fresh
  // install, or one the other store wrote) must not start offline, where the
  // first request would fail without ever touching the network; a present
  // key means available whatever it holds.
  s.setSIsAvailableNetwork(true);

  s.setSOpenFingerprint(file.get("sOpenFingerprint").boolValue());
  s.setSLastHandleTime(settingsfile::numberOf(file.get("lastHandleTime")));
  s.setSLastHandleTimePasswordLock(settingsfile::numberOf(file.get("lastHandleTimePasswordLock")));
  s.setSCustomerAuthTypeID(settingsfile::textOf(file.get("customerAuthTypeID")));
  s.setSEname(settingsfile::textOf(file.get("Ename")));
  s.setSPName(settingsfile::textOf(file.get("name")));
  s.setSPAccount(settingsfile::textOf(file.get("sPAccount")));
  s.setSUserId(settingsfile::textOf(file.get("userid")));
  ns::Dictionary clear = file;
  s.setSTokenId(settingsfile::secretFrom(file, "tokenid", SessionSecret::TokenId, clear));

  s.setSDeviceToken(settingsfile::textOf(file.get("deviceToken")));
  s.setSFlagIsLogin(file.get("bIsLogin").boolValue());
  s.setAuthorizedBackURL(settingsfile::textOf(file.get("authorizedBackURL")));
  s.setIsNewBigVersion(file.get("isNewBigVersion").boolValue());

  s.setSWifiOnly(settingsfile::flagOf(file, "WifiOnly", true));
  s.setSCellularWarning(settingsfile::flagOf(file, "CellularWarning", true));
  s.setSPassCode(settingsfile::secretFrom(file, "passCode", SessionSecret::PassCode, clear));
  s.setLastUser(settingsfile::textOf(file.get("lastUser")));
  s.setLogoutUrl(settingsfile::textOf(file.get("logoutUrl")));
  s.setSMinSizeForCellularWarning(packageConfigValue("warningSize").integerValue());
  if (!s.sDeviceToken()) s.setSDeviceToken(std::string("empty"));

  s.setSKORPPort(static_cast<std::uint64_t>(file.get("korpPort").integerValue()));
  s.setSVLSPFormatPort(static_cast<std::uint64_t>(file.get("vlspFormatPort").integerValue()));
  s.readServerSettingsFromFile(file);
  s.setIsAlertShowedWhileAppStart(file.get("KMWifiPromptAppearedWhileAppStart").boolValue());
  if (layout_.readOwnKeys) layout_.readOwnKeys(file);

  restoreFromServerStore(file);

  // A secret moved into the keychain does not wait in the file for the
  // next save; the rest of the file stays as it is.
  if (clear.size() != file.size()) {
    std::lock_guard lock(settingsfile::saveMutex());
    if (!ns::writeToOwnFile_atomically(ns::Value(std::move(clear)), filePath))
      ns::Log("the settings file could not be written");
  }
}

bool SettingsFile::write() {
  const DataStoreCore& s = store_;
  ns::Dictionary file;
  file.set("isAvailableNetwork", s.sIsAvailableNetwork());
  file.set("sOpenFingerprint", s.sOpenFingerprint());
  settingsfile::setNumber(file, "lastHandleTime", s.sLastHandleTime());
  settingsfile::setNumber(file, "lastHandleTimePasswordLock", s.sLastHandleTimePasswordLock());
  settingsfile::setText(file, "customerAuthTypeID", s.sCustomerAuthTypeID());
  settingsfile::setText(file, "Ename", s.sEname());
  settingsfile::setText(file, "name", s.sPName());
  settingsfile::setText(file, "sPAccount", s.sPAccount());
  settingsfile::setText(file, "userid", s.sUserId());
  file.set("bIsLogin", s.sFlagIsLogin());
  file.set("isNewBigVersion", s.isNewBigVersion());
  settingsfile::setText(file, "deviceToken", s.sDeviceToken());
  file.set("UseHttps", s.sUseHttps());
  file.set("WifiOnly", s.sWifiOnly());
  file.set("CellularWarning", s.sCellularWarning());
  settingsfile::setText(file, "lastUser", s.lastUser());
  settingsfile::setText(file, "logoutUrl", s.logoutUrl());
  settingsfile::setText(file, "authorizedBackURL", s.authorizedBackURL());
  // The stored ports, not the package's fallback: a later package's ports
  // still apply to a user who never chose any.
  file.set("korpPort", static_cast<long long>(s.sKORPPort_.load()));
  file.set("vlspFormatPort", static_cast<long long>(s.sVLSPFormatPort_.load()));
  file.set("korp", static_cast<long long>(s.sPortKORP()));
  file.set("vlspformat", static_cast<long long>(s.sPortVLSPFORMAT()));
  file.set("KMWifiPromptAppearedWhileAppStart", s.isAlertShowedWhileAppStart());
  if (layout_.writeOwnKeys) layout_.writeOwnKeys(file);
  for (const auto& [key, value] : olderLayoutKept_.get()) file.set(key, value);

  std::lock_guard lock(settingsfile::saveMutex());
  const bool written = settingsfile::writeWhenChanged(ns::Value(std::move(file)), path());
  if (!written) ns::Log("the settings file could not be written");
  const bool token = SessionKeychain::store(SessionSecret::TokenId, s.sTokenId());
  const bool passCode = SessionKeychain::store(SessionSecret::PassCode, s.sPassCode());
  return written && token && passCode;
}

void SettingsFile::restoreFromServerStore(const ns::Dictionary& file) {
  DataStoreCore& s = store_;
  olderLayoutKept_.set({});
  auto op = layout_.universalOperator();
  auto context = op->universalManagedObjectContext();
  std::shared_ptr<ServerMessage> server;
  std::shared_ptr<Account> account;
  auto run = [&context](std::string_view name, const std::optional<ns::Dictionary>& variables) {
    return TreeFetch::runTemplate(context, name, variables);
  };
  // An empty address is no address of the older layout.
  const std::optional<std::string> ip = settingsfile::textOf(file.get("ip"));
  if (context) {
    context->performBlockAndWait([&] {
      if (ip && !ip->empty()) {
        context->reset();
        server = settingsfile::firstOrNew<ServerMessage>(
            run("FETCH_SERVERMESSAGE_BY_SERVERIP", ns::Dictionary{{"SERVERIP", *ip}}), context,
            [&](ServerMessage& made) {
              made.setServerIP(*ip);
              made.setSaveIPTime(settingsfile::wholeSecondsNow());
            });
        const std::optional<std::string> name = settingsfile::textOf(file.get("account"));
        if (server && s.sFlagIsLogin() && name) {
          account = settingsfile::firstOrNew<Account>(
              run("FETCH_ACCOUNT_BY_ACCOUNTNAME", ns::Dictionary{{"ACCOUNTNAME", *name}}), context, [&](Account& made) {
                made.setAccountName(*name);
                made.setSaveAccountTime(settingsfile::wholeSecondsNow());
                made.setParentServerMessage(server);
              });
        }
        ns::ErrorPtr error;
        if (context->save(&error)) {
          olderLayoutKept_.set({});
        } else {
          // Dropping the keys now would lose the server at the next launch.
          ns::Log("the server store could not keep the restored server");
          ns::Dictionary kept{{"ip", *ip}};
          if (account && account->accountName()) kept.set("account", *account->accountName());
          olderLayoutKept_.set(std::move(kept));
        }
        return;
      }
      auto servers = run("FETCH_SERVERMESSAGE_ALL", std::nullopt);
      std::vector<std::shared_ptr<ServerMessage>> sorted;
      for (const auto& record : servers)
        if (auto found = std::dynamic_pointer_cast<ServerMessage>(record)) sorted.push_back(found);
      std::stable_sort(sorted.begin(), sorted.end(), [](const auto& a, const auto& b) {
        return a->saveIPTime().value_or(0) > b->saveIPTime().value_or(0);
      });
      if (sorted.empty()) return;
      server = sorted.front();
      auto accounts = server->childrenAccounts();
      std::stable_sort(accounts.begin(), accounts.end(), [](const auto& a, const auto& b) {
        return a->saveAccountTime().value_or(0) > b->saveAccountTime().value_or(0);
      });
      if (!accounts.empty()) account = accounts.front();
    });
  }

  if (server) {
    const ns::Value config = server->serverConfig();
    if (config.isDictionary()) {
      s.setServerConfigDic(config.dictionary());
      if (const ns::Value* version = config.dictionary().find("server_version"))
        s.setServerVersion(settingsfile::textOf(*version));
    }
  }
  s.setSIpAddress(server ? server->serverIP() : std::nullopt);
  s.setSAccount(account ? account->accountName() : std::nullopt);
}
