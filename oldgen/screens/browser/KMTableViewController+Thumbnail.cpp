// The old lists' thumbnail queue on the shared driver: the list and busy
// flag in the old store, a local copy shrunk on its thumbnail queue, the
// server's thumbnail through the old downloader.
#include "common/browser/ThumbnailDriver.h"
#include "common/model/FolderStructEntities.h"
#include "common/store/PXDCoreDataOperator.h"
#include "oldgen/screens/browser/KMTableViewController.h"
#include "oldgen/screens/browser/yvCategoryCell.h"
#include "oldgen/screens/transfer/TransferViewController.h"
#include "oldgen/store/KMData.h"
#include "oldgen/transfer/KMDownloader.h"
#include "platform/coredata/EntityDescription.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/URL.h"
#include "platform/uikit/ImageView.h"
#include "platform/uikit/TabBarController.h"

namespace {

// Reads the downloaded and preview copies' relative paths.
constexpr std::int64_t kThumbnailCopyPaths = 2;
constexpr std::int64_t kThumbnailTransferTab = 2;

class KMThumbnailHost final : public ThumbnailQueue::DriverHost {
 public:
  explicit KMThumbnailHost(std::shared_ptr<KMTableViewController> screen) : screen_(std::move(screen)) {}

  ThumbnailQueue::Entries waiting() const override { return store()->convertThumnailArr(); }
  void setWaiting(ThumbnailQueue::Entries entries) override { store()->setConvertThumnailArr(std::move(entries)); }
  bool busy() const override { return store()->isConverttingThumnail(); }
  void setBusy(bool busy) override { store()->setIsConverttingThumnail(busy); }
  std::shared_ptr<DocThumbnail> insertThumbnail() override {
    return std::dynamic_pointer_cast<DocThumbnail>(cd::EntityDescription::insertNewObjectForEntityForName_inManagedObjectContext(
        DocThumbnail::kEntityName, store()->coreDataOperator()->managedObjectContext()));
  }
  std::optional<std::string> fileTypeFromName(const std::string& name) const override {
    return KMData::getFileTypeFromName(name);
  }
  browser::CachePathResolver cachePaths() const override {
    return [](const std::optional<std::string>& relative) -> std::optional<std::string> {
      auto text = KMData::getAbsolutePathWithRelativePath_pathHandleType(relative, kThumbnailCopyPaths);
      if (!text) return std::nullopt;
      auto url = ns::URL::URLWithString(*text);
      if (!url || !url->isFileURL()) return std::nullopt;
      return url->path();
    };
  }
  std::shared_ptr<ns::DispatchQueue> workQueue() const override { return store()->thumbnailQueue(); }
  // The old lists show any written thumbnail and make one from any local copy.
  ThumbnailQueue::Revision revision() const override { return ThumbnailQueue::Revision::Ignored; }
  bool revisionWhenMade() const override { return true; }

  ui::ImagePtr videoFrame(const std::string& path) const override { return KMData::getVideoThumbnailFromLocalVideo(path); }
  ui::ImagePtr normalized(const ui::ImagePtr& image, double scale, std::int64_t fileSize,
                          const std::string& kind) const override {
    return KMData::normalizedImage_withScale_withFileSize_withType(image, scale, fileSize, kind);
  }
  void save(const std::shared_ptr<DocThumbnail>& thumbnail, const std::optional<ns::Data>& data, bool isSuccess) override {
    KMData::saveThumbnailToLocalAndShow_withDocThumbnail_withData_withIsSuccess(std::static_pointer_cast<ns::Object>(screen_),
                                                                                thumbnail, data, isSuccess);
  }
  bool fetch(const std::shared_ptr<DocThumbnail>& thumbnail, const std::optional<std::string>& type) override {
    auto downloader = KMDownloader::initWithThumbnailFile(thumbnail);
    downloader->setController(screen_);
    downloader->startDownload_fileType("isThumbnail", type);
    return true;
  }
  // The server makes none of the type: a failed attempt, so the queue moves on.
  void endUnmade(const std::shared_ptr<DocRelation>&, const std::shared_ptr<DocThumbnail>& thumbnail) override {
    auto self = screen_;
    store()->thumbnailQueue()->async([self, thumbnail] {
      KMData::saveThumbnailToLocalAndShow_withDocThumbnail_withData_withIsSuccess(std::static_pointer_cast<ns::Object>(self),
                                                                                  thumbnail, std::nullopt, false);
    });
  }

