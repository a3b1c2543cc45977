// Open in another app from every old list: the download right, the record
// refreshed from the server, then the local copy handed to the open-in menu
// or the open-in overlay's download first.
#include <filesystem>

#include "common/views/SingleAlertView.h"
#include "common/helpers/NameTexts.h"
#include "common/browser/BrowserEntries.h"
#include "common/browser/OpenDecision.h"
#include "common/errors/TextPlaceholders.h"
#include "common/model/FolderStructEntities.h"
#include "common/store/DocRelationHelpers.h"
#include "oldgen/requests/sharing/KMAuthorityCheckRequest.h"
#include "oldgen/screens/browser/KMTableViewController.h"
#include "oldgen/screens/preview/OpenFileWithOtherappView.h"
#include "oldgen/store/KMData.h"
#include "oldgen/store/KMRecentFileManager.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/URL.h"
#include "platform/kits/reachability/Reachability.h"
#include "platform/uikit/Device.h"
#include "platform/uikit/DocumentInteractionController.h"
#include "platform/uikit/Screen.h"

namespace {

constexpr std::int64_t kOpenInDownloadPermission = 4;
constexpr const char* kOpenInFlag = "open";
constexpr std::int64_t kOpenInFileURLText = 2;

std::string openInText(std::string_view key) { return KMData::sharedInstance()->getLocalizableStringForKey_withTable(key); }

void openInFailureToast(const std::string& key) { KMData::sharedInstance()->createMyDefineViewWithTitle_image(key, "哭脸"); }

// Returns URL text, the form the open-in menu is given. Tests on the file system need the plain
// path from the next function.
std::optional<std::string> openInFileURLOf(const std::optional<std::string>& relative) {
  return KMData::getAbsolutePathWithRelativePath_pathHandleType(relative, kOpenInFileURLText);
}

// The local path of a cache path, as the copies are tested on it.
std::optional<std::string> openInLocalPathOf(const std::optional<std::string>& relative) {
  auto text = openInFileURLOf(relative);
  if (!text) return std::nullopt;
  auto url = ns::URL::URLWithString(*text);
  if (!url || !url->isFileURL()) return std::nullopt;
  return url->path();
}

// The download record's file URL when its file is there.
std::optional<std::string> openInExistingCopyURL(const std::shared_ptr<DocRelation>& entry) {
  // The existence test runs on the plain path, while the value returned is the URL text of the
  // same cache path. The error_code overload does not throw, so a missing or unreadable file
  // simply counts as no copy, and a directory fails the test as well.
  auto download = entry->docDownload();
  if (!download || !download->cachePath() || download->cachePath()->empty()) return std::nullopt;
  auto path = openInLocalPathOf(download->cachePath());
  std::error_code error;
  if (!path || !std::filesystem::is_regular_file(*path, error)) return std::nullopt;
  return openInFileURLOf(download->cachePath());
}

// The name is put into the translated text by nametexts::quoting for use in an alert. The shared
// alert is shown in a later turn of the main queue, after the calling method has moved on.
void openInRefusalAlert(const std::string& name) {
  auto alerts = SingleAlertView::sharedAlertView();
  alerts->createAlertTitle_message_cancelButtonTitle_otherButtonTitle_block(
      openInText("提示"), nametexts::quoting(nametexts::Place::Alert, openInText("无法使用第三方打开\"%@\"文件,您没有下载权限"), {name}), openInText("好"),
      std::nullopt, nullptr);
  ns::DispatchQueue::main()->async([alerts] { alerts->show(); });
}

}  // namespace

