// Where an opened file is shown: the preview route, the picture viewer,
// players and the document open screen (on the pad in the detail pane), the
// web preview, and online play with its watermark and server-time steps.
#include "PXDController/PXD_CommomModule/PXDTableViewController.h"

#include "common/helpers/NameTexts.h"
#include "common/AppServices.h"
#include "common/views/DetailNavigationController.h"
#include "common/views/PXDSingleAlertView.h"
#include "common/helpers/PackageConfig.h"
#include "common/errors/TextPlaceholders.h"
#include "common/model/FolderStructEntities.h"
#include "common/views/openSplitViewController.h"
#include "common/router/ModuleRouter.h"
#include "common/router/PXDTransferScreen.h"
#include "common/router/RouterKeyValues.h"
#include "common/router/RouterObjects.h"
#include "common/router/RouterParameters.h"
#include "common/store/PlayAddress.h"
#include "common/transfer/JudgedReading.h"
#include "newgen/requests/media/PXDVideoKMListRequest.h"
#include "newgen/requests/media/PXDVideoOLPlayPortRequest.h"
#include "newgen/requests/metadata/PXDCheckWaterMarkRequest.h"
#include "newgen/requests/metadata/PXDServerTimeRequest.h"
#include "newgen/requests/sharing/PXDAuthorityCheckRequest.h"
#include "newgen/store/PXDData.h"
#include "newgen/store/PXDRecentFileManager.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/JSON.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Text.h"
#include "platform/foundation/URL.h"
#include "platform/uikit/Device.h"
#include "platform/uikit/NavigationController.h"

namespace {

// The result can be null, so callers test it before they use it.
std::shared_ptr<PXDTransferScreen> transferScreen() {
  return ModuleRouter::sharedInstance().PXDTransfer_SharedManager().objectAs<PXDTransferScreen>();
}

// "10.0" and later.
bool systemIsAtLeastTen() {
  return PXDData::compareVersionIsBiggerFirstNumBer_SecondNumber(ui::Device::currentDevice().systemVersion(),
                                                                 std::string("10.0"));
}

// A missing screen becomes an explicit null value. stopPlayers relies on this when it sends a stop
// for a player the pane does not have.
ns::Value screenValue(const std::shared_ptr<ui::ViewController>& screen) {
  return screen ? ns::Value(std::static_pointer_cast<ns::Object>(screen)) : ns::Value::null();
}

// Used both to write documentRev on a new screen and to compare it in sameRevisionOnShow, so the
// two sides are built the same way. An entry without a revision gives an empty value.
ns::Value revValue(const std::shared_ptr<DocRelation>& entry) {
  auto rev = browser::revOf(entry);
  return rev ? ns::Value(*rev) : ns::Value();
}

std::string lookedUp(std::string_view key) { return PXDData::sharedInstance()->getLocalizableStringForKey_withTable(key); }

}  // namespace

// The alert is filled in at once but shown from a later turn of the main queue, so the caller's
// work finishes first. The block holds the shared pointer to keep the alert alive until then.
void PXDTableViewController::tellWithAlert(const std::string& message) {
  auto alerts = PXDSingleAlertView::sharedAlertView();
  alerts->createAlertTitle_message_cancelButtonTitle_otherButtonTitle_block(
      PXDData::sharedInstance()->getLocalizableStringForKey_withTable("提示"), message,
      PXDData::sharedInstance()->getLocalizableStringForKey_withTable("好"), std::nullopt, nullptr);
  ns::DispatchQueue::main()->async([alerts] { alerts->show(); });
}

// A null entry, an entry without a download record and a cache path the resolver cannot place all
// give nullopt. The result is the text of a file URL and not a plain path; the players and the
// open-in menu are handed it in that form.
std::optional<std::string> PXDTableViewController::downloadedCopyURL(const std::shared_ptr<DocRelation>& entry) {
  auto download = entry ? entry->docDownload() : nullptr;
  if (!download) return std::nullopt;
  auto path = cachePathResolver()(download->cachePath());
  if (!path) return std::nullopt;
  return ns::URL::fileURLWithPath(*path).absoluteString();
}

