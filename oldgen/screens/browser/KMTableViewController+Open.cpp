// What a tapped file of an old list leads to: the shared open flow with the
// old requests and store (no name or path limits, no room or mobile-data
// steps), the preview-only path and the detail screens, on the phone
// presented full screen and on the pad in the detail pane.
#include "oldgen/screens/browser/KMTableViewController.h"

#include "common/helpers/NameTexts.h"
#include "common/views/DetailNavigationController.h"
#include "common/views/SingleAlertView.h"
#include "common/browser/BrowserEntries.h"
#include "common/browser/OpenFlow.h"
#include "common/errors/TextPlaceholders.h"
#include "common/model/FolderStructEntities.h"
#include "common/views/openSplitViewController.h"
#include "oldgen/requests/sharing/KMAuthorityCheckRequest.h"
#include "oldgen/screens/preview/KMAVPlayerController.h"
#include "oldgen/screens/preview/KMAVPlayerView.h"
#include "oldgen/screens/preview/KMPhoneNewDetailViewController.h"
#include "oldgen/screens/preview/KMPreviewViewController.h"
#include "oldgen/screens/preview/KMPreviewWebViewController.h"
#include "oldgen/screens/preview/KMVLCPlayController.h"
#include "oldgen/screens/transfer/TransferViewController.h"
#include "oldgen/store/KMData.h"
#include "oldgen/store/KMRecentFileManager.h"
#include "oldgen/transfer/KMTransferAnswers.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/URL.h"
#include "platform/kits/reachability/Reachability.h"
#include "platform/media/MediaPlayerKit.h"
#include "platform/uikit/Device.h"
#include "platform/uikit/NavigationController.h"

namespace {

// The download copies' path kind of the store's resolution.
constexpr std::int64_t kKMOpenCopyPaths = 2;

// Turns a stored relative path into a plain file-system path in two steps: the store gives URL
// text, and the URL gives the path. No text, text that does not parse and a URL that is not a file
// URL all end as nullopt, so callers have a single "no copy" case to handle.
browser::CachePathResolver kmOpenCachePaths() {
  return [](const std::optional<std::string>& relative) -> std::optional<std::string> {
    auto text = KMData::getAbsolutePathWithRelativePath_pathHandleType(relative, kKMOpenCopyPaths);
    if (!text) return std::nullopt;
    auto url = ns::URL::URLWithString(*text);
    if (!url || !url->isFileURL()) return std::nullopt;
    return url->path();
  };
}

std::string kmOpenText(std::string_view key) { return KMData::sharedInstance()->getLocalizableStringForKey_withTable(key); }

// Null has two meanings: on the phone there is no pane at all, and on the pad none is shown right
// now. Callers that need to tell them apart ask isPad() themselves.
std::shared_ptr<DetailNavigationControllerCore> kmOpenPane() {
  if (!ui::isPad()) return nullptr;
  return DetailNavigationControllerCore::shownPane();
}

// The pane's players stop; clear also empties their slots.
void kmOpenStopPlayers(const std::shared_ptr<DetailNavigationControllerCore>& pane, bool clear) {
  // A null pane makes this a no-op. Each slot is cast to the player kind expected in it, so an
  // empty slot or one holding another kind of screen is left as it is, even with clear set.
  if (!pane) return;
  if (auto online = std::dynamic_pointer_cast<KMAVPlayerController>(pane->playerViewController())) {
    if (online->playerView()) online->playerView()->stop();
    if (clear) pane->setPlayerViewController(nullptr);
  }
  if (auto local = std::dynamic_pointer_cast<KMVLCPlayController>(pane->vlcPlayerViewController())) {
    if (local->mediaPlayer()) local->mediaPlayer()->stop();
    if (clear) pane->setVlcPlayerViewController(nullptr);
  }
}

void kmOpenRemoveHeldIndicator() {
  auto held = TransferViewController::sharedManager()->viewControllerIPhone();
  if (held && held->downloadFileIndicator()) held->downloadFileIndicator()->removeFromSuperview();
}

// "10.0" and later.
bool kmOpenSystemIsAtLeastTen() {
  return KMData::compareVersionIsBiggerFirstNumBer_SecondNumber(ui::Device::currentDevice().systemVersion(),
                                                                std::string("10.0"));
}

// Unlike the resolver above, this keeps the result as a URL, because the players take one. It does
// not test whether the file exists; nullopt means there is no entry, no download record or no
// usable path text.
std::optional<ns::URL> kmOpenLocalCopyURL(const std::shared_ptr<DocRelation>& entry) {
  auto download = entry ? entry->docDownload() : nullptr;
  if (!download) return std::nullopt;
  auto text = KMData::getAbsolutePathWithRelativePath_pathHandleType(download->cachePath(), kKMOpenCopyPaths);
  if (!text) return std::nullopt;
  return ns::URL::URLWithString(*text);
}

// The shared alert is filled in at once but shown in a later turn of the main queue, so the caller
// runs on and returns before it appears. The lambda's copy of the pointer keeps the alert alive
// until then.
void kmOpenAlert(const std::string& message) {
  auto alerts = SingleAlertView::sharedAlertView();
  alerts->createAlertTitle_message_cancelButtonTitle_otherButtonTitle_block(kmOpenText("提示"), message, kmOpenText("好"),
                                                                            std::nullopt, nullptr);
  ns::DispatchQueue::main()->async([alerts] { alerts->show(); });
}

}  // namespace

