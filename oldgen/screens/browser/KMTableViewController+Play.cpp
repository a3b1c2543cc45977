// Online play of an old list's audio and video: the play information, the
// streaming host's port and the server's version pick the address (three
// forms); a file not transcoded yet opens the server's web play page on
// servers that have one, otherwise its alert.
#include "oldgen/screens/browser/KMTableViewController.h"

#include "common/views/DetailNavigationController.h"
#include "common/helpers/PackageConfig.h"
#include "common/views/SingleAlertView.h"
#include "common/browser/BrowserEntries.h"
#include "common/model/FolderStructEntities.h"
#include "common/views/openSplitViewController.h"
#include "common/store/PlayAddress.h"
#include "oldgen/request/KMRequestManager.h"
#include "oldgen/requests/media/KMPlayRequests.h"
#include "oldgen/screens/preview/KMAVPlayerController.h"
#include "oldgen/screens/preview/KMAVPlayerView.h"
#include "oldgen/screens/preview/KMVLCPlayController.h"
#include "oldgen/store/KMData.h"
#include "oldgen/store/KMRecentFileManager.h"
#include "platform/foundation/Dispatch.h"
#include "platform/media/MediaPlayerKit.h"
#include "platform/uikit/Device.h"

namespace {

// The first server version whose web play page serves files not yet
// transcoded.
constexpr const char* kKMFirstWebPlayVersion = "5.0.27-20180823-8114";

std::string kmPlayText(std::string_view key) { return KMData::sharedInstance()->getLocalizableStringForKey_withTable(key); }

// Takes the untranslated key and looks it up together with the title and the button. Showing is
// queued on the main queue, so callers can return right after this call.
void kmPlayAlert(const char* key) {
  auto alerts = SingleAlertView::sharedAlertView();
  alerts->createAlertTitle_message_cancelButtonTitle_otherButtonTitle_block(kmPlayText("提示"), kmPlayText(key),
                                                                            kmPlayText("好"), std::nullopt, nullptr);
  ns::DispatchQueue::main()->async([alerts] { alerts->show(); });
}

// Gathers what the address is built from. A missing host, user or token becomes an empty string
// and is not reported here.
PlayAddress::Session kmPlaySession() {
  auto manager = KMRequestManager::sharedManager();
  return {manager->useHttps(), manager->ipAddress().value_or(""), manager->sPortVLSPFORMAT(),
          manager->userID().value_or(""), manager->tokenID().value_or("")};
}

// A version that is not empty without its dots and dashes and reaches the
// given one.
bool kmPlayVersionReaches(const std::optional<ns::Dictionary>& config, const std::string& least) {
  // Text made only of dots and dashes, such as "-.-", is rejected before the comparison, and so is
  // an empty one. A missing configuration or a version that is not text also counts as too old,
  // which sends the caller to its alert.
  if (!config || !config->get("server_version").isString()) return false;
  const std::string version = config->get("server_version").string();
  if (version.find_first_not_of(".-") == std::string::npos) return false;
  return KMData::compareVersionIsBiggerFirstNumBer_SecondNumber(version, least);
}

// Accepts a number or its text, so 2 and "2" both give 2. Text that does not start with a number
// gives 0, and so does a missing key; for "status" this means such an answer is treated as not yet
// transcoded.
std::int64_t kmPlayInteger(const ns::Dictionary& answer, const char* key) {
  const ns::Value value = answer.get(key);
  if (value.isNumber()) return value.integerValue();
  if (value.isString()) return std::atoll(value.string().c_str());
  return 0;
}

}  // namespace

