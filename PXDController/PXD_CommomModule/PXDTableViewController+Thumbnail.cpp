// The thumbnail queue of list rows on the shared driver: the list in the
// store, a local copy shrunk on the store's thumbnail queue, the server's
// thumbnail through the transfer engine.
#include "PXDController/PXD_CommomModule/PXDTableViewController.h"

#include "PXDController/PXD_DocumentModule/PXDCategoryCell.h"
#include "common/browser/ThumbnailDriver.h"
#include "common/model/FolderStructEntities.h"
#include "common/router/ModuleRouter.h"
#include "newgen/store/PXDCoreDataOperator.h"
#include "newgen/store/PXDData.h"
#include "platform/coredata/EntityDescription.h"
#include "platform/foundation/Dispatch.h"

namespace {

// The new generation's store, rows and transfer engine under the shared
// driver; the screen stays alive while a step is in work.
class PXDThumbnailHost final : public ThumbnailQueue::DriverHost {
 public:
  explicit PXDThumbnailHost(std::shared_ptr<PXDTableViewController> screen) : screen_(std::move(screen)) {}

  ThumbnailQueue::Entries waiting() const override { return store()->convertThumnailArr(); }
  void setWaiting(ThumbnailQueue::Entries entries) override { store()->setConvertThumnailArr(std::move(entries)); }
  bool busy() const override { return store()->isConverttingThumnail(); }
  void setBusy(bool busy) override { store()->setIsConverttingThumnail(busy); }
  bool mayQueueNow() const override { return store()->sFlagIsLogin(); }
  std::shared_ptr<DocThumbnail> insertThumbnail() override {
    return std::dynamic_pointer_cast<DocThumbnail>(cd::EntityDescription::insertNewObjectForEntityForName_inManagedObjectContext(
        DocThumbnail::kEntityName, store()->coreDataOperator()->managedObjectContext()));
  }
  std::optional<std::string> fileTypeFromName(const std::string& name) const override {
    return PXDData::getFileTypeFromName(name);
  }
  browser::CachePathResolver cachePaths() const override { return PXDTableViewController::cachePathResolver(); }
  std::shared_ptr<ns::DispatchQueue> workQueue() const override { return store()->thumbnailQueue(); }
  ThumbnailQueue::Revision revision() const override { return screen_->thumbnailRevision(); }
  bool revisionWhenMade() const override { return false; }

  ui::ImagePtr videoFrame(const std::string& path) const override { return PXDData::getVideoThumbnailFromLocalVideo(path); }
  ui::ImagePtr normalized(const ui::ImagePtr& image, double scale, std::int64_t fileSize,
                          const std::string& kind) const override {
    return PXDData::normalizedImage_withScale_withFileSize_withType(image, scale, fileSize, kind);
  }
  void save(const std::shared_ptr<DocThumbnail>& thumbnail, const std::optional<ns::Data>& data, bool isSuccess) override {
    PXDData::saveThumbnailToLocalAndShow_withDocThumbnail_withData_withIsSuccess(std::static_pointer_cast<ns::Object>(screen_),
                                                                                 thumbnail, data, isSuccess);
  }
  bool fetch(const std::shared_ptr<DocThumbnail>& thumbnail, const std::optional<std::string>& type) override {
    auto& router = ModuleRouter::sharedInstance();
    auto downloader = router.PXDDownload_InitWithThumbnailFile(thumbnail);
    if (!downloader) return false;
    router.PXDDownload_SetControllerWithDownloader_UIViewController(downloader, screen_);
    router.PXDDownload_StartDownload_fileType_Download("isThumbnail", type, downloader);
    return true;
  }
  // Nothing would answer: the step ends as a failed one.
  void endUnmade(const std::shared_ptr<DocRelation>& entry, const std::shared_ptr<DocThumbnail>&) override {
    endLater(entry);
  }

  void showStored(const std::shared_ptr<ui::View>& tableCell, const std::shared_ptr<ui::View>& collectionCell,
                  const std::shared_ptr<DocRelation>& entry) override {
    PXDData::showThumbnailForCell_CollectionCell_withDocRelation(tableCell, collectionCell, entry);
  }
  std::shared_ptr<ui::View> rowIconView(const std::shared_ptr<ui::View>& tableCell) const override {
    auto row = std::dynamic_pointer_cast<PXDCategoryCell>(tableCell);
    return row ? row->leftImageView() : nullptr;
  }
  bool transferTabShown() const override { return ModuleRouter::sharedInstance().PXDTransfer_GetTabbarSelectedIndex() == 2; }
  void refreshTransferRow(const std::shared_ptr<DocRelation>& entry) override {
    ModuleRouter::sharedInstance().PXDTransfer_RefreshSubControllerThumbnailOfCell(entry);
  }
  void refreshOwnRow(const std::shared_ptr<DocRelation>& entry) override { screen_->refreshSubControllerThumbnailOfCell(entry); }
  RowRefresher rowRefresher() const override {
    return [screen = std::weak_ptr<PXDTableViewController>(screen_)](const std::shared_ptr<DocRelation>& entry) {
      if (auto shown = screen.lock()) shown->refreshSubControllerThumbnailOfCell(entry);
    };
  }
  const void* rowsScreen() const override { return screen_.get(); }
  void endNow(const std::shared_ptr<DocRelation>& entry) override { screen_->showThumbnailAndStartNext(entry); }
  void endLater(const std::shared_ptr<DocRelation>& entry) override {
    ns::DispatchQueue::main()->async([screen = screen_, entry] { screen->showThumbnailAndStartNext(entry); });
  }

 private:
  static std::shared_ptr<PXDData> store() { return PXDData::sharedInstance(); }
  std::shared_ptr<PXDTableViewController> screen_;
};

}  // namespace

std::shared_ptr<ThumbnailQueue::DriverHost> PXDTableViewController::thumbnailHost() {
  return std::make_shared<PXDThumbnailHost>(sharedAs<PXDTableViewController>());
}

void PXDTableViewController::setThumbnailForDocRelation_withTableCell_withCollectionCell_withController(
    const std::shared_ptr<DocRelation>& entry, const std::shared_ptr<ui::View>& tableCell,
    const std::shared_ptr<ui::View>& collectionCell, const std::shared_ptr<PXDTableViewController>& controller) {
  ThumbnailQueue::setThumbnail(*thumbnailHost(), entry, tableCell, collectionCell,
                               controller ? controller->thumbnailHost() : nullptr);
}

void PXDTableViewController::creatDocThumbnailAndTryGetThumbnailFromDocRelation(const std::shared_ptr<DocRelation>& entry) {
  ThumbnailQueue::queueEntry(thumbnailHost(), entry);
}

void PXDTableViewController::tryGetNextThumbnailByServerOrlocalConvert() { ThumbnailQueue::startNext(thumbnailHost()); }

void PXDTableViewController::showThumbnailAndStartNext(const std::shared_ptr<DocRelation>& docRelation) {
  if (docRelation && docRelation->parent()) refreshThumbnailRows(docRelation);
  endThumbnailStep(docRelation);
}

void PXDTableViewController::refreshThumbnailRows(const std::shared_ptr<DocRelation>& docRelation) {
  ThumbnailQueue::refreshRows(*thumbnailHost(), docRelation);
}

void PXDTableViewController::endThumbnailStep(const std::shared_ptr<DocRelation>& docRelation) {
  ThumbnailQueue::endStep(thumbnailHost(), docRelation);
}

void PXDTableViewController::refreshSubControllerThumbnailOfCell(const std::shared_ptr<DocRelation>&) {}