// What the online play carries from one step to the next.
struct PXDTableViewController::PlayRequest {
  // Filled in two stages: entry, type and config before the first request is sent, playInfo and
  // existSD from its answer. The steps share one object through a shared pointer, so it lives
  // until the last handler lets go of it.
  std::shared_ptr<DocRelation> entry;
  std::optional<std::string> type;
  std::optional<ns::Dictionary> config;
  // The answer of the list request. playStep takes the docid of the play address from here and not
  // from the entry.
  ns::Dictionary playInfo;
  bool existSD = false;
};

// ---------------------------------------------------------------- the pad's detail pane

std::shared_ptr<DetailNavigationControllerCore> PXDTableViewController::detailNavigationController() {
  // Off the pad there is no pane, and a pane may be missing on the pad as well, so callers must be
  // ready for null.
  if (!ui::isPad()) return nullptr;
  return DetailNavigationControllerCore::shownPane();
}

// Looks only at the top screen of the pane: it must be of the given class and carry the entry's
// revision. With revision A showing, opening A again gives true and the caller leaves the screen
// running; once the entry has revision B the answer is false and a new screen is built.
bool PXDTableViewController::sameRevisionOnShow(const std::shared_ptr<DetailNavigationControllerCore>& detail,
                                                const kit::ClassTokenPtr& screenClass,
                                                const std::shared_ptr<DocRelation>& entry) {
  if (!detail) return false;
  auto screens = detail->viewControllers();
  if (screens.empty() || !kit::isKindOfClass(screens.back(), screenClass)) return false;
  return routerValue(screens.back(), "documentRev") == revValue(entry);
}

// With withNull false, a stop goes out only for the players the pane has. With true, both stops go
// out, with a null crl for a missing player. The pane's two properties are not cleared here, which
// is why some callers set them to null afterwards.
void PXDTableViewController::stopPlayers(const std::shared_ptr<DetailNavigationControllerCore>& detail, bool withNull) {
  if (!detail) return;
  auto& router = ModuleRouter::sharedInstance();
  if (auto online = detail->playerViewController(); online || withNull)
    router.Action_Stop_PXDAVPlayerController(ns::Dictionary{{"crl", screenValue(online)}});
  if (auto native = detail->vlcPlayerViewController(); native || withNull)
    router.Action_Stop_PXDVLCPlayController(ns::Dictionary{{"crl", screenValue(native)}});
}

// The held screen is the one showDetail last stored in the transfer object. With none held,
// nothing is sent to the router.
void PXDTableViewController::dismissHeldOpenScreenIndicator() {
  auto transfer = transferScreen();
  if (auto held = transfer ? transfer->viewControllerIPhone() : nullptr)
    ModuleRouter::sharedInstance().Action_DismissDownloadFileIndicator_PXDPhoneNewDetailViewController(
        ns::Dictionary{{"crl", screenValue(held)}});
}

void PXDTableViewController::presentFullScreen(const std::shared_ptr<ui::ViewController>& screen,
                                               bool inNavigationController) {
  std::shared_ptr<ui::ViewController> shown = screen;
  if (inNavigationController) {
    auto stack = std::make_shared<ui::NavigationController>();
    stack->pushViewController_animated(screen, false);
    shown = stack;
  }
  // The style has to go on what is really presented. With inNavigationController that is the new
  // stack, and setting it on the inner screen would have no effect on the presentation.
  shown->setModalPresentationStyle(ui::ModalPresentationStyle::FullScreen);
  presentViewController_animated_completion(shown, false, nullptr);
}

// ---------------------------------------------------------------- the preview route

