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
class View;
class ViewController;
}  // namespace ui
namespace cd {
class ManagedObject;
}
namespace ns {
class URLSessionDownloadTask;
}
class BackGroudMusicTool;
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
  // Face ID or Touch ID may unlock the local lock; set together with the
  // new store's, and off whenever the pattern goes.
  KM_PROPERTY(bool, sOpenFingerprint, setSOpenFingerprint)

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
  // Asks the server for the messages and shows the unread count; the
  // count stays when the answer holds no "msgs". Returns at once;
  // requestIsFinishForMyView becomes YES when the answer has been read.
  void checkMessageNumberNotRead();
  KM_PROPERTY(bool, requestIsFinishForMyView, setRequestIsFinishForMyView)
  // Asks the server which share links the user may make and keeps the four
  // switches: all YES when the server does not answer 200, each the
  // answer's value under its name otherwise (missing: NO). Returns at once.
  void checkShareLinkAuthority();
  KM_PROPERTY(bool, enable_user_doc_inner_link_share, setEnable_user_doc_inner_link_share)
  KM_PROPERTY(bool, enable_group_doc_inner_link_share, setEnable_group_doc_inner_link_share)
  KM_PROPERTY(bool, enable_user_doc_out_link_share, setEnable_user_doc_out_link_share)
  KM_PROPERTY(bool, enable_group_doc_out_link_share, setEnable_group_doc_out_link_share)

  // ---- oldlife: what the life-cycle handlers ask of the store
  // The session's token, in memory only (the keychain keeps it for the new
  // generation's store).
  KM_PROPERTY(std::optional<std::string>, sTokenId, setSTokenId)
  // The customer's authentication type ("plvrk": signed out at a fixed time
  // of day).
  KM_PROPERTY(std::optional<std::string>, sCustomerAuthTypeID, setSCustomerAuthTypeID)
  // When the application last entered the background, for the fixed-time
  // sign-out (whole seconds since 1970; Nil when never).
  KM_PROPERTY(ns::Value, sLastHandleTime, setSLastHandleTime)
  // The hand-over sign-in's view while it is up.
  KM_PROPERTY(std::shared_ptr<ui::View>, authorizedLoginView, setAuthorizedLoginView)
  // Running transfer kinds (1 upload, 2 photo backup, 4 download).
  KM_PROPERTY(std::uint64_t, transferFlag, setTransferFlag)
  // The upload in flight and how far it has come.
  KM_PROPERTY(std::shared_ptr<cd::ManagedObject>, currentDocUpload, setCurrentDocUpload)
  KM_PROPERTY(float, uploadProgress, setUploadProgress)
  KM_PROPERTY(std::int64_t, uploadedLength, setUploadedLength)
  // The download in flight, its task and how far it has come.
  KM_PROPERTY(std::shared_ptr<cd::ManagedObject>, docDownload_downloading, setDocDownload_downloading)
  KM_PROPERTY(std::shared_ptr<ns::URLSessionDownloadTask>, downloadingTask, setDownloadingTask)
  KM_PROPERTY(float, progress, setProgress)
  KM_PROPERTY(std::int64_t, totalLenDownloaded, setTotalLenDownloaded)
  // The silent background sound, held only while it plays.
  KM_PROPERTY(std::shared_ptr<BackGroudMusicTool>, bgmTool, setBgmTool)
  void playBGM();
  void stopBGM();
  // The relative cache path of a file (common/store/CachePaths.h).
  static std::string creatFileCachePathFromFileName_docID_cacheType(std::string_view fileName, std::string_view docID,
                                                                    std::string_view cacheType);
  // The file URL text of the relative path under the user's cache
  // (Documents/<user id>/Caches): handle type 1 for writing (its folder is
  // made), any other for reading. Nothing for nothing.
  static std::optional<std::string> getAbsolutePathWithRelativePath_pathHandleType(
      const std::optional<std::string>& relativePath, std::int64_t pathHandleType);
  // What a cancelled download task handed back for the record: kept in the
  // resume file beside its cache file (the cache file is never touched);
  // none clears that file and sets the store's progress and byte count to
  // 0. The record takes the store's progress and byte count. Inside the
  // tree's perform-and-wait.
  void keepResumeDataOfDownload(const std::shared_ptr<DocDownload>& record, const std::optional<ns::Data>& data,
                                const std::string& storageHost);
  // The host a download task's partial data comes from; the server's
  // address when the task names none.
  static std::string storageHostOfDownloadTask(const std::shared_ptr<ns::URLSessionDownloadTask>& task);
  // Program start and termination: the uploads waiting or running are
  // marked paused and saved.
  static void pauseUpload_Preview();
  // A server rule, the fixed-time sign-out or the gesture lock: queued on
  // the main queue, the running download stops in state 7 with its resume
  // state kept, the upload in flight keeps its progress, the old sign-in
  // screen is shown and the session ends; the local data stays.
  void handleWithLogoutWithoutClearCache();
  // Queued on the main queue by the sign-out: the download in flight stops
  // in state 7 with its resume state kept.
  void stopDownloadForRelogin();

 private:
  LockedValue<bool> sWifiOnly_{true};
  LockedValue<bool> isAutoSaveWiFiOnly_{true};
  std::mutex operatorMutex_;
  std::shared_ptr<KMCoreDataOperator> coreDataOperator_;
 public:
};

#undef KM_PROPERTY
