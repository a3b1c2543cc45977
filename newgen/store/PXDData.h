// The new generation's data store: its own instance of the shared store
// core (common/store/DataStoreCore.h), where the state and machinery both
// stores have live, and the new generation's own state and operations.
//
// Every property reads and writes its value whole, from any thread. Setters
// never save: callers that change what the settings file keeps call
// saveDataToFile themselves.
#pragma once

#include <atomic>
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
#include "common/store/PlayAddress.h"
#include "common/store/TreeFetch.h"
#include "common/store/ResumeFile.h"
#include "common/store/SettingsFile.h"
#include "common/store/TransferSchedule.h"
#include "platform/foundation/URL.h"
#include "platform/foundation/URLSession.h"
#include "platform/foundation/Value.h"

namespace ns {
class Bundle;
class DispatchQueue;
class OperationQueue;
class Semaphore;
}  // namespace ns
namespace ui {
class AttributedString;
class Button;
class Color;
struct Rect;
class Image;
class View;
class ViewController;
}  // namespace ui
namespace cd {
class ManagedObject;
}
class PXDCoreDataOperator;
struct RequestOutcome;
class DocThumbnail;
class PXDBackGroudMusicTool;
class DocRelation;
class DocDownload;
class DocUpload;
class DocPreview;
class History;
class DocRecycle;
class DocPhotoAutoUpload;
class DocRelation;

// A property of the store (common/store/StoreWorkingState.h's form).
#define PXD_PROPERTY(...) STORE_PROPERTY(__VA_ARGS__)

class PXDData : public GenerationStore<PXDData, StoreGeneration::New> {
 public:
  PXDData();
  ~PXDData() override;

  // Makes the new generation's store one of this class.
  static void registerClass();
  // The first allocation of the process makes the store; every later one
  // yields null, so no second store exists.
  static std::shared_ptr<PXDData> allocWithZone();
  std::shared_ptr<PXDData> copyWithZone() { return sharedInstance(); }

  // ---- setters that also copy the session into the request manager, or
  // the flags into the App Group's defaults (for the share extension)
  void setSFlagIsLogin(bool on) override;
  void setIsNewBigVersion(bool on) override;

 protected:
  RequestManagerCore* sessionRequestManager() const override;

 public:
  // The words the generation's checks give a server whose answer is no
  // success (the status class's general text).
  static constexpr const char* kAnsweredFailureText = "服务器状态异常，请稍后重试";
  std::string answeredFailureText() const override { return kAnsweredFailureText; }

 public:

  // ---- the settings file, the keychain items and the photo-backup file
  // Reads the settings file (Documents/"Data.txt"; missing or unreadable:
  // every absent-key value), the token id and the pass code from their
  // keychain items (an older file's "tokenid" and "passCode" win and move
  // into the items), the package configuration's "warningSize", and the
  // server address and account from the server store (an older file's "ip"
  // and "account" are recorded there first). The network flag starts as
  // available without a readable file or with its key present.
  void initDataFromFile() override;
  // Writes every setting the file keeps (never the token id or the pass
  // code, nor an older layout's keys), atomically, then stores the two
  // secrets in their keychain items (removing one that became nothing).
  // False when the file or an item could not be written; the old file stays.
  bool saveDataToFile() override;
  // The signed-in user's Library/<user id>.txt: the three backup switches
  // and the backup engine's marks (through the module router). Nothing
  // without a user id.
  void savePhotoInfoToFile();
  // What that file holds now (empty: no file, or no user id).
  ns::Dictionary photoInfoInFile() const;
  // Reads it back (missing: the switches off but Wi-Fi only on) and hands
  // the engine its marks; without a user id the defaults apply.
  void initPhotoInfoFromFile();

  // ---- the two object stores
  // The document tree's and the servers-and-accounts' operators, made on
  // first use; signed out, a new one replaces one whose store file is gone.
  std::shared_ptr<PXDCoreDataOperator> coreDataOperator();
  std::shared_ptr<PXDCoreDataOperator> universalCoreDataOperator();
  using Records = std::vector<std::shared_ptr<cd::ManagedObject>>;
  // A named fetch template run on the main context of the document tree or
  // of the server store; an empty list when it fails.
  static Records getFetchResultWithFetchName_withFetchVariables(std::string_view name,
                                                                const std::optional<ns::Dictionary>& variables);
  static Records getUnivsersalFetchResultWithFetchName_withFetchVariables(
      std::string_view name, const std::optional<ns::Dictionary>& variables);

  // ---- the session (the network flag is the core's)
  PXD_PROPERTY(std::optional<ns::Dictionary>, authvcodeDic, setAuthvcodeDic)
  PXD_PROPERTY(bool, isLoginPage, setIsLoginPage)
  PXD_PROPERTY(bool, goToLoginController, setGoToLoginController)
  PXD_PROPERTY(bool, isRefreshLoginPage, setIsRefreshLoginPage)

