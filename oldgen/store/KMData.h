// The old generation's data store: its own instance of the shared store
// core (common/store/DataStoreCore.h), the twin of PXDData. The old
// generation's own operations join it here as they are built.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/store/GenerationStore.h"
#include "common/store/LockedValue.h"
#include "platform/foundation/Value.h"

namespace ui {
class ViewController;
}
namespace cd {
class ManagedObject;
}
class DocDownload;
class PXDCoreDataOperator;
using KMCoreDataOperator = PXDCoreDataOperator;

#define KM_PROPERTY(Type, name, Setter)                       \
 public:                                                      \
  Type name() const { return name##_.get(); }                 \
  void Setter(Type value) { name##_.set(std::move(value)); } \
                                                              \
 private:                                                     \
  LockedValue<Type> name##_;                                  \
                                                              \
 public:

class KMData : public GenerationStore<KMData, StoreGeneration::Old> {
 public:
  // Makes the old generation's store one of this class.
  static void registerClass();

  // When the application last became inactive, for the local lock (whole
  // seconds since 1970; Nil when never). Kept in memory until the old
  // store's settings file keeps it.
  KM_PROPERTY(ns::Value, sLastHandleTimePasswordLock, setSLastHandleTimePasswordLock)

  // ---- launch: the customer's authentication application and the first screens
  // Signing in goes through the customer's authentication application.
  KM_PROPERTY(bool, isAppJumpCertifyOpened, setIsAppJumpCertifyOpened)
  KM_PROPERTY(bool, isCertify, setIsCertify)
  KM_PROPERTY(bool, isOnlyJumpAuthorizedLogin, setIsOnlyJumpAuthorizedLogin)
  KM_PROPERTY(bool, isThirdAppHandleOpenAuthorized, setIsThirdAppHandleOpenAuthorized)
  // The scheme under which the authentication application returns, and its own.
  KM_PROPERTY(std::optional<std::string>, backScheme, setBackScheme)
  KM_PROPERTY(std::optional<std::string>, authorizedBackURL, setAuthorizedBackURL)
  // The fixed-time sign-out settings of the OEM configuration.
  KM_PROPERTY(std::optional<ns::Dictionary>, customerFixTimeExitDic, setCustomerFixTimeExitDic)
  KM_PROPERTY(bool, isFirstEnterAPP, setIsFirstEnterAPP)
  // The signed-in interface's tab bar controller.
  KM_PROPERTY(std::shared_ptr<ui::ViewController>, tabBarController, setTabBarController)

  // ---- oldtabs: what the main tab interface's start-up work asks of the store
  // The document tree's Core Data stack (Documents/"FolderStruct.sqlite",
  // shared with the new generation); a new one when the file is gone.
  std::shared_ptr<KMCoreDataOperator> coreDataOperator();
  using Records = std::vector<std::shared_ptr<cd::ManagedObject>>;
  // A named fetch template of the document tree on the main context; an
  // unknown template or an unset variable gives nothing.
  static Records getFetchResultWithFetchName_withFetchVariables(std::string_view name,
                                                                const std::optional<ns::Dictionary>& variables);
  // Saves the document tree's main context (main queue), or inside its
  // perform-and-wait (any queue).
  void saveDownloadFileToCoreData();
  void saveDownloadFileToCoreData_performBlockAndWait();
  // 0.2 s later, on the main queue, the download list picks its next record.
  void startDownloadKMData();
  // 0.2 s later, on the download list's load queue and inside the tree
  // context's perform-and-wait, the download list loads the record.
  void startLoadDownloadKMData(const std::shared_ptr<DocDownload>& record);
  // The user signed in (the per-user files are named by it).
  KM_PROPERTY(std::optional<std::string>, sUserId, setSUserId)
  // A sign-out made the account invalid; downloads wait for the next sign-in.
  KM_PROPERTY(bool, accountInvalidFlag, setAccountInvalidFlag)
  // The user's cache is being cleared: no download starts meanwhile.
  KM_PROPERTY(bool, isClearCacheFlag, setIsClearCacheFlag)
  // Transfers run on Wi-Fi only (the default).
  bool sWifiOnly() const { return sWifiOnly_.get(); }
  void setSWifiOnly(bool on) { sWifiOnly_.set(on); }
  // The photo backup's switches, from the user's photo-backup file.
  KM_PROPERTY(bool, isAutoSavePhotoOpen, setIsAutoSavePhotoOpen)
  KM_PROPERTY(bool, isAutoSaveVideoOpen, setIsAutoSaveVideoOpen)
  bool isAutoSaveWiFiOnly() const { return isAutoSaveWiFiOnly_.get(); }
  void setIsAutoSaveWiFiOnly(bool on) { isAutoSaveWiFiOnly_.set(on); }
  // Reads Library/<user id>.txt into the backup switches and the backup
  // uploader's finish times, cancel mark and folder (nothing read without
  // a user). Any queue.
  void initPhotoInfoFromFile();
  // Writes them back (nothing without a user).
  void savePhotoInfoToFile();
  // 2 transfers may run, 1 only cellular while Wi-Fi only is on, 0 offline.
  static std::int64_t currentNetState();
  // The unread-message count and its marks: tab 3 of the tab bar that holds
  // the transfer screen, and the application icon (from the main queue).
  KM_PROPERTY(std::uint64_t, msgNotReadNumber, setMsgNotReadNumber)
  void setRedNumberForNotReadMsg();
 private:
  LockedValue<bool> sWifiOnly_{true};
  LockedValue<bool> isAutoSaveWiFiOnly_{true};
  std::mutex operatorMutex_;
  std::shared_ptr<KMCoreDataOperator> coreDataOperator_;
 public:
};

#undef KM_PROPERTY