void KMTableViewController::playFileDocRelation_withType(const std::shared_ptr<DocRelation>& entry, const Type& type) {
  if (!entry) return;
  const std::string docID = entry->docID().value_or("");
  // Blocks until the play information arrives, and everything below depends on it. No answer, or
  // one that is not a dictionary, ends with the unsupported format alert.
  std::optional<ns::Value> info = VideoKMListRequest::initWithGNS(docID)->sendRequestNativeSyncIsOD(true);
  if (!info || !info->isDictionary()) {
    kmPlayAlert("抱歉，文件格式不支持！");
    return;
  }
  // A reference into info, not a copy, so info has to stay unchanged for the rest of the method.
  const ns::Dictionary& answer = info->dictionary();
  const std::int64_t sdstat = kmPlayInteger(answer, "sdstat");
  const std::int64_t status = kmPlayInteger(answer, "status");
  auto store = KMData::sharedInstance();

  // Status 0 means transcoding has not started and 1 that it is running. Both try the web page
  // first, and they differ only in the wording of the alert for older servers.
  if (status == 0 || status == 1) {
    // The first version itself is included: a server reporting exactly "5.0.27-20180823-8114"
    // opens the page. No player is made and no recent file is noted on this way out.
    if (kmPlayVersionReaches(store->getServerVersion(), kKMFirstWebPlayVersion)) {
      showFileDetailWithWeb_handleType(entry, "play");
      return;
    }
    const bool audio = browser::isAudioWordingType(type);
    if (status == 0)
      kmPlayAlert(audio ? "该音频还未开始转码，请稍后再试，谢谢！" : "该视频还未开始转码，请稍后再试，谢谢！");
    else
      kmPlayAlert(audio ? "该音频正在转码，请稍后再试，谢谢！" : "该视频正在转码，请稍后再试，谢谢！");
    return;
  }
  // Only status 2 goes on to play; other values end here without a message.
  if (status != 2) return;

  const PlayAddress::Session session = kmPlaySession();
  // The answer is passed on unchecked, since playPortFromAnswer takes the optional itself and is
  // also given a default port that depends on the edition. The session's useHttps takes part in
  // the choice.
  std::optional<ns::Value> host = KMVideoOLPlayPortRequest::initWithGNS(docID)->sendRequestNativeSyncWithCompletionss();
  const std::string port =
      PlayAddress::playPortFromAnswer(host, session.useHttps, PlayAddress::defaultPlayPort(isCloudEdition()));
  // The address uses the id from the play information, which need not be the entry's own. Anything
  // but text becomes an empty string; the player further down is still given the entry's id.
  const ns::Value played = answer.get("docid");
  std::string address = PlayAddress::addressForConfiguration(session, store->getServerVersion(), port,
                                                             played.isString() ? played.string() : std::string());
  // Noted before the player is shown, so the file counts as recent even if the pad turns out to
  // have no pane.
  KMRecentFileManager::sharedInstance()->willOpenFile(entry);

  auto player = KMAVPlayerController::init();
  player->setIsMusic(browser::isAudioWordingType(type));
  // The rewritten address replaces the built one only if the store returns one; otherwise playing
  // goes on with the address as it was.
  if (store->isKestro())
    if (auto rewritten = store->modifyKestroUrl(address)) address = *rewritten;
  player->setUrl(ns::URL::URLWithString(address));
  player->setVideoTitle(browser::nameOf(entry));
  player->setDocid(docID);
  // Any value other than 0 counts as having the SD version, and a missing "sdstat" reads as 0 and
  // so as not having it.
  player->setExistSD(sdstat != 0);

  if (ui::isPad()) {
    auto pane = DetailNavigationControllerCore::shownPane();
    if (!pane) return;
    // Both players stop; their slots are taken over below or kept.
    if (auto online = std::dynamic_pointer_cast<KMAVPlayerController>(pane->playerViewController()))
      if (online->playerView()) online->playerView()->stop();
    if (auto local = std::dynamic_pointer_cast<KMVLCPlayController>(pane->vlcPlayerViewController()))
      if (local->mediaPlayer()) local->mediaPlayer()->stop();
    pane->setPlayerViewController(player);
    pane->setViewControllers({player});
    return;
  }
  // On the phone the player is presented directly, without a navigation stack around it, so the
  // style is set on the player itself.
  player->setModalPresentationStyle(ui::ModalPresentationStyle::FullScreen);
  presentViewController_animated_completion(player, false, nullptr);
}
