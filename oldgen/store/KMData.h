// The old generation's data store: its own instance of the shared store
// core (common/store/DataStoreCore.h), the twin of PXDData. The old
// generation's own operations join it here as they are built.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/store/GenerationStore.h"
#include "common/store/LockedValue.h"
#include "common/store/SettingsFile.h"
#include "platform/foundation/Date.h"
#include "platform/foundation/Error.h"
#include "common/store/TreeFetch.h"
#include "platform/foundation/URL.h"
#include "platform/foundation/Value.h"

namespace ns {
class DispatchQueue;
class Object;
class Timer;
class URLSessionDownloadTask;
}  // namespace ns
namespace ui {
class Image;
class AttributedString;
}
class KMBackGroudMusicTool;
class DocDownload;
class DocPhotoAutoUpload;
struct RequestOutcome;
class DocPreview;
class DocRelation;
class DocThumbnail;
class DocUpload;
class History;
class PXDCoreDataOperator;
using KMCoreDataOperator = PXDCoreDataOperator;

class KMData : public GenerationStore<KMData, StoreGeneration::Old> {
 public:
  // Makes the old generation's store one of this class.
  static void registerClass();

  // ---- what only the old store keeps (the state both stores keep is
  // StoreWorkingState's, the session's DataStoreCore's)
  // A configuration answer has been handled since the flag was cleared.
  STORE_PROPERTY(bool, requestSuccessed_dirozorododuFlag, setRequestSuccessed_dirozorododuFlag)
  // The server offers the outside online-spreadsheet application.
  bool enable_dirozorododuFlag() const override { return enable_dirozorododuFlag_.get(); }
  void setEnable_dirozorododuFlag(bool on) { enable_dirozorododuFlag_.set(on); }
  // File extension to list-icon name (the package's "fileTypeImg").
  STORE_PROPERTY(std::optional<ns::Dictionary>, fileTypeImage, setFileTypeImage)
  // The album asset being uploaded and the library serving it.
  STORE_PROPERTY(std::shared_ptr<ns::Object>, representation, setRepresentation)
  STORE_PROPERTY(std::shared_ptr<ns::Object>, assetLibrary, setAssetLibrary)
  STORE_PROPERTY(std::shared_ptr<ns::Timer>, refreshProgressTimer_upload, setRefreshProgressTimer_upload)
  // The destination chooser, the camera picker and the album picker.
  STORE_PROPERTY(std::shared_ptr<ui::ViewController>, destVC, setDestVC)
  STORE_PROPERTY(std::shared_ptr<ui::ViewController>, imagePicker, setImagePicker)
  STORE_PROPERTY(std::shared_ptr<ui::ViewController>, assetsPickerController, setAssetsPickerController)
  // The serial work queues "preview.queue", "thumbnail.queue" and
  // "shortHandle", made at their first use.
  std::shared_ptr<ns::DispatchQueue> previewQueue();
  std::shared_ptr<ns::DispatchQueue> thumbnailQueue();
  std::shared_ptr<ns::DispatchQueue> shortHandleQueue();

