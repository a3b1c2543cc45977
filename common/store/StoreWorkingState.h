// The state both data stores keep the same way (the session's account
// values, the user's settings, the running transfers, the previews, the move,
// copy and delete prompts and the screens the stores hold): one property a
// field, a getter of its name and the setter the system names, read and
// written whole from any thread. Each store adds what only it keeps.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "common/store/LockedValue.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/FileVersion.h"
#include "platform/foundation/URLSession.h"
#include "platform/foundation/Value.h"

namespace ui {
class View;
class ViewController;
}  // namespace ui
namespace cd {
class ManagedObject;
}

// A property of a store; the initial value follows. Leaves the class in its
// public section.
#define STORE_PROPERTY(Type, name, Setter, ...)               \
 public:                                                      \
  Type name() const { return name##_.get(); }                 \
  void Setter(Type value) { name##_.set(std::move(value)); } \
                                                              \
 protected:                                                   \
  LockedValue<Type> name##_{__VA_ARGS__};                     \
                                                              \
 public:

// A screen the store knows of while it shows, not one it keeps alive: the
// getter is null once the screen has gone.
#define STORE_WEAK_PROPERTY(Type, name, Setter)                               \
 public:                                                                      \
  std::shared_ptr<Type> name() const { return name##_.get().lock(); }         \
  void Setter(const std::shared_ptr<Type>& value) { name##_.set(value); }     \
                                                                              \
 protected:                                                                   \
  LockedValue<std::weak_ptr<Type>> name##_;                                   \
                                                                              \
 public:

class StoreWorkingState {
 public:
  using Records = std::vector<std::shared_ptr<cd::ManagedObject>>;
  // Polymorphic, so the store's vtable pointer is this part's too and it
  // sits at the store's own address: a member pointer such as
  // &PXDData::sAccount then calls on the store itself, not on a part of it.
  virtual ~StoreWorkingState() = default;

  // ---- the session and the account
  STORE_PROPERTY(std::optional<std::string>, sAccount, setSAccount)
  // Typed at sign-in; kept in memory only.
  STORE_PROPERTY(std::optional<std::string>, sPwd, setSPwd)
  STORE_PROPERTY(std::optional<std::string>, sEname, setSEname)
  STORE_PROPERTY(std::optional<std::string>, sPName, setSPName)
  STORE_PROPERTY(std::optional<std::string>, sPAccount, setSPAccount)
  STORE_PROPERTY(std::optional<std::string>, sDeviceToken, setSDeviceToken, std::string("empty"))
  STORE_PROPERTY(std::optional<std::string>, lastUser, setLastUser)
  STORE_PROPERTY(std::optional<std::string>, logoutUrl, setLogoutUrl)
  STORE_PROPERTY(std::optional<std::string>, authorizedBackURL, setAuthorizedBackURL)
  STORE_PROPERTY(std::optional<std::string>, sCustomerAuthTypeID, setSCustomerAuthTypeID)
  // The server's configuration answer.
  STORE_PROPERTY(std::optional<ns::Dictionary>, serverConfigDic, setServerConfigDic)
  // The signed-in user's information answer.
  STORE_PROPERTY(std::optional<ns::Dictionary>, userMessage, setUserMessage)
  STORE_PROPERTY(bool, isIPDisabled, setIsIPDisabled)
  STORE_PROPERTY(bool, accountInvalidFlag, setAccountInvalidFlag)
  STORE_PROPERTY(bool, isCertify, setIsCertify)
  STORE_PROPERTY(std::optional<std::string>, backScheme, setBackScheme)
  STORE_PROPERTY(std::shared_ptr<ui::View>, authorizedLoginView, setAuthorizedLoginView)
  STORE_PROPERTY(bool, isOnlyJumpAuthorizedLogin, setIsOnlyJumpAuthorizedLogin)
  STORE_PROPERTY(bool, isThirdAppHandleOpenAuthorized, setIsThirdAppHandleOpenAuthorized)
  STORE_PROPERTY(bool, isAppJumpCertifyOpened, setIsAppJumpCertifyOpened)
  STORE_PROPERTY(std::optional<ns::Dictionary>, customerFixTimeExitDic, setCustomerFixTimeExitDic)
  STORE_PROPERTY(std::optional<std::string>, AppName, setAppName)

  // ---- server switches and counters
  STORE_PROPERTY(bool, enable_group_doc_inner_link_share, setEnable_group_doc_inner_link_share)
  STORE_PROPERTY(bool, enable_group_doc_out_link_share, setEnable_group_doc_out_link_share)
  STORE_PROPERTY(bool, enable_user_doc_inner_link_share, setEnable_user_doc_inner_link_share)
  STORE_PROPERTY(bool, enable_user_doc_out_link_share, setEnable_user_doc_out_link_share)
  STORE_PROPERTY(bool, enable_comment, setEnable_comment)
  STORE_PROPERTY(bool, isSecretMode, setIsSecretMode)
  STORE_PROPERTY(bool, isNewOpenProtocol, setIsNewOpenProtocol)
  STORE_PROPERTY(std::uint64_t, msgNotReadNumber, setMsgNotReadNumber)
  STORE_PROPERTY(bool, requestIsFinishForMyView, setRequestIsFinishForMyView)

  // ---- user settings and device facts
  STORE_PROPERTY(bool, sWifiOnly, setSWifiOnly, true)
  STORE_PROPERTY(bool, sCellularWarning, setSCellularWarning, true)
  STORE_PROPERTY(std::int64_t, sMinSizeForCellularWarning, setSMinSizeForCellularWarning)
  STORE_PROPERTY(bool, sOpenFingerprint, setSOpenFingerprint)
  STORE_PROPERTY(std::optional<std::string>, sPassCode, setSPassCode)
  // Numbers, Nil when none.
  STORE_PROPERTY(ns::Value, sLastHandleTime, setSLastHandleTime)
  STORE_PROPERTY(ns::Value, sLastHandleTimePasswordLock, setSLastHandleTimePasswordLock)
  STORE_PROPERTY(bool, isAutoSavePhotoOpen, setIsAutoSavePhotoOpen)
  STORE_PROPERTY(bool, isAutoSaveVideoOpen, setIsAutoSaveVideoOpen)
  STORE_PROPERTY(bool, isAutoSaveWiFiOnly, setIsAutoSaveWiFiOnly, true)

  // ---- the running transfers (one download, one upload, one preview)
  STORE_PROPERTY(std::shared_ptr<cd::ManagedObject>, docDownload_downloading, setDocDownload_downloading)
  STORE_PROPERTY(ns::URLSessionDownloadTaskPtr, downloadingTask, setDownloadingTask)
  STORE_PROPERTY(ns::URLSessionDataTaskPtr, dataTask_download, setDataTask_download)
  STORE_PROPERTY(ns::URLSessionPtr, backgroundSession, setBackgroundSession)
  STORE_PROPERTY(std::int64_t, totalLenDownloaded, setTotalLenDownloaded)
  STORE_PROPERTY(float, progress, setProgress)
  STORE_PROPERTY(float, openProgress, setOpenProgress)
  STORE_PROPERTY(bool, isDownloadCanceled, setIsDownloadCanceled)
  STORE_PROPERTY(bool, isDownloadSavingFlag, setIsDownloadSavingFlag)
  STORE_PROPERTY(bool, isCommonOpen, setIsCommonOpen)
  STORE_PROPERTY(std::uint64_t, downloadRefreshCount, setDownloadRefreshCount)
  STORE_PROPERTY(std::uint64_t, uploadRefreshCount, setUploadRefreshCount)
  STORE_PROPERTY(std::shared_ptr<cd::ManagedObject>, currentDocUpload, setCurrentDocUpload)
  STORE_PROPERTY(std::shared_ptr<cd::ManagedObject>, putDocUpload, setPutDocUpload)
  STORE_PROPERTY(std::shared_ptr<cd::ManagedObject>, lastDocUpload, setLastDocUpload)
  STORE_PROPERTY(ns::Array, uploadRequestArr, setUploadRequestArr)
  STORE_PROPERTY(ns::Array, uploadTimesInfoArr, setUploadTimesInfoArr)
  STORE_PROPERTY(std::uint64_t, indexUploadTimes, setIndexUploadTimes)
  STORE_PROPERTY(std::uint64_t, totalUploadTimes, setTotalUploadTimes)
  STORE_PROPERTY(std::int64_t, partSize, setPartSize)
  STORE_PROPERTY(std::int64_t, reptSize, setReptSize)
  STORE_PROPERTY(std::optional<ns::Dictionary>, partsMessageDic, setPartsMessageDic)
  STORE_PROPERTY(ns::Array, checkUploadArr, setCheckUploadArr)
  // The part upload in flight and its record's fileUrl (checkUploadArr's
  // pair in typed form): events of any other task are dropped.
  STORE_PROPERTY(ns::URLSessionTaskPtr, checkUploadTask, setCheckUploadTask)
  STORE_PROPERTY(std::optional<std::string>, checkUploadFileUrl, setCheckUploadFileUrl)
  // The one background session of this store's part uploads, made at its
  // first use.
  STORE_PROPERTY(ns::URLSessionPtr, uploadBackgroundSession, setUploadBackgroundSession)
  STORE_PROPERTY(float, uploadProgress, setUploadProgress)
  STORE_PROPERTY(std::int64_t, uploadedLength, setUploadedLength)
  STORE_PROPERTY(std::int64_t, uploadExpectedLength, setUploadExpectedLength)
  STORE_PROPERTY(std::optional<std::string>, reptFileName, setReptFileName)
  STORE_PROPERTY(std::optional<std::string>, tempUpaloadUrl, setTempUpaloadUrl)
  // The version of the source the upload's parts are read from, taken at
  // the first part read after its plan.
  STORE_PROPERTY(std::optional<ns::FileVersion>, uploadSourceVersion, setUploadSourceVersion)
  // The version of the library file an asset's export was made from, taken
  // before the export and found unchanged after it: what proves the parts
  // of an export made anew at each start. None for a source read itself.
  STORE_PROPERTY(std::optional<ns::FileVersion>, uploadExportedFrom, setUploadExportedFrom)
  STORE_PROPERTY(bool, isUploadCancelled, setIsUploadCancelled)
  // YES while every upload record is being deleted.
  STORE_PROPERTY(bool, isDeletingAllUploadFile, setIsDeletingAllUploadFile)
  STORE_PROPERTY(bool, cancelUploadCP, setCancelUploadCP)
  STORE_PROPERTY(bool, uploadRequestSix, setUploadRequestSix)
  STORE_PROPERTY(bool, isTakePhoto, setIsTakePhoto)
  STORE_PROPERTY(bool, isFirstEnterAPP, setIsFirstEnterAPP)
  STORE_PROPERTY(bool, shouldShowNotRealNameExpWhenUpload, setShouldShowNotRealNameExpWhenUpload)
  STORE_PROPERTY(bool, isNetChanged, setIsNetChanged)
  STORE_PROPERTY(ns::Array, viewShouldUpdateArr, setViewShouldUpdateArr)
  STORE_PROPERTY(ns::Array, viewShouldUpdateWithNetArr, setViewShouldUpdateWithNetArr)
  STORE_PROPERTY(bool, isClearCacheFlag, setIsClearCacheFlag)
  STORE_PROPERTY(std::uint64_t, transferFlag, setTransferFlag)

  // ---- queues and work lists, made with the store
  // The pictures waiting for a gallery rendition job (the last is served first).
  STORE_PROPERTY(Records, convertArr, setConvertArr)
  STORE_PROPERTY(bool, isConvertting, setIsConvertting)
  // The entries waiting for a thumbnail (the last is served first).
  STORE_PROPERTY(Records, convertThumnailArr, setConvertThumnailArr)
  STORE_PROPERTY(bool, isConverttingThumnail, setIsConverttingThumnail)
  // The pictures the picture viewer pages through.
  STORE_PROPERTY(Records, previewArray, setPreviewArray)

  // ---- shared screen objects and screen flags
  STORE_PROPERTY(std::shared_ptr<ui::ViewController>, tabBarController, setTabBarController)
  STORE_PROPERTY(std::shared_ptr<ui::View>, settingTableView, setSettingTableView)
  STORE_PROPERTY(bool, isMyCreatViewAppeared, setIsMyCreatViewAppeared)
  STORE_PROPERTY(std::shared_ptr<ui::View>, preventView, setPreventView)
  STORE_PROPERTY(std::shared_ptr<ns::Object>, documentController, setDocumentController)
  STORE_PROPERTY(std::shared_ptr<ui::ViewController>, mfMessageVC, setMfMessageVC)
  STORE_PROPERTY(std::shared_ptr<ui::ViewController>, mfMailVC, setMfMailVC)
  // The picture viewer: a closed one, and the pictures it holds, go.
  STORE_WEAK_PROPERTY(ui::ViewController, previewViewController, setPreviewViewController)
  STORE_PROPERTY(std::shared_ptr<ui::ViewController>, previewWebViewController, setPreviewWebViewController)
  STORE_PROPERTY(std::shared_ptr<ui::ViewController>, externalLinkPreviewController, setExternalLinkPreviewController)
  STORE_PROPERTY(std::shared_ptr<cd::ManagedObject>, openDocRelation, setOpenDocRelation)
  STORE_PROPERTY(bool, isBeingPreview, setIsBeingPreview)
  STORE_PROPERTY(bool, wifiPromptAppeared, setWifiPromptAppeared, true)
  STORE_PROPERTY(bool, isAlertShowedWhileAppStart, setIsAlertShowedWhileAppStart)
  STORE_PROPERTY(std::optional<std::string>, answerID, setAnswerID)

  // ---- move, copy, delete and restore, and the remembered dialog answers
  STORE_PROPERTY(std::optional<std::string>, moveDocID, setMoveDocID)
  STORE_PROPERTY(std::optional<std::string>, parentDocID, setParentDocID)
  STORE_PROPERTY(std::optional<std::string>, parentDocName, setParentDocName)
  STORE_PROPERTY(std::optional<std::string>, currentParentName, setCurrentParentName)
  STORE_PROPERTY(std::optional<std::string>, destFolderName, setDestFolderName)
  STORE_PROPERTY(ns::Array, filesWhichMoveArr, setFilesWhichMoveArr)
  STORE_PROPERTY(ns::Array, deletesHandleArr, setDeletesHandleArr)
  STORE_PROPERTY(bool, isSingleMove, setIsSingleMove)
  STORE_PROPERTY(bool, isMoveNotCopy, setIsMoveNotCopy)
  STORE_PROPERTY(bool, isNotFileType, setIsNotFileType)
  STORE_PROPERTY(bool, isDeleting, setIsDeleting)
  STORE_PROPERTY(bool, doingReplaceOrMerge, setDoingReplaceOrMerge)
  STORE_PROPERTY(bool, appearSameFileNoChangeException, setAppearSameFileNoChangeException)
  STORE_PROPERTY(bool, appearDifferentTypeSameNameException, setAppearDifferentTypeSameNameException)
  STORE_PROPERTY(bool, noEnoughSecurityForFile, setNoEnoughSecurityForFile)
  STORE_PROPERTY(bool, noEnoughSecurityForFolder, setNoEnoughSecurityForFolder)
  STORE_PROPERTY(bool, notWarnFileNotExist, setNotWarnFileNotExist)
  STORE_PROPERTY(bool, notWarnFolderNotExist, setNotWarnFolderNotExist)
  STORE_PROPERTY(bool, notWarnNoRightMove, setNotWarnNoRightMove)
  STORE_PROPERTY(bool, notWarnFolderNoRightMove, setNotWarnFolderNoRightMove)
  STORE_PROPERTY(bool, notWarnPathNotExist, setNotWarnPathNotExist)
  STORE_PROPERTY(bool, notWarnPathForFolderNotExist, setNotWarnPathForFolderNotExist)
  STORE_PROPERTY(bool, notWarnNotCreateAuthorization, setNotWarnNotCreateAuthorization)
  STORE_PROPERTY(bool, notWarnNoSpaceWhenReplace, setNotWarnNoSpaceWhenReplace)
  STORE_PROPERTY(bool, notWarnNoSpaceWhenMerge, setNotWarnNoSpaceWhenMerge)
  STORE_PROPERTY(bool, notWarnNoSpace, setNotWarnNoSpace)
  STORE_PROPERTY(bool, notWarnDestinationFileLocked, setNotWarnDestinationFileLocked)
  STORE_PROPERTY(bool, notWarnSourceFileLocked, setNotWarnSourceFileLocked)
  STORE_PROPERTY(bool, notWarnIsLocked, setNotWarnIsLocked)
  STORE_PROPERTY(bool, notWarnSameNameNoChangeAuthorization, setNotWarnSameNameNoChangeAuthorization)
  STORE_PROPERTY(bool, notWarnSameNameNoChangeAuthorizationForFolder, setNotWarnSameNameNoChangeAuthorizationForFolder)
  STORE_PROPERTY(bool, notWarnDifferentTypeSameNameAuthorization, setNotWarnDifferentTypeSameNameAuthorization)
  STORE_PROPERTY(bool, notWarnFolderWithDifferentTypeSameNameAuthorization,
               setNotWarnFolderWithDifferentTypeSameNameAuthorization)
  STORE_PROPERTY(bool, isSelectRemember, setIsSelectRemember)
  STORE_PROPERTY(bool, isSelectRememberForFolder, setIsSelectRememberForFolder)
  STORE_PROPERTY(std::int64_t, chooseAlertStatus, setChooseAlertStatus)
  STORE_PROPERTY(std::int64_t, chooseAlertStatusForFolder, setChooseAlertStatusForFolder)
  STORE_PROPERTY(bool, isMoveSelectOptionBlock, setIsMoveSelectOptionBlock)
  STORE_PROPERTY(bool, isMoveContinueCurrentDeleteBlock, setIsMoveContinueCurrentDeleteBlock)
  STORE_PROPERTY(bool, isDeleteSelectOptionBlock, setIsDeleteSelectOptionBlock)
  STORE_PROPERTY(bool, isDeleteContinueCurrentDeleteBlock, setIsDeleteContinueCurrentDeleteBlock)
  STORE_PROPERTY(bool, isAuthorityNotice, setIsAuthorityNotice)
  STORE_PROPERTY(bool, isAuthorityClicked, setIsAuthorityClicked)
  STORE_PROPERTY(bool, isDeleteFileLockedNotice, setIsDeleteFileLockedNotice)
  STORE_PROPERTY(bool, isAlertClicked, setIsAlertClicked)
  STORE_PROPERTY(bool, isNotAuthorityHandleClicked, setIsNotAuthorityHandleClicked)
  STORE_PROPERTY(bool, checkFailed, setCheckFailed)
  STORE_PROPERTY(std::shared_ptr<ns::Semaphore>, semaphore_fileNotExist, setSemaphore_fileNotExist)
  STORE_PROPERTY(std::shared_ptr<ns::Semaphore>, semaphore_NotAuthorityHandle, setSemaphore_NotAuthorityHandle)
};