void PXDTableViewController::openFileWithPreviewDocRelation_withFileType(const std::shared_ptr<DocRelation>& entry,
                                                                         const std::optional<std::string>& type) {
  // The permission is asked first, and showing starts only on result 0. Results 1 and 2 are told
  // to the user by file name; other values, and answers without a numeric result, end silently.
  if (!entry) return;
  auto check = PXDAuthorityCheckRequest::initWithGNS_withPerm_withFlag_withDocRelation(entry->docID().value_or(""), 2,
                                                                                     std::string("open"), entry);
  std::optional<ns::Value> answer = check->sendRequestNativeSyncResult();
  if (!answer || !answer->isDictionary() || !answer->dictionary().get("result").isNumber()) return;
  const std::int64_t result = answer->dictionary().get("result").integerValue();
  if (result == 1 || result == 2) {
    tellWithAlert(nametexts::quoting(nametexts::Place::Alert, lookedUp("无法预览\"%@\"文件，您的访问权限不足"), {browser::nameOf(entry)}));
    return;
  }
  if (result != 0) return;
  // Pictures go through showDetail, audio and video straight to online play, and everything else
  // to the web preview. A picture whose size is -1 is not taken by the picture branch of
  // showDetail and falls through to the branches after it.
  if (type == std::optional<std::string>(browser::kPictureType)) {
    showDetail_isNeedDownload_isUpdateDocDownload_fileType_isLocalAvailable_categoryArray(entry, false, false, type, true,
                                                                                           categoryArray_);
  } else if (browser::isAudioOrVideoType(type)) {
    playFileDocRelation_withType(entry, type);
  } else {
    showFileDetailWithWeb(entry);
  }
}

// ---------------------------------------------------------------- routing

