// The store's part that survives a relaunch: the settings file, the two
// keychain items, the server store's most recent server and account, and
// the signed-in user's photo-backup file.
#include <algorithm>
#include <cmath>
#include <functional>
#include <mutex>

#include "common/PackageConfig.h"
#include "common/model/UniversalMessageEntities.h"
#include "common/router/ModuleRouter.h"
#include "common/store/SessionKeychain.h"
#include "newgen/store/PXDCoreDataOperator.h"
#include "newgen/store/PXDData.h"
#include "newgen/store/PXDFetchTemplateRunner.h"
#include "newgen/store/PXDUserPathManager.h"
#include "platform/coredata/EntityDescription.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/PropertyList.h"

namespace {

// One save at a time, so that the file and the keychain items always come
// from the same moment.
std::mutex& saveMutex() {
  static std::mutex m;
  return m;
}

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

ns::Dictionary readDictionary(const std::string& path) {
  return ns::dictionaryWithContentsOfFile(path).value_or(ns::Dictionary{});
}

std::int64_t wholeSecondsNow() { return static_cast<std::int64_t>(std::trunc(ns::Clock::now())); }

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

// The first record found, or a new one filled in.
template <class Record>
std::shared_ptr<Record> firstOrNew(const PXDFetchTemplateRunner::Records& found,
                                   const std::shared_ptr<cd::ManagedObjectContext>& context,
                                   const std::function<void(Record&)>& fill) {
  if (!found.empty()) return std::dynamic_pointer_cast<Record>(found.front());
  auto made = std::dynamic_pointer_cast<Record>(
      cd::EntityDescription::insertNewObjectForEntityForName_inManagedObjectContext(Record::kEntityName, context));
  if (made) fill(*made);
  return made;
}

}  // namespace

// ---------------------------------------------------------------- settings file

void PXDData::initDataFromFile() {
  // Paths follow the store's user from the first read on.
  PXDUserPathManager::setUserIdProvider([] { return PXDData::sharedInstance()->sUserId(); });

  const ns::Dictionary file = readDictionary(PXDUserPathManager::getUserInfoURL().path());
  // The flag always starts available: a file without the key (a fresh
  // install, or one the old store wrote) must not start offline, where the
  // first request would fail without ever touching the network; a present
  // key means available whatever it holds.
  setSIsAvailableNetwork(true);

  setSOpenFingerprint(file.get("sOpenFingerprint").boolValue());
  setSLastHandleTime(numberOf(file.get("lastHandleTime")));
  setSLastHandleTimePasswordLock(numberOf(file.get("lastHandleTimePasswordLock")));
  setSInternalLinkPasteChangeCount(numberOf(file.get("sInternalLinkPasteChangeCount")));
  setSCustomerAuthTypeID(textOf(file.get("customerAuthTypeID")));
  setSEname(textOf(file.get("Ename")));
  setSPName(textOf(file.get("name")));
  setSPAccount(textOf(file.get("sPAccount")));
  setSUserId(textOf(file.get("userid")));
  ns::Dictionary clear = file;
  setSTokenId(secretFrom(file, "tokenid", SessionSecret::TokenId, clear));

  setSDeviceToken(textOf(file.get("deviceToken")));
  setSFlagIsLogin(file.get("bIsLogin").boolValue());
  setAuthorizedBackURL(textOf(file.get("authorizedBackURL")));
  setIsNewBigVersion(file.get("isNewBigVersion").boolValue());
  setIsEnableWaterMark(file.get("isEnableWaterMark").boolValue());

  setSWifiOnly(flagOf(file, "WifiOnly", true));
  setSCellularWarning(flagOf(file, "CellularWarning", true));
  setSPassCode(secretFrom(file, "passCode", SessionSecret::PassCode, clear));
  setLastUser(textOf(file.get("lastUser")));
  setLogoutUrl(textOf(file.get("logoutUrl")));
  setSMinSizeForCellularWarning(packageConfigValue("warningSize").integerValue());
  if (!sDeviceToken()) setSDeviceToken(std::string("empty"));

  setSKORPPort(static_cast<std::uint64_t>(file.get("korpPort").integerValue()));
  setSVLSPFormatPort(static_cast<std::uint64_t>(file.get("vlspFormatPort").integerValue()));
  readServerSettingsFromFile(file);
  setIsAlertShowedWhileAppStart(file.get("KMWifiPromptAppearedWhileAppStart").boolValue());

  restoreFromServerStore(file);

  // A secret moved into the keychain does not wait in the file for the
  // next save; the rest of the file stays as it is.
  if (clear.size() != file.size()) {
    std::lock_guard lock(saveMutex());
    if (!ns::writeToFile_atomically(ns::Value(std::move(clear)), PXDUserPathManager::getUserInfoURL().path()))
      ns::Log("the settings file could not be written");
  }
}