// The old list's steps of the shared open flow.
class KMTableViewController::OpenHost final : public OpenFlow::Host {
 public:
  // The host owns a share of the screen. The permission check answers later, and the screen has to
  // exist then even if the user has left it.
  explicit OpenHost(std::shared_ptr<KMTableViewController> screen) : screen_(std::move(screen)) {}

  void openNotice(const std::string& key) override {
    KMData::sharedInstance()->createMyDefineViewWithTitle_image(key, "哭脸");
  }
  // Shows what is already on the device: both download flags are false. The records come from the
  // screen's categoryArray_, which the open entry point stores before the flow starts.
  void showLocally(const std::shared_ptr<DocRelation>& entry, const OpenFlow::Type& type) override {
    screen_->showDetail_isNeedDownload_isUpdateDocDownload_fileType_categoryArray(entry, false, false, type,
                                                                                  screen_->categoryArray_);
  }
  void showWebPreview(const std::shared_ptr<DocRelation>& entry) override {
    screen_->showFileDetailWithWeb_handleType(entry, "preview");
  }
  void pingServer() override { KMData::pingServerToCheckNetworAndkMethodBlock_isNeedNotice_isNeedPingServer(nullptr, false, true); }
  // Sends the check without blocking. The completion hops to the main queue before it touches the
  // flow, since the steps that follow show screens and alerts. The entry, the type and the request
  // itself are captured so that they last until the answer is handled.
  void sendPermissionCheck(const std::shared_ptr<DocRelation>& entry, const OpenFlow::Type& type) override {
    auto request = KMAuthorityCheckRequest::initWithGNS_withPerm_withFlag_withDocRelation(entry->docID(), 4,
                                                                                        std::string("open"), entry);
    auto self = screen_;
    request->useDefineDataTaskWithRequest_handleType_preventViewType_completionHandler(
        request->getMutableURLRequtest(), std::string("OpenFile"), std::nullopt,
        [self, entry, type, request](std::optional<ns::Data> data, ns::URLResponsePtr response, ns::ErrorPtr error) {
          ns::DispatchQueue::main()->async([self, entry, type, request, data, response, error] {
            // The host that sent the request is a local of the method that started the open and is
            // gone by now, so a fresh one is built around the same screen. It also receives the
            // request, which permissionCheckFailed needs in order to report the error.
            OpenHost host(self);
            host.check_ = request;
            OpenFlow::permissionCheckEnded(host, KMTransferAnswers::table().row(TransferAnswers::kOpenPermission), entry,
                                           type, data, response, error);
          });
        });
  }
  // The flag in the store is set for every failure. The detailed report goes through the request
  // and is left out when the host holds none, as with the host made when the file is tapped.
  void permissionCheckFailed(const std::optional<ns::Data>& data, const ns::URLResponsePtr& response,
                             const ns::ErrorPtr& error) override {
    KMData::sharedInstance()->setCheckFailed(true);
    if (check_) check_->checkDataException_withResponse_withError(data, response, error);
  }
  void previewOnly(const std::shared_ptr<DocRelation>& entry, const OpenFlow::Type& type) override {
    screen_->openFileWithPreviewDocRelation_withFileType(entry, type);
  }
  std::optional<ns::Dictionary> metadata(const std::shared_ptr<DocRelation>& entry) override {
    // Waited for on the main queue (7 s); a failure has told the user.
    return KMData::getObjectMetadataMessage_WithRequestFlag_withFileName(entry->docID().value_or(""),
                                                                        std::string("open"), browser::nameOf(entry));
  }
  void saveTree() override { KMData::sharedInstance()->saveDownloadFileToCoreData(); }
  void playOnline(const std::shared_ptr<DocRelation>& entry, const OpenFlow::Type& type) override {
    screen_->playFileDocRelation_withType(entry, type);
  }
  // The same detail method as showLocally, now with isNeedDownload true. The route decides whether
  // this counts as an update of an existing download record.
  void download(const std::shared_ptr<DocRelation>& entry, const OpenFlow::Type& type,
                const OpenDecision::Route& route) override {
    screen_->showDetail_isNeedDownload_isUpdateDocDownload_fileType_categoryArray(
        entry, true, route.isUpdateDocDownload, type, screen_->categoryArray_);
  }
  browser::CachePathResolver cachePaths() const override { return kmOpenCachePaths(); }