void PXDTableViewController::showDetail_isNeedDownload_isUpdateDocDownload_fileType_isLocalAvailable_categoryArray(
    const std::shared_ptr<DocRelation>& entry, bool isNeedDownload, bool isUpdateDocDownload,
    const std::optional<std::string>& type, bool isLocalAvailable, const Records& categoryArray) {
  // Three destinations, tried in this order: the picture viewer, a player for audio or video that
  // needs no download, and the document open screen for the rest. A video with isNeedDownload true
  // therefore ends in the open screen, not in a player. On the pad each destination replaces the
  // screens of the detail pane; elsewhere it is presented full screen.
  if (!entry) return;
  auto& router = ModuleRouter::sharedInstance();
  auto store = PXDData::sharedInstance();
  auto detail = detailNavigationController();
  const bool pad = ui::isPad();

  // A picture: the viewer pages through the list's pictures.
  if (type == std::optional<std::string>(browser::kPictureType) && browser::dataSizeOf(entry) != -1) {
    // The list goes to the store and not to the viewer, which is handed only the entry to show.
    store->getSpecialFilesFromArray(categoryArray);
    auto viewer = router.Action_PXDPreviewViewController();
    if (!viewer) return;
    setRouterValue(viewer, "previewDocRelation", routerRecordValue(entry));
    if (pad) {
      if (!detail) return;
      // Stop first, clear afterwards: stopPlayers finds the players through these two properties,
      // so clearing them first would leave nothing to stop and the old file would play on behind
      // the picture.
      stopPlayers(detail, false);
      detail->setPlayerViewController(nullptr);
      detail->setVlcPlayerViewController(nullptr);
      detail->setViewControllers({viewer});
    } else {
      viewer->setHidesBottomBarWhenPushed(true);
      presentFullScreen(viewer, true);
    }
    return;
  }

  // Audio and video without a download: online, or the downloaded copy.
  if (!isNeedDownload && browser::isAudioOrVideoType(type)) {
    if (!isLocalAvailable) return playFileDocRelation_withType(entry, type);
    // From 10.0 on the downloaded copy plays in the VLC screen. Older systems use the AV player,
    // which is called with isLocal true and so looks up the file address itself.
    if (systemIsAtLeastTen()) {
      const std::optional<std::string> address = downloadedCopyURL(entry);
      if (pad) {
        // Returns before stopPlayers, so reopening the file that is on show does not interrupt it.
        // The return also skips willOpenFile below.
        if (sameRevisionOnShow(detail, router.Action_PXDVLCPlayControllerType(), entry)) return;
        // True sends the stop for both kinds of player, even when the pane holds neither.
        stopPlayers(detail, true);
        auto player = router.Action_PXDVLCPlayController();
        if (!player) return;
        if (detail) detail->setVlcPlayerViewController(player);
        setRouterValue(player, "documentRev", revValue(entry));
        setRouterValue(player, "url", address ? ns::Value(*address) : ns::Value());
        setRouterValue(player, "videoTitle", ns::Value(browser::nameOf(entry)));
        // The pane takes the player as its property in any case, but shows it only when there is
        // an address to play.
        if (address && detail) detail->setViewControllers({player});
      } else {
        auto player = router.Action_PXDVLCPlayController();
        if (!player) return;
        setRouterValue(player, "url", address ? ns::Value(*address) : ns::Value());
        setRouterValue(player, "videoTitle", ns::Value(browser::nameOf(entry)));
        // Presented as it is, while the picture viewer and the open screen are wrapped in a
        // navigation controller.
        if (address) presentFullScreen(player, false);
      }
    } else {
      playDocumentDocRelation_videoURL_existSD_fileExt_isLocal(entry, std::nullopt, false, std::nullopt, true);
    }
    PXDRecentFileManager::sharedInstance()->willOpenFile(entry);
    return;
  }

  // The document open screen.
  dismissHeldOpenScreenIndicator();
  auto transfer = transferScreen();
  // A lambda, so that the screen is made only after each branch has let go of the old one. It
  // captures by reference and must not be kept beyond this method.
  auto makeOpenScreen = [&] {
    return router.Action_PXDPhoneNewDetailViewController(ns::Dictionary{
        {"docRelation", routerArgumentOrNull(routerRecordValue(entry))},
        {"isDownload", routerBoolean(isNeedDownload)},
        {"isUpdate", routerBoolean(isUpdateDocDownload)},
        {"Thumbnail", routerImageValue(Thumbnail_)},
    });
  };
  if (pad) {
    // Has to come before the clean-up below: for an unchanged revision the screen on show and its
    // place in the transfer object stay untouched.
    if (sameRevisionOnShow(detail, router.Action_PXDPhoneNewDetailViewControllerType(), entry)) return;
    stopPlayers(detail, false);
    if (detail) {
      detail->setPlayerViewController(nullptr);
      detail->setVlcPlayerViewController(nullptr);
    }
    if (auto old = transfer ? transfer->viewControllerIPhone() : nullptr) {
      // Older systems keep showing the last file unless it is blanked.
      if (!systemIsAtLeastTen()) {
        auto main = ns::Bundle::mainBundle();
        // If the image is not found in the bundle, docurl is sent as an explicit null.
        auto blank = main ? main->pathForResource_ofType("defaultWhite", "png") : std::nullopt;
        router.Action_PreviewItem_PXDPhoneNewDetailViewController(ns::Dictionary{
            {"crl", screenValue(old)},
            {"docurl", blank ? ns::Value(ns::URL::fileURLWithPath(*blank).absoluteString()) : ns::Value::null()},
            {"title", ""}});
      }
      // The old open screen is detached from its parent and dropped from the transfer object
      // before the new one is made. If the new one cannot be made, the slot stays empty.
      old->removeFromParentViewController();
      transfer->setViewControllerIPhone(nullptr);
    }
    auto open = makeOpenScreen();
    if (!open) return;
    // Held so that dismissHeldOpenScreenIndicator and the next opening on the pad can find this
    // screen.
    if (transfer) transfer->setViewControllerIPhone(open);
    if (detail) detail->setViewControllers({open});
    return;
  }
  // Emptied before the new screen is made, so that a failed creation leaves nothing held instead
  // of the previous file's screen.
  if (transfer) transfer->setViewControllerIPhone(nullptr);
  auto open = makeOpenScreen();
  if (!open) return;
  if (transfer) transfer->setViewControllerIPhone(open);
  open->setHidesBottomBarWhenPushed(true);
  presentFullScreen(open, true);
}

