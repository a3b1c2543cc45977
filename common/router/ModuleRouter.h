// The module router as the program uses it: the router's shared instance
// with typed wrappers for the targets' actions. Every call makes a fresh
// target (the cache flag is NO); a target or action that does not exist
// gives nothing, 0 or NO.
//
// Wrapper kinds:
//  - screen creators (Action_<action>): the result when it is a screen of
//    the kind required, otherwise nothing;
//  - class queries (Action_<screen class>Type): the class, or nothing;
//  - commands on a screen (Action_<Verb>_<screen class>): the parameters
//    carry the screen under "crl"; nothing comes back;
//  - typed wrappers (<Module>_<Verb>): a dictionary made from the arguments
//    under fixed keys (see RouterParameters.h for the null placeholder and
//    booleans); the result as the action gives it.
//
// The targets themselves (Target_<target> classes) live with the screens
// and register with kit::Router at start-up.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/foundation/Value.h"
#include "platform/kits/router/ClassToken.h"
#include "platform/kits/router/Router.h"
#include "platform/uikit/NavigationController.h"
#include "platform/uikit/ViewController.h"

namespace cd {
class ManagedObject;
}
namespace ns {
class DispatchQueue;
struct Notification;
}
namespace ui {
class ImagePickerController;  // the camera picker
}

class ModuleRouter {
 public:
  static ModuleRouter& sharedInstance();

  // ---- target "PXDDocumentModule": folder lists and search
  std::shared_ptr<ui::ViewController> Action_PXDCategoryTableViewController(const ns::Value& params = {});
  kit::ClassTokenPtr Action_PXDCategoryTableViewControllerType(const ns::Value& params = {});
  std::shared_ptr<ui::ViewController> Action_PXDCategorySearchViewController(const ns::Value& params = {});
  kit::ClassTokenPtr Action_PXDCategorySearchViewControllerType(const ns::Value& params = {});
  void Action_ReloadDataWithOutNet_PXDCategoryTableViewController(const ns::Value& params);
  void Action_AddOneCellRowWithDocRelation_PXDCategoryTableViewController(const ns::Value& params);
  void Action_AddOneCellRowForUploadedFile_PXDCategoryTableViewController(const ns::Value& params);
  void Action_AddOneCellRowForPaUpload_PXDCategoryTableViewController(const ns::Value& params);
  // A finished or changed download: its row is redrawn ("crl", "DocDownload").
  void Action_ReloadOneSingleRowWithDownLoad_PXDCategoryTableViewController(const ns::Value& params);

  // ---- target "PXDRecent": the frequently-used tab and its pages
  ns::Value PXDUpdates_VC();
  ns::Value PXDRecentFiles_VC();
  void PXDRecentFiles_ReloadWhenViewAppearWithVC(const std::shared_ptr<ns::Object>& viewController);
  ns::Value PXDFavorite_VC();
  void PXDFavorite_LocalRefreshFileWithVC(const std::shared_ptr<ns::Object>& viewController);
  // A missing entry travels as the null placeholder.
  void PXDFavorite_ShowThumbnailAndStartNext(const std::shared_ptr<ns::Object>& docRelation);

  // ---- target "PersonalModule": settings, language, messages, recycle-bin search
  std::shared_ptr<ui::ViewController> Action_PXDSettingController(const ns::Value& params = {});
  std::shared_ptr<ui::ViewController> Action_PXDLanguageSettingController(const ns::Value& params = {});
  std::shared_ptr<ui::ViewController> Action_PXDMessageNotificationController(const ns::Value& params = {});
  kit::ClassTokenPtr Action_PXDRecycleSearchControllerType(const ns::Value& params = {});

  // ---- single-action targets
  // "SettingModule"
  std::shared_ptr<ui::ViewController> Action_PXDDetailSettingController(const ns::Value& params = {});
  // "HelpModule"
  std::shared_ptr<ui::ViewController> Action_PXDQuickEnterPreviewViewController(const ns::Value& params = {});
  // "PXDLogin": the boolean under "isAnimation", the hand-over dictionary
  // under "thirdAuth" (left out when not given).
  ns::Value PXDLogin_VCWithAnimation_thirdAuth(bool isAnimation, const ns::Value& thirdAuth);
  // "PXDChangePassword": no dictionary.
  ns::Value PXDChangePassword_Init();
  // "MoveOrCopyModule": the destination chooser, only as a navigation controller.
  std::shared_ptr<ui::NavigationController> Action_PXDDestinationNavigationController(const ns::Value& params = {});
  // "ThirdUploadModule": the share-in upload screen (one shared screen) and a
  // navigation root holding it, only as a navigation controller.
  std::shared_ptr<ui::ViewController> Action_PXDshareFileUploadViewController(const ns::Value& params = {});
  std::shared_ptr<ui::NavigationController> Action_PXDshareFileUploadNavigationController(const ns::Value& params = {});
  // "CameraModule": a new camera picker, only as the platform's picker.
  std::shared_ptr<ui::ImagePickerController> Action_PXDImagePickerViewController(const ns::Value& params = {});