 private:
  std::shared_ptr<KMTableViewController> screen_;
  std::shared_ptr<KMAuthorityCheckRequest> check_;
};

KMTableViewController::Type KMTableViewController::fileTypeOf(const std::shared_ptr<DocRelation>& entry) {
  return KMData::getFileTypeFromName(browser::nameOf(entry));
}

void KMTableViewController::openFileWithDownloadDocRelation_withCategoryType_WithCategoryArray(
    const std::shared_ptr<cd::ManagedObject>& object, const std::string& categoryType, const Records& categoryArray) {
  (void)categoryType;
  // Stored before the object is resolved, because later steps of the flow read the member and not
  // the parameter. It is therefore replaced even when the object turns out to have no entry and
  // nothing opens.
  categoryArray_ = categoryArray;
  auto entry = std::dynamic_pointer_cast<DocRelation>(object);
  // Lists may hand over records that are not DocRelation objects themselves; the store then looks
  // for the entry that belongs to the record.
  if (!entry) entry = KMData::openFileGetDocRealtionFromObject(object);
  if (!entry) return;
  const int reachability =
      static_cast<int>(kit::Reachability::reachabilityForInternetConnection()->currentReachabilityStatus());
  // The host lives on the stack for this one call. A step that finishes later must not keep a
  // pointer to it and has to capture the screen instead.
  OpenHost host(sharedAs<KMTableViewController>());
  OpenFlow::open(host, entry, fileTypeOf(entry), reachability, KMData::sharedInstance()->sIsAvailableNetwork());
}

void KMTableViewController::openFileWithPreviewDocRelation_withFileType(const std::shared_ptr<DocRelation>& entry,
                                                                        const Type& type) {
  if (!entry) return;
  auto check =
      KMAuthorityCheckRequest::initWithGNS_withPerm_withFlag_withDocRelation(entry->docID(), 2, std::string("open"), entry);
  // Blocks until the server has answered. An answer that is missing, is no dictionary or has no
  // numeric result ends the method without a message from here.
  std::optional<ns::Value> answer = check->sendRequestNativeSyncResult();
  if (!answer || !answer->isDictionary() || !answer->dictionary().get("result").isNumber()) return;
  const std::int64_t result = answer->dictionary().get("result").integerValue();
  // Results 1 and 2 are refusals and bring up the alert with the file's name. Any other result
  // except 0 stops without one, so only 0 goes on to a preview.
  if (result == 1 || result == 2) {
    kmOpenAlert(nametexts::quoting(nametexts::Place::Alert, kmOpenText("无法预览\"%@\"文件，您的访问权限不足"), {browser::nameOf(entry)}));
    return;
  }
  if (result != 0) return;
  // The kind of file picks the viewer: a picture opens in the detail method with no download,
  // audio and video play online, and the rest goes to the web preview.
  if (type == Type(browser::kPictureType)) {
    showDetail_isNeedDownload_isUpdateDocDownload_fileType_categoryArray(entry, false, false, type, categoryArray_);
  } else if (browser::isAudioOrVideoType(type)) {
    playFileDocRelation_withType(entry, type);
  } else {
    showFileDetailWithWeb_handleType(entry, "preview");
  }
}