// Shows an entry that is neither a picture nor audio or video when it comes from the preview
// route. The indicator of a held open screen is dismissed first. On the pad the web screen is kept
// in the store and becomes the pane's only screen; elsewhere it is pushed on this screen's own
// navigation stack, not presented.
void PXDTableViewController::showFileDetailWithWeb(const std::shared_ptr<DocRelation>& entry) {
  dismissHeldOpenScreenIndicator();
  auto web = ModuleRouter::sharedInstance().Action_PXDPreviewWebViewController(
      ns::Dictionary{{"DocRelation", routerArgumentOrNull(routerRecordValue(entry))}});
  if (!web) return;
  if (ui::isPad()) {
    auto detail = detailNavigationController();
    // A native player is left alone.
    if (auto online = detail ? detail->playerViewController() : nullptr) {
      ModuleRouter::sharedInstance().Action_Stop_PXDAVPlayerController(ns::Dictionary{{"crl", screenValue(online)}});
      detail->setPlayerViewController(nullptr);
    }
    PXDData::sharedInstance()->setPreviewWebViewController(web);
    if (detail) detail->setViewControllers({web});
    return;
  }
  web->setHidesBottomBarWhenPushed(true);
  // Without a navigation controller the web screen is dropped and nothing is shown.
  if (auto stack = navigationController()) stack->pushViewController_animated(web, false);
}

// ---------------------------------------------------------------- online play

void PXDTableViewController::alertOnMainQueue(const std::string& message) {
  // Lets a completion handler tell the user without relying on the queue it runs on. The text is
  // captured by value, and tellWithAlert needs no instance, so the screen is not kept alive for
  // this.
  ns::DispatchQueue::main()->async([message] { tellWithAlert(message); });
}

// Start of the online chain: the list request, waterMarkStep for the watermarked video types,
// playStep for the address, then the player. Each step starts the next from its completion
// handler, so the method returns long before anything plays. The handlers hold the screen strongly
// and keep it alive until the chain ends.
void PXDTableViewController::playFileDocRelation_withType(const std::shared_ptr<DocRelation>& entry,
                                                          const std::optional<std::string>& type) {
  if (!entry) return;
  auto play = std::make_shared<PlayRequest>();
  play->entry = entry;
  play->type = type;
  // Waited for on the main queue (7 s).
  play->config = PXDData::sharedInstance()->getServerConfig();
  auto info = PXDVideoKMListRequest::initWithGNS_isODL(entry->docID().value_or(""), true);
  auto self = sharedAs<PXDTableViewController>();
  // The handler reads the row through this pointer after the method has returned, so the row must
  // outlive the call. It is needed to work out the errcode of a refused answer.
  const TransferAnswers::Row* row = &info->checkedRunRow();
  info->useDefineDataTaskWithRequest_isCheck_handleType_preventViewType_completionHandler(
      ns::URLRequest(), true, std::nullopt, std::nullopt,
      [self, play, row](bool success, std::optional<ns::Value> json, std::optional<ns::Data> data,
                        ns::URLResponsePtr response, ns::ErrorPtr error) {
        if (!success) {
          // The scan in progress was told by the request's own check.
          if (TransferAnswers::refusedErrcode(*row, RequestOutcome{std::move(data), std::move(response), std::move(error)}) ==
              std::optional<std::int64_t>(403205))
            return;
          self->alertOnMainQueue(lookedUp("抱歉，文件格式不支持！"));
          return;
        }
        // An answer that is not a dictionary is replaced by an empty one, so the block below can
        // look up its keys without further tests.
        const ns::Dictionary answer = json && json->isDictionary() ? json->dictionary() : ns::Dictionary{};
        ns::DispatchQueue::main()->async([self, play, answer] {
          play->playInfo = answer;
          // Any nonzero sdstat counts as true: 1 gives true, 0 gives false.
          play->existSD = answer.get("sdstat").integerValue() != 0;
          const bool audio = browser::isAudioWordingType(play->type);
          // 0 and 1 are told to the user as not yet converted and being converted, worded for
          // audio or for video. Only 2 plays. Other values end without a message.
          switch (answer.get("status").integerValue()) {
            case 0:
              tellWithAlert(lookedUp(audio ? "该音频还未开始转码，请稍后再试，谢谢！" : "该视频还未开始转码，请稍后再试，谢谢！"));
              return;
            case 1:
              tellWithAlert(lookedUp(audio ? "该音频正在转码，请稍后再试，谢谢！" : "该视频正在转码，请稍后再试，谢谢！"));
              return;
            case 2:
              // No file inherits the previous file's watermark.
              PXDData::sharedInstance()->setWaterMarkConfig(std::nullopt);
              // Must stay after the clearing above. waterMarkStep may store a new configuration,
              // and clearing later would remove it before the player opens.
              if (browser::isWatermarkedVideoType(play->type))
                self->waterMarkStep(play);
              else
                self->playStep(play);
              return;
            default:
              return;
          }
        });
      });
}

