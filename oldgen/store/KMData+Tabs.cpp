// The old store's document tree, its transfer records' saves and the photo
// backup's state file: what the old main tab interface asks of the store
// when it starts.
#include <functional>
#include <mutex>
#include <span>

#include "common/model/FolderStructEntities.h"
#include "common/store/CachePaths.h"
#include "common/store/PXDCoreDataOperator.h"
#include "common/store/SettingsFile.h"
#include "common/store/TransferSchedule.h"
#include "common/store/TreeFetch.h"
#include "oldgen/request/KMBaseRequest.h"
#include "oldgen/screens/transfer/DownloadViewController.h"
#include "oldgen/screens/transfer/TransferViewController.h"
#include "oldgen/store/KMData.h"
#include "oldgen/store/KMUserPathManager.h"
#include "oldgen/transfer/KMAutoSaveObjectUploader.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/JSON.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/Sandbox.h"
#include "platform/foundation/URLSession.h"
#include "platform/kits/reachability/Reachability.h"
#include "platform/uikit/Application.h"
#include "platform/uikit/TabBarController.h"

namespace {

// Both start methods below wait this many seconds on the main queue, so they return before
// anything has started.
constexpr ns::TimeInterval kStartDelay = 0.2;

std::string documentsFolder() { return ns::Sandbox::home() + "/Documents"; }

// The account's photo-backup file; nothing without a user.
std::optional<std::string> photoInfoPath(const std::optional<std::string>& userId) {
  // The id only decides whether there is a path, and a missing or empty one gives none. The path
  // itself comes from KMUserPathManager, which asks its own provider for the user.
  if (!userId || userId->empty()) return std::nullopt;
  return KMUserPathManager::getUserPhotoSaveInfoURL().path();
}

// Anything but a number gives nothing rather than 0, so the uploader is left without a finish time
// instead of with a time of 0.
std::optional<std::int64_t> microsecondsOf(const ns::Value& value) {
  if (!value.isNumber()) return std::nullopt;
  return value.integerValue();
}


}  // namespace

std::shared_ptr<KMCoreDataOperator> KMData::coreDataOperator() {
  // The lock spans the check of the held operator and its replacement, so two threads asking
  // together cannot each build a stack. It is not recursive: nothing called under it may ask for
  // either operator again.
  std::lock_guard lock(operatorMutex_);
  const std::string file = documentsFolder() + "/" + PXDCoreDataOperator::kFolderStructStoreName;
  return PXDCoreDataOperator::heldOrNew(coreDataOperator_, "FolderStruct", ns::URL::fileURLWithPath(file), false);
}

std::shared_ptr<KMCoreDataOperator> KMData::universalCoreDataOperator() {
  std::lock_guard lock(operatorMutex_);
  const std::string file = documentsFolder() + "/" + PXDCoreDataOperator::kUniversalMessageStoreName;
  // The login flag takes the place of coreDataOperator's fixed false: while signed in, the held
  // operator is kept whether or not its file is still there.
  return PXDCoreDataOperator::heldOrNew(universalCoreDataOperator_, "UniversalMessage", ns::URL::fileURLWithPath(file),
                                        sFlagIsLogin());
}

KMData::Records KMData::getFetchResultWithFetchName_withFetchVariables(std::string_view name,
                                                                      const std::optional<ns::Dictionary>& variables) {
  // The rows belong to the tree's main context, so they are to be used under that context's queue
  // rules.
  return TreeFetch::runTemplate(sharedInstance()->coreDataOperator()->managedObjectContext(), name, variables);
}

void KMData::saveDownloadFileToCoreData() {
  if (auto context = coreDataOperator()->managedObjectContext()) context->save();
}

void KMData::saveDownloadFileToCoreData_performBlockAndWait() {
  if (auto context = coreDataOperator()->managedObjectContext()) context->performBlockAndWait([&] { context->save(); });
}