  // ---- server switches and counters
  PXD_PROPERTY(bool, isEnableWaterMark, setIsEnableWaterMark)
  PXD_PROPERTY(std::optional<ns::Dictionary>, waterMarkConfig, setWaterMarkConfig)
  // Answers the store core's question.
  bool enable_dirozorododuFlag() const override { return enable_dirozorododuFlag_.get(); }
  void setEnable_dirozorododuFlag(bool value) { enable_dirozorododuFlag_.set(value); }

 private:
  LockedValue<bool> enable_dirozorododuFlag_{};

 public:
  PXD_PROPERTY(bool, isUseDisplayorder, setIsUseDisplayorder)
  PXD_PROPERTY(std::optional<ns::Dictionary>, dicCsflevelenum, setDicCsflevelenum)
  // A number, Nil when none.
  PXD_PROPERTY(ns::Value, serverCurrentTime, setServerCurrentTime)
  PXD_PROPERTY(ns::Dictionary, requestTypeDic, setRequestTypeDic)

  // ---- user settings and device facts
  PXD_PROPERTY(ns::Value, sInternalLinkPasteChangeCount, setSInternalLinkPasteChangeCount)
  PXD_PROPERTY(std::int64_t, FirstHandleTime, setFirstHandleTime)
  PXD_PROPERTY(std::int64_t, LatestHandleTime, setLatestHandleTime)
  // A gesture-lock pattern is stored (the lock's store answers; the pass
  // code plays no part).
  bool isPassCodeEnabled() const;
  using LockPasswordLoader = std::function<std::optional<std::string>()>;
  // The gesture-lock store's loadLockPassword, installed by that store.
  static void setLockPasswordLoader(LockPasswordLoader loader);
  // The main bundle's "CFBundleVersion".
  static std::string appVersion();

  // ---- the running transfers (one download, one upload, one preview)
  PXD_PROPERTY(std::shared_ptr<ns::Object>, backgroundDownloadFileStream, setBackgroundDownloadFileStream)
  PXD_PROPERTY(std::int64_t, totalLenth, setTotalLenth)
  PXD_PROPERTY(std::optional<std::string>, imageTempUpaloadUrl, setImageTempUpaloadUrl)
  PXD_PROPERTY(std::optional<std::string>, imageAutoTempUpaloadUrl, setImageAutoTempUpaloadUrl)
  PXD_PROPERTY(std::shared_ptr<ns::Object>, avAsset, setAvAsset)
  PXD_PROPERTY(std::shared_ptr<ns::Object>, autoAvAsset, setAutoAvAsset)
  PXD_PROPERTY(ns::URLSessionDownloadTaskPtr, previewTask, setPreviewTask)

  // ---- queues and work lists, made with the store
  // The delegate queue of every request's session: several at once.
  std::shared_ptr<ns::OperationQueue> requestQueue() const { return requestQueue_; }
  // The delegate queue of upload sessions: one at a time.
  std::shared_ptr<ns::OperationQueue> uploadRequestQueue() const { return uploadRequestQueue_; }
  std::shared_ptr<ns::DispatchQueue> previewQueue() const { return previewQueue_; }
  std::shared_ptr<ns::DispatchQueue> thumbnailQueue() const { return thumbnailQueue_; }

  // ---- shared screen objects and screen flags
  // The package's "fileTypeImg": file extension to icon name (nothing when
  // the package has none).
  // The package's file-type table, read again while it could not be read
  // (the store made before the package was known).
  std::optional<ns::Dictionary> fileTypeImage() const;
  // Set by iconForBigType: the icon is a music, video or picture one.
  PXD_PROPERTY(bool, isMedia, setIsMedia)
  // The store core's property, kept here.
  bool isGuidingFunction() const override { return isGuidingFunction_.get(); }
  void setIsGuidingFunction(bool value) override { isGuidingFunction_.set(value); }

 private:
  LockedValue<bool> isGuidingFunction_{};

 public:
  PXD_PROPERTY(bool, isAddDocumentTagsClickedNotice, setIsAddDocumentTagsClickedNotice)

  // ---- move, copy, delete and restore, and the remembered dialog answers
  PXD_PROPERTY(bool, isSelectFailRemember, setIsSelectFailRemember)
  PXD_PROPERTY(bool, isSelectFailRememberForFolder, setIsSelectFailRememberForFolder)
  PXD_PROPERTY(bool, recycleSameNameFileIsRemember, setRecycleSameNameFileIsRemember)
  PXD_PROPERTY(bool, recycleSameNameFileIsRememberUseNewName, setRecycleSameNameFileIsRememberUseNewName)
  PXD_PROPERTY(bool, recycleSameNameFolderIsRemember, setRecycleSameNameFolderIsRemember)
  PXD_PROPERTY(bool, recycleSameNameFolderIsRememberUseNewName, setRecycleSameNameFolderIsRememberUseNewName)

  // ---- icons (the package's PNGs by the screen scale; drawn in their own
  // colours)
  // The icon of the extension's entry, or of "other".
  std::shared_ptr<ui::Image> iconForType(std::string_view extension);
  // The same icon's "_big" form; sets isMedia for music, video and picture
  // icons.
  std::shared_ptr<ui::Image> iconForBigType(std::string_view extension);