// Leaves the store with the watermark configuration for this file and then goes on to playStep.
// Types other than 1 and 3 play with the configuration left cleared by the caller. Types 1 and 3
// store one, and an enabled date costs a further request for the server's time.
void PXDTableViewController::waterMarkStep(const std::shared_ptr<PlayRequest>& play) {
  auto check = PXDCheckWaterMarkRequest::initWithGNS_withFlag_withDocRelation_isnew(
      play->entry->docID(), std::string("checkWaterMark"), play->entry, false);
  auto self = sharedAs<PXDTableViewController>();
  check->useDefineDataTaskWithRequest_isCheck_handleType_preventViewType_completionHandler(
      ns::URLRequest(), true, std::nullopt, std::nullopt,
      [self, play](bool success, std::optional<ns::Value> json, std::optional<ns::Data>, ns::URLResponsePtr,
                   ns::ErrorPtr) {
        // A failed check plays nothing: its own check has told the user.
        if (!success) return;
        const ns::Dictionary answer = json && json->isDictionary() ? json->dictionary() : ns::Dictionary{};
        const std::int64_t watermarkType = answer.get("watermarktype").integerValue();
        if (watermarkType != 1 && watermarkType != 3) return self->playStep(play);
        std::optional<ns::Dictionary> settings;
        // The configuration may arrive as a dictionary or as JSON text. Text that does not parse
        // to a dictionary leaves settings empty; the type is then stored alone and the file still
        // plays.
        const ns::Value& raw = answer.get("watermarkconfig");
        if (raw.isDictionary()) {
          settings = raw.dictionary();
        } else if (raw.isString()) {
          auto parsed = ns::JSONSerialization::JSONObjectWithData_options_error(std::string_view(raw.string()));
          if (parsed && parsed->isDictionary()) settings = parsed->dictionary();
        }
        ns::Dictionary kept;
        if (settings) kept.set("watermarkconfig", *settings);
        kept.set("watermarktype", answer.get("watermarktype"));
        auto store = PXDData::sharedInstance();
        store->setWaterMarkConfig(kept);
        // All three conditions guard the next: settings present, date a dictionary, enabled true.
        // A configuration with {"date":{"enabled":true}} asks for the server's time first, while
        // one without a date part plays at once with what was just stored.
        const bool datePart = settings && settings->get("date").isDictionary() &&
                              settings->get("date").dictionary().get("enabled").boolValue();
        if (!datePart) return self->playStep(play);
        auto time = PXDServerTimeRequest::init();
        time->useDefineDataTaskWithRequest_isCheck_handleType_preventViewType_completionHandler(
            ns::URLRequest(), true, std::nullopt, std::nullopt,
            [self, play, kept](bool success, std::optional<ns::Value> json, std::optional<ns::Data>, ns::URLResponsePtr,
                               ns::ErrorPtr) mutable {
              // Without the server's clock the date cannot be drawn: nothing plays.
              if (!success) return;
              // The handler changes its own copy of kept, which is why the lambda is mutable and
              // the store has to be given the dictionary again. This must happen before playStep,
              // so that the time is there when the player opens.
              kept.set("time", json && json->isDictionary() ? json->dictionary().get("time") : ns::Value());
              PXDData::sharedInstance()->setWaterMarkConfig(kept);
              self->playStep(play);
            });
      });
}

