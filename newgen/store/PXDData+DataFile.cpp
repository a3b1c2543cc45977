// The store's part that survives a relaunch: the settings file (the shared
// reader and writer with this generation's own keys), the object stores, and
// the signed-in user's photo-backup file.
#include "common/router/ModuleRouter.h"
#include "newgen/store/PXDCoreDataOperator.h"
#include "newgen/store/PXDData.h"
#include "newgen/store/PXDFetchTemplateRunner.h"
#include "newgen/store/PXDUserPathManager.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/PropertyList.h"

namespace {

using settingsfile::flagOf;
using settingsfile::numberOf;
using settingsfile::readDictionary;
using settingsfile::setNumber;
using settingsfile::setText;
using settingsfile::textOf;

}  // namespace

// ---------------------------------------------------------------- settings file

SettingsFile::Layout PXDData::settingsLayout() {
  // The lambdas below capture this store, so the layout must not be used after the store is gone.
  SettingsFile::Layout layout;
  layout.generation = StoreGeneration::New;
  // The two keys only this generation keeps.
  layout.readOwnKeys = [this](const ns::Dictionary& file) {
    // Reading and writing are a pair: a key added here also needs a line in writeOwnKeys under the
    // same name, or its value is lost at the next relaunch.
    setSInternalLinkPasteChangeCount(numberOf(file.get("sInternalLinkPasteChangeCount")));
    setIsEnableWaterMark(file.get("isEnableWaterMark").boolValue());
  };
  layout.writeOwnKeys = [this](ns::Dictionary& file) {
    setNumber(file, "sInternalLinkPasteChangeCount", sInternalLinkPasteChangeCount());
    file.set("isEnableWaterMark", isEnableWaterMark());
  };
  // Handed over as a function, so the universal store is opened when the settings code asks for it
  // and not while the layout is being built.
  layout.universalOperator = [this] { return universalCoreDataOperator(); };
  return layout;
}

void PXDData::initDataFromFile() {
  // Paths follow the store's user from the first read on.
  PXDUserPathManager::setUserIdProvider([] { return PXDData::sharedInstance()->sUserId(); });
  // Both providers look the store up when they are called, so paths use the user and server of
  // that moment, not those at start-up. They are set before read() so that any path it needs can
  // already be resolved.
  PXDUserPathManager::setServerProvider([] { return PXDData::sharedInstance()->accountServer(); });
  settingsFile_.read();
}

bool PXDData::saveDataToFile() { return settingsFile_.write(); }

// ---------------------------------------------------------------- the server store

std::shared_ptr<PXDCoreDataOperator> PXDData::operatorFor(std::shared_ptr<PXDCoreDataOperator>& held,
                                                           const char* model, const ns::URL& url) {
  // The lock covers both the look at the held operator and the making of a new one, so two threads
  // that ask at once cannot each open a stack on the same file. held refers to the store's own
  // field, which lets heldOrNew replace it.
  std::lock_guard lock(operatorMutex_);
  return PXDCoreDataOperator::heldOrNew(held, model, url, sFlagIsLogin());
}

std::shared_ptr<PXDCoreDataOperator> PXDData::coreDataOperator() {
  // The database path is worked out on every call, before the lock is taken, so the operator is
  // always asked for with the current user's location.
  return operatorFor(coreDataOperator_, "FolderStruct", PXDUserPathManager::getDataBasePath());
}

std::shared_ptr<PXDCoreDataOperator> PXDData::universalCoreDataOperator() {
  // The folder is force-created before the store's file name is appended, because the file cannot
  // be opened in a folder that does not exist.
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
  // Without a user id the method ends before it builds anything, so no backup file is written that
  // belongs to nobody.
  if (!userId || userId->empty()) return;
  ModuleRouter& router = ModuleRouter::sharedInstance();
  ns::Dictionary file;
  // The finish times, the cancelled flag and the upload path come from the router, the three
  // switches from this store. initPhotoInfoFromFile returns each to where it came from, so the
  // keys must match in both methods.
  setNumber(file, "photoFinishTime", router.PXDAutoSave_GetFinishTime());
  setNumber(file, "videoFinishTime", router.PXDAutoSave_GetVideoFinishTime());
  file.set("photoSaveCanceled", router.PXDAutoSave_GetIsCanceled());
  file.set("isAutoSavePhotoOpen", isAutoSavePhotoOpen());
  file.set("isAutoSaveVideoOpen", isAutoSaveVideoOpen());
  file.set("isAutoSaveWiFiOnly", isAutoSaveWiFiOnly());
  setText(file, "photoUploadPath", textOf(router.PXDAutoSave_GetUploadPathID()));
  // The write is atomic, so a failed one leaves the earlier file whole. The failure is only
  // logged, and the caller does not learn of it.
  if (!ns::writeToOwnFile_atomically(ns::Value(std::move(file)), PXDUserPathManager::getUserPhotoSaveInfoURL().path()))
    ns::Log("the photo-backup file could not be written");
}

ns::Dictionary PXDData::photoInfoInFile() const {
  const std::optional<std::string> userId = sUserId();
  // Without a user there is no such file: not even one named "(null)".
  return userId && !userId->empty() ? readDictionary(PXDUserPathManager::getUserPhotoSaveInfoURL().path())
                                    : ns::Dictionary{};
}

void PXDData::initPhotoInfoFromFile() {
  // With no user or no file this is an empty dictionary, and the lines below still run, so the
  // previous user's values are overwritten and do not linger.
  const ns::Dictionary file = photoInfoInFile();
  setIsAutoSavePhotoOpen(file.get("isAutoSavePhotoOpen").boolValue());
  setIsAutoSaveVideoOpen(file.get("isAutoSaveVideoOpen").boolValue());
  // Read with true as the default: a file without this key restricts the backup to Wi-Fi, and only
  // a stored false lifts that.
  setIsAutoSaveWiFiOnly(flagOf(file, "isAutoSaveWiFiOnly", true));
  ModuleRouter& router = ModuleRouter::sharedInstance();
  router.PXDAutoSave_SetFinishTime(numberOf(file.get("photoFinishTime")));
  router.PXDAutoSave_SetVideoFinishTime(numberOf(file.get("videoFinishTime")));
  router.PXDAutoSave_SetIsCanceled(file.get("photoSaveCanceled").boolValue());
  router.PXDAutoSave_SetUploadPathID(textOf(file.get("photoUploadPath")));
}
