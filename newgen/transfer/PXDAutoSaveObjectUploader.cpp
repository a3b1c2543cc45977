/*
 * Ties the shared backup engine to the new generation's store, router and screens. A check for new
 * items enters through checkAlbumForStartBackupType, which settles album access first and then
 * hands over to scanLibrary; the other methods are hooks through which the engine fetches rows and
 * reports what it did. Screens are looked up anew at each call and may not exist yet, in which
 * case the header and row updates are skipped. The transfer marks and backup switches are posted
 * to the main queue, while the other hooks run on the caller's thread.
 */
#include "newgen/transfer/PXDAutoSaveObjectUploader.h"

#include "common/model/FolderStructEntities.h"
#include "common/router/ModuleRouter.h"
#include "common/router/PXDDocumentListScreen.h"
#include "common/router/PXDTransferScreen.h"
#include "common/router/RouterObjects.h"
#include "common/router/RouterParameters.h"
#include "common/transfer/AlbumBackupScan.h"
#include "newgen/store/PXDCoreDataOperator.h"
#include "newgen/store/PXDData.h"
#include "newgen/store/PXDFetchTemplateRunner.h"
#include "newgen/transfer/PXDTransferFolderScreen.h"
#include "newgen/transfer/PXDUploadList.h"
#include "platform/coredata/ManagedObjectContext.h"
#include "platform/foundation/Dispatch.h"
#include "platform/photos/PhotoLibrary.h"
#include "platform/uikit/NavigationController.h"
#include "platform/uikit/TabBarController.h"

namespace {

constexpr long kNewTransfersTab = 2;

// The album-backup header of the upload list; null before the transfer
// screen exists.
std::shared_ptr<PXDTransferScreen> newBackupHeader() { return PXDUploadList::screen(); }

// The transfer hub's screen (the backup header's owner) as a screen.
std::shared_ptr<ns::Object> newTransferHubObject() { return ModuleRouter::sharedInstance().PXDTransfer_SharedManager().object(); }

void addNewBackupRow(const std::shared_ptr<ui::ViewController>& screen, const std::shared_ptr<DocPhotoAutoUpload>& record) {
  ModuleRouter::sharedInstance().Action_AddOneCellRowForPaUpload_PXDCategoryTableViewController(
      ns::Dictionary{{"crl", routerArgumentOrNull(ns::Value(std::static_pointer_cast<ns::Object>(screen)))},
                     {"DocPhotoAutoUpload", routerRecordValue(record)}});
}

}  // namespace

// The engine has to be owned by a shared_ptr, because engineSelf, the scan and the export call
// shared_from_this, which throws on an object without such an owner.
std::shared_ptr<PXDAutoSaveObjectUploader> PXDAutoSaveObjectUploader::shareManger() {
  static ns::SharedInstance<PXDAutoSaveObjectUploader> instance;
  return instance.get([] { return std::make_shared<PXDAutoSaveObjectUploader>(); });
}

// With both switches off the access question is skipped, so the user is not asked for a feature
// that is not in use, and the call goes straight to scanLibrary.
void PXDAutoSaveObjectUploader::checkAlbumForStartBackupType(const std::string& type) {
  auto store = PXDData::sharedInstance();
  const bool backupOn = store->isAutoSavePhotoOpen() || store->isAutoSaveVideoOpen();
  // The camera roll's first read in a process asks for access (a backup
  // switched on in an earlier run included); the scan reads with the answer.
  if (backupOn && ph::PhotoLibrary::authorizationStatus() == ph::AuthorizationStatus::NotDetermined) {
    // Held weakly, so that an unanswered access prompt does not keep the engine alive.
    std::weak_ptr<PXDAutoSaveObjectUploader> weak = shared_from_this();
    ph::PhotoLibrary::requestAuthorization([weak, type](ph::AuthorizationStatus) {
      // The photo library may answer on any queue, so the scan is moved to the main one. The
      // answer itself is not examined: a refusal leads to the scan as well, which then reads with
      // whatever access there is.
      ns::DispatchQueue::main()->async([weak, type] {
        if (auto self = weak.lock()) self->scanLibrary(type, AlbumBackupScan::readCameraRoll);
      });
    });
    // Leaving here keeps the scan from running twice, once before the answer and once after it.
    return;
  }
  scanLibrary(type, AlbumBackupScan::readCameraRoll);
}

// ---------------------------------------------------------------- the store

std::vector<std::shared_ptr<DocPhotoAutoUpload>> PXDAutoSaveObjectUploader::rowsOfTemplate(const std::string& name) const {
  // Without a store operator the result is empty, the same as for a template that finds nothing.
  // Objects of another type are left out, and the fetch's order is kept.
  std::vector<std::shared_ptr<DocPhotoAutoUpload>> rows;
  auto op = PXDData::sharedInstance()->coreDataOperator();
  if (!op) return rows;
  for (const auto& object : PXDFetchTemplateRunner::getFetchResultWithFetchName_withFetchVariables(*op, name, std::nullopt))
    if (auto row = std::dynamic_pointer_cast<DocPhotoAutoUpload>(object)) rows.push_back(row);
  return rows;
}