bool PXDData::saveDataToFile() {
  ns::Dictionary file;
  file.set("isAvailableNetwork", sIsAvailableNetwork());
  file.set("sOpenFingerprint", sOpenFingerprint());
  setNumber(file, "lastHandleTime", sLastHandleTime());
  setNumber(file, "lastHandleTimePasswordLock", sLastHandleTimePasswordLock());
  setNumber(file, "sInternalLinkPasteChangeCount", sInternalLinkPasteChangeCount());
  setText(file, "customerAuthTypeID", sCustomerAuthTypeID());
  setText(file, "Ename", sEname());
  setText(file, "name", sPName());
  setText(file, "sPAccount", sPAccount());
  setText(file, "userid", sUserId());
  file.set("bIsLogin", sFlagIsLogin());
  file.set("isNewBigVersion", isNewBigVersion());
  setText(file, "deviceToken", sDeviceToken());
  file.set("UseHttps", sUseHttps());
  file.set("WifiOnly", sWifiOnly());
  file.set("CellularWarning", sCellularWarning());
  setText(file, "lastUser", lastUser());
  setText(file, "logoutUrl", logoutUrl());
  setText(file, "authorizedBackURL", authorizedBackURL());
  // The stored ports, not the package's fallback: a later package's ports
  // still apply to a user who never chose any.
  file.set("korpPort", static_cast<long long>(sKORPPort_.load()));
  file.set("vlspFormatPort", static_cast<long long>(sVLSPFormatPort_.load()));
  file.set("korp", static_cast<long long>(sPortKORP()));
  file.set("vlspformat", static_cast<long long>(sPortVLSPFORMAT()));
  file.set("isEnableWaterMark", isEnableWaterMark());
  file.set("KMWifiPromptAppearedWhileAppStart", isAlertShowedWhileAppStart());
  for (const auto& [key, value] : olderLayoutKept_.get()) file.set(key, value);

  std::lock_guard lock(saveMutex());
  const bool written = ns::writeToFile_atomically(ns::Value(std::move(file)), PXDUserPathManager::getUserInfoURL().path());
  if (!written) ns::Log("the settings file could not be written");
  const bool token = SessionKeychain::store(SessionSecret::TokenId, sTokenId());
  const bool passCode = SessionKeychain::store(SessionSecret::PassCode, sPassCode());
  return written && token && passCode;
}

// ---------------------------------------------------------------- the server store