void KMData::startDownloadKMData() {
  ns::dispatchAfter(kStartDelay, ns::DispatchQueue::main(),
                    [] { TransferViewController::sharedManager()->downloadController()->startDownload(); });
}

void KMData::startLoadDownloadKMData(const std::shared_ptr<DocDownload>& record) {
  // Capturing the record by value keeps it alive through the delay and the second hop onto the
  // load queue.
  ns::dispatchAfter(kStartDelay, ns::DispatchQueue::main(), [record] {
    auto list = TransferViewController::sharedManager()->downloadController();
    auto queue = list->loadQueue();
    if (!queue) return;
    queue->async([list, record] {
      auto context = sharedInstance()->coreDataOperator()->managedObjectContext();
      if (!context) return;
      // The load queue stands still here until the main context has run the block, so the main
      // queue must never wait for the load queue. The reference capture is sound only because of
      // this wait.
      context->performBlockAndWait([&] { list->startLoad(record); });
    });
  });
}

std::int64_t KMData::currentNetState() {
  const auto status = kit::Reachability::reachabilityForInternetConnection()->currentReachabilityStatus();
  // The general sWifiOnly switch counts here, not the backup's isAutoSaveWiFiOnly. On cellular the
  // answer is 1 with the switch on and 2 with it off.
  return TransferSchedule::netState(status, sharedInstance()->sWifiOnly());
}

ns::Dictionary KMData::photoInfoInFile() const {
  const auto path = photoInfoPath(sUserId());
  return path ? ns::dictionaryWithContentsOfOwnFile(*path).value_or(ns::Dictionary{}) : ns::Dictionary{};
}

void KMData::initPhotoInfoFromFile() {
  // Each value below is set even when the file is empty, so nothing of an earlier account stays in
  // memory.
  const ns::Dictionary file = photoInfoInFile();
  setIsAutoSavePhotoOpen(file.get("isAutoSavePhotoOpen").boolValue());
  setIsAutoSaveVideoOpen(file.get("isAutoSaveVideoOpen").boolValue());
  // Looked up with find to tell a missing key from a stored false: without the key the backup
  // keeps to Wi-Fi.
  const ns::Value* wifiOnly = file.find("isAutoSaveWiFiOnly");
  setIsAutoSaveWiFiOnly(wifiOnly ? wifiOnly->boolValue() : true);
  auto uploader = KMAutoSaveObjectUploader::shareManger();
  uploader->setFinishTime(microsecondsOf(file.get("photoFinishTime")));
  uploader->setVideoFinishTime(microsecondsOf(file.get("videoFinishTime")));
  uploader->setIsCanceled(file.get("photoSaveCanceled").boolValue());
  uploader->setUploadPathID(settingsfile::textOf(file.get("photoUploadPath")));
}

void KMData::savePhotoInfoToFile() {
  const auto path = photoInfoPath(sUserId());
  if (!path) return;
  auto uploader = KMAutoSaveObjectUploader::shareManger();
  // The file is built from nothing, not merged, so a key not set here is lost on saving. Read the
  // account's file with initPhotoInfoFromFile first, or the values in memory replace it. Unset
  // times and folder are left out.
  ns::Dictionary file;
  if (auto time = uploader->finishTime()) file.set("photoFinishTime", *time);
  if (auto time = uploader->videoFinishTime()) file.set("videoFinishTime", *time);
  file.set("photoSaveCanceled", uploader->isCanceled());
  file.set("isAutoSavePhotoOpen", isAutoSavePhotoOpen());
  file.set("isAutoSaveVideoOpen", isAutoSaveVideoOpen());
  file.set("isAutoSaveWiFiOnly", isAutoSaveWiFiOnly());
  if (auto folder = uploader->uploadPathID()) file.set("photoUploadPath", *folder);
  if (!ns::writeToOwnFile_atomically(ns::Value(std::move(file)), *path)) ns::Log("the photo-backup file could not be written");
}
