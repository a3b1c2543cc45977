// The base of every new-generation document list (the folder screen, the
// upload list, the updates, recent files, search and favourites, the
// transfer screen). It owns no table; it gives its subclasses what happens
// when the user taps a file: the open decision, the preview routing (picture
// viewer, document open screen, web preview, players; on the pad into the
// detail pane), online play with its watermark and server-time steps, the
// mobile-data prompt, the thumbnail queue of list rows, the open in another
// app and the share panel's actions.
//
// The screens a file opens in belong to the preview module and are made
// through the module router; without their targets nothing is shown.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "PXDController/PXD_PreviewModule/PXDOpenFileWithOtherappView.h"
#include "PXDController/PXD_ShareModule/View/PXDShareFunctionView.h"
#include "PXDController/PXD_TransferModule/View/PXDTransPointView.h"
#include "common/browser/BrowserEntries.h"
#include "common/browser/DownloadBatch.h"
#include "common/browser/EntryMarks.h"
#include "common/browser/ThumbnailQueue.h"
#include "common/views/openSwipeTableViewCell.h"
#include "newgen/store/PXDThumbnailViews.h"
#include "platform/foundation/Error.h"
#include "platform/foundation/URLResponse.h"
#include "platform/foundation/Value.h"
#include "platform/kits/router/ClassToken.h"
#include "platform/messageui/Compose.h"
#include "platform/uikit/Button.h"
#include "platform/uikit/Image.h"
#include "platform/uikit/ViewController.h"

namespace cd {
class ManagedObject;
}
namespace browser {
struct FavoriteMark;
}
class DocRelation;
namespace ThumbnailQueue {
class DriverHost;
}
class PXDBaseRequest;
class DetailNavigationControllerCore;
namespace RequestAnswer {
// As common/request/AnsweredSuccess.h gives it.
using ActionProof = bool (*)(const ns::Dictionary& answer);
}
namespace TransferAnswers {
struct Row;
struct Reading;
}

