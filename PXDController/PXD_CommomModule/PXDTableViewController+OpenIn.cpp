// Open in another app: the decision of every list (folder screen, search,
// favourites) and the hand-over of the local file to the open-in menu.
#include "PXDController/PXD_CommomModule/PXDTableViewController.h"

#include "common/helpers/NameTexts.h"
#include "common/helpers/PXDUtil.h"
#include "common/browser/OpenDecision.h"
#include "common/errors/TextPlaceholders.h"
#include "common/model/FolderStructEntities.h"
#include "common/store/DocRelationHelpers.h"
#include "newgen/requests/sharing/PXDAuthorityCheckRequest.h"
#include "newgen/store/PXDData.h"
#include "newgen/store/PXDRecentFileManager.h"
#include "platform/kits/reachability/Reachability.h"
#include "platform/uikit/Device.h"
#include "platform/uikit/DocumentInteractionController.h"
#include "platform/uikit/Screen.h"

namespace {

// Sent with the authority check in decideOpenIn; the preview route asks the same request with 2
// instead.
constexpr std::int64_t kOpenInPermission = 4;
constexpr const char* kOpenInFlag = "open";

void openInNotice(const std::string& key) { PXDData::sharedInstance()->createMyDefineViewWithTitle_image(key, "哭脸"); }

std::string openInText(std::string_view key) { return PXDData::sharedInstance()->getLocalizableStringForKey_withTable(key); }

}  // namespace

// Settles the name before any request goes out. The path the copy would have under downloadCache
// is built from the name and the docID (an absent docID counts as an empty string), made absolute,
// and refused when the path or the name is too long. Only a name that passes reaches decideOpenIn.
void PXDTableViewController::openFileWithThirdApp(const std::shared_ptr<DocRelation>& entry) {
  if (!entry) return;
  const std::string name = browser::nameOf(entry);
  const std::string relative =
      PXDData::creatFileCachePathFromFileName_docID_cacheType(name, entry->docID().value_or(""), "downloadCache");
  switch (OpenDecision::nameRefusal(PXDData::getAbsolutePathWithRelativePath(relative), name)) {
    case OpenDecision::NameRefusal::PathTooLong:
      openInNotice("打开失败，文件路径过长");
      return;
    case OpenDecision::NameRefusal::NameTooLong:
      openInNotice("打开失败，文件名过长");
      return;
    case OpenDecision::NameRefusal::None:
      break;
  }
  // Up before decideOpenIn and down after it. The early returns of decideOpenIn all come back
  // here, so a return added between these lines would leave the view covering the screen.
  PXDData::showPreventViewOnMainView();
  decideOpenIn(entry);
  PXDData::removePreventViewFromMainViewWithTime(0);
}