  // ---- localisation, notices and texts
  // The language folders of the package ("zh-Hans", "zh-Hant", "en"), made
  // on first use; null when the package has none.
  std::shared_ptr<ns::Bundle> zhHansBundle() const;
  std::shared_ptr<ns::Bundle> zhHantBundle() const;
  std::shared_ptr<ns::Bundle> enBundle() const;
  // The short notice in its second presentation (always on the key window,
  // never shortened). Returns at once; shown from the main queue.
  void ncreateMyDefineViewWithTitle_image(const std::string& titleKey, const std::string& imageName);
  // Tells the user, for 3 seconds, that an upload was stored under a new
  // name; a new name of 256 UTF-16 units or more shows the rename failure
  // instead. The title takes no part. Returns at once.
  void createSameNameAlertViewWithTitle_oriName_currentName(const std::string& title, const std::string& oriName,
                                                            const std::string& currentName);
  // The binary digits of a non-negative number, most significant first.
  static std::string toBinarySystemWithDecimalSystem(std::int64_t decimal);
  // The allowed actions of a link permission mask: preview, download and
  // (for a folder) upload, joined by "/".
  static std::string getAccessAuthorityNoticeString_isFile(const ns::Value& mask, bool isFile);

  // ---- the probe and the network check
  // Warns the user (no connection; server marked unreachable) and probes
  // the KORP port, as the flags ask. The block is accepted and never called.
  static void pingServerToCheckNetworAndkMethodBlock_isNeedNotice_isNeedPingServer(std::function<void()> block,
                                                                                    bool isNeedNotice,
                                                                                    bool isNeedPingServer);
  // The server's configuration, fetched and waited for (7 seconds); nothing
  // when it failed (its checker has told the user), was empty or not JSON,
  // or the server is marked unreachable.
  std::optional<ns::Dictionary> getServerConfig();
  // NO when the answer is an error object with "errcode" 501002 or 400003
  // (the server does not offer the operation); YES otherwise.
  bool checkErrorIsSupportWithData(const std::optional<ns::Data>& data) const;
  // The transparent touch blocker over the window's root screen (main
  // thread); once on screen a second call does nothing.
  static void showPreventViewOnMainView();
  // Takes it off, on the main queue, after the delay (1 second for 0).
  static void removePreventViewFromMainViewWithTime(double seconds);

  // ---- versions, application information and links
  // (compareVersionIsBiggerFirstNumBer_SecondNumber is the store class's.)
  // "server_version" of a configuration answer.
  static std::optional<std::string> formattServerVersion(const std::optional<ns::Dictionary>& config);
  // The stored configuration's "internal_link_prefix", else the OEM
  // "KAppInternalLinkPrefix" (empty when neither).
  static std::string makeInternalLinkPrefix();
  // A text or bytes parsed as JSON; nothing (and a log line) when it does
  // not parse.
  static std::optional<ns::Value> jsonFormatFromJsonData(const ns::Value& dataOrString);
  // "time" or "name", kept in the user default "recycleSortMethod".
  static std::string getRecycleSortWayFromNative();
  static void saveRecycleSortWayToNative(const std::string& sortWay);
  // Of a burst of calls within the interval, the first (useFirst) or the
  // last one runs completion on the main queue after the interval; the
  // others run callBack.
  static void performDurationTime_useFirst_Completion_callBack(double seconds, bool useFirst,
                                                               std::function<void()> completion,
                                                               std::function<void()> callBack);
  // The size of a file in bytes; 0 for a folder or a missing file.
  static std::int64_t getFileSize(const std::string& path);
  // The value of the key in the main bundle's information dictionary.
  static ns::Value getAppInfoWithKey(std::string_view key);

  // ---- session start, sign-out, clearing and the configuration check
  // Where a configuration check is sent: the session's own server, or a
  // sign-in hand-over's, which the session takes over only once the check
  // succeeded.
  struct ServerAddress {
    std::string ip;
    std::int64_t korpPort = 0;
    bool useHttps = false;
  };
  // The server's configuration, at most once per signed-in session: YES at
  // once when this session has it; otherwise it is fetched, the switches,
  // the kept answer and the server's record follow it, and YES comes; NO
  // when the request failed (its checker has told the user) and nothing
  // changed. The completion runs on the request queue.
  void checkChaoGiBiaoGe(std::function<void(bool)> completion);
  // The same check on a given server; the server record is that server's.
  void checkChaoGiBiaoGeOnServer(const std::optional<ServerAddress>& server, std::function<void(bool)> completion);

  // A successful sign-in becomes the session: the configuration check, the
  // server and account records, the hand-over's server and ports, the
  // previous user's data cleared when the user changed, the ids, the token
  // refresh, the saved settings and the main screen. Returns at once. A
  // hand-over's "ip", "korpport" and "vlspport" (all three) are used for the
  // whole attempt and adopted only when the check succeeds. The completion
  // (main queue) gets NO when the check failed and nothing changed, YES once
  // the main screen is shown.
  static void loginSuccessAndInitDataConfigDictionary_useHttps_isCertifyLogin(
      const ns::Dictionary& dic, bool useHttps, bool isCertifyLogin, std::function<void(bool)> completion = nullptr);