  // ---- target "PXDAutoSave": the photo backup engine's marks, carried
  // between the engine and the per-user photo-backup file
  // The creation time (microseconds since 1970) of the newest photo backed
  // up, as the engine answers it; nothing when none.
  ns::Value PXDAutoSave_GetFinishTime();
  // A missing time is sent as the number 0.
  void PXDAutoSave_SetFinishTime(const ns::Value& finishTime);
  ns::Value PXDAutoSave_GetVideoFinishTime();
  void PXDAutoSave_SetVideoFinishTime(const ns::Value& videoFinishTime);
  // The user stopped the backup; NO when the engine is missing.
  bool PXDAutoSave_GetIsCanceled();
  void PXDAutoSave_SetIsCanceled(bool isCanceled);
  // The backup's destination folder id, as the engine answers it.
  ns::Value PXDAutoSave_GetUploadPathID();
  // A missing id is sent as the empty text.
  void PXDAutoSave_SetUploadPathID(const std::optional<std::string>& uploadPathID);
  // The header's pause and resume, the next item, the Wi-Fi-only pause.
  void PXDAutoSave_ClickPauseBtn();
  void PXDAutoSave_OnePhotoUploadFinishWith();
  void PXDAutoSave_PauseUploadWhenWiFiOnly();
  // Finds the backup folder; the block hears (success, its document id).
  // Nothing is called without a target.
  void PXDAutoSave_AlbumDocIDForPhotoAutoSaveCompletionHandler(
      std::function<void(bool success, const std::string& docID)> completionHandler);

  // ---- target "InternalLinkModule": the internal-link screen of the entry
  // under "docRelation" (with "rootFolderType", "isOwner", "isMyDocument",
  // "searchedLink" as the caller has them)
  std::shared_ptr<ui::ViewController> Action_PXDShareInternalLinkController(const ns::Value& params = {});

  // ---- target "ExternalLinkModule": the external-link share screen of the
  // entry under "docRelation" with "linkInfo", "sendImge" and
  // "linkTemplateDic"
  std::shared_ptr<ui::ViewController> Action_PXDShareViewController(const ns::Value& params = {});

  // ---- sharing and metadata class queries: "AddVisitorModule", "TagsModule"
  kit::ClassTokenPtr Action_PXDAddVisitorControllerType(const ns::Value& params = {});
  kit::ClassTokenPtr Action_PXDAddDocumentTagsViewControllerType(const ns::Value& params = {});

  // ---- the thumbnail queue's server route: target "PXDDownload" makes and
  // starts a thumbnail downloader, "PXDTransfer" answers for the tab bar
  // and the transfer lists. A missing object travels as the null
  // placeholder.
  // The downloader for the DocThumbnail record; null without a target.
  std::shared_ptr<ns::Object> PXDDownload_InitWithThumbnailFile(const std::shared_ptr<cd::ManagedObject>& file);
  // The downloader for the DocPreview record; null without a target.
  std::shared_ptr<ns::Object> PXDDownload_InitWithPreviewFile(const std::shared_ptr<cd::ManagedObject>& file);
  void PXDDownload_SetControllerWithDownloader_UIViewController(const std::shared_ptr<ns::Object>& downloader,
                                                                 const std::shared_ptr<ns::Object>& controller);
  // The controller becomes the downloader's completion delegate.
  void PXDDownload_SetDownloaderDelegate_UIViewController(const std::shared_ptr<ns::Object>& downloader,
                                                          const std::shared_ptr<ns::Object>& controller);
  // A new file download request with no record; null without a target.
  std::shared_ptr<ns::Object> PXDDownloadRequest_Init();
  // A missing file type is sent as the empty text.
  void PXDDownload_StartDownload_fileType_Download(const std::string& downloadFlag,
                                                   const std::optional<std::string>& fileType,
                                                   const std::shared_ptr<ns::Object>& downloader);
  // The main tab bar's selected index (2 the transfer tab); 0 without a
  // target.
  std::int64_t PXDTransfer_GetTabbarSelectedIndex();
  void PXDTransfer_RefreshSubControllerThumbnailOfCell(const std::shared_ptr<cd::ManagedObject>& docRelation);

  // ---- target "PXDTransfer": the download list
  // Reloads the download list's table; nothing when no target answers.
  void PXDDownload_ReloadData();