  // ---- oldtabs: what the main tab interface's start-up work asks of the store
  // The document tree's Core Data stack (Documents/"FolderStruct.sqlite",
  // shared with the new generation); a new one when the file is gone.
  std::shared_ptr<KMCoreDataOperator> coreDataOperator();
  // The servers and accounts (Documents/"UniversalMessage.sqlite", shared
  // with the new generation): kept while signed in; signed out, a new one
  // when the file is gone.
  std::shared_ptr<KMCoreDataOperator> universalCoreDataOperator();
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
  // Reads Library/<user id>.txt into the backup switches and the backup
  // uploader's finish times, cancel mark and folder (nothing read without
  // a user). Any queue.
  void initPhotoInfoFromFile();
  // Writes them back (nothing without a user).
  void savePhotoInfoToFile();
  // What that file holds now (empty: no file, or no user).
  ns::Dictionary photoInfoInFile() const;
  // 2 transfers may run, 1 only cellular while Wi-Fi only is on, 0 offline.
  static std::int64_t currentNetState();
  // The stored unread count on the settings tab and the icon, and the
  // settings table reloaded while signed in (main queue).
  void setRedNumberForNotReadMsg();
  // Asks the server for the messages and shows the unread count; the
  // count stays when the answer holds no "msgs". Returns at once;
  // requestIsFinishForMyView becomes YES when the answer has been read.
  void checkMessageNumberNotRead();
  // Starts the user-information request; the record arrives later in userMessage.
  void getAndSaveUserMessage();
  // Asks the server which share links the user may make and keeps the four
  // switches: all YES when the server does not answer 200, each the
  // answer's value under its name otherwise (missing: NO). Returns at once.
  void checkShareLinkAuthority();

  // ---- oldlife: what the life-cycle handlers ask of the store
  // The silent background sound, held only while it plays.
  STORE_PROPERTY(std::shared_ptr<KMBackGroudMusicTool>, bgmTool, setBgmTool)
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
  // The sign-outs (KMData+SignOut.cpp, over common/store/SignOutRoads).
  // A server rule, the fixed-time sign-out or the gesture lock: queued on
  // the main queue, the backup paused, the running download stops in state
  // 7 with its resume state kept, the upload in flight keeps its progress,
  // the old sign-in screen is shown and the session ends; the local data
  // stays but for the backup rows.
  void handleWithLogoutWithoutClearCache();
  // The download list drops its downloader; the download in flight, when
  // downloading, stops in state 7 with its resume state kept.
  void stopDownloadForRelogin();
  // A refused session (queued on the main queue) and the device's sign-out
  // (signed in only; "erase" for a remote erase, read as nil): both clear
  // the user's data; the device's acknowledges the wipe 0.6 s later and
  // revokes the token after a 200 answer with data. Each call is also
  // recorded, in order ("IPDisabled", "InvalidDevice(nil)",
  // "InvalidDevice(erase)").
  void handleWithIPDisabled();
  static void invalidDeviceAndLogout(const std::optional<std::string>& kind);
  // A sign-in the server accepted (SignInSuccess, KMData+Session.cpp):
  // queued on the main queue, the session is taken over, the old main
  // screen shown, the switches read, the transfer lists refreshed and,
  // 1.5 s later, the upload in flight taken up again by the network.
  // `taken` hears whether the session was taken over (not when its stores
  // cannot be used).
  static void loginSuccessAndInitDataConfigDictionary_useHttps_isCertifyLogin(
      const ns::Dictionary& dic, bool useHttps, bool isCertifyLogin, std::function<void(bool)> taken = nullptr);
  // After a sign-in (main queue): the upload engine's record in flight
  // starts, or is marked waiting for the network (11) or for Wi-Fi (10).
  static void resumeUploadInFlight();
  // What runs is stopped and saved (main queue).
  static void conformLogout();
  // The backup and uploads stop, the backup rows go, the account is marked
  // invalid and the download in flight stops as stopDownloadForRelogin.
  void accountInvalidAndLogout();
  std::vector<std::string> recordedSignOutCalls() const;
  void clearRecordedSignOutCalls();

 protected:
  // The session setters copy into the old request manager.
  RequestManagerCore* sessionRequestManager() const override;

 public:
  // The words the generation's checks give a server whose answer is no
  // success (the status class's general text).
  static constexpr const char* kAnsweredFailureText = "服务器状态异常，请稍后重试";
  std::string answeredFailureText() const override { return kAnsweredFailureText; }