void PXDData::restoreFromServerStore(const ns::Dictionary& file) {
  olderLayoutKept_.set({});
  auto op = universalCoreDataOperator();
  auto context = op->universalManagedObjectContext();
  std::shared_ptr<ServerMessage> server;
  std::shared_ptr<Account> account;
  auto run = [&op](std::string_view name, const std::optional<ns::Dictionary>& variables) {
    return PXDFetchTemplateRunner::getUnivsersalFetchResultWithFetchName_withFetchVariables(*op, name, variables);
  };
  // An empty address is no address of the older layout.
  const std::optional<std::string> ip = textOf(file.get("ip"));
  context->performBlockAndWait([&] {
    if (ip && !ip->empty()) {
      context->reset();
      server = firstOrNew<ServerMessage>(run("FETCH_SERVERMESSAGE_BY_SERVERIP", ns::Dictionary{{"SERVERIP", *ip}}),
                                         context, [&](ServerMessage& made) {
                                           made.setServerIP(*ip);
                                           made.setSaveIPTime(wholeSecondsNow());
                                         });
      const std::optional<std::string> name = textOf(file.get("account"));
      if (server && sFlagIsLogin() && name) {
        account = firstOrNew<Account>(run("FETCH_ACCOUNT_BY_ACCOUNTNAME", ns::Dictionary{{"ACCOUNTNAME", *name}}),
                                      context, [&](Account& made) {
                                        made.setAccountName(*name);
                                        made.setSaveAccountTime(wholeSecondsNow());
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
      if (auto s = std::dynamic_pointer_cast<ServerMessage>(record)) sorted.push_back(s);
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

  if (server) {
    const ns::Value config = server->serverConfig();
    if (config.isDictionary()) {
      setServerConfigDic(config.dictionary());
      if (const ns::Value* version = config.dictionary().find("server_version"))
        setServerVersion(textOf(*version));
    }
  }
  setSIpAddress(server ? server->serverIP() : std::nullopt);
  setSAccount(account ? account->accountName() : std::nullopt);
}

std::shared_ptr<PXDCoreDataOperator> PXDData::operatorFor(std::shared_ptr<PXDCoreDataOperator>& held,
                                                           const char* model, const ns::URL& url) {
  std::lock_guard lock(operatorMutex_);
  return PXDCoreDataOperator::heldOrNew(held, model, url, sFlagIsLogin());
}

std::shared_ptr<PXDCoreDataOperator> PXDData::coreDataOperator() {
  return operatorFor(coreDataOperator_, "FolderStruct", PXDUserPathManager::getDataBasePath());
}

std::shared_ptr<PXDCoreDataOperator> PXDData::universalCoreDataOperator() {
  return operatorFor(universalCoreDataOperator_, "UniversalMessage",
                     PXDUserPathManager::getFolderStructURLWithForceCreate(true)->URLByAppendingPathComponent(
                         PXDCoreDataOperator::kUniversalMessageStoreName));
}

PXDData::Records PXDData::getFetchResultWithFetchName_withFetchVariables(
    std::string_view name, const std::optional<ns::Dictionary>& variables) {
  return PXDFetchTemplateRunner::getFetchResultWithFetchName_withFetchVariables(
      *sharedInstance()->coreDataOperator(), name, variables);
}

PXDData::Records PXDData::getUnivsersalFetchResultWithFetchName_withFetchVariables(
    std::string_view name, const std::optional<ns::Dictionary>& variables) {
  return PXDFetchTemplateRunner::getUnivsersalFetchResultWithFetchName_withFetchVariables(
      *sharedInstance()->universalCoreDataOperator(), name, variables);
}

// ---------------------------------------------------------------- photo backup

void PXDData::savePhotoInfoToFile() {
  const std::optional<std::string> userId = sUserId();
  if (!userId || userId->empty()) return;
  ModuleRouter& router = ModuleRouter::sharedInstance();
  ns::Dictionary file;
  setNumber(file, "photoFinishTime", router.PXDAutoSave_GetFinishTime());
  setNumber(file, "videoFinishTime", router.PXDAutoSave_GetVideoFinishTime());
  file.set("photoSaveCanceled", router.PXDAutoSave_GetIsCanceled());
  file.set("isAutoSavePhotoOpen", isAutoSavePhotoOpen());
  file.set("isAutoSaveVideoOpen", isAutoSaveVideoOpen());
  file.set("isAutoSaveWiFiOnly", isAutoSaveWiFiOnly());
  setText(file, "photoUploadPath", textOf(router.PXDAutoSave_GetUploadPathID()));
  if (!ns::writeToFile_atomically(ns::Value(std::move(file)), PXDUserPathManager::getUserPhotoSaveInfoURL().path()))
    ns::Log("the photo-backup file could not be written");
}

void PXDData::initPhotoInfoFromFile() {
  const std::optional<std::string> userId = sUserId();
  // Without a user there is no such file: not even one named "(null)".
  const ns::Dictionary file = userId && !userId->empty()
                                  ? readDictionary(PXDUserPathManager::getUserPhotoSaveInfoURL().path())
                                  : ns::Dictionary{};
  setIsAutoSavePhotoOpen(file.get("isAutoSavePhotoOpen").boolValue());
  setIsAutoSaveVideoOpen(file.get("isAutoSaveVideoOpen").boolValue());
  setIsAutoSaveWiFiOnly(flagOf(file, "isAutoSaveWiFiOnly", true));
  ModuleRouter& router = ModuleRouter::sharedInstance();
  router.PXDAutoSave_SetFinishTime(numberOf(file.get("photoFinishTime")));
  router.PXDAutoSave_SetVideoFinishTime(numberOf(file.get("videoFinishTime")));
  router.PXDAutoSave_SetIsCanceled(file.get("photoSaveCanceled").boolValue());
  router.PXDAutoSave_SetUploadPathID(textOf(file.get("photoUploadPath")));
}