void KMTableViewController::openFileWithThirdApp(const std::shared_ptr<DocRelation>& entry) {
  if (!entry) return;
  // The covering view goes up before the blocking calls and has to come down on every way out.
  // That is why the work sits in a lambda called on the spot: each return inside it leads to the
  // removal at the end. A return placed outside the lambda would leave the view up.
  KMData::showPreventViewOnMainView();
  const std::string name = entry->docDetail() ? entry->docDetail()->docName().value_or("") : std::string();
  const std::string docID = entry->docID().value_or("");
  // Looked up once, before the server is asked. The offline and the online branch both hand over
  // this same URL.
  const std::optional<std::string> copyURL = openInExistingCopyURL(entry);
  const browser::CachePathResolver resolve = openInLocalPathOf;

  [&] {
    // Offline neither the right nor the record can be checked, so only the copies on the device
    // decide. With no file there, or with a copy that may not be handed over, the user gets the
    // network failure message.
    if (static_cast<int>(kit::Reachability::reachabilityForInternetConnection()->currentReachabilityStatus()) ==
        kit::kNetworkNotReachable) {
      // A copy kept without the watermark the server asks for stays here.
      if (copyURL && OpenDecision::handsOverOffline(browser::localCopiesOf(entry, resolve)))
        showDocControllerWithURL_docRelation(*copyURL, entry);
      else
        openInFailureToast("网络连接失败");
      return;
    }
    // Waited for on the main thread (7 s); a failure has told the user.
    auto check = KMAuthorityCheckRequest::initWithGNS_withPerm_withFlag_withDocRelation(
        docID, kOpenInDownloadPermission, std::string(kOpenInFlag), entry);
    const std::optional<ns::Value> answer = check->sendRequestNativeSyncResult();
    // An unusable answer ends the attempt, as does any result other than 0. Only 1 and 2 bring up
    // the refusal alert from here.
    if (!answer || !answer->isDictionary() || !answer->dictionary().get("result").isNumber()) return;
    const std::int64_t result = answer->dictionary().get("result").integerValue();
    if (result == 1 || result == 2) {
      openInRefusalAlert(name);
      return;
    }
    if (result != 0) return;
    const std::optional<ns::Dictionary> metadata =
        KMData::getObjectMetadataMessage_WithRequestFlag_withFileName(docID, std::string(kOpenInFlag), name);
    if (!metadata) return;
    // The record has to be refreshed and saved before the route is worked out, because openInRoute
    // judges the local copies against what the entry now says. Asked earlier, it would judge by
    // the old record.
    DocRelationHelpers::refreshEntryFromMetadata(entry, *metadata);
    KMData::sharedInstance()->saveDownloadFileToCoreData();

    const OpenDecision::OpenInRoute route = OpenDecision::openInRoute(browser::localCopiesOf(entry, resolve));
    // Both conditions are needed. If the route says to hand over but no file was found at the
    // start, copyURL is empty and the overlay below takes over.
    if (route.handOver && copyURL) {
      showDocControllerWithURL_docRelation(*copyURL, entry);
      return;
    }
    OpenFileWithOtherappView::sharedManager()->thirdPartyOpenFileDocRelation_withIsUpdate_withObject(
        entry, route.isUpdate, sharedAs<KMTableViewController>());
  }();
  KMData::removePreventViewFromMainView();
}

void KMTableViewController::showDocControllerWithURL_docRelation(const std::string& url,
                                                                const std::shared_ptr<DocRelation>& docRelation) {
  auto store = KMData::sharedInstance();
  // Cleared before the space check, so it is false even when the method stops for lack of room.
  store->setIsBeingPreview(false);
  auto download = docRelation ? docRelation->docDownload() : nullptr;
  // No download record, or a record without a size, counts as 0 bytes, which leaves the decision
  // to the free space alone.
  const std::int64_t recordSize = download ? download->dataSize().value_or(0) : 0;
  if (!OpenDecision::hasRoomToHandOver(KMData::freeDiskSpaceInBytes(), recordSize)) {
    openInFailureToast("本地存储空间不足，请清理后重新打开");
    return;
  }
  // Noted as a recent file only after the space check has passed; a refused hand-over leaves no
  // trace in the list.
  KMRecentFileManager::sharedInstance()->willOpenFile(docRelation);
  auto menu = ui::DocumentInteractionController::interactionControllerWithURL(url);
  // The store keeps the menu because UIKit does not retain a document interaction controller while
  // its menu is up. Held only by the local variable, it would go away when this method returns.
  store->setDocumentController(menu);
  if (!menu) return;
  // The pad anchors the menu to a strip at the left edge, 371 wide and as high as the screen; the
  // phone uses the whole view.
  const ui::Rect from =
      ui::isPad() ? ui::RectMake(0, 0, 371, ui::Screen::mainScreen().bounds().height()) : view()->bounds();
  menu->presentOptionsMenuFromRect_inView_animated(from, view(), true);
}