 private:
  LockedValue<bool> enable_dirozorododuFlag_;
  std::mutex queuesMutex_;
  std::shared_ptr<ns::DispatchQueue> previewQueue_;
  std::shared_ptr<ns::DispatchQueue> thumbnailQueue_;
  std::shared_ptr<ns::DispatchQueue> shortHandleQueue_;
  std::mutex operatorMutex_;
  std::shared_ptr<KMCoreDataOperator> coreDataOperator_;
  std::shared_ptr<KMCoreDataOperator> universalCoreDataOperator_;
  void recordSignOutCall(std::string call);
  mutable std::mutex signOutMutex_;
  std::vector<std::string> signOutCalls_;
 public:
  // ---- the document tree: fetches, merges, search records, relation and
  // file helpers (KMData+Fetch.cpp, KMData+Tree.cpp)
  // A named template run on the tree's private context: the first row, as
  // the main context's record; an empty list when none.
  static Records getSingleFetchResultWithFetchName_withFetchVariables(std::string_view name,
                                                                      const std::optional<ns::Dictionary>& variables);
  // A named template of the servers and accounts, on that store's main
  // context.
  static Records getUnivsersalFetchResultWithFetchName_withFetchVariables(
      std::string_view name, const std::optional<ns::Dictionary>& variables);
  // A list screen's sections (TreeFetch::FolderContents): the root "/" gives
  // one section per library type and the type descriptors, any other folder
  // one section, folders first. Only the relation decides; signed in or not.
  static TreeFetch::FolderContents getFetchedResultsControllerWithFetchName_withFetchVariables_withDocRelation(
      std::string_view name, const std::optional<ns::Dictionary>& variables,
      const std::shared_ptr<DocRelation>& relation);
  // The same with folders only (the choosers and share-in screens).
  static TreeFetch::FolderContents getFetchedResultsControllerWithFetchNameWithoutFile_withFetchVariables_withDocRelation(
      std::string_view name, const std::optional<ns::Dictionary>& variables,
      const std::shared_ptr<DocRelation>& relation);
  // -1 (a first), 0 or 1 (b first) by "sortMethod": "1" newest first, else
  // by name. The context is not used.
  static int compareDocRelationsForSortMethod(const std::shared_ptr<DocRelation>& a,
                                              const std::shared_ptr<DocRelation>& b, void* context);

  // Listing merges (main queue; one save each). oldArray loses the matched
  // rows.
  static void updateListDocDataFromNewArray_withParentDoc_withOldArray_deleteOldRelation(
      ns::Array entries, const std::shared_ptr<DocRelation>& parentDoc, Records& oldArray, bool deleteOldRelation);
  // The same, the entries handed a slice at a time to the function given.
  using ListingSlices = std::function<void(const std::function<void(ns::Array&&)>&)>;
  static void updateListDocDataFromSlices_withParentDoc_withOldArray_deleteOldRelation(
      const ListingSlices& slices, const std::shared_ptr<DocRelation>& parentDoc, Records& oldArray,
      bool deleteOldRelation);
  static void updateEntryDocDataFromNewArray_withParentDoc_withOldArray_deleteOldRelation(
      const ns::Array& entries, const std::shared_ptr<DocRelation>& parentDoc, Records& oldArray, bool deleteOldRelation);

  // Search records (not saved) and a hit's place in the tree (any queue;
  // saved).
  static std::shared_ptr<DocRelation> updateSearchRecord(const ns::Dictionary& hit);
  static void updateSearchDocRelationFromDocRelation(const std::shared_ptr<DocRelation>& relation);
  static ui::AttributedString getAttributedStringFromString(const std::string& text);