  // The first step of every sign-out (main queue): the pad's players close,
  // the part uploads are cancelled, the running upload keeps its progress,
  // the preview download pauses and the tree is saved.
  static void conformLogout();
  // A disabled account or device, or a finished remote wipe ("erase"): the
  // sign-in screen, every local table and the cache go, then the wipe is
  // acknowledged (and the token revoked). Nothing while signed out.
  static void invalidDeviceAndLogout(const std::optional<std::string>& kind);
  // An expired session or a sign-in kind turned off: the sign-in screen, the
  // cache and the tables go, the settings file a second later. Returns at
  // once; the work runs on the main queue.
  void handleWithIPDisabled();
  // A server rule, the fixed-time sign-out or the gesture lock: the sign-in
  // screen; the local data stays, the running transfers stop and are marked.
  // Returns at once; the work runs on the main queue.
  void handleWithLogoutWithoutClearCache();
  // Its step that drops the album-backup records and stops the running
  // download with status 7, keeping its resume state.
  void accountInvalidAndLogout();

  // The device storage of the signed-in user: downloads, recently opened,
  // previews, thumbnails and the file cache go; the tree, the uploads and the
  // settings stay. The tables go 0.5 s later. Main queue.
  void clearCache();
  // Everything of the user: also the uploads, the tree, the album-backup
  // records, the view settings and the settings file. Main queue.
  void clearAllInfo();
  // One table (or setting) each, on the tree's main context.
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
  void clearDocRecycleViewMode();
  void clearUpdatesSortMode();
  // List entries are dictionaries with "docid" and "SaveID" (a file URL
  // text). Deletes the saved files of cached entries no fresh entry names.
  void clearDeletedFileCacheWithFileArray_cachedStruct(const ns::Array& fileArray, const ns::Array& cachedStruct);
  // Gives each fresh entry the saved file of its cached twin.
  void loadSaveIDWithFileArray_CachedStruct(ns::Array& fileArray, const ns::Array& cachedStruct);

  // ---- cache paths and file opening
  // The relative cache path of a file: the id's object ids, the cache type
  // and the stored name ("A/B/downloadCache/report.docx"). Ids and names
  // each stay one path component; long names are shortened keeping the
  // extension.
  static std::string creatFileCachePathFromFileName_docID_cacheType(std::string_view fileName, std::string_view docID,
                                                                    std::string_view cacheType);
  // The user's cache root (made when missing) joined with the relative
  // path; always below that root. No existence test.
  static std::string getAbsolutePathWithRelativePath(std::string_view relativePath);
  // The file URL text of the relative path: handle type 1 for writing (its
  // folder is made), any other for reading or deleting (the folders of
  // earlier versions are searched when the user's cache has no file).
  // Nothing for nothing.
  static std::optional<std::string> getAbsolutePathWithRelativePath_pathHandleType(
      const std::optional<std::string>& relativePath, std::int64_t pathHandleType);
  // Documents/<name> when the documents folder exists; the name stays one
  // component.
  static std::optional<std::string> getFileFullPathWithFileName(std::string_view fileName);
  ns::URL applicationDocumentsDirectory() const;
  // The entry of the earlier layout's Documents/<parent ids>/struct.plist
  // whose "docid" ends in the id's own object id; nothing when none.
  static std::optional<ns::Dictionary> getFileInfoWithGNS(std::string_view gns);
  // Removes the cached file (read resolution); errors are ignored.
  static void deleteFileIfPathIsExist(const std::optional<std::string>& relativePath);
  // Removes the file at the URL when it exists inside the application's
  // home.
  static void deleteUploadFileIfPathIsExist(const std::optional<ns::URL>& fileURL);
  // Bytes of every file below the folder; 0 when empty or unreadable.
  static std::uint64_t fileSizeForDir(const std::string& path);
  // Makes or resets the entry's download record for opening (waiting, now)
  // and saves the download records; blocks until done on the main context.
  void creatOrUpdateDocDownload(const std::shared_ptr<DocRelation>& docRelation);
  // Opening a document: resets the record (and its local copy) when asked
  // or when the last attempt failed, tells the open screen ("commonOpen") or
  // the open-with view ("thirdOpen") what it shows, and hands the download
  // to the transfer control, which starts it at once.
  void startOpenFileAndUpdateDocDownload_withIsUpdateDocDownload_withControlType(
      const std::shared_ptr<DocRelation>& docRelation, bool isUpdateDocDownload, std::string_view controlType);
  // On the pad, while an opening's download runs, closes the open screen's
  // current preview.
  void removeOpenView(const ns::Value& unused = {});
  // The entry of a download, upload or history row, made (not saved) when
  // the row has none; nothing for any other object.
  static std::shared_ptr<DocRelation> openFileGetDocRealtionFromObject(const std::shared_ptr<cd::ManagedObject>& object);

