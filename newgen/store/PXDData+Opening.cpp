// Opening a document from the store's side: its download record is made or
// reset, a stale local copy goes, the open screen or the open-with view
// learns what it shows, and the transfer control runs the download at once.
#include "common/model/FolderStructEntities.h"
#include "common/router/ModuleRouter.h"
#include "common/router/PXDTransferScreen.h"
#include "common/router/RouterObjects.h"
#include "common/store/TransferControl.h"
#include "newgen/store/PXDCoreDataOperator.h"
#include "newgen/store/PXDData.h"
#include "newgen/store/PXDData+Private.h"
#include "platform/coredata/EntityDescription.h"
#include "platform/foundation/DeviceSettings.h"

namespace {

using pxdstore::treeContext;

constexpr auto kWaiting = static_cast<std::int64_t>(DocDownloadStatus::Waiting);
constexpr auto kFailed = static_cast<std::int64_t>(DocDownloadStatus::Failed);

}  // namespace

void PXDData::creatOrUpdateDocDownload(const std::shared_ptr<DocRelation>& docRelation) {
  TransferControl::creatOrUpdateDocDownload(treeContext(), docRelation, [this] { saveDownloadFileToCoreData(); });
}

void PXDData::startOpenFileAndUpdateDocDownload_withIsUpdateDocDownload_withControlType(
    const std::shared_ptr<DocRelation>& docRelation, bool isUpdateDocDownload, std::string_view controlType) {
  if (!docRelation) return;
  if (isUpdateDocDownload) {
    creatOrUpdateDocDownload(docRelation);
    if (auto download = docRelation->docDownload()) deleteFileIfPathIsExist(download->cachePath());
  } else if (auto download = docRelation->docDownload(); download && download->status() == kFailed) {
    deleteFileIfPathIsExist(download->cachePath());
  }

  auto& router = ModuleRouter::sharedInstance();
  router.PXDTransfer_IsShowFlagOfDownloadAndUpload();
  auto downloading = std::dynamic_pointer_cast<DocDownload>(router.PXDDownload_IsFileDownloading());

  if (controlType == "commonOpen") {
    setOpenDocRelation(docRelation);
  } else if (controlType == "thirdOpen") {
    router.PXDOpenFileWithOtherappView_SetPreviewItem(docRelation);
  }
  pauseDownloading_withDownloading_todocDownload_withNeedRemoveRightView(kWaiting, downloading,
                                                                         docRelation->docDownload(), false);
}

void PXDData::removeOpenView(const ns::Value&) {
  if (ns::DeviceSettings::current().idiom != ns::Idiom::Pad || !isCommonOpen()) return;
  auto& router = ModuleRouter::sharedInstance();
  auto screen = std::dynamic_pointer_cast<PXDTransferScreen>(router.PXDTransfer_SharedManager().object());
  if (!screen) return;
  auto openScreen = screen->viewControllerIPhone();
  if (!openScreen) return;
  router.Action_CloseCurrentPreview_PXDPhoneNewDetailViewController(ns::Dictionary{{"crl", ns::Value(openScreen)}});
}

std::shared_ptr<DocRelation> PXDData::openFileGetDocRealtionFromObject(const std::shared_ptr<cd::ManagedObject>& object) {
  std::shared_ptr<DocRelation> relation;
  std::optional<std::string> rev;
  if (auto download = std::dynamic_pointer_cast<DocDownload>(object)) {
    if (auto own = download->docRelation()) return own;
    relation = creatDocRelationFromDocDownload(download);
    rev = download->rev();
  } else if (auto upload = std::dynamic_pointer_cast<DocUpload>(object)) {
    if (auto own = upload->docRelation()) return own;
    relation = creatDocRelationFromDocUpload(upload);
    rev = upload->rev();
  } else if (auto history = std::dynamic_pointer_cast<History>(object)) {
    if (auto own = history->docRelation()) return own;
    relation = creatDocRelationFromHistory(history);
  } else {
    return nullptr;
  }
  if (!relation) return nullptr;
  if (auto detail = relation->docDetail()) {
    if (rev) detail->setRev(rev);
    detail->setDownloadStatus(std::nullopt);
  }
  return updateUploadDownloadRecentPreviewAndRelation(relation);
}