  // Relation helpers (nothing saved: the caller saves).
  static std::shared_ptr<DocRelation> creatDocRelationFromHistory(const std::shared_ptr<History>& row);
  static std::shared_ptr<DocRelation> creatDocRelationFromDocDownload(const std::shared_ptr<DocDownload>& row);
  static std::shared_ptr<DocRelation> creatDocRelationFromDocUpload(const std::shared_ptr<DocUpload>& row);
  static std::shared_ptr<DocRelation> creatDocRelationFromDocPreview(const std::shared_ptr<DocPreview>& row);
  static std::shared_ptr<DocRelation> getNewDocRelation_FromOldDocRealtion(const std::shared_ptr<DocRelation>& newRelation,
                                                                          const std::shared_ptr<DocRelation>& oldRelation);
  static std::shared_ptr<DocRelation> getNewDocRelationWhenDownloadFromDic_oldDocRelation(
      const ns::Dictionary& entry, const std::shared_ptr<DocRelation>& relation);
  static void updateSpecialDocDataFromNewDic_withDocRelation(const std::optional<ns::Dictionary>& answer,
                                                             const std::shared_ptr<DocRelation>& relation);
  static std::shared_ptr<DocRelation> updateUploadDownloadRecentPreviewAndRelation(
      const std::shared_ptr<DocRelation>& relation);
  // The entry's object information, waited for (7 seconds); nothing on any
  // failure, which the request reports after the wait unless the flag is
  // "InsertNewFile".
  static std::optional<ns::Dictionary> getObjectMetadataMessage_WithRequestFlag_withFileName(
      const std::string& docid, const std::optional<std::string>& requestFlag,
      const std::optional<std::string>& fileName);

  // Links, files and names.
  static std::optional<std::string> getLinkFromLink_withDicPort_withHttps(const std::optional<std::string>& link,
                                                                          const ns::Dictionary& hostInfo,
                                                                          const ns::Dictionary& config);
  static std::optional<std::string> getFileTypeFromName(std::string_view name);
  static bool isFileSupport(std::string_view name);
  // Removes the cached file the relative path resolves to for reading.
  static void deleteFileIfPathIsExist(const std::optional<std::string>& relativePath);
  static void deleteUploadFileIfPathIsExist(const std::optional<ns::URL>& fileURL);
  static std::optional<std::string> getFileFullPathWithFileName(std::string_view fileName);
  static std::uint64_t fileSizeForDir(const std::string& path);
  ns::URL applicationDocumentsDirectory() const;
  static std::string getGNSFromDocid_index(std::string_view docid, std::size_t index);
  static std::string getRootDocidFromDocid(std::string_view docid);
  static std::string getBaseNameFromDocName(std::string_view name);
  static std::int32_t getIsTopDirFromDocName(std::string_view name);
  // The display root of the type name; the name takes no part.
  static std::optional<std::string> getParentPathFromDocName_typeName(std::string_view name, std::string_view typeName);
  static std::optional<std::string> getPathFromDocName_index_docType(const std::vector<std::string>& names,
                                                                     std::size_t index, std::string_view docType);
  static std::string getCurrentTime();
  std::string uuid() const;

  // ---- settings: the settings file, the icons and the small conversions
  // Reads the package's "fileTypeImg".
  KMData();
  // Reads Documents/"Data.txt" with the keys both generations keep, the two
  // secrets from the keychain (an older file's "tokenid" and "passCode" move
  // there), the server and account from the server store, and the package
  // configuration's "developMode".
  void initDataFromFile() override;
  // Writes the keys both generations keep (the new generation's own are gone
  // after it) and the two secrets to the keychain. False when the file or an
  // item could not be written.
  bool saveDataToFile() override;
  // 1 once the settings file has been read.
  STORE_PROPERTY(std::int32_t, tPlatform, setTPlatform)
  // "isDevelopMode" of the package configuration's "developMode".
  bool isDevelopMode() const { return isDevelopMode_.get(); }
  // The list icon of a file extension (fileTypeImage's entry, else "other")
  // and its large "_big" form, by the screen scale, in their own colours.
  std::shared_ptr<ui::Image> iconForType(std::string_view extension) const;
  std::shared_ptr<ui::Image> iconForBigType(std::string_view extension) const;
  // A gesture-lock pattern is stored.
  bool isPassCodeEnabled() const;
  // The main bundle's "CFBundleVersion".
  static std::string appVersion();
  // The binary digits of a non-negative number, most significant first.
  static std::string toBinarySystemWithDecimalSystem(std::int64_t decimal);
  // The allowed actions of a link permission mask in the old form: preview,
  // "/download" (its key carries the "/") and, for a folder, upload.
  static std::string getAccessAuthorityNoticeString_isFile(const ns::Value& mask, bool isFile);
  // Server time (microseconds since 1970) to whole seconds toward zero.
  static ns::Date getDateFromNumberTime(const ns::Value& time);