  void showStored(const std::shared_ptr<ui::View>& tableCell, const std::shared_ptr<ui::View>& collectionCell,
                  const std::shared_ptr<DocRelation>& entry) override {
    KMData::showThumbnailForCell_CollectionCell_withDocRelation(tableCell, collectionCell, entry);
  }
  std::shared_ptr<ui::View> rowIconView(const std::shared_ptr<ui::View>& tableCell) const override {
    auto row = std::dynamic_pointer_cast<yvCategoryCell>(tableCell);
    return row ? row->leftImageView() : nullptr;
  }
  bool transferTabShown() const override {
    auto tabs = TransferViewController::sharedManager()->tabBarController();
    return tabs && tabs->selectedIndex() == kThumbnailTransferTab;
  }
  void refreshTransferRow(const std::shared_ptr<DocRelation>& entry) override {
    TransferViewController::sharedManager()->refreshSubControllerThumbnailOfCell(entry);
  }
  void refreshOwnRow(const std::shared_ptr<DocRelation>& entry) override { screen_->refreshSubControllerThumbnailOfCell(entry); }
  RowRefresher rowRefresher() const override {
    return [screen = std::weak_ptr<KMTableViewController>(screen_)](const std::shared_ptr<DocRelation>& entry) {
      if (auto shown = screen.lock()) shown->refreshSubControllerThumbnailOfCell(entry);
    };
  }
  const void* rowsScreen() const override { return screen_.get(); }
  void endNow(const std::shared_ptr<DocRelation>& entry) override { screen_->showThumbnailAndStartNext(entry); }
  void endLater(const std::shared_ptr<DocRelation>& entry) override {
    ns::DispatchQueue::main()->async([screen = screen_, entry] { screen->showThumbnailAndStartNext(entry); });
  }

 private:
  static std::shared_ptr<KMData> store() { return KMData::sharedInstance(); }
  std::shared_ptr<KMTableViewController> screen_;
};

}  // namespace

std::shared_ptr<ThumbnailQueue::DriverHost> KMTableViewController::thumbnailHost() {
  return std::make_shared<KMThumbnailHost>(sharedAs<KMTableViewController>());
}

void KMTableViewController::setThumbnailForDocRelation_withTableCell_withCollectionCell_withController(
    const std::shared_ptr<DocRelation>& entry, const std::shared_ptr<ui::View>& tableCell,
    const std::shared_ptr<ui::View>& collectionCell, const std::shared_ptr<KMTableViewController>& controller) {
  ThumbnailQueue::setThumbnail(*thumbnailHost(), entry, tableCell, collectionCell,
                               controller ? controller->thumbnailHost() : nullptr);
}

void KMTableViewController::creatDocThumbnailAndTryGetThumbnailFromDocRelation(const std::shared_ptr<DocRelation>& entry) {
  ThumbnailQueue::queueEntry(thumbnailHost(), entry);
}

void KMTableViewController::tryGetNextThumbnailByServerOrlocalConvert() { ThumbnailQueue::startNext(thumbnailHost()); }

void KMTableViewController::showThumbnailAndStartNext(const std::shared_ptr<DocRelation>& docRelation) {
  auto host = thumbnailHost();
  if (docRelation && docRelation->parent()) ThumbnailQueue::refreshRows(*host, docRelation);
  ThumbnailQueue::endStep(host, docRelation);
}

void KMTableViewController::refreshSubControllerThumbnailOfCell(const std::shared_ptr<DocRelation>&) {}