// Without a network only a copy already on the device can be handed over. With one, the order is
// permission, fresh metadata, disk room, then openInRoute. The entry is dereferenced at once and
// must not be null; openFileWithThirdApp has tested it.
void PXDTableViewController::decideOpenIn(const std::shared_ptr<DocRelation>& entry) {
  const std::string name = browser::nameOf(entry);
  const std::string docID = entry->docID().value_or("");
  const auto reachability = kit::Reachability::reachabilityForInternetConnection()->currentReachabilityStatus();
  if (static_cast<int>(reachability) == 0) {
    const std::optional<std::string> url = downloadedCopyURL(entry);
    // Both are needed: an address to hand over and a yes from handsOverOffline about the local
    // copies. If either is missing the user gets the network notice.
    if (url && OpenDecision::handsOverOffline(browser::localCopiesOf(entry, cachePathResolver())))
      showDocControllerWithURL_docRelation(*url, entry);
    else
      openInNotice("网络连接失败");
    return;
  }

  // Waited for on the main queue (7 s each); a failure has told the user.
  auto check = PXDAuthorityCheckRequest::initWithGNS_withPerm_withFlag_withDocRelation(docID, kOpenInPermission,
                                                                                     std::string(kOpenInFlag), entry);
  const std::optional<ns::Value> answer = check->sendRequestNativeSyncResult();
  // An answer without a numeric result ends here and never reaches the comparisons below.
  if (!answer || !answer->isDictionary() || !answer->dictionary().get("result").isNumber()) return;
  const std::int64_t result = answer->dictionary().get("result").integerValue();
  // Only 1 and 2 are explained to the user. Any other nonzero result, such as 3, ends silently at
  // the test after this one.
  if (result == 1 || result == 2) {
    tellWithAlert(nametexts::quoting(nametexts::Place::Alert, openInText("无法使用第三方打开\"%@\"文件,您没有下载权限"), {name}));
    return;
  }
  if (result != 0) return;
  const std::optional<ns::Dictionary> metadata =
      PXDData::getObjectMetadataMessage_WithRequestFlag_withFileName(docID, std::string(kOpenInFlag), name);
  if (!metadata) return;
  // Refreshed and saved before the size and the local copies are read, so that the disk check and
  // the route judge the entry with the server's metadata in it.
  DocRelationHelpers::refreshEntryFromMetadata(entry, *metadata);
  PXDData::sharedInstance()->saveDownloadFileToCoreData();
  if (!PXDUtil::isDiskEnough(browser::dataSizeOf(entry))) return;

  const OpenDecision::OpenInRoute route = OpenDecision::openInRoute(browser::localCopiesOf(entry, cachePathResolver()));
  if (route.handOver) {
    if (auto url = downloadedCopyURL(entry)) showDocControllerWithURL_docRelation(*url, entry);
    return;
  }
  // The block is stored in a member of this screen, so a strong pointer in it would form a cycle
  // and keep the screen alive. It locks the weak one when it runs and does nothing once the screen
  // is gone.
  std::weak_ptr<PXDTableViewController> weak = sharedAs<PXDTableViewController>();
  const bool isUpdate = route.isUpdate;
  openThirdLoadBlock_ = [weak, entry, isUpdate] {
    auto screen = weak.lock();
    if (!screen) return;
    PXDOpenFileWithOtherappView::sharedManager()->thirdPartyOpenFileDocRelation_withIsUpdate_withObject(entry, isUpdate,
                                                                                                    screen);
  };
  // The block is assigned before this call, so it is in place for whatever the call sets off.
  chargeIsShowPointView_isThird_isGoOn(entry, true, route.isGoOn);
}

void PXDTableViewController::showDocControllerWithURL_docRelation(const std::string& url,
                                                                 const std::shared_ptr<DocRelation>& docRelation) {
  auto store = PXDData::sharedInstance();
  store->setIsBeingPreview(false);
  auto download = docRelation ? docRelation->docDownload() : nullptr;
  // An entry without a download record, or a record without a size, is checked for room with 0
  // bytes.
  const std::int64_t recordSize = download ? download->dataSize().value_or(0) : 0;
  if (!OpenDecision::hasRoomToHandOver(PXDData::freeDiskSpaceInBytes(), recordSize)) {
    openInNotice("本地存储空间不足，请清理后重新打开");
    return;
  }
  PXDRecentFileManager::sharedInstance()->willOpenFile(docRelation);
  auto menu = ui::DocumentInteractionController::interactionControllerWithURL(url);
  // The local pointer ends with this method while the menu stays up, so the store is given the
  // controller too. A failed creation puts null there before the return below.
  store->setDocumentController(menu);
  if (!menu) return;
  // On the pad the menu is anchored to a strip 371 points wide at the left edge, as high as the
  // screen; elsewhere to the whole view.
  const ui::Rect from = ui::isPad() ? ui::RectMake(0, 0, 371, ui::Screen::mainScreen().bounds().height())
                                    : view()->bounds();
  menu->presentOptionsMenuFromRect_inView_animated(from, view(), true);
}