  // ---- transfers: saves, hand-overs, pauses and the upload start
  // (KMData+Transfer.cpp, over common/store/TransferControl)
  // Saves the tree inside its perform-and-wait (any queue but one the main
  // queue waits for).
  void saveUploadFileToCoreData();
  // The relation's download record (made when it has none) set waiting
  // with no bytes in, the entry's name, size and revision and the current
  // date, saved; a reused record keeps its progress and cache path. Inside
  // the tree's perform-and-wait.
  void creatOrUpdateDocDownload(const std::shared_ptr<DocRelation>& relation);
  // Adds (1, 2, 4) or removes (-1, -2, -4) a running kind of transfer under
  // one lock with the sound; signed out the flag becomes 0. The sound stops
  // whenever the flag is 0 afterwards.
  void changeTransferFlag(std::int64_t d);
  // Back in the foreground: a stalled upload in flight is started again.
  void restartUpload();
  // The running download gives way: it takes the state (finished when all
  // bytes are in), its resume state is kept, and the target (or else the
  // next of the queue) starts. A target of the same document or already
  // downloading only redraws the list. The list drops its downloader.
  void pauseDownloading_withDownloading_todocDownload_withNeedRemoveRightView(
      std::int64_t state, const std::shared_ptr<DocDownload>& running, const std::shared_ptr<DocDownload>& target,
      bool needRemoveRightView);
  // The list's record in flight, when downloading, is paused (2) and its
  // task stopped with its resume state kept; the list drops its downloader.
  void pauseDownloading();
  // On a pad, while the running download was started by opening a file, the
  // transfer screen's open-file screen closes its preview. The record is
  // not read.
  void removeOpenView(const std::shared_ptr<DocDownload>& record);
  // The upload in flight, else the oldest waiting one, is started, paused or
  // marked waiting by the network state; the upload bit goes only when
  // nothing is in flight or waiting.
  static void getIsUploadingAndStartUpload();
  // The preview download in progress (after a save), or null; pausing only
  // marks it (3).
  static std::shared_ptr<DocPreview> getDocPreview();
  static void pausePreview();
  // Stops the live part uploads and empties their list.
  static void cancelPartUploads();
  // Downloads, uploads and the preview are paused together.
  static void pauseDownload_Upload_Preview();

  // ---- clearing what the client keeps (KMData+Transfer.cpp, over
  // common/store/CacheClearing)
  // The user's clear-cache action: the running downloads pause at once;
  // half a second later the download, history, preview and thumbnail
  // tables and the user's file cache go (isClearCacheFlag YES meanwhile).
  // The session, the document tree and the uploads stay.
  void clearCache();
  // The full wipe: the transfer lists, the file cache and the settings file
  // at once; every table a moment later on the tree's queue.
  void clearAllInfo();
  // One table each: its rows deleted, saved when anything changed. The
  // upload and download tables first stop their transfer and empty their
  // list; the preview table first pauses the preview.
  void clearHistory();
  void clearDocUpload();
  void clearDocDownload();
  void clearDocPreview();
  void clearDocThumbnail();
  void clearDocDetail();
  void clearDocRelation();
  void clearSearchDocDetail();
  void clearRootFolderDetail();
  void clearDocPhotoAutoUpload();
  // Cached listings ("docid", "SaveID"): the saved files of cached entries
  // the listing no longer names are deleted and those entries leave the
  // cached list; the listing takes the saved files of the entries still
  // cached.
  static void clearDeletedFileCacheWithFileArray_cachedStruct(const ns::Array& fileArray, ns::Array& cachedStruct);
  static void loadSaveIDWithFileArray_CachedStruct(ns::Array& fileArray, const ns::Array& cachedStruct);
  // The cached entry of a document id from its parent folder's
  // "struct.plist" below the store folder; nothing when there is none.
  static std::optional<ns::Dictionary> getFileInfoWithGNS(std::string_view gns);
  // The entry's modification date, else its client time; nothing without.
  static std::optional<ns::Date> createCommonFolderDetail(const std::shared_ptr<DocRelation>& relation);
  // The path without its first component ("/a/b" gives "a/b").
  static std::string removeFirstPathComponent(const std::string& path);

