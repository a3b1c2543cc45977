// The picture gallery: the pictures of a list one page at a time, paged
// sideways, with the "n of m" title, bars toggled by a tap, saving to the
// album on a long press, and the rendition jobs the pages ask for: one job
// at a time for the whole process, newest request first, either converting
// the downloaded copy into a reduced JPEG on "preview.queue" or having the
// transfer engine fetch the server's rendition.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "common/views/PXDNavigationBar.h"
#include "common/views/openSplitViewController.h"
#include "common/router/RouterKeyValues.h"
#include "newgen/transfer/PXDDownloader.h"
#include "platform/foundation/Value.h"
#include "platform/uikit/Button.h"
#include "platform/uikit/CollectionView.h"
#include "platform/uikit/Image.h"
#include "platform/uikit/Label.h"
#include "platform/uikit/ViewController.h"

class DocPreview;
class DocRelation;
class PXDFileCell;
class PXDMyDefineView;

class PXDPreviewViewController : public ui::ViewController,
                                 public ui::CollectionViewDataSource,
                                 public ui::CollectionViewDelegate,
                                 public openSplitScreenChangeCollapsedDelegate,
                                 public PXDDownloaderDelegate,
                                 public RouterKeyValues {
 public:
  static constexpr const char* kCellIdentifier = "PXDFileCell";

  PXDPreviewViewController();
  std::string className() const override { return "PXDPreviewViewController"; }

  // ---- by key: "previewDocRelation"
  void setValue_forKey(const ns::Value& value, std::string_view key) override;
  ns::Value valueForKey(std::string_view key) const override;

  std::shared_ptr<DocRelation> previewDocRelation() const { return previewDocRelation_; }
  void setPreviewDocRelation(std::shared_ptr<DocRelation> relation) { previewDocRelation_ = std::move(relation); }
  std::shared_ptr<ui::CollectionView> collectionView() const { return collectionView_; }
  void setCollectionView(std::shared_ptr<ui::CollectionView> view) { collectionView_ = std::move(view); }
  std::shared_ptr<ui::CollectionViewFlowLayout> flowLayout() const { return flowLayout_; }
  std::shared_ptr<PXDNavigationBar> navigationBar() const { return navigationBar_; }
  std::shared_ptr<ui::Button> closeButton() const { return closeButton_; }
  std::uint64_t indexCurrent() const { return indexCurrent_; }
  std::shared_ptr<ui::Label> titleView() const { return titleView_; }
  std::shared_ptr<ns::Object> downloader() const { return downloader_; }
  std::shared_ptr<PXDMyDefineView> defineView() const { return defineView_; }
  const std::vector<std::shared_ptr<DocRelation>>& fileArr() const { return fileArr_; }

  void viewDidLoad() override;
  void viewWillDisappear(bool animated) override;
  bool prefersStatusBarHidden() const override;
  // On a phone the bar, the pages and the strip follow the turned screen,
  // staying at the current picture.
  void willAnimateRotationToInterfaceOrientation_duration(ui::InterfaceOrientation orientation,
                                                          double duration) override;

  // ---- the strip
  std::int64_t numberOfSectionsInCollectionView(ui::CollectionView& collectionView) override;
  std::int64_t collectionView_numberOfItemsInSection(ui::CollectionView& collectionView, std::int64_t section) override;
  std::shared_ptr<ui::CollectionViewCell> collectionView_cellForItemAtIndexPath(ui::CollectionView& collectionView,
                                                                               const ui::IndexPath& indexPath) override;
  void collectionView_willDisplayCell_forItemAtIndexPath(ui::CollectionView& collectionView, ui::CollectionViewCell& cell,
                                                         const ui::IndexPath& indexPath) override;
  void scrollViewDidEndDecelerating(ui::ScrollView& scrollView) override;

  // ---- the screen
  void getScreenChangeCollapsed(bool collapsed) override;
  void setNewTitle(const std::string& title);
  void previewHide();
  void backOriginalController(const std::shared_ptr<ui::Button>& sender);
  // Removes the strip from the view and forgets it.
  void removeCollectionView();

  // ---- rendition jobs
  void startDownloadOrGetThumbnailAndPreview_isNeedDownload(const std::shared_ptr<DocRelation>& relation,
                                                            bool isNeedDownload);
  void getThumbnailFromLocalDownloadedCache_withImage(const std::shared_ptr<DocRelation>& relation,
                                                      const ui::ImagePtr& image);
  void getThumbnailConverttingImage();
  static ui::ImagePtr normalizedImage_withFileSize(const ui::ImagePtr& image, std::int64_t fileSize);
  void getThumbnailDocRelation_Data_isSuccess(const std::shared_ptr<DocPreview>& preview,
                                              const std::optional<ns::Data>& data, bool isSuccess);
  void downloadDidFinishWithFile(const std::shared_ptr<DocRelation>& docRelation) override;

 private:
  void toggleBars();
  void offerSaving(const std::shared_ptr<DocRelation>& relation);
  void layoutStrip(double pageWidth);
  std::string titleFor(std::size_t index) const;
  std::optional<std::size_t> indexOf(const std::shared_ptr<DocRelation>& relation) const;
  void queuePicture(const std::shared_ptr<DocRelation>& relation);
  std::shared_ptr<PXDFileCell> visiblePageAt(std::size_t index) const;

  std::shared_ptr<ui::CollectionViewFlowLayout> flowLayout_;
  std::shared_ptr<ui::CollectionView> collectionView_;
  std::shared_ptr<PXDNavigationBar> navigationBar_;
  std::shared_ptr<ui::Button> closeButton_;
  std::uint64_t indexCurrent_ = 0;
  std::shared_ptr<ui::Label> titleView_;
  std::shared_ptr<ns::Object> downloader_;
  std::shared_ptr<DocRelation> previewDocRelation_;
  std::shared_ptr<PXDMyDefineView> defineView_;
  std::vector<std::shared_ptr<DocRelation>> fileArr_;
};