  // ---- document relation helpers (records stay unsaved: the caller saves)
  // Server time (microseconds since 1970) to whole seconds toward zero.
  static ns::Date getDateFromNumberTime(const ns::Value& time);
  // Now, as decimal microseconds since 1970.
  static std::string getCurrentTime();
  // The id of level index: "gns://" and the first index + 1 object ids.
  static std::string getGNSFromDocid_index(std::string_view docid, std::size_t index);
  static std::string getRootDocidFromDocid(std::string_view docid);
  static std::string getBaseNameFromDocName(std::string_view name);
  // The display root of the type name; the name takes no part.
  static std::optional<std::string> getParentPathFromDocName_typeName(std::string_view name, std::string_view typeName);
  static std::int32_t getIsTopDirFromDocName(std::string_view name);
  static std::optional<std::string> getPathFromDocName_index_docType(const std::vector<std::string>& names,
                                                                     std::size_t index, std::string_view docType);
  static std::string removeFirstPathComponent(const std::string& path);
  std::string uuid() const;
  static std::shared_ptr<DocRelation> creatDocRelationFromHistory(const std::shared_ptr<History>& row);
  static std::shared_ptr<DocRelation> creatDocRelationFromDocDownload(const std::shared_ptr<DocDownload>& row);
  static std::shared_ptr<DocRelation> creatDocRelationFromDocUpload(const std::shared_ptr<DocUpload>& row);
  static std::shared_ptr<DocRelation> creatDocRelationFromDocPreview(const std::shared_ptr<DocPreview>& row);
  static std::shared_ptr<DocRelation> updateUploadDownloadRecentPreviewAndRelation(
      const std::shared_ptr<DocRelation>& relation);
  static void updateSpecialDocDataFromNewDic_withDocRelation(const std::optional<ns::Dictionary>& answer,
                                                             const std::shared_ptr<DocRelation>& relation);
  static std::shared_ptr<DocRelation> getNewDocRelationWhenDownloadFromDic_oldDocRelation(
      const ns::Dictionary& entry, const std::shared_ptr<DocRelation>& relation);
  static std::optional<std::string> getFileTypeFromName(std::string_view name);
  static bool isFileSupport(std::string_view name);
  // The entry's metadata answer, waited for (7 seconds); nothing on any
  // failure (the user is told, except for the flag "InsertNewFile").
  static std::optional<ns::Dictionary> getObjectMetadataMessage_WithRequestFlag_withFileName(
      const std::string& docid, const std::optional<std::string>& requestFlag,
      const std::optional<std::string>& fileName);
  // Refills previewArray with the pictures of the list, by the kind of its
  // first record (relations, downloads or uploads), or of lists of
  // downloads joined in order.
  void getSpecialFilesFromArray(const Records& items);
  void getSpecialFilesFromArray(const std::vector<Records>& groups);
  // "http[s]://host:port/#/link/<id>" (the customer edition's form when
  // flagged); a nil or empty id as it is.
  static std::optional<std::string> getLinkFromLink_withDicPort_withHttps(const std::optional<std::string>& link,
                                                                          const ns::Dictionary& hostInfo,
                                                                          const ns::Dictionary& config);
  // A hit reached without browsing made a member of the tree (the library
  // roots listed once, waited for up to 7 seconds, when its library is
  // unknown); a folder hit's own node or the node that holds a file hit.
  std::shared_ptr<DocRelation> updateSearchParentDocRelation_withInternalPath(const ns::Dictionary& hit,
                                                                              const std::string& internalPath);
  // 1 personal, 2 group, 3 custom, 4 shared, 5 archive; 0 unknown (after
  // listing the library roots).
  std::int64_t getRootFolderTypeFromDocID(const std::string& docid);
  // Finds the node's entry by its stored name path on the server, then as
  // above; the completion (parent, type) runs on the calling thread, at
  // most once and only on success.
  static void updateParentDocRelation_Completion(
      const std::shared_ptr<DocRelation>& relation,
      const std::function<void(std::shared_ptr<DocRelation>, std::int64_t)>& completion);

  // ---- server switches, share-link authority, messages and saving to the device
  // The custom-watermark switch: YES at once when this run has stored the
  // server's answer; otherwise the configuration is asked, the switch
  // stored and saved, and YES comes on the request queue; NO when the query
  // failed (nothing is stored, so the next call asks again).
  void getisEnableWaterMark(std::function<void(bool)> completion);
  // The four share-link switches from the server; returns at once. A failed
  // query allows every kind, an empty or unreadable answer changes nothing,
  // a key the answer lacks reads NO.
  void checkShareLinkAuthority();
  // Counts the unread messages of the counted kinds (below 5, and 28) into
  // msgNotReadNumber and shows it; requestIsFinishForMyView becomes YES
  // whatever the outcome. Returns at once.
  void checkMessageNumberNotRead();
  // On the main queue: the count on item 3 of the main tab bar that holds
  // the transfer screen, the settings table reloaded while signed in, and
  // the application's icon badge.
  void setRedNumberForNotReadMsg();
  // The user's information into userMessage, its "name" and "account" into
  // sPName and sPAccount (then saved). Returns at once; a failure is
  // reported by the request's own check and the stored information stays.
  void getAndSaveUserMessage();
  // The top screen of the main tab bar's selected tab (main thread).
  std::shared_ptr<ui::ViewController> getTopViewController();
  // The shared utility's navigation-bar button under the store's name
  // (defined in newgen/store/PXDData+Presentation.h).
  template <class T, class Method>
  static std::shared_ptr<ui::Button> creatButtonOnNavigationTitle_Image_isLeft_target_action_index(
      const std::optional<std::string>& title, const std::shared_ptr<ui::Image>& image, bool isLeft,
      const std::shared_ptr<T>& target, Method action, std::int64_t index, std::string selector = {});
  // The shared utility's 1-point-wide strip of the colour.
  static std::shared_ptr<ui::Image> GetImageWithColor_andHeight(ui::Color color, double height);