  // ---- notices, the touch shield, the top screen, the server switches and
  // the probe (KMData+Notices.cpp)
  // The short notice always on the key window. Returns at once; shown from
  // the main queue.
  void ncreateMyDefineViewWithTitle_image(const std::string& titleKey, const std::string& imageName);
  // A short notice only while none is up, taken off 3 seconds after the
  // call (a later notice may change its text but not its time).
  void createFileDownloadCompletedDefineViewWithTitle_image(const std::string& titleKey, const std::string& imageName);
  // Tells the user, for 3 seconds, that an upload was stored under a new
  // name; a short notice up goes within 0.1 seconds, an earlier same-name
  // notice at once. The title takes no part. Returns at once.
  void createSameNameAlertViewWithTitle_oriName_currentName(const std::string& title, const std::string& oriName,
                                                            const std::string& currentName);
  // The clear touch shield over the window's root screen (main thread); an
  // earlier shield still up is taken off first.
  static void showPreventViewOnMainView();
  // Takes the shield then held off one second later (main queue).
  static void removePreventViewFromMainView();
  // The shared utility's navigation-bar button under the store's name.
  template <class T, class Method>
  static std::shared_ptr<ui::Button> creatButtonOnNavigationTitle_Image_isLeft_target_action_index(
      const std::optional<std::string>& title, const std::shared_ptr<ui::Image>& image, bool isLeft,
      const std::shared_ptr<T>& target, Method action, std::int64_t index, std::string selector = {}) {
    return PXUtility::creatButtonOnNavigationTitle_Image_isLeft_target_action_index(title, image, isLeft, target,
                                                                                    action, index, std::move(selector));
  }
  // The top screen of the main tab bar's selected tab; none before the main
  // interface exists (main thread).
  std::shared_ptr<ui::ViewController> getTopViewController();
  // A text or bytes parsed as JSON; nothing (and a log line) when it does
  // not parse.
  static std::optional<ns::Value> jsonFormatFromJsonData(const ns::Value& dataOrString);
  // The server's configuration into the switches, once until
  // requestSuccessed_dirozorododuFlag is cleared: sent with 6 seconds on a
  // session of its own; a failure is only logged (the next call asks again).
  // Returns at once.
  void checkDirozorododuFlag();
  // The server's configuration, waited for (7 seconds); nothing when it
  // failed (its check has told the user).
  std::optional<ns::Dictionary> getServerVersion();
  // "server_version" of a configuration answer.
  static std::optional<std::string> formattServerVersion(const std::optional<ns::Dictionary>& config);
  // The configuration's "internal_link_prefix", else the OEM
  // "KAppInternalLinkPrefix" (empty when neither).
  static std::string makeInternalLinkPrefix();
  // Warns the user (no connection; server marked unreachable) and probes
  // the KORP port, as the flags ask. The block is accepted and never called.
  static void pingServerToCheckNetworAndkMethodBlock_isNeedNotice_isNeedPingServer(std::function<void()> block,
                                                                                    bool isNeedNotice,
                                                                                    bool isNeedPingServer);
  // NO when the answer is an error object with "errcode" 501002 or 400003
  // (the server does not offer the request); YES otherwise.
  bool checkErrorIsSupportWithData(const std::optional<ns::Data>& data) const;