  // ---- targets "PXDTransfer" and "PXDUpload": the transfer screens' lists
  // and the upload engine, as the data store's transfer control reaches
  // them. Records travel boxed (RouterObjects.h); a missing one as the null
  // placeholder.
  // The transfer screen singleton (made on first use); Nil without a target.
  ns::Value PXDTransfer_SharedManager();
  // The download list's first running record (1, 3 or 4), or null.
  std::shared_ptr<cd::ManagedObject> PXDDownload_IsFileDownloading();
  void PXDDownload_RefreshDataView();
  // The list's scheduler picks and starts the next download.
  void PXDDownload_StartDownload();
  // The serial queue on which the list starts downloads; null without one.
  std::shared_ptr<ns::DispatchQueue> PXDDownload_GetLoadQueue();
  void PXDDownload_StartLoad(const std::shared_ptr<cd::ManagedObject>& docDownload);
  void PXDUpload_RefreshDataView();
  // The upload engine's current record (3, 10 or 11), or null.
  std::shared_ptr<cd::ManagedObject> PXDUpload_GetIsUploading();
  void PXDUpload_StartUploadWithDocUpload(const std::shared_ptr<cd::ManagedObject>& docUpload);
  // The engine pauses whatever upload runs; the record is not read.
  void PXDUpload_PauseUpload(const std::shared_ptr<cd::ManagedObject>& docUpload);
  void PXDUpload_PauseUploadWhenKillApp();
  void PXDUpload_RestartUploadWhenBecomeActive();
  // Cancels the running part upload of one of the store's live requests.
  void PXDUploadRequest_TaskPartUploadPutCancel(const ns::Value& uploadRequest);
  // The transfer screen's serial queue "PXDUploading.queue" (the screen is
  // made when missing); null without a target.
  std::shared_ptr<ns::DispatchQueue> PXDTransfer_GetUpQueue();

  // ---- session start, sign-out and clearing: the transfer screen, the
  // photo backup, and the preview and player screens
  // "PXDTransfer". The boolean under "isInit".
  void PXDTransfer_SetInitMode(bool isInit);
  void PXDTransfer_IsShowFlagOfDownloadAndUpload();
  void PXDTransfer_DestorySingleton();
  void PXDDownload_RemoveAllObjects();
  void PXDUpload_ChangeAutoSaveNumberLeft();
  // The record as a router value; Nil travels as the null placeholder.
  void PXDUpload_CancelUplaod(const ns::Value& docUpload);
  void PXDUpload_RemoveAllObjects();
  // Shows the upload list on the transfer screen: its view added (viewIndex
  // untouched), or as a tap on "上传列表".
  void PXDTransfer_AddUploadSubview();
  void PXDTransfer_ClickUploadBtn();
  // Unfinished downloads and uploads; 0 without a target.
  std::int64_t PXDTransfer_GetTransferUnCompletedList();
  // The download list's view leaves the transfer screen (viewIndex untouched).
  void PXDDownload_ViewRemoveFromSuperview();
  // The download list's queue "addToLoadQueue"; null without a target.
  std::shared_ptr<ns::DispatchQueue> PXDDownload_GetAddToLoadQueue();
  void PXDUpload_ShowAutoSaveHeaderView();
  // "PXDDownload": a missing downloader travels as the null placeholder.
  void PXDDownload_CancelDownload(const std::shared_ptr<ns::Object>& downloader);
  // "PXDAutoSave"
  void PXDAutoSave_AutoSavePause();
  void PXDAutoSave_ChangeFinishTimeWhenLogout();
  // Commands on open preview and player screens ("crl" = the screen).
  void Action_CloseCurrentPreview_PXDPhoneNewDetailViewController(const ns::Value& params);
  void Action_CloseCurrentPreview_PXDPreviewWebViewController(const ns::Value& params);
  void Action_PreviewHide_PXDPreviewViewController(const ns::Value& params);
  void Action_CloseCurrentPreview_PXDExternalLinkPreviewViewController(const ns::Value& params);
  void Action_Dismiss_PXDAVPlayerController(const ns::Value& params);
  void Action_Stop_PXDVLCPlayController(const ns::Value& params);