  // Saving a picture of the tree into the photo album. Returns at once:
  // offline, a finished cached copy is written, else the user is told;
  // online, the download permission and the metadata are asked first, then
  // the cached copy is written when current, otherwise a download made for
  // saving is queued ahead of the running one.
  static void saveImageByLoad(const std::shared_ptr<DocRelation>& relation);
  // Makes or reuses the entry's download record, resets it to waiting
  // (dropping a cached copy that is no longer current) and starts or queues
  // it. Button index 0 or 1 is the cellular prompt's answer for "download"
  // and "mutilDownload" when the flag asks to record it.
  static void loadFileAndSaveData_buttonIndex_updateDic_isSetWifiPromptAppearedFlag_isLoadSingle_handleType(
      const std::shared_ptr<DocRelation>& relation, std::int64_t buttonIndex, const ns::Dictionary& updateDic,
      bool isSetWifiPromptAppearedFlag, bool isLoadSingle, const std::string& handleType);
  // Writes the cached picture into the album (a finished download not made
  // for saving is left alone when isNeedLoad): more than 100 MiB must be
  // free. The outcome is told 0.4 s later on the main queue.
  static void saveImageForAlbum_isNeedLoad(const std::shared_ptr<DocRelation>& relation, bool isNeedLoad);
  // The album write's completion target: the same outcome notices.
  void image_didFinishSavingWithError_contextInfo(const std::shared_ptr<ui::Image>& image, const ns::ErrorPtr& error,
                                                  void* contextInfo);

  // ---- transfer control, transfer records and the transfer flag
  // Pauses the running download `current` with `state` (0 waiting, 2 paused,
  // 3 waiting for Wi-Fi, 4 waiting for network; finished when every byte is
  // in) and hands the one download slot to `next`, which starts 0.2 s later.
  // A running task is cancelled into resume state, kept in the resume file
  // beside the record's cache file (never in it); empty resume state clears
  // that file and sets the progress and byte count to 0. `current` in any
  // state but 1, 3 or 4 keeps its state. With the flag the pad's open
  // screen closes first.
  void pauseDownloading_withDownloading_todocDownload_withNeedRemoveRightView(std::int64_t state,
                                                                             const std::shared_ptr<DocDownload>& current,
                                                                             const std::shared_ptr<DocDownload>& next,
                                                                             bool needRemoveRightView);
  // Pauses the download list's running record (state 1 becomes 2; 3 and 4
  // stay), stopping its task with its resume state kept.
  void pauseDownloading();
  // Keeps the upload engine's current upload in step with the network, or
  // hands it the oldest waiting upload; sets the upload bit of the transfer
  // flag, clears it when nothing waits.
  static void getIsUploadingAndStartUpload();
  // After a sign-in: the upload engine's record in flight starts, or is
  // marked waiting for the network (11) or for Wi-Fi (10) it needs.
  static void resumeUploadInFlight();
  static TransferNetState currentNetState();
  // The preview download in progress (after a save), or null.
  static std::shared_ptr<DocPreview> getDocPreview();
  static void pausePreview();
  // Program start and termination: the part uploads stop and every waiting
  // or running upload is marked paused; the preview is not touched.
  static void pauseUpload_Preview();
  // Stops the running upload's part uploads; the upload engine reads the flag.
  static void cancelPartUploads();
  static void pauseDownload_Upload_Preview();
  // Saves of the document tree after a record changed: directly (main
  // queue), or inside the context's perform-and-wait (any queue).
  void saveDownloadFileToCoreData();
  void saveDownloadFileToCoreData_performBlockAndWait();
  // Runs `block` inside the document tree's perform-and-wait (at once when
  // there is no tree): where transfer callbacks change records.
  static void performOnTreeAndWait(const std::function<void()>& block);
  void saveUploadFileToCoreData();
  // 0.2 s later on the main queue: the download list picks the next
  // download, or starts exactly this record through its load queue.
  void startDownloadKMData();
  void startLoadDownloadKMData(const std::shared_ptr<DocDownload>& docDownload);
  // The resume file's header for a download record: its id, its revision
  // and the host the partial data came from.
  static ResumeFileHeader resumeFileHeaderOfDownload(const std::shared_ptr<DocDownload>& record,
                                                     const std::string& storageHost);
  // The path of the record's cache file (its folder made); with the flag a
  // record without a cache path gets one. Nothing when it has none.
  static std::optional<std::string> resumeCacheFilePathOfDownload(const std::shared_ptr<DocDownload>& record,
                                                                  bool giveCachePath);
  // Keeps what a cancelled download task handed back for the record: the
  // resume file written, or (for none) cleared with the store's progress
  // and byte count set to 0; the record takes the store's progress and
  // byte count. Inside the tree's perform-and-wait.
  void keepResumeDataOfDownload(const std::shared_ptr<DocDownload>& record, const std::optional<ns::Data>& data,
                                const std::string& storageHost);
  // The host a download task's partial data comes from; the server's
  // address when the task names none.
  static std::string storageHostOfDownloadTask(const ns::URLSessionDownloadTaskPtr& task);
  // Adds (1 upload, 2 photo backup, 4 download) or removes (the negative) a
  // kind of running transfer; signed out the flag becomes 0. The silent
  // sound stops when the flag is 0.
  void changeTransferFlag(std::int64_t d);
  // The silent background sound, held only while it plays.
  PXD_PROPERTY(std::shared_ptr<PXDBackGroudMusicTool>, bgmTool, setBgmTool)
  void playBGM();
  void stopBGM();
  // The upload engine restarts after the application became active.
  void restartUpload();
  // The transfers the user let run over cellular while Wi-Fi only is on
  // (user default "noWifiLimit"). Add answers YES when it was listed.
  static bool addNoWifiLimitTask(const std::string& taskId);
  static bool isContainNoWifiLimitTask(const std::string& taskId);
  static void delNoWifiLimitTask(const std::string& taskId);
  static void delAllNoWifiLimitTask();