class PXDTableViewController : public ui::ViewController,
                               public PXDThumbnailListScreen,
                               public PXDTransPointViewDelegate,
                               public openSwipeTableViewCellDelegate,
                               public PXDOpenFileFinishLoadDelegate,
                               public PXDShareFunctionViewDelegate,
                               public mf::MessageComposeViewControllerDelegate,
                               public mf::MailComposeViewControllerDelegate {
 public:
  using Block = std::function<void()>;
  using Records = std::vector<std::shared_ptr<cd::ManagedObject>>;

  // The busy time of the open decision after each accepted open.
  static constexpr double kOpenGuard = 0.6;

  PXDTableViewController();
  // The style is not used.
  static std::shared_ptr<PXDTableViewController> initWithStyle(std::int64_t style);

  // ---- state
  // Set for 0.6 s after an open starts; opens meanwhile are ignored.
  bool isPreviewCanClick() const { return isPreviewCanClick_; }
  void setIsPreviewCanClick(bool v) { isPreviewCanClick_ = v; }
  // The mobile-data prompt and its backdrop, made on first use.
  std::shared_ptr<PXDTransPointView> pointView();
  void setPointView(std::shared_ptr<PXDTransPointView> v) { pointView_ = std::move(v); }
  std::shared_ptr<ui::Button> backShadow();
  // The pending continuation of an open that needs a download, and of an
  // open in another app.
  const Block& openDownLoadBlock() const { return openDownLoadBlock_; }
  void setOpenDownLoadBlock(Block b) { openDownLoadBlock_ = std::move(b); }
  const Block& openThirdLoadBlock() const { return openThirdLoadBlock_; }
  void setOpenThirdLoadBlock(Block b) { openThirdLoadBlock_ = std::move(b); }
  // Which continuation the prompt resumes (YES: the other app's).
  bool isThird() const { return isThird_; }
  void setIsThird(bool v) { isThird_ = v; }
  // The size text of the prompt; "" after creation.
  const std::string& discharge() const { return discharge_; }
  void setDischarge(std::string d) { discharge_ = std::move(d); }
  // The thumbnail handed to the last open.
  ui::ImagePtr Thumbnail() const { return Thumbnail_; }
  void setThumbnail(ui::ImagePtr image) { Thumbnail_ = std::move(image); }
  std::shared_ptr<DocRelation> selDocRelation() const { return selDocRelation_; }
  void setSelDocRelation(std::shared_ptr<DocRelation> r) { selDocRelation_ = std::move(r); }
  std::shared_ptr<openSwipeTableViewCell> revealedCell() const { return revealedCell_; }
  void setRevealedCell(std::shared_ptr<openSwipeTableViewCell> c) { revealedCell_ = std::move(c); }
  // 0 Wi-Fi only without Wi-Fi, 1 transfer over mobile data, 2 large file
  // over mobile data.
  std::int32_t transType() const { return transType_; }
  void setTransType(std::int32_t t) { transType_ = t; }
  const Block& cancelMutiSelectMode() const { return cancelMutiSelectMode_; }
  void setCancelMutiSelectMode(Block b) { cancelMutiSelectMode_ = std::move(b); }
  // The kind of list of the last open ("documents", "search", ...).
  const std::string& categoryType() const { return categoryType_; }
  void setCategoryType(std::string t) { categoryType_ = std::move(t); }
  // The list entries handed to the last open.
  const Records& categoryArray() const { return categoryArray_; }
  void setCategoryArray(Records a) { categoryArray_ = std::move(a); }

  // ---- the open decision: a tap on a file of any list (main queue). The
  // object is a DocRelation or a download, upload or recent-file record.
  void openFileWithDownloadDocRelation_withCategoryType_WithCategoryArray_andThumbnail(
      const std::shared_ptr<cd::ManagedObject>& object, const std::string& categoryType, const Records& categoryArray,
      const ui::ImagePtr& thumbnail);

  // ---- preview routing and online play (main queue)
  // The user may not download the file: the preview permission decides.
  void openFileWithPreviewDocRelation_withFileType(const std::shared_ptr<DocRelation>& entry,
                                                   const std::optional<std::string>& type);
  // The screen that shows the file: the picture viewer, a player or the
  // document open screen.
  void showDetail_isNeedDownload_isUpdateDocDownload_fileType_isLocalAvailable_categoryArray(
      const std::shared_ptr<DocRelation>& entry, bool isNeedDownload, bool isUpdateDocDownload,
      const std::optional<std::string>& type, bool isLocalAvailable, const Records& categoryArray);
  void showFileDetailWithWeb(const std::shared_ptr<DocRelation>& entry);
  // Play information, watermark, server time and streaming host, then the
  // online player.
  void playFileDocRelation_withType(const std::shared_ptr<DocRelation>& entry, const std::optional<std::string>& type);
  void playDocumentDocRelation_videoURL_existSD_fileExt_isLocal(const std::shared_ptr<DocRelation>& entry,
                                                                const std::optional<std::string>& videoURL,
                                                                bool existSD, const std::optional<std::string>& type,
                                                                bool isLocal);

  // ---- the mobile-data prompt (main queue)
  void chargeIsShowPointView_isThird_isGoOn(const std::shared_ptr<DocRelation>& entry, bool isThird, bool isGoOn);
  void showTransPointView();
  void cancelBackShadow();
  void transPointViewSelectCancel() override;
  void transPointViewSelectContinueOpen() override;
  bool respondsToTransPointViewSelectContinueOpen() const override { return true; }
  void transPointViewSelectNetSetting() override;

  // ---- the thumbnail queue (main queue)
  // A row or grid cell being filled: the stored thumbnail, or the entry
  // queued on the given screen and the 32-point icon.
  void setThumbnailForDocRelation_withTableCell_withCollectionCell_withController(
      const std::shared_ptr<DocRelation>& entry, const std::shared_ptr<ui::View>& tableCell,
      const std::shared_ptr<ui::View>& collectionCell, const std::shared_ptr<PXDTableViewController>& controller);
  void creatDocThumbnailAndTryGetThumbnailFromDocRelation(const std::shared_ptr<DocRelation>& entry);
  void tryGetNextThumbnailByServerOrlocalConvert();
  void showThumbnailAndStartNext(const std::shared_ptr<DocRelation>& docRelation) override;
  // A subclass redraws the entry's row; nothing here.
  virtual void refreshSubControllerThumbnailOfCell(const std::shared_ptr<DocRelation>& docRelation);
  // Whether stored thumbnails and local copies must be of the entry's
  // revision; a list that shows any written thumbnail overrides.
  virtual ThumbnailQueue::Revision thumbnailRevision() const { return ThumbnailQueue::Revision::Compared; }

  // ---- internal sharing (main queue)
  // The owner check, then the internal-link screen for the entry, pushed
  // with the tab bar hidden. libraryType is the entry's kind of library (1
  // personal ... 5 archive). The touch-blocking cover the caller put up goes
  // in every case.
  // Without a library (a list of hits) the screen gets the entry and the
  // owner answer alone. A given link text goes along as "searchedLink".
  void openInternalLinkScreenAfterOwnerCheck(const std::shared_ptr<DocRelation>& entry,
                                             std::optional<std::int32_t> rootFolderType,
                                             std::optional<std::int64_t> libraryType,
                                             std::optional<ns::Value> searchedLink = std::nullopt);
  // The signed-in user's record under the touch-blocking cover: false, and
  // the cover gone, without an answer or for a frozen account (its toast).
  static bool accountMayShare();

  // ---- open in another app (main queue)
  // The limits, the permission and the metadata, then the local copy handed
  // over or the open-in overlay's download after the mobile-data prompt.
  // The touch-blocking cover is up while it decides.
  void openFileWithThirdApp(const std::shared_ptr<DocRelation>& entry);
  // The platform's open-in menu for the file URL, kept as the store's
  // documentController; refused without room beyond the download's size.
  void showDocControllerWithURL_docRelation(const std::string& url,
                                            const std::shared_ptr<DocRelation>& docRelation) override;

  // ---- the share panel (main queue): selDocRelation's internal link
  void showShareFunctionView();
  // The panel's item: 0 copy, 1 SMS, 2 WeChat, 3 WeCom (both only when
  // missing), 4 QQ, 5 DingTalk, 6 mail; others are ignored.
  void didSelectedAtIndexPath_linkStr(std::int64_t index, const std::string& linkStr) override;
  void copySharedLink(const std::string& linkStr);
  void messageShare(const std::string& linkStr);
  void wkShare(const std::string& linkStr);
  void wwkShare(const std::string& linkStr);
  void qqShare(const std::string& linkStr);
  void ddShare(const std::string& linkStr);
  void mailShare(const std::string& linkStr);
  void alert_noInstallThisApp();
  void messageComposeViewController_didFinishWithResult(mf::MessageComposeViewController& controller,
                                                        mf::MessageComposeResult result) override;
  void mailComposeController_didFinishWithResult_error(mf::MailComposeViewController& controller,
                                                       mf::MailComposeResult result, const ns::ErrorPtr& error) override;

  // ---- locks, watermark, comments and tags of one entry (main queue),
  // shared by every list that offers them
  // Asks the file's lock state and hands it to the action panel (its lock
  // row then reads lock, unlock or take over).
  void checkDoucumentsLockInfo(const std::shared_ptr<DocRelation>& docRelation);
  // Whether a lock state that has just come in is still wanted for the
  // entry; a list whose panel may have closed or moved on says no then.
  virtual bool wantsLockStateFor(const std::shared_ptr<DocRelation>&) const { return true; }
  // 1 lock, 2 unlock, 3 take over; any other state does nothing.
  void documentsLockHandle_lockType(const std::shared_ptr<DocRelation>& docRelation, std::uint64_t lockType);
  // The server's watermark switch and the user's ownership, then the
  // watermark screen; isFolder picks the settings call.
  void setWaterMarkForEntry(const std::shared_ptr<DocRelation>& entry, bool isFolder);
  // The comment switch and the preview permission, then the comments
  // screen; taps within a running check and one second after it do nothing.
  void clickFileCommentForEntry(const std::shared_ptr<DocRelation>& entry);
  // The same without that guard: the comment switch, then the permission
  // perm on the entry (flag "comment") and the comments screen or the
  // refusal by the rule.
  void openCommentsAfterChecks(const std::shared_ptr<DocRelation>& entry, std::int64_t perm,
                               browser::CommentRefusal refusal);
  // Reads the server configuration and waits for it (7 s): sets
  // getConfigSucceed and enable_comment.
  void sendGetConfigRequest();
  void delayClickComment() { isOpenCommentView_ = false; }
  bool isOpenCommentView() const { return isOpenCommentView_; }
  bool getConfigSucceed() const { return getConfigSucceed_; }
  bool enable_comment() const { return enable_comment_; }
  // The tags screen for the entries (one entry's attributes with it).
  void pushTagsScreen(const std::vector<std::shared_ptr<DocRelation>>& entries,
                      const std::optional<ns::Dictionary>& attributes);
  // Pushes a screen a module target made, with the tab bar hidden; nothing
  // without one.
  void pushHidingTabBar(const std::shared_ptr<ui::ViewController>& screen);
  // ---- external link and favourites (main queue), behind each list's own
  // checks
  // The entry's link detail, the administrator's template and the
  // external-link screen, pushed with the tab bar hidden. The
  // touch-blocking cover the caller put up goes once the detail answered.
  void openExternalLinkScreenWithLinkDetail(const std::shared_ptr<DocRelation>& entry);
  // The template, then the external-link screen (from any queue).
  void externalLinkSharePage_linkInfo(const std::shared_ptr<DocRelation>& entry, const ns::Value& linkInfo);
  // The picture of the acted-on entry's row for messenger shares; none here.
  virtual ui::ImagePtr externalLinkThumbnail() const { return nullptr; }
  void addFavoriteFileWithDocRelation(const std::shared_ptr<DocRelation>& docRelation);
  void deleteFavoriteFileWithDocRelation(const std::shared_ptr<DocRelation>& docRelation);
  // Asks which of the listed entries (one list per group, or one list) are
  // favourites and marks them; favoriteCheckEnded follows in every case.
  void checkFavoriteFileWithArray(const std::vector<std::vector<std::shared_ptr<DocRelation>>>& lists);
  // The check's answer applied on the main queue.
  void changeFavoriteStatusWithArray(const ns::Value& answer);
  void changeFavoriteStatusWithMarks(const std::vector<browser::FavoriteMark>& marks);
  // A subclass shows the rows again: after a favourite changed, and at the
  // end of every favourites check (its current view). Nothing here.
  virtual void reloadAfterFavoriteChange() {}
  // After a failed favourite change has been told (main queue); nothing here.
  virtual void favoriteChangeFailed() {}
  virtual void favoriteCheckEnded() {}
  // Runs a built favourite add or removal: a success marks the entry,
  // reloads the rows and shows the notice; a failure goes to the request's
  // check, then favoriteChangeFailed.
  void sendFavoriteChange(const std::shared_ptr<PXDBaseRequest>& request, const ns::URLRequest& built,
                          const std::shared_ptr<DocRelation>& docRelation, bool favorite, const char* notice);

  // ---- the download of one entry (main queue), as every list runs it: the
  // network gate, the permission, the metadata, the copy's state, the disk
  // space and the waiting record. The mobile-data prompt's continue
  // re-enters at startSingleDownload.
  struct SingleDownloadRules {
    // A finished copy of the entry's revision asks the server before the
    // gate, and its "您已下载" needs no network.
    bool askBeforeGate = false;
    // The copy must also be of the kind the server requires now (the
    // download watermark), which the metadata brings up to date.
    bool withCopyKind = false;
    // An entry found in the list goes on the mobile-data list and wakes the
    // engine.
    bool wakeQueued = false;
  };
  // The search and favourites lists' form; a list with others overrides.
  virtual SingleDownloadRules singleDownloadRules() const { return {}; }
  void loadSingleFile(const std::shared_ptr<DocRelation>& docRelation);
  void startSingleDownload(const std::shared_ptr<DocRelation>& docRelation);
  // The waiting record of the answer's revision (bytes restart on a new
  // one), the old copy deleted; for one entry also the engine, the badge
  // and the toast.
  void loadFileAndSaveData_updateDic_isLoadSingle(const std::shared_ptr<DocRelation>& docRelation,
                                                  const ns::Dictionary& updateDic, bool isLoadSingle);
  // The download's network gate: true to go on; otherwise the toast or the
  // mobile-data prompt has shown.
  bool passesDownloadGate();
  // The entry's size and revision (and with the copy kind its watermark
  // need) from the metadata answer.
  void refreshEntryFromMetadata(const std::shared_ptr<DocRelation>& entry, const ns::Dictionary& metadata);
  // A record being queued while the user let this transfer use mobile data
  // goes on that list.
  void keepOnMobileDataList(const std::shared_ptr<DocRelation>& entry);
  // What the entry's download record says of its copy.
  static browser::DownloadCopy downloadCopyOf(const std::shared_ptr<DocRelation>& entry);
  // The download permission's "result" (flag "download" or
  // "mutilDownload"); nothing without a readable answer (the request has
  // told the user).
  static std::optional<std::int64_t> downloadPermissionOf(const std::shared_ptr<DocRelation>& entry,
                                                          const std::string& flag, bool nameForMessages);
  // The metadata answer; nothing on a failure or a server error (the
  // request has told the user).
  static std::optional<ns::Dictionary> downloadMetadataOf(const std::shared_ptr<DocRelation>& entry,
                                                          const std::string& flag);
  // Where the entry stands once it took the metadata.
  browser::EntryState downloadStateAfterMetadata(const std::shared_ptr<DocRelation>& entry,
                                                 const ns::Dictionary& metadata) const;

  // ---- delete (main queue)
  // The cloud delete's question: on a pad the alert "云端删除" with "取消"
  // and "删除", on a phone the sheet with "取消" and "确认删除" from the tab
  // bar; `confirmed` runs when the user deletes.
  void askCloudDelete(const std::string& message, Block confirmed);
  // Whether anything inside the folder is locked; nothing without an answer.
  static std::optional<bool> folderLockState(const std::string& folderID);

 protected:
  // One request of a list's flow (tags, properties): runs the built request
  // (none: a failure); a failure is told by the request's own check on the
  // request queue, then `ended` gets on the main queue whether it went
  // through and its body. A 200 is the step's success only with the answer
  // `proof` proves (RequestAnswer::judgeAction); any other is told as a
  // failure.
  using StepEnded = std::function<void(bool ok, const std::optional<ns::Data>& data)>;
  static void runFlowStep(const std::shared_ptr<PXDBaseRequest>& request, const std::optional<ns::URLRequest>& built,
                          const std::optional<std::string>& handleType,
                          const std::optional<std::string>& preventViewType, StepEnded ended,
                          RequestAnswer::ActionProof proof);
  // The same step read by its request's judge row: `ended` gets on the main
  // queue what the row read (its object, or the server's error object the
  // row hands on); what the row tells is told on the request queue first.
  using StepRead = std::function<void(const TransferAnswers::Reading& reading)>;
  static void runReadStep(const std::shared_ptr<PXDBaseRequest>& request, const std::optional<ns::URLRequest>& built,
                          const std::optional<std::string>& handleType,
                          const std::optional<std::string>& preventViewType, const TransferAnswers::Row& row,
                          StepRead ended);
  // The properties flows' classification step: the server's configuration
  // read by its judge row, its "csf_level_enum" kept in the data store where
  // the answer names one; `ended` gets on the main queue whether the chain
  // goes on (what ends it has been told).
  static void askClassificationLevels(std::function<void(bool goesOn)> ended);

  // Whether the user let the transfer being queued use mobile data while
  // Wi-Fi only is on; the list's own rule says when that ends.
  virtual bool takeNoWifiLimit() { return false; }
  // The gate is about to show the mobile-data prompt.
  virtual void downloadPromptWillShow() {}
  // One entry passed the gate and was handed on.
  virtual void singleDownloadStarted() {}
  // The ended step's rows: the transfer lists' (when their tab shows) and
  // this list's.
  void refreshThumbnailRows(const std::shared_ptr<DocRelation>& docRelation);
  // The entry leaves the waiting list (none: the whole list goes), the queue
  // is free and the next entry starts.
  void endThumbnailStep(const std::shared_ptr<DocRelation>& docRelation);

 public:
  // The type name of an entry's file (nothing without one).
  static std::optional<std::string> fileTypeOf(const std::shared_ptr<DocRelation>& entry);
  // Relative cache paths of downloaded copies as file paths.
  static browser::CachePathResolver cachePathResolver();
  // "提示", the message and "好", shown in a second main-queue step.
  static void tellWithAlert(const std::string& message);
  // The file URL text of the entry's downloaded copy; nothing without one.
  static std::optional<std::string> downloadedCopyURL(const std::shared_ptr<DocRelation>& entry);

  std::string className() const override { return "PXDTableViewController"; }

 private:
  // The shared open flow's steps on this list.
  class OpenHost;
  void showLocally(const std::shared_ptr<DocRelation>& entry, const std::optional<std::string>& type);
  // The pad's detail pane (null on a phone or before the main interface).
  static std::shared_ptr<DetailNavigationControllerCore> detailNavigationController();
  // The detail pane's last screen is of the class and shows the revision.
  static bool sameRevisionOnShow(const std::shared_ptr<DetailNavigationControllerCore>& detail,
                                 const kit::ClassTokenPtr& screenClass, const std::shared_ptr<DocRelation>& entry);
  // Stops the detail pane's players: the ones set, or (withNull) both,
  // the missing one as the null placeholder.
  static void stopPlayers(const std::shared_ptr<DetailNavigationControllerCore>& detail, bool withNull);
  // The held document open screen loses its download indicator.
  static void dismissHeldOpenScreenIndicator();
  void presentFullScreen(const std::shared_ptr<ui::ViewController>& screen, bool inNavigationController);
  // The play step after the play information (and the watermark).
  struct PlayRequest;
  void playStep(const std::shared_ptr<PlayRequest>& play);
  void waterMarkStep(const std::shared_ptr<PlayRequest>& play);
  void alertOnMainQueue(const std::string& message);
  // The open in another app behind the touch-blocking cover.
  void decideOpenIn(const std::shared_ptr<DocRelation>& entry);
  void runContinuation();
  // This screen as the thumbnail driver's host.
  std::shared_ptr<ThumbnailQueue::DriverHost> thumbnailHost();

  bool isPreviewCanClick_ = false;
  std::shared_ptr<PXDTransPointView> pointView_;
  std::shared_ptr<ui::Button> backShadow_;
  Block openDownLoadBlock_;
  Block openThirdLoadBlock_;
  bool isThird_ = false;
  std::string discharge_;
  ui::ImagePtr Thumbnail_;
  std::shared_ptr<DocRelation> selDocRelation_;
  std::shared_ptr<openSwipeTableViewCell> revealedCell_;
  std::int32_t transType_ = 0;
  Block cancelMutiSelectMode_;
  std::string categoryType_;
  Records categoryArray_;
  // The comment check: running, and the last configuration's answer.
  std::atomic<bool> isOpenCommentView_{false};
  std::atomic<bool> getConfigSucceed_{false};
  std::atomic<bool> enable_comment_{false};
};