// Asks for the play port, builds the address and opens the player. A failed request does not stop
// the chain, unlike the steps before it.
void PXDTableViewController::playStep(const std::shared_ptr<PlayRequest>& play) {
  // Starts as the default for the edition. It is shared because the handler may replace it and the
  // block on the main queue reads it later, when this method has long returned.
  auto port = std::make_shared<std::string>(PlayAddress::defaultPlayPort(isCloudEdition()));
  auto host = PXDVideoOLPlayPortRequest::initWithGNS(play->entry->docID().value_or(""));
  auto self = sharedAs<PXDTableViewController>();
  host->useDefineDataTaskWithRequest_isCheck_handleType_preventViewType_completionHandler(
      ns::URLRequest(), true, std::nullopt, std::nullopt,
      [self, play, port](bool success, std::optional<ns::Value> json, std::optional<ns::Data>, ns::URLResponsePtr,
                         ns::ErrorPtr) {
        // Read once and used for both the port and the address. Reading it again in the block
        // could pair a port chosen for https with an address built without it.
        const PlayAddress::Session session = PXDData::currentPlaySession();
        // A failed host request plays on the default port.
        if (success) *port = PlayAddress::playPortFromAnswer(json, session.useHttps, *port);
        ns::DispatchQueue::main()->async([self, play, port, session] {
          std::string address = PlayAddress::addressForConfiguration(session, play->config, *port,
                                                                     play->playInfo.get("docid").stringValue());
          // Recorded only here, when an address has been built, so a file that is still being
          // converted is not noted as opened.
          PXDRecentFileManager::sharedInstance()->willOpenFile(play->entry);
          // When modifyKestroUrl gives no result, the address stays as it was built.
          if (PXDData::sharedInstance()->isKestro()) address = PXDData::modifyKestroUrl(address).value_or(address);
          self->playDocumentDocRelation_videoURL_existSD_fileExt_isLocal(play->entry, address, play->existSD, play->type,
                                                                        false);
        });
      });
}

// Serves online play and, on systems before 10.0, the downloaded copy. With isLocal true,
// videoURL, existSD and type are ignored: the address comes from downloadedCopyURL and isMusic is
// set to true. With false, all three are used.
void PXDTableViewController::playDocumentDocRelation_videoURL_existSD_fileExt_isLocal(
    const std::shared_ptr<DocRelation>& entry, const std::optional<std::string>& videoURL, bool existSD,
    const std::optional<std::string>& type, bool isLocal) {
  auto& router = ModuleRouter::sharedInstance();
  auto player = router.Action_PXDAVPlayerController();
  if (!player) {
    ns::Log("play: no online player to show the file in");
    return;
  }
  setRouterValue(player, "videoTitle", ns::Value(browser::nameOf(entry)));
  setRouterValue(player, "docid", entry && entry->docID() ? ns::Value(*entry->docID()) : ns::Value());
  if (isLocal) {
    auto url = downloadedCopyURL(entry);
    setRouterValue(player, "url", url ? ns::Value(*url) : ns::Value());
    setRouterValue(player, "isMusic", ns::Value(true));
  } else {
    // A missing address and one that cannot be parsed both end as an empty url value.
    auto url = videoURL ? ns::URL::URLWithString(*videoURL) : std::nullopt;
    setRouterValue(player, "url", url ? ns::Value(url->absoluteString()) : ns::Value());
    setRouterValue(player, "existSD", ns::Value(existSD));
    setRouterValue(player, "isMusic", ns::Value(browser::isAudioWordingType(type)));
  }
  player->setModalPresentationStyle(ui::ModalPresentationStyle::FullScreen);
  if (ui::isPad()) {
    auto detail = detailNavigationController();
    // The new player has been made by now but is simply dropped when the pane already shows this
    // revision; the running one is not stopped.
    if (sameRevisionOnShow(detail, router.Action_PXDAVPlayerControllerType(), entry)) return;
    // The properties keep their players until replaced.
    stopPlayers(detail, false);
    // Set only for the pane, because sameRevisionOnShow, which reads it back, is asked only on the
    // pad.
    setRouterValue(player, "documentRev", revValue(entry));
    if (detail) {
      // Replaces the player that stopPlayers has just stopped, so the next stop reaches the one
      // now on show.
      detail->setPlayerViewController(player);
      detail->setViewControllers({player});
    }
    return;
  }
  presentViewController_animated_completion(player, false, nullptr);
}