  // ---- the screens a list opens a file in (targets "DocumentOpenModule",
  // "ImagePreviewModule", "WebPreviewModule", "NativePlayerModule",
  // "OnlinePlayerModule"). The screens take their further values by key
  // (RouterKeyValues.h); commands carry the screen under "crl".
  // "docRelation", "isDownload", "isUpdate" (booleans), "Thumbnail".
  std::shared_ptr<ui::ViewController> Action_PXDPhoneNewDetailViewController(const ns::Value& params);
  kit::ClassTokenPtr Action_PXDPhoneNewDetailViewControllerType(const ns::Value& params = {});
  void Action_DismissDownloadFileIndicator_PXDPhoneNewDetailViewController(const ns::Value& params);
  // "crl", "docurl" (a file URL text), "title".
  void Action_PreviewItem_PXDPhoneNewDetailViewController(const ns::Value& params);
  std::shared_ptr<ui::ViewController> Action_PXDPreviewViewController(const ns::Value& params = {});
  // "DocRelation".
  std::shared_ptr<ui::ViewController> Action_PXDPreviewWebViewController(const ns::Value& params);
  std::shared_ptr<ui::ViewController> Action_PXDVLCPlayController(const ns::Value& params = {});
  std::shared_ptr<ui::ViewController> Action_PXDAVPlayerController(const ns::Value& params = {});
  void Action_Stop_PXDAVPlayerController(const ns::Value& params);

  // ---- target "DocumentOpenModule": the open-with-another-app view
  // The document the view hands to another application once its download
  // has finished; a missing one travels as the null placeholder.
  void PXDOpenFileWithOtherappView_SetPreviewItem(const std::shared_ptr<cd::ManagedObject>& docRelation);
  // The open screen's download indicator: "crl", "noticeString",
  // "isShowProgress".
  void Action_ShowDownloadFileIndicator_PXDPhoneNewDetailViewController(const ns::Value& params);

  // ---- the main tab bar's start-up work: the album check, the background
  // download session, the download list's load queue and a record left by
  // the previous run
  // A missing type is sent as the empty text.
  void PXDAutoSave_CheckAlbumForStartBackupType(const std::optional<std::string>& type);
  // The background download session as the action answers it.
  ns::Value PXDDownloadRequest_GetBackgroundSession();
  // The download list gets a new serial queue "loading.queue".
  void PXDDownload_SetLoadQueue();
  // A missing record travels as the null placeholder.
  void PXDDownload_StartLoadAfterKill(const std::shared_ptr<cd::ManagedObject>& docDownload);

  // ---- the application delegate's launch, network changes and screen
  // services
  // "PXDUpload": the background upload session as the action answers it.
  ns::Value PXDUploadRequest_BackgroundSession();
  // "PXDAutoSave": the photo backup follows a change of network; the
  // notification travels boxed (RouterNotification) under "notification".
  void PXDAutoSave_HandleNetChangeWith(const ns::Notification& notification);
  // "DocumentOpenModule": the open-with-another-app view's download for
  // another application is under way; NO without a target.
  bool PXDOpenFileWithOtherappView_IsThirdAppOpen();
  // The players' classes, and closing the native player ("crl" = the screen).
  kit::ClassTokenPtr Action_PXDAVPlayerControllerType(const ns::Value& params = {});
  kit::ClassTokenPtr Action_PXDVLCPlayControllerType(const ns::Value& params = {});
  void Action_Dismiss_PXDVLCPlayController(const ns::Value& params);

  // ---- the background download session: the open screen and the
  // open-with-another-app view hear of the running download ("crl" = the
  // open screen; "progress" a number, "DocRelation" the finished entry)
  void Action_ProgressUpdated_PXDPhoneNewDetailViewController(const ns::Value& params);
  void Action_DidFinishDownloadOpenFile_PXDPhoneNewDetailViewController(const ns::Value& params);
  // "DocumentOpenModule": the view's progress, the document id of the entry
  // it waits for (nothing when none), the finished entry handed to it, its
  // box removed, and its flag that a download for another app is under way.
  void PXDOpenFileWithOtherappView_SetOpenProgress(float openProgress);
  std::optional<std::string> PXDOpenFileWithOtherappView_PreviewItemDocID();
  void PXDOpenFileWithOtherappView_DownloadDidFinishWithFile(const std::shared_ptr<cd::ManagedObject>& docRelation);
  void PXDOpenFileWithOtherappView_RemoveMyDefineView();
  void PXDOpenFileWithOtherappView_SetIsThirdAppOpen(bool isThirdAppOpen);

  // ---- the calls every wrapper is made of
  // Target and action by name, cache flag NO.
  ns::Value perform(std::string_view target, std::string_view action, const ns::Value& params);
  // The result when it is a T, else nothing.
  template <class T>
  std::shared_ptr<T> performForObject(std::string_view target, std::string_view action, const ns::Value& params) {
    return perform(target, action, params).objectAs<T>();
  }
  kit::ClassTokenPtr performForClass(std::string_view target, std::string_view action, const ns::Value& params) {
    return performForObject<kit::ClassToken>(target, action, params);
  }
  void performCommand(std::string_view target, std::string_view action, const ns::Value& params) {
    perform(target, action, params);
  }

 private:
  kit::Router& router_ = kit::Router::sharedInstance();
};