  // ---- the document tree: fetches, listing merges, search records and upload results
  // ---- fetches and folder contents
  // A named template run on the tree's private context; exactly one match
  // comes back as the main context's record, anything else as an empty list.
  static Records getSingleFetchResultWithFetchName_withFetchVariables(std::string_view name,
                                                                      const std::optional<ns::Dictionary>& variables);
  // A folder screen's ordered rows (TreeFetch::FolderContents): only the
  // relation decides; the template name and variables play no part.
  static TreeFetch::FolderContents getFetchedResultsControllerWithFetchName_withFetchVariables_withDocRelation(
      std::string_view name, const std::optional<ns::Dictionary>& variables,
      const std::shared_ptr<DocRelation>& relation);
  // The same with folders only (the destination choosers), signed in or not.
  static TreeFetch::FolderContents getFetchedResultsControllerWithFetchNameWithoutFile_withFetchVariables_withDocRelation(
      std::string_view name, const std::optional<ns::Dictionary>& variables,
      const std::shared_ptr<DocRelation>& relation);
  // Sets isUseDisplayorder: whether any library has a display order of 1 or more.
  void isUseDisplayorderForRootCustomFolder(const std::vector<std::shared_ptr<DocRelation>>& relations);
  std::vector<std::shared_ptr<DocRelation>> sortFetchResultFolderUseDisplayorder(
      const std::vector<std::shared_ptr<DocRelation>>& relations);

  // ---- listing merges (main thread; one save each; nothing while signed out)
  // A folder's listing; oldArray holds the folder's children and loses the
  // matched ones.
  static void updateListDocDataFromNewArray_withParentDoc_withOldArray_deleteOldRelation(
      ns::Array entries, const std::shared_ptr<DocRelation>& parentDoc, Records& oldArray, bool deleteOldRelation);
  // The same, the entries handed a slice at a time to the function given.
  using ListingSlices = std::function<void(const std::function<void(ns::Array&&)>&)>;
  static void updateListDocDataFromSlices_withParentDoc_withOldArray_deleteOldRelation(
      const ListingSlices& slices, const std::shared_ptr<DocRelation>& parentDoc, Records& oldArray,
      bool deleteOldRelation);
  // The library list (parentDoc a library root "/" or a group placeholder).
  static void updateEntryDocDataFromNewArray_withParentDoc_withOldArray_deleteOldRelation(
      const ns::Array& entries, const std::shared_ptr<DocRelation>& parentDoc, Records& oldArray, bool deleteOldRelation);
  // A recycle-bin level: its rows in listing order.
  static std::vector<std::shared_ptr<DocRecycle>> getRecycleArrayFromArray_isRoot_docRecycleParent_oldRecycleArray_isDeleteOld(
      const ns::Array& entries, bool isRoot, const std::shared_ptr<DocRecycle>& docRecycleParent, Records& oldRecycleArray,
      bool isDeleteOld);

  // ---- search records
  static std::shared_ptr<DocRelation> updateSearchRecord(const ns::Dictionary& hit);
  // Any thread: runs inside the tree's main context and saves.
  static void updateSearchDocRelationFromDocRelation(const std::shared_ptr<DocRelation>& relation);
  static std::shared_ptr<DocRelation> getNewDocRelation_FromOldDocRealtion(const std::shared_ptr<DocRelation>& newRelation,
                                                                          const std::shared_ptr<DocRelation>& oldRelation);
  static ui::AttributedString getAttributedStringFromString(const std::string& text);