// ---------------------------------------------------------------- the header

void PXDAutoSaveObjectUploader::headerStatus(std::int64_t code) {
  if (auto header = newBackupHeader()) {
    header->changeStatusImageWith(code);
    header->changeAutoSaveStatusTxtWith(code);
  }
}

void PXDAutoSaveObjectUploader::headerShowPaused() {
  if (auto header = newBackupHeader()) header->showAutoSaveProgressRing();
  headerStatus(AlbumBackupScan::kPaused);
}

void PXDAutoSaveObjectUploader::headerBytes(std::int64_t sent, std::int64_t total, std::int64_t code,
                                            std::optional<TransferRun> run) {
  if (auto header = newBackupHeader())
    header->updateTextOnHeaderWithUploadedSize_andTotolSize_andStatus(sent, total, code, std::move(run));
}

// Only the text is set to succeeded; the status image stays as it was. The router is asked to show
// the header view even when there is no transfer screen yet.
void PXDAutoSaveObjectUploader::headerAfterScan() {
  if (auto header = newBackupHeader()) header->changeAutoSaveStatusTxtWith(AlbumBackupScan::kSucceeded);
  ModuleRouter::sharedInstance().PXDUpload_ShowAutoSaveHeaderView();
}

void PXDAutoSaveObjectUploader::countWhatIsLeft() { ModuleRouter::sharedInstance().PXDUpload_ChangeAutoSaveNumberLeft(); }

void PXDAutoSaveObjectUploader::showTransferMarks() {
  ns::DispatchQueue::main()->async([] { ModuleRouter::sharedInstance().PXDTransfer_IsShowFlagOfDownloadAndUpload(); });
}

void PXDAutoSaveObjectUploader::showBackupSwitches() {
  // One block for all three calls, so they run in this order and without other main queue work
  // between them; the caller does not wait for them.
  ns::DispatchQueue::main()->async([] {
    auto& router = ModuleRouter::sharedInstance();
    router.PXDTransfer_IsShowFlagOfDownloadAndUpload();
    router.PXDUpload_ShowAutoSaveHeaderView();
    router.PXDUpload_RefreshDataView();
  });
}

// ---------------------------------------------------------------- the folder lists

std::size_t PXDAutoSaveObjectUploader::transferStackDepth() const {
  // Without a hub or a navigation controller the depth is 1, the same as for a stack that holds
  // just its root screen.
  auto hub = std::dynamic_pointer_cast<ui::ViewController>(newTransferHubObject());
  auto navigation = hub ? hub->navigationController() : nullptr;
  return navigation ? navigation->viewControllers().size() : 1;
}

// Returns true only when a row was really added. The documents tab must show a list that reports
// isNotRefresh, the list must be on the record's own parent folder, and the transfers tab must not
// be selected. With a record for folder 7 and a list showing folder 9, the result is false and no
// row appears.
bool PXDAutoSaveObjectUploader::addRowInDocumentsFolder(const std::shared_ptr<DocPhotoAutoUpload>& record) {
  auto screen = documentsTabFolderScreen();
  auto list = std::dynamic_pointer_cast<PXDDocumentListScreen>(screen);
  if (!list || !list->isNotRefresh() || list->parentDocID() != record->parentDocID() ||
      mainTabBarSelectedIndex() == kNewTransfersTab)
    return false;
  addNewBackupRow(screen, record);
  return true;
}

void PXDAutoSaveObjectUploader::addRowInTransferFolder(const std::shared_ptr<DocPhotoAutoUpload>& record) {
  auto hubObject = newTransferHubObject();
  auto hub = std::dynamic_pointer_cast<ui::ViewController>(hubObject);
  auto headerScreen = std::dynamic_pointer_cast<PXDTransferScreen>(hubObject);
  auto myPhotoVC = headerScreen ? headerScreen->myPhotoVC() : nullptr;
  auto hubTabs = hub ? hub->tabBarController() : nullptr;
  // The hub's own tab bar is preferred; the main tab bar's index serves when the hub is missing or
  // not inside one.
  const long selected = hubTabs ? static_cast<long>(hubTabs->selectedIndex()) : mainTabBarSelectedIndex();
  // The tab test is the reverse of the one in addRowInDocumentsFolder: here the row is added only
  // while the transfers tab is selected and the photo folder's screen exists.
  if (myPhotoVC && selected == kNewTransfersTab) addNewBackupRow(myPhotoVC, record);
}

bool PXDAutoSaveObjectUploader::putInDocumentTree(const std::shared_ptr<DocPhotoAutoUpload>& record) {
  return PXDData::updateUploadedDocRelationFromPaUpload_withParentDocRelation(record, nullptr) != nullptr;
}