  // ---- opening and online play (KMData+Opening.cpp, over
  // common/store/DocOpening and common/store/PlayAddress)
  // Opening a document: resets the record (and its local copy) when asked
  // or when the last attempt failed, tells the open screen ("commonOpen":
  // openDocRelation) or the open-with overlay ("thirdOpen") what it shows,
  // and hands the download over so that it runs at once (main thread).
  void startOpenFileAndUpdateDocDownload_withIsUpdateDocDownload_withControlType(
      const std::shared_ptr<DocRelation>& docRelation, bool isUpdateDocDownload, std::string_view controlType);
  // The entry of a download, upload or history row, made (not saved) when
  // the row has none; nothing for any other object.
  static std::shared_ptr<DocRelation> openFileGetDocRealtionFromObject(const std::shared_ptr<cd::ManagedObject>& object);
  // The direct play address on the file service for the old request
  // manager's session.
  std::string getPlayUrlWithDocid_withObjectStorgeUseHttps(const std::string& docid, bool objectStorageUseHttps) const;
  // Asks the play information, the streaming host and the configuration
  // (each waited for at most 7 seconds) and builds the address by the
  // server's version; nothing when there is nothing to play.
  std::optional<ns::URL> getVideoOnlineUrlForDocRelation_WithOD(const std::string& docid, bool od);
  // The first picture of a local video; null when none can be made.
  static std::shared_ptr<ui::Image> getVideoThumbnailFromLocalVideo(const std::string& path);

 private:
  SettingsFile::Layout settingsLayout();
  LockedValue<bool> isDevelopMode_;
  SettingsFile settingsFile_;

 public:
  // ---- the tree outside a listing, thumbnails and the picture list
  // (KMData+Entries.cpp, over common/store/TreeEntries and ThumbnailStore)
  // A finished upload's entry, each waiting for the metadata request (7 s,
  // unreported). The file form: under the given parent, else the folder of
  // its parentDocID, else none; not saved. The photo form: nothing when
  // that folder is not in the tree; saved. The second argument is not read.
  static std::shared_ptr<DocRelation> updateUploadedDocRelationFromDocUpload_withParentDocRelation(
      const std::shared_ptr<DocUpload>& docUpload, const std::shared_ptr<DocRelation>& parentDocRelation);
  // The metadata of the file an upload just ended, waited for as that entry
  // asks for it ("InsertNewFile", 7 seconds), the outcome unchecked.
  static RequestOutcome lookUpUploadedFile(const std::string& docid);
  static std::shared_ptr<DocRelation> updateUploadedDocRelationFromPaUpload_withParentDocRelation(
      const std::shared_ptr<DocPhotoAutoUpload>& paUpload, const std::shared_ptr<DocRelation>& unused);
  // A resolved entry and its chain of folders made present in the tree (the
  // library roots listed once, up to 7 s, when its root is unknown); a
  // folder's own relation or a file's folder; saved.
  std::shared_ptr<DocRelation> updateSearchParentDocRelation_withInternalPath(const ns::Dictionary& entry,
                                                                              const std::string& internalPath);
  // 1 "userdoc", 2 "groupdoc", 3 "customdoc", 4 "sharedoc"; 0 when none is
  // found after listing the library roots.
  std::int64_t getRootFolderTypeFromDocID(const std::string& docid);
  // The rows of a folder the user may no longer open: rows with a download,
  // upload, history, preview or thumbnail record leave the tree, the rest
  // are deleted; the list is emptied, the tree saved and the user told.
  static void showNoticeCategoryNotPermissionAndUpdateDocRelation(std::vector<std::shared_ptr<DocRelation>>& relations);
  // previewArray refilled with the pictures of the list, read as the kind
  // of its first record (relations, downloads, uploads), or of the groups
  // of a grouped list joined in order.
  void getSpecialFilesFromArray(const Records& items);
  void getSpecialFilesFromArray(const std::vector<Records>& groups);
  // Received thumbnail bytes: signed in, on the main queue, stored as the
  // centred square (JPEG 0.8) under "thumbnailIconCache", marked 2 or 3 and
  // saved, a search hit placed in the tree; the asking KMTableViewController
  // is told to go on in every case (another screen is only logged).
  static void saveThumbnailToLocalAndShow_withDocThumbnail_withData_withIsSuccess(
      const std::shared_ptr<ns::Object>& screen, const std::shared_ptr<DocThumbnail>& docThumbnail,
      const std::optional<ns::Data>& data, bool isSuccess);
  // A stored thumbnail (status 2) into a yvCategoryCell's left image view
  // (32 points widened to 40 at 14, 14) or else a KMCollectionViewCell's
  // main image view; not stored, a 40-point view goes back to the icon
  // frame.
  static void showThumbnailForCell_CollectionCell_withDocRelation(const std::shared_ptr<ui::View>& cell,
                                                                  const std::shared_ptr<ui::View>& collectionCell,
                                                                  const std::shared_ptr<DocRelation>& docRelation);
  // The shared crop and redraw (common/store/ThumbnailImages.h).
  static std::shared_ptr<ui::Image> cut_ImageFromImage_inRect(const std::shared_ptr<ui::Image>& image, ui::Rect rect);
  static std::shared_ptr<ui::Image> normalizedImage_withScale_withFileSize_withType(
      const std::shared_ptr<ui::Image>& image, double scale, std::int64_t fileSize, std::string_view type);
  // A 1-point-wide picture of the colour.
  std::shared_ptr<ui::Image> GetImageWithColor_andHeight(ui::Color color, double height) const;

