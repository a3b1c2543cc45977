// Opening a document from the store's side: its download record is made or
// reset, a stale local copy goes, the open screen or the open-with view
// learns what it shows, and the transfer control runs the download at once.
#include "common/model/FolderStructEntities.h"
#include "common/router/ModuleRouter.h"
#include "common/router/PXDTransferScreen.h"
#include "common/router/RouterObjects.h"
#include "common/store/DocOpening.h"
#include "common/store/TransferControl.h"
#include "newgen/store/PXDCoreDataOperator.h"
#include "newgen/store/PXDData.h"
#include "newgen/store/PXDData+Private.h"
#include "platform/coredata/EntityDescription.h"
#include "platform/foundation/DeviceSettings.h"

namespace {

using pxdstore::treeContext;

// The status as the plain integer that the pause call in handOver takes.
constexpr auto kWaiting = static_cast<std::int64_t>(DocDownloadStatus::Waiting);

// The new store's screens, reached through the router.
class PXDOpeningHands final : public OpeningHands {
 public:
  void createOrUpdateDownload(const std::shared_ptr<DocRelation>& relation) override {
    PXDData::sharedInstance()->creatOrUpdateDocDownload(relation);
  }
  void deleteCachedFile(const std::optional<std::string>& relativePath) override {
    // A null path is harmless: the path lookup returns null for it and the deletion ends there.
    PXDData::deleteFileIfPathIsExist(relativePath);
  }
  void showTransferFlag() override { ModuleRouter::sharedInstance().PXDTransfer_IsShowFlagOfDownloadAndUpload(); }
  std::shared_ptr<DocDownload> fileDownloading() override {
    // The router answers with a general object; the cast gives null when nothing is downloading or
    // the object is not a download record.
    return std::dynamic_pointer_cast<DocDownload>(ModuleRouter::sharedInstance().PXDDownload_IsFileDownloading());
  }
  void setOpenDocRelation(const std::shared_ptr<DocRelation>& relation) override {
    PXDData::sharedInstance()->setOpenDocRelation(relation);
  }
  void setOpenWithOtherAppItem(const std::shared_ptr<DocRelation>& relation) override {
    ModuleRouter::sharedInstance().PXDOpenFileWithOtherappView_SetPreviewItem(relation);
  }
  // Gives the download slot from the running record to the target in one store call, with Waiting
  // as the status passed along and false for removing the right view.
  void handOver(const std::shared_ptr<DocDownload>& running, const std::shared_ptr<DocDownload>& target) override {
    PXDData::sharedInstance()->pauseDownloading_withDownloading_todocDownload_withNeedRemoveRightView(
        kWaiting, running, target, false);
  }
};

}  // namespace

void PXDData::creatOrUpdateDocDownload(const std::shared_ptr<DocRelation>& docRelation) {
  // The save is handed over as a callback, so the shared code decides when the changed record is
  // written. It captures this store and must not be kept beyond its life.
  TransferControl::creatOrUpdateDocDownload(treeContext(), docRelation, [this] { saveDownloadFileToCoreData(); });
}

void PXDData::startOpenFileAndUpdateDocDownload_withIsUpdateDocDownload_withControlType(
    const std::shared_ptr<DocRelation>& docRelation, bool isUpdateDocDownload, std::string_view controlType) {
  // The hands have no fields, so one on the stack for the length of this call is enough; what they
  // change lives in the shared store and behind the router.
  PXDOpeningHands hands;
  DocOpening::startOpenFile(hands, docRelation, isUpdateDocDownload, controlType);
}

void PXDData::removeOpenView(const ns::Value&) {
  // Applies only on a Pad while isCommonOpen() holds; on other devices, or without a common
  // opening, the open view stays as it is.
  if (ns::DeviceSettings::current().idiom != ns::Idiom::Pad || !isCommonOpen()) return;
  auto& router = ModuleRouter::sharedInstance();
  auto screen = std::dynamic_pointer_cast<PXDTransferScreen>(router.PXDTransfer_SharedManager().object());
  // The manager's object may be missing or of another type, and the screen may have no detail
  // controller; either way there is nothing to close and the method returns quietly.
  if (!screen) return;
  auto openScreen = screen->viewControllerIPhone();
  if (!openScreen) return;
  // The action takes its target from the dictionary under the key "crl", so that spelling is part
  // of the call.
  router.Action_CloseCurrentPreview_PXDPhoneNewDetailViewController(ns::Dictionary{{"crl", ns::Value(openScreen)}});
}

std::shared_ptr<DocRelation> PXDData::openFileGetDocRealtionFromObject(const std::shared_ptr<cd::ManagedObject>& object) {
  return DocOpening::relationOfRecord(object);
}