  // ---- upload results (each waits for the metadata request, up to 7 s)
  // The finished upload's node under the given parent, else the folder of
  // its parentDocID; nothing (and no trace) when the metadata did not come.
  // Not saved.
  static std::shared_ptr<DocRelation> updateUploadedDocRelationFromDocUpload_withParentDocRelation(
      const std::shared_ptr<DocUpload>& docUpload, const std::shared_ptr<DocRelation>& parentDocRelation);
  // The metadata of the file an upload just ended, waited for as that node
  // asks for it ("InsertNewFile", 7 seconds), the outcome unchecked.
  static RequestOutcome lookUpUploadedFile(const std::string& docid);
  // The backed-up photo's node under the folder of its parentDocID, saved;
  // nothing when that folder is not in the tree. The second argument is not used.
  static std::shared_ptr<DocRelation> updateUploadedDocRelationFromPaUpload_withParentDocRelation(
      const std::shared_ptr<DocPhotoAutoUpload>& paUpload, const std::shared_ptr<DocRelation>& unused);

  // ---- thumbnails, image helpers and online play addresses
  // Puts the relation's stored thumbnail (status 2) into a list row's left
  // image view (widened from the 32-point icon frame to 40 points) or else a
  // grid cell's main image view; a file that does not load changes nothing.
  // Not stored: a row at the 40-point frame goes back to the icon frame.
  static void showThumbnailForCell_CollectionCell_withDocRelation(const std::shared_ptr<ui::View>& cell,
                                                                  const std::shared_ptr<ui::View>& collectionCell,
                                                                  const std::shared_ptr<DocRelation>& docRelation);
  // Received thumbnail bytes: signed in, on the main queue, stored as the
  // largest centred square (JPEG 0.8) in the record's cache file, the
  // record marked (2 stored, 3 not written) and saved, a search hit given
  // its place in the tree; then the asking screen goes on with its next
  // thumbnail. A failure stores nothing and still lets the screen go on.
  static void saveThumbnailToLocalAndShow_withDocThumbnail_withData_withIsSuccess(
      const std::shared_ptr<ns::Object>& screen, const std::shared_ptr<DocThumbnail>& docThumbnail,
      const std::optional<ns::Data>& data, bool isSuccess);
  // The part of the image inside the rectangle (points as displayed), as
  // an image of scale 1.
  static std::shared_ptr<ui::Image> cut_ImageFromImage_inRect(const std::shared_ptr<ui::Image>& image, ui::Rect rect);
  // The image redrawn at the base scale times a factor by the document's
  // size and kind ("isPreview" or another text), tripled below 0.3.
  static std::shared_ptr<ui::Image> normalizedImage_withScale_withFileSize_withType(
      const std::shared_ptr<ui::Image>& image, double scale, std::int64_t fileSize, std::string_view type);
  // The first picture of a local video; null when none can be made.
  static std::shared_ptr<ui::Image> getVideoThumbnailFromLocalVideo(const std::string& path);
  // The rows of a folder the user may no longer see: rows with transfer,
  // recent, preview or thumbnail records are detached, the rest deleted;
  // the array is emptied, the tree saved and the user told.
  static void showNoticeCategoryNotPermissionAndUpdateDocRelation(std::vector<std::shared_ptr<DocRelation>>& relations);
  // What the play addresses name of the session: the request manager's
  // scheme, server, file-service port and ids.
  static PlayAddress::Session currentPlaySession();
  // The current play address on the file service for the session.
  std::string getPlayUrlWithDocid_withObjectStorgeUseHttps(const std::string& docid, bool objectStorageUseHttps) const;
  // Asks the play information, the streaming host and the configuration
  // (each waited for at most its time-out) and builds the address by the
  // server's version; nothing when there is nothing to play.
  std::optional<ns::URL> getVideoOnlineUrlForDocRelation_WithOD(const std::string& docid, bool od);

  // ---- client update
  // The server's configuration, then (servers from 6.0.7 on, while the
  // optional prompt has not been shown) the update check for the package's
  // client version; an answer other than "ok" puts the version-too-old
  // alert up on the main queue, forced for "forced". Waits for the
  // configuration: not on the request queue.
  static void checkVersionUpdateNew();

 private:
  void writeAppGroupFlag(const char* key, bool on) const;
  std::shared_ptr<PXDCoreDataOperator> operatorFor(std::shared_ptr<PXDCoreDataOperator>& held, const char* model,
                                                   const ns::URL& url);

  mutable LockedValue<std::optional<ns::Dictionary>> fileTypeImage_;
  std::shared_ptr<ns::OperationQueue> requestQueue_;
  std::shared_ptr<ns::OperationQueue> uploadRequestQueue_;
  std::shared_ptr<ns::DispatchQueue> previewQueue_;
  std::shared_ptr<ns::DispatchQueue> thumbnailQueue_;
  std::mutex operatorMutex_;
  std::shared_ptr<PXDCoreDataOperator> coreDataOperator_;
  std::shared_ptr<PXDCoreDataOperator> universalCoreDataOperator_;
  // The settings file with the new generation's own keys.
  SettingsFile::Layout settingsLayout();
  SettingsFile settingsFile_;
};

#undef PXD_PROPERTY