 public:
  // ---- saving a picture to the album (KMData+Album.cpp, over
  // common/store/AlbumSaving)
  // From the cache when the copy is current (offline, or with the server
  // marked unreachable, a finished cached copy at once); otherwise after the
  // permission check and the metadata, by a download queued for saving that
  // runs at once (main thread).
  static void saveImageByLoad(const std::shared_ptr<DocRelation>& relation);
  // Queues the entry's download (for saving with "downloadForSaveImage":
  // marked with handle type 1) and keeps the user's cellular-prompt answer
  // for "download" and "mutilDownload" (main thread).
  static void loadFileAndSaveData_buttonIndex_updateDic_isSetWifiPromptAppearedFlag_isLoadSingle_handleType(
      const std::shared_ptr<DocRelation>& relation, std::int64_t buttonIndex, const ns::Dictionary& updateDic,
      bool isSetWifiPromptAppearedFlag, bool isLoadSingle, const std::string& handleType);
  // The cached picture into the album when more than 104857600 bytes are
  // free; with isNeedLoad (a finished download) only for a record queued
  // for saving. The outcome toast follows 0.4 s later.
  static void saveImageForAlbum_isNeedLoad(const std::shared_ptr<DocRelation>& relation, bool isNeedLoad);
  // The platform's album-write completion: the same outcome toasts.
  void image_didFinishSavingWithError_contextInfo(const std::shared_ptr<ui::Image>& image, const ns::ErrorPtr& error,
                                                  void* contextInfo);

 public:
  // ---- the download engine's store (KMData+Lifecycle.cpp)
  // The absolute path of the record's cache file, where its resume file
  // lies beside it; a record without a cache path gets one when asked.
  // Nothing when it has none.
  static std::optional<std::string> resumeCacheFilePathOfDownload(const std::shared_ptr<DocDownload>& record,
                                                                  bool giveCachePath);
  // The block inside the document tree's context, waited for.
  static void performOnTreeAndWait(const std::function<void()>& block);
};


