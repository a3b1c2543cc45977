// The old picture pager: the pictures of a list one page at a time, paged
// sideways, with the "n of m" title, bars toggled by a tap, saving to the
// album on a long press, and for each page a server rendition fetched on
// "preview.queue" or a reduced JPEG converted there from the downloaded
// copy (the page asked last first). On a pad it lives in the detail pane.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "common/views/openSplitViewController.h"
#include "oldgen/screens/preview/KMPaneScreen.h"
#include "oldgen/transfer/KMDownloader.h"
#include "platform/foundation/Value.h"
#include "platform/uikit/CollectionView.h"
#include "platform/uikit/Image.h"

class DocPreview;
class DocRelation;
class KMFileCell;
class MyDefineView;
namespace ui {
class Button;
class Label;
}  // namespace ui

class KMPreviewViewController : public KMPaneScreen,
                                public ui::CollectionViewDataSource,
                                public ui::CollectionViewDelegate,
                                public openSplitScreenChangeCollapsedDelegate,
                                public KMDownloaderDelegate {
 public:
  static constexpr const char* kCellIdentifier = "KMFileCell";
  using EventBlock = std::function<void(const std::string&)>;

  static std::shared_ptr<KMPreviewViewController> init();
  std::string className() const override { return "KMPreviewViewController"; }

  // ---- the picture it opens at (the store's previewArray pages)
  std::shared_ptr<DocRelation> previewDocRelation() const { return previewDocRelation_; }
  void setPreviewDocRelation(std::shared_ptr<DocRelation> entry) { previewDocRelation_ = std::move(entry); }
  std::shared_ptr<ui::CollectionView> collectionView() const { return collectionView_; }
  std::shared_ptr<ui::CollectionViewFlowLayout> flowLayout() const { return flowLayout_; }
  std::shared_ptr<ui::Button> closeButton() const { return closeButton_; }
  std::uint64_t indexCurrent() const { return indexCurrent_; }
  std::shared_ptr<ui::Label> titleView() const { return titleView_; }
  std::shared_ptr<KMDownloader> downloader() const { return downloader_; }
  // Hears every page event ("单击", "双击", "longPress") before the pager.
  void setEventBlock(EventBlock block) { eventBlock_ = std::move(block); }
  const std::vector<std::shared_ptr<DocRelation>>& fileArr() const { return fileArr_; }
  const std::vector<std::shared_ptr<DocRelation>>& fileShowedArr() const { return fileShowedArr_; }

  void viewDidLoad() override;
  void viewWillDisappear(bool animated) override;
  bool prefersStatusBarHidden() const override;

  // ---- the strip
  std::int64_t numberOfSectionsInCollectionView(ui::CollectionView& collectionView) override;
  std::int64_t collectionView_numberOfItemsInSection(ui::CollectionView& collectionView, std::int64_t section) override;
  std::shared_ptr<ui::CollectionViewCell> collectionView_cellForItemAtIndexPath(ui::CollectionView& collectionView,
                                                                               const ui::IndexPath& indexPath) override;
  void scrollViewDidEndDecelerating(ui::ScrollView& scrollView) override;

  // ---- the screen
  void setNewTitle(const std::string& title);
  void backOriginalController(const std::shared_ptr<ui::Button>& sender);
  // The store's preview list empties; the pane keeps a shown, empty bar and
  // loses the strip, so later renditions change nothing.
  void previewHide();
  void getScreenChangeCollapsed(bool collapsed) override;
  // The device turned: the phone's bar, pages and strip follow the screen.
  void didRotateFromInterfaceOrientation(ui::InterfaceOrientation fromInterfaceOrientation) override;
  void removeCollectionView();

  // ---- renditions
  void startDownloadOrGetThumbnailAndPreview_isNeedDownload(const std::shared_ptr<DocRelation>& relation,
                                                            bool isNeedDownload);
  void downloadDidFinishWithFile(const std::shared_ptr<DocRelation>& docRelation) override;
  void getThumbnailFromLocalDownloadedCache_withImage(const std::shared_ptr<DocRelation>& relation,
                                                      const ui::ImagePtr& image);
  void getThumbnailConverttingImage();
  void getThumbnailDocRelation_Data_isSuccess(const std::shared_ptr<DocPreview>& preview,
                                              const std::optional<ns::Data>& data, bool isSuccess);
  static ui::ImagePtr normalizedImage_withFileSize(const ui::ImagePtr& image, std::int64_t fileSize);

 private:
  void pageEvent(const std::string& event, const std::shared_ptr<DocRelation>& relation);
  void offerSaving(const std::shared_ptr<DocRelation>& relation);
  void stopBusyIndicator();
  void showBusyIndicator();
  void markShown(const std::shared_ptr<DocRelation>& relation, bool shown);
  bool isShown(const std::shared_ptr<DocRelation>& relation) const;
  std::string titleFor(std::size_t index) const;
  std::optional<std::size_t> indexOf(const std::shared_ptr<DocRelation>& relation) const;
  std::shared_ptr<ui::CollectionViewCell> visibleCellAt(std::size_t index) const;
  ui::Size pageSize(bool wide) const;
  void retitle();

  std::shared_ptr<ui::CollectionViewFlowLayout> flowLayout_;
  std::shared_ptr<ui::CollectionView> collectionView_;
  std::shared_ptr<ui::Button> closeButton_;
  std::uint64_t indexCurrent_ = 0;
  std::shared_ptr<ui::Label> titleView_;
  std::shared_ptr<KMDownloader> downloader_;
  EventBlock eventBlock_;
  std::shared_ptr<MyDefineView> defineView_;
  std::shared_ptr<DocRelation> previewDocRelation_;
  std::vector<std::shared_ptr<DocRelation>> fileArr_;
  std::vector<std::shared_ptr<DocRelation>> fileShowedArr_;
};