void KMTableViewController::presentFullScreen(const std::shared_ptr<ui::ViewController>& screen,
                                              bool inNavigationController) {
  std::shared_ptr<ui::ViewController> shown = screen;
  if (inNavigationController) {
    // Has to be set before the push, as UIKit reads it while pushing. The push is not animated
    // because the whole stack is presented just below.
    screen->setHidesBottomBarWhenPushed(true);
    auto stack = std::make_shared<ui::NavigationController>();
    stack->pushViewController_animated(screen, false);
    shown = stack;
  }
  // The style goes on the controller that is really presented, which is the new stack when there
  // is one. Set on the inner screen it would have no effect.
  shown->setModalPresentationStyle(ui::ModalPresentationStyle::FullScreen);
  presentViewController_animated_completion(shown, false, nullptr);
}

void KMTableViewController::showDetail_isNeedDownload_isUpdateDocDownload_fileType_categoryArray(
    const std::shared_ptr<DocRelation>& entry, bool isNeedDownload, bool isUpdateDocDownload, const Type& type,
    const Records& categoryArray) {
  // A second tap within kOpenGuard of the first is dropped, so one file cannot open two screens.
  // The flag goes up before any branch below, which means that an open ending early, such as on a
  // pad without a pane, also blocks taps until the timer fires.
  if (!entry || isPreviewCanClick_) return;
  isPreviewCanClick_ = true;
  // The timer holds the screen weakly, so a pending one does not keep a closed list alive; if the
  // screen has gone, there is no flag left to clear.
  std::weak_ptr<KMTableViewController> weak = sharedAs<KMTableViewController>();
  // Cleared by the timer only, whatever was shown.
  ns::DispatchQueue::main()->after(kOpenGuard, [weak] {
    if (auto screen = weak.lock()) screen->isPreviewCanClick_ = false;
  });
  auto store = KMData::sharedInstance();
  auto pane = kmOpenPane();
  const bool pad = ui::isPad();

  // A picture whose size is -1 skips the pager. Being neither audio nor video, it then ends in the
  // detail screen at the bottom of this method.
  if (type == Type(browser::kPictureType) && browser::dataSizeOf(entry) != -1) {
    store->getSpecialFilesFromArray(categoryArray);
    auto pager = KMPreviewViewController::init();
    pager->setPreviewDocRelation(entry);
    if (pad) {
      if (!pane) return;
      kmOpenStopPlayers(pane, true);
      pane->setViewControllers({pager});
    } else {
      presentFullScreen(pager, true);
    }
    return;
  }

  // Reached only when the copy on the device will do. The same file with isNeedDownload true
  // passes this block by and goes to the detail screen, which is told to download it.
  if (!isNeedDownload && browser::isAudioOrVideoType(type)) {
    const std::optional<ns::URL> url = kmOpenLocalCopyURL(entry);
    const std::string title = browser::nameOf(entry);
    // The system version picks the player: "10.0" and later get the VLC one, earlier systems the
    // AV one.
    if (kmOpenSystemIsAtLeastTen()) {
      auto player = KMVLCPlayController::init();
      player->setUrl(url);
      player->setVideoTitle(title);
      if (pad) {
        if (!pane) return;
        // Here the players are stopped but their slots are not emptied, unlike in the other
        // branches. The local slot is refilled on the next line, and the online slot keeps its
        // stopped player.
        kmOpenStopPlayers(pane, false);
        pane->setVlcPlayerViewController(player);
        // Without a URL the pane goes on showing what it had; the phone branch likewise presents
        // nothing in that case.
        if (url) pane->setViewControllers({player});
      } else if (url) {
        player->setModalPresentationStyle(ui::ModalPresentationStyle::FullScreen);
        presentViewController_animated_completion(player, false, nullptr);
        KMRecentFileManager::sharedInstance()->willOpenFile(entry);
      }
      return;
    }
    auto player = KMAVPlayerController::init();
    player->setUrl(url);
    player->setVideoTitle(title);
    player->setDocid(entry->docID().value_or(""));
    player->setIsMusic(true);
    if (pad) {
      if (!pane) return;
      kmOpenStopPlayers(pane, true);
      pane->setPlayerViewController(player);
      pane->setViewControllers({player});
    } else {
      player->setModalPresentationStyle(ui::ModalPresentationStyle::FullScreen);
      presentViewController_animated_completion(player, false, nullptr);
    }
    return;
  }

  // The one quick-look open screen, kept where the transfer screens reach it.
  auto transfer = TransferViewController::sharedManager();
  // This is the screen left from an earlier open. It is read before the slot is overwritten, since
  // its download indicator has to be taken off and, on the pad, the screen itself detached from
  // its parent.
  auto held = transfer->viewControllerIPhone();
  if (held && held->downloadFileIndicator()) held->downloadFileIndicator()->removeFromSuperview();
  if (pad) {
    if (!pane) return;
    kmOpenStopPlayers(pane, true);
    if (held) {
      // Before system 10 the old screen is first pointed at a blank image from the bundle, so that
      // it no longer shows the earlier document. If the image is not in the bundle, this step is
      // skipped and the screen is still detached.
      if (!kmOpenSystemIsAtLeastTen())
        if (auto blank = ns::Bundle::mainBundle()->pathForResource_ofType("defaultWhite", "png"))
          held->previewItem_title(ns::URL::fileURLWithPath(*blank), std::nullopt);
      held->removeFromParentViewController();
    }
  }
  auto screen =
      KMPhoneNewDetailViewController::initWithDocRelation_isNeedDownload_isUpdateDocDownload(entry, isNeedDownload,
                                                                                           isUpdateDocDownload);
  if (pad) {
    // The slot is filled before the screen is shown, so the transfer screens can already find it
    // while it appears. The phone branch keeps the same order.
    transfer->setViewControllerIPhone(screen);
    pane->setViewControllers({screen});
  } else {
    transfer->setViewControllerIPhone(nullptr);
    transfer->setViewControllerIPhone(screen);
    presentFullScreen(screen, true);
  }
}

void KMTableViewController::showFileDetailWithWeb_handleType(const std::shared_ptr<DocRelation>& entry,
                                                             const std::string& handleType) {
  if (!entry) return;
  // Runs ahead of the pane check, so the earlier screen loses its indicator even when no web
  // screen can be shown.
  kmOpenRemoveHeldIndicator();
  auto screen = KMPreviewWebViewController::initWithFile_handleType(entry, handleType);
  if (ui::isPad()) {
    auto pane = kmOpenPane();
    if (!pane) return;
    // The local player keeps playing.
    if (auto online = std::dynamic_pointer_cast<KMAVPlayerController>(pane->playerViewController())) {
      if (online->playerView()) online->playerView()->stop();
      pane->setPlayerViewController(nullptr);
    }
    // The store is given the screen before the pane displays it. The phone path does not register
    // its web screen here.
    KMData::sharedInstance()->setPreviewWebViewController(screen);
    pane->setViewControllers({screen});
    return;
  }
  // On the phone the web screen is pushed on the list's own navigation stack and not presented
  // full screen like the detail screens. A list that is in no stack shows nothing.
  screen->setHidesBottomBarWhenPushed(true);
  if (auto stack = navigationController()) stack->pushViewController_animated(screen, false);
}
