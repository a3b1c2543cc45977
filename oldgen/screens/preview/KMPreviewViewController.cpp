/*
 * Shows the store's documents as a horizontal strip of pages and gets each page's picture, either
 * through a downloader or by converting a copy that is already downloaded. viewDidLoad copies the
 * store's records into fileArr_, and page indexes, titles and indexCurrent_ all refer to that
 * copy. A cell asks for its picture through its start block, and a finished conversion ends in
 * downloadDidFinishWithFile, which reloads the page if it is visible. Conversions run one at a
 * time, using a queue and a busy flag in the shared store, so they outlive a single gallery.
 * fileShowedArr_ holds the documents whose pages need no further reload. previewDocRelation_ has
 * to be set before the view loads for the strip to open at that document.
 */
#include "oldgen/screens/preview/KMPreviewViewController.h"

#include <algorithm>

#include "common/AppServices.h"
#include "common/views/MyDefineView.h"
#include "common/views/PXDNavigationBar.h"
#include "common/helpers/PXDUtil.h"
#include "common/helpers/ScreenPicturesAndColours.h"
#include "common/views/SingleAlertView.h"
#include "common/model/FolderStructEntities.h"
#include "common/preview/GalleryJobs.h"
#include "common/preview/GalleryPages.h"
#include "common/preview/GalleryStrip.h"
#include "common/store/PXDCoreDataOperator.h"
#include "oldgen/screens/browser/yvCategoryNavigationController.h"
#include "oldgen/screens/preview/KMFileCell.h"
#include "oldgen/store/KMData.h"
#include "oldgen/store/KMRecentFileManager.h"
#include "platform/foundation/Dispatch.h"
#include "platform/uikit/ActivityIndicatorView.h"
#include "platform/uikit/Application.h"
#include "platform/uikit/Button.h"
#include "platform/uikit/Device.h"
#include "platform/uikit/Label.h"
#include "platform/uikit/NavigationController.h"
#include "platform/uikit/Window.h"

namespace {

// Compared with the status of a document's download record, not of its preview record; the two use
// separate numbers.
constexpr std::int64_t kPagerDownloaded = 5;
// Written to the preview record when a rendition is requested.
constexpr std::int64_t kPagerAsked = static_cast<std::int64_t>(gallery::PreviewStatus::Preparing);
// Delay of a settled page's reload while its content is not final.
constexpr double kPagerReloadDelay = 0.6;

std::string pagerLocalized(std::string_view key) {
  return KMData::sharedInstance()->getLocalizableStringForKey_withTable(key);
}

// Does nothing when there are no current services. The gallery sets false once it has loaded and
// true again on both ways out, viewWillDisappear and the back button.
void pagerSetIsLandscape(bool on) {
  if (auto services = AppServices::current()) services->setIsLandscape(on);
}

// A missing relation, preview record or status all read as 0, which lies outside the settled range
// 2 to 5, so such a page counts as still waiting.
std::int64_t pagerStatusOf(const std::shared_ptr<DocRelation>& relation) {
  auto preview = relation ? relation->docPreview() : nullptr;
  return preview ? preview->status().value_or(0) : 0;
}

std::int64_t pagerDownloadStatusOf(const std::shared_ptr<DocRelation>& relation) {
  auto download = relation ? relation->docDownload() : nullptr;
  return download ? download->status().value_or(0) : 0;
}

void pagerWillOpen(const std::shared_ptr<DocRelation>& relation) {
  if (relation) KMRecentFileManager::sharedInstance()->willOpenFile(relation);
}

}  // namespace

std::shared_ptr<KMPreviewViewController> KMPreviewViewController::init() {
  return std::make_shared<KMPreviewViewController>();
}

// ---------------------------------------------------------------- loading

ui::Size KMPreviewViewController::pageSize(bool wide) const {
  // Wide pages take the whole screen; the others leave 320 points for the split view's other
  // column. On a screen 1024 points wide that gives 1024 or 704.
  const ui::Size screen = gallery::screenSize();
  return {wide ? screen.width : screen.width - 320, screen.height};
}

void KMPreviewViewController::viewDidLoad() {
  auto store = KMData::sharedInstance();
  auto self = sharedAs<KMPreviewViewController>();
  view()->setBackgroundColor(ui::Color::whiteColor());
  // The store knows one gallery at a time. An earlier one loses its strip before this one is
  // registered, so only the new gallery's strip is left to be refreshed by finished work.
  if (auto earlier = std::dynamic_pointer_cast<KMPreviewViewController>(store->previewViewController());
      earlier && earlier != self)
    earlier->removeCollectionView();
  store->setPreviewViewController(self);

  fileArr_.clear();
  fileShowedArr_.clear();
  // Records of another type are dropped, so fileArr_ holds no null and the other methods use its
  // entries unchecked. Page numbers count only the records kept here.
  for (const auto& record : store->previewArray())
    if (auto relation = std::dynamic_pointer_cast<DocRelation>(record)) fileArr_.push_back(relation);
  // A conversion an earlier gallery left running reports to that gallery
  // only; its flag would keep this one from ever converting.
  store->setIsConvertting(false);
  // The queue is emptied along with the flag, so conversions asked for by an earlier gallery are
  // not carried on; cells of this one queue their own again.
  store->setConvertArr({});

  setAutomaticallyAdjustsScrollViewInsets(false);
  const bool pad = ui::isPad();
  auto split = pad ? openSplitViewController::shown() : nullptr;
  // Phones always get wide pages. A pad gets them only when a split view is shown and collapsed.
  auto strip = gallery::makeStrip(pageSize(!pad || (split && split->isCollapsed())));
  flowLayout_ = strip.layout;
  collectionView_ = strip.view;
  // Delegate and data source are held weakly because the screen owns the strip; strong references
  // both ways would keep the two alive forever.
  collectionView_->setDelegate(std::weak_ptr<ui::CollectionViewDelegate>(self));
  collectionView_->setDataSource(std::weak_ptr<ui::CollectionViewDataSource>(self));
  collectionView_->registerClass_forCellWithReuseIdentifier<KMFileCell>(kCellIdentifier);
  view()->addSubview(collectionView_);
  setContentView(collectionView_);

  auto stack = navigationController();
  // The stack's own bar gives way to the bar built below. prefersStatusBarHidden reads this same
  // state, so hiding it here also hides the status bar.
  if (stack) stack->setNavigationBarHidden(true);
  const double width = gallery::screenSize().width;
  auto bar = KMNavigationBar::initWithWidth(pad ? width - 321 : width);
  setNavigationBar(bar);
  view()->addSubview(bar);
  // The cast also fails when there is no navigation stack at all, so a pad screen without one
  // still gets the close button. The split view's delegate is set only in that branch too.
  if (pad) {
    // The category stack has no close button.
    if (!std::dynamic_pointer_cast<yvCategoryNavigationController>(stack)) {
      closeButton_ = KMData::creatButtonOnNavigationTitle_Image_isLeft_target_action_index(
          pagerLocalized("关闭"), nullptr, false, self, &KMPreviewViewController::previewHide, 0, "previewHide");
      bar->setRightBarButtonItems({closeButton_});
      if (split) {
        bar->setLeftBarButtonItems({split->collapseBarButton()});
        split->setScreenDelegate(std::weak_ptr<openSplitScreenChangeCollapsedDelegate>(self));
      }
    }
  } else {
    auto back = KMData::creatButtonOnNavigationTitle_Image_isLeft_target_action_index(
        std::nullopt, scaledBundleImage("back"), true, self, &KMPreviewViewController::backOriginalController, 0,
        "backOriginalController:");
    bar->setLeftBarButtonItems({back});
  }
  view()->bringSubviewToFront(bar);

  // A document that is missing or not in the list opens the first page. The title and
  // indexCurrent_ are set by hand because no scroll has come to rest yet.
  const std::size_t index = indexOf(previewDocRelation_).value_or(0);
  gallery::showPage(*collectionView_, index);
  setNewTitle(titleFor(index));
  indexCurrent_ = index;
  pagerWillOpen(previewDocRelation_);
  pagerSetIsLandscape(false);
}

void KMPreviewViewController::viewWillDisappear(bool animated) {
  (void)animated;
  pagerSetIsLandscape(true);
  // The bar may have been hidden by a tap on the page, and the pad needs it back once the gallery
  // goes.
  if (ui::isPad() && navigationBar()) navigationBar()->setHidden(false);
  ui::Application::sharedApplication().setStatusBarHidden_withAnimation(false, ui::StatusBarAnimation::Fade);
}

bool KMPreviewViewController::prefersStatusBarHidden() const {
  auto stack = const_cast<KMPreviewViewController*>(this)->navigationController();
  // Without a navigation stack the status bar stays hidden.
  return stack ? stack->isNavigationBarHidden() : true;
}

// Compares pointers, so only the very record taken from the store is found. An absent result lets
// callers differ: viewDidLoad falls back to page 0, downloadDidFinishWithFile gives up.
std::optional<std::size_t> KMPreviewViewController::indexOf(const std::shared_ptr<DocRelation>& relation) const {
  auto it = std::find(fileArr_.begin(), fileArr_.end(), relation);
  if (!relation || it == fileArr_.end()) return std::nullopt;
  return static_cast<std::size_t>(it - fileArr_.begin());
}

// An index past the end or a record without details gives an empty name rather than an error,
// which covers an empty list as well.
std::string KMPreviewViewController::titleFor(std::size_t index) const {
  auto detail = index < fileArr_.size() ? fileArr_[index]->docDetail() : nullptr;
  return gallery::pageTitle(index, fileArr_.size(), detail ? detail->docName().value_or("") : std::string());
}

void KMPreviewViewController::setNewTitle(const std::string& title) {
  std::string plain;
  // Line breaks are dropped to keep the title on one line. Going byte by byte is fine for UTF-8,
  // since these two values never occur inside a longer character.
  for (char c : title)
    if (c != '\n' && c != '\r') plain.push_back(c);
  auto stack = navigationController();
  titleView_ = KMUtil::customLabel_inNavigationBar(plain, stack ? stack->navigationBar() : nullptr);
  if (navigationBar()) navigationBar()->setTitleView(titleView_);
}

// Builds the label again from its own text, for use after the bar's layout has changed. Before the
// first setNewTitle there is no label and nothing happens.
void KMPreviewViewController::retitle() {
  if (titleView_) setNewTitle(titleView_->text());
}

// ---------------------------------------------------------------- the strip

std::int64_t KMPreviewViewController::numberOfSectionsInCollectionView(ui::CollectionView& collectionView) {
  (void)collectionView;
  return 1;
}

std::int64_t KMPreviewViewController::collectionView_numberOfItemsInSection(ui::CollectionView& collectionView,
                                                                           std::int64_t section) {
  (void)collectionView, (void)section;
  return static_cast<std::int64_t>(fileArr_.size());
}

bool KMPreviewViewController::isShown(const std::shared_ptr<DocRelation>& relation) const {
  return std::find(fileShowedArr_.begin(), fileShowedArr_.end(), relation) != fileShowedArr_.end();
}

// Erasing first keeps each document in the list at most once. With [A, B], marking A shown gives
// [B, A], and marking it not shown gives [B].
void KMPreviewViewController::markShown(const std::shared_ptr<DocRelation>& relation, bool shown) {
  fileShowedArr_.erase(std::remove(fileShowedArr_.begin(), fileShowedArr_.end(), relation), fileShowedArr_.end());
  if (shown) fileShowedArr_.push_back(relation);
}

std::shared_ptr<ui::CollectionViewCell> KMPreviewViewController::collectionView_cellForItemAtIndexPath(
    ui::CollectionView& collectionView, const ui::IndexPath& indexPath) {
  auto cell = std::dynamic_pointer_cast<KMFileCell>(
      collectionView.dequeueReusableCellWithReuseIdentifier_forIndexPath(kCellIdentifier, indexPath));
  if (!cell) return nullptr;
  // A page holds either the zoom view or the notice view.
  for (const auto& subview : cell->contentView()->subviews()) {
    // A reused cell still carries the view of the document it showed before; left in place, it
    // would lie together with the new one.
    if (std::dynamic_pointer_cast<ui::ScrollView>(subview) || std::dynamic_pointer_cast<ui::ImageView>(subview)) {
      subview->removeFromSuperview();
      break;
    }
  }
  const auto item = static_cast<std::size_t>(indexPath.item());
  // If the list has no such entry, the emptied cell is returned, since the strip still expects
  // one.
  if (item >= fileArr_.size()) return cell;
  auto relation = fileArr_[item];

  const std::int64_t status = pagerStatusOf(relation);
  const bool settled = status >= 2 && status <= 5;
  const bool downloaded = pagerDownloadStatusOf(relation) == kPagerDownloaded;
  // Nothing more is awaited for a page that has a settled preview status, no document ID, or a
  // finished download. Any other page leaves the busy indicator and its shown mark as they are.
  if (settled || !relation->docID() || downloaded) {
    // Status 3 is settled but not marked shown, so scrollViewDidEndDecelerating will still reload
    // such a page. Status 2, for example, is marked and left alone from then on.
    if (status == 2 || status == 4 || status == 5) markShown(relation, true);
    if (downloaded && !relation->docPreview()) {
      // A downloaded copy without a preview record still has to be converted. With enough free
      // space the page is unmarked, so that it gets reloaded; without it the page is marked shown,
      // which ends the waiting and the reloads.
      if (KMData::freeDiskSpaceInBytes() >= gallery::kOldRoomForRendition) {
        markShown(relation, false);
      } else {
        stopBusyIndicator();
        markShown(relation, true);
      }
    } else {
      stopBusyIndicator();
    }
  }

  std::weak_ptr<KMPreviewViewController> weak = sharedAs<KMPreviewViewController>();
  // The blocks hold the screen weakly because it owns the strip and thereby the cells. This one is
  // set before the cell is filled, so it is in place if the cell asks for a download while
  // filling. It keeps the index and looks the document up when called, hence the range check.
  cell->setStartDownloadBlock([weak, item](const std::shared_ptr<DocRelation>&, bool isNeedDownload) {
    auto self = weak.lock();
    if (self && item < self->fileArr_.size())
      self->startDownloadOrGetThumbnailAndPreview_isNeedDownload(self->fileArr_[item], isNeedDownload);
  });
  cell->addImagefromLocalOrNetwork(relation);
  // Holds the document itself, so an event concerns the page it came from even if the strip has
  // moved on.
  cell->setMyBlock([weak, relation](const std::string& event) {
    if (auto self = weak.lock()) self->pageEvent(event, relation);
  });
  return cell;
}

// Answers only for pages on screen; null means the page is out of view or the strip is gone.
std::shared_ptr<ui::CollectionViewCell> KMPreviewViewController::visibleCellAt(std::size_t index) const {
  if (!collectionView_) return nullptr;
  for (const auto& path : collectionView_->indexPathsForVisibleItems())
    if (static_cast<std::size_t>(path.item()) == index) return collectionView_->cellForItemAtIndexPath(path);
  return nullptr;
}

void KMPreviewViewController::scrollViewDidEndDecelerating(ui::ScrollView& scrollView) {
  // Ignores scroll views other than the strip, such as one inside a page.
  if (!collectionView_ || &scrollView != collectionView_.get()) return;
  indexCurrent_ = gallery::restingPage(*collectionView_);
  setNewTitle(titleFor(indexCurrent_));

  std::weak_ptr<KMPreviewViewController> weak = sharedAs<KMPreviewViewController>();
  // The block reads indexCurrent_ when it runs, not when it was queued. After quick swipes to page
  // 3 and then page 4, both blocks look at page 4. A page that has been marked shown or has left
  // the screen meanwhile is not reloaded.
  ns::DispatchQueue::main()->after(kPagerReloadDelay, [weak] {
    auto self = weak.lock();
    if (!self || !self->collectionView_) return;
    const std::size_t index = self->indexCurrent_;
    if (index >= self->fileArr_.size() || self->isShown(self->fileArr_[index]) || !self->visibleCellAt(index)) return;
    self->collectionView_->reloadItemsAtIndexPaths(
        {ui::IndexPath::indexPathForItem_inSection(static_cast<std::int64_t>(index), 0)});
  });

  if (indexCurrent_ < fileArr_.size() && visibleCellAt(indexCurrent_)) {
    const auto relation = fileArr_[indexCurrent_];
    // Only a page whose content is final is reported as opened here; for the others
    // downloadDidFinishWithFile does it after the reload.
    if (isShown(relation)) {
      stopBusyIndicator();
      pagerWillOpen(relation);
    } else {
      showBusyIndicator();
    }
  }
  gallery::unzoomVisiblePages(*collectionView_);
}

void KMPreviewViewController::stopBusyIndicator() {
  if (defineView_ && defineView_->activityIndicator()) {
    defineView_->activityIndicator()->stopAnimating();
    defineView_->activityIndicator()->removeFromSuperview();
  }
  // Also clears indicators that other code put directly on the key window, not just the one owned
  // here.
  if (auto window = ui::Application::sharedApplication().keyWindow())
    for (const auto& subview : window->subviews())
      if (std::dynamic_pointer_cast<ui::ActivityIndicatorView>(subview)) subview->removeFromSuperview();
}

void KMPreviewViewController::showBusyIndicator() {
  // The first call creates the indicator; later calls put it back on the window, because
  // stopBusyIndicator takes it off.
  if (!defineView_) {
    defineView_ = std::make_shared<MyDefineView>();
    defineView_->creatActivityIndicatorView();
  } else if (auto window = ui::Application::sharedApplication().keyWindow();
             window && defineView_->activityIndicator()) {
    window->addSubview(defineView_->activityIndicator());
  }
  if (defineView_->activityIndicator()) defineView_->activityIndicator()->startAnimating();
}

// ---------------------------------------------------------------- events, saving

void KMPreviewViewController::pageEvent(const std::string& event, const std::shared_ptr<DocRelation>& relation) {
  // The outside listener hears every event before the gallery handles it. Texts other than the two
  // tested below have no effect here.
  if (eventBlock_) eventBlock_(event);
  if (event == "单击") {
    if (navigationBar()) gallery::toggleBars(*navigationBar(), flowLayout_ ? flowLayout_->itemSize().width : 0, [this] {
        retitle();
      });
  } else if (event == "longPress") {
    offerSaving(relation);
  }
}

void KMPreviewViewController::offerSaving(const std::shared_ptr<DocRelation>& relation) {
  // The document is captured now, so the picture saved is the one that was pressed, whatever page
  // is showing when the user answers.
  gallery::offerAlbumSaving(
      SingleAlertView::sharedAlertView(), [](std::string_view key) { return pagerLocalized(key); },
      [] { return KMData::sharedInstance()->tabBarController(); }, [relation] { KMData::saveImageByLoad(relation); });
}

// ---------------------------------------------------------------- leaving, turning, the split view

void KMPreviewViewController::backOriginalController(const std::shared_ptr<ui::Button>& sender) {
  (void)sender;
  pagerSetIsLandscape(true);
  ui::Application::sharedApplication().setStatusBarHidden_withAnimation(false, ui::StatusBarAnimation::Fade);
  // Cancels the download while the screen still holds the downloader.
  if (downloader_) downloader_->cancelDownload();
  auto stack = navigationController();
  // The stack is what gets dismissed if there is one; a gallery without a stack dismisses itself.
  auto presented = stack ? std::static_pointer_cast<ui::ViewController>(stack) : sharedAs<ui::ViewController>();
  presented->dismissViewControllerAnimated_completion(true, nullptr);
}

void KMPreviewViewController::previewHide() {
  // Clears only the store's list. fileArr_ keeps its entries, so the strip's item count stays
  // consistent until the strip is removed.
  KMData::sharedInstance()->setPreviewArray({});
  closePane(true);
  std::weak_ptr<KMPreviewViewController> weak = sharedAs<KMPreviewViewController>();
  // The strip goes on the next turn of the main queue, after the close button's action has
  // returned.
  ns::DispatchQueue::main()->async([weak] {
    if (auto self = weak.lock()) self->removeCollectionView();
  });
}

// A null collectionView_ is the sign that the gallery is closed; the methods and delayed blocks
// test it before touching the strip. A newer gallery calls this on its predecessor too.
void KMPreviewViewController::removeCollectionView() {
  if (collectionView_) collectionView_->removeFromSuperview();
  collectionView_ = nullptr;
}

void KMPreviewViewController::didRotateFromInterfaceOrientation(ui::InterfaceOrientation fromInterfaceOrientation) {
  KMPaneScreen::didRotateFromInterfaceOrientation(fromInterfaceOrientation);
  std::weak_ptr<KMPreviewViewController> weak = sharedAs<KMPreviewViewController>();
  // The reload goes to indexCurrent_ as it stands when the callback runs, and is skipped if the
  // strip has been removed by then.
  gallery::followDeviceTurn(navigationBar().get(), {flowLayout_, collectionView_}, [this] { retitle(); },
                            [weak](const ui::IndexPath& path) {
                              if (auto self = weak.lock(); self && self->collectionView_)
                                gallery::reloadAndShowPage(*self->collectionView_, path, self->indexCurrent_);
                            });
  // Only the phone moves the indicator to the middle of the turned window: bounds of 568 by 320
  // put it at (284, 160).
  if (ui::isPad() || !collectionView_) return;
  if (defineView_ && defineView_->activityIndicator())
    if (auto window = ui::Application::sharedApplication().keyWindow())
      defineView_->activityIndicator()->setCenter({window->bounds().width() / 2, window->bounds().height() / 2});
}

// Collapsing the split view widens the pages from the narrow to the full size, and expanding does
// the reverse. The strip is laid out at the new size before the visible page is reloaded, so the
// cell is built for the right width.
void KMPreviewViewController::getScreenChangeCollapsed(bool collapsed) {
  if (auto bar = navigationBar()) gallery::relayoutBarForCollapse(*bar, collapsed, closeButton_, [this] { retitle(); });
  if (!collectionView_) return;
  gallery::layoutStrip({flowLayout_, collectionView_}, pageSize(collapsed));
  gallery::reloadVisiblePage(*collectionView_, indexCurrent_);
}

// ---------------------------------------------------------------- renditions

void KMPreviewViewController::startDownloadOrGetThumbnailAndPreview_isNeedDownload(
    const std::shared_ptr<DocRelation>& relation, bool isNeedDownload) {
  if (!relation) return;
  // No download needed means a local copy can serve, so the request goes to the conversion queue
  // instead.
  if (!isNeedDownload) return getThumbnailFromLocalDownloadedCache_withImage(relation, nullptr);
  auto detail = relation->docDetail();
  // A document without details or with a size of 0 is not requested, and no preview record is
  // created for it.
  if (!detail || detail->dataSize().value_or(0) == 0) return;
  auto preview = relation->docPreview();
  if (!preview) preview = gallery::insertPreview<KMData>(relation);
  if (!preview) return;
  // Each field is written only when it differs, so asking again for the same revision leaves the
  // record unchanged. A missing status also differs from kPagerAsked and is therefore set.
  if (preview->docName() != detail->docName()) preview->setDocName(detail->docName());
  if (preview->status() != kPagerAsked) preview->setStatus(kPagerAsked);
  if (preview->rev() != detail->rev()) preview->setRev(detail->rev());
  // Worked out before the switch to the preview queue, so the block gets a plain value instead of
  // reading the details there.
  const std::optional<std::string> type = KMData::getFileTypeFromName(detail->docName().value_or(""));
  std::weak_ptr<KMPreviewViewController> weak = sharedAs<KMPreviewViewController>();
  KMData::sharedInstance()->previewQueue()->async([weak, preview, type] {
    auto downloader = KMDownloader::initWithPreviewFile(preview);
    // If the screen has gone before its turn comes, the download is never started. The delegate is
    // set before the start so that no report is missed.
    auto self = weak.lock();
    if (!self) return;
    downloader->setDownloaderDelegate(self);
    downloader->startDownload_fileType("isPreview", type);
    // Kept on the main queue, where leaving the screen cancels it.
    ns::DispatchQueue::main()->async([weak, downloader] {
      if (auto screen = weak.lock()) screen->downloader_ = downloader;
    });
  });
}

void KMPreviewViewController::getThumbnailFromLocalDownloadedCache_withImage(
    const std::shared_ptr<DocRelation>& relation, const ui::ImagePtr& image) {
  (void)image;
  // Conversion is set going only when the request was accepted. If one is already running, the
  // call returns at once and the new entry waits in the queue.
  if (gallery::askCopyConversion<KMData>(relation)) getThumbnailConverttingImage();
}

void KMPreviewViewController::getThumbnailConverttingImage() {
  auto store = KMData::sharedInstance();
  const auto queued = store->convertArr();
  // The flag lets one conversion run at a time. It is set before the work is handed to the other
  // queue and cleared in getThumbnailDocRelation_Data_isSuccess, which then calls back here.
  if (queued.empty() || store->isConvertting()) return;
  store->setIsConvertting(true);
  // Takes the newest request first, which is the page asked for last. The entry stays queued while
  // it is converted and is removed with the result.
  auto relation = std::dynamic_pointer_cast<DocRelation>(queued.back());
  auto detail = relation ? relation->docDetail() : nullptr;
  const std::int64_t size = detail ? detail->dataSize().value_or(0) : 0;
  auto download = relation ? relation->docDownload() : nullptr;
  auto preview = relation ? relation->docPreview() : nullptr;
  // A record without a download still goes through convertCopy, with no path. The result then
  // comes back by the same route, which is what clears the flag and moves the queue on.
  const std::optional<std::string> path = KMFileCell::pageFileOf(download ? download->cachePath() : std::nullopt);
  std::weak_ptr<KMPreviewViewController> weak = sharedAs<KMPreviewViewController>();
  gallery::convertCopy(store->previewQueue(), path, size, [weak, preview](const std::optional<ns::Data>& data) {
    if (auto self = weak.lock()) self->getThumbnailDocRelation_Data_isSuccess(preview, data, data.has_value());
  });
}

ui::ImagePtr KMPreviewViewController::normalizedImage_withFileSize(const ui::ImagePtr& image, std::int64_t fileSize) {
  return gallery::normalizedImage(image, fileSize);
}

// Finishes one conversion and starts the next. isSuccess is not read; missing data is what tells
// keepRendition of a failure.
void KMPreviewViewController::getThumbnailDocRelation_Data_isSuccess(const std::shared_ptr<DocPreview>& preview,
                                                                     const std::optional<ns::Data>& data,
                                                                     bool isSuccess) {
  (void)isSuccess;
  auto store = KMData::sharedInstance();
  std::shared_ptr<DocRelation> relation;
  if (preview) {
    relation = gallery::keepRendition<KMData>(*preview, data);
    downloadDidFinishWithFile(relation);
  }
  // The queue goes on whatever became of this one.
  auto queued = store->convertArr();
  // The finished document is removed by value, not by position, as others may have joined
  // meanwhile. If B was converted from [A, B] and C was added at the end, [A, B, C] becomes [A, C]
  // and C is next. Without a document the last entry is dropped, so the queue still gets shorter.
  if (!queued.empty()) {
    if (relation) {
      queued.erase(std::remove(queued.begin(), queued.end(), relation), queued.end());
    } else {
      queued.pop_back();
    }
  }
  store->setConvertArr(queued);
  // Must come before the next call, which returns at once while the flag is set.
  store->setIsConvertting(false);
  getThumbnailConverttingImage();
}

void KMPreviewViewController::downloadDidFinishWithFile(const std::shared_ptr<DocRelation>& docRelation) {
  // Refreshes the gallery registered in the store, which need not be this object, so a result that
  // reaches an older gallery can still update the one on screen.
  auto shown = std::dynamic_pointer_cast<KMPreviewViewController>(KMData::sharedInstance()->previewViewController());
  if (!shown || !shown->collectionView_ || !docRelation) return;
  auto index = shown->indexOf(docRelation);
  if (!index) return;
  // A page out of view needs no reload, because its cell is built from the current records when it
  // is scrolled in.
  for (const auto& path : shown->collectionView_->indexPathsForVisibleItems()) {
    if (static_cast<std::size_t>(path.item()) != *index) continue;
    std::weak_ptr<KMPreviewViewController> weak = shown;
    // The strip may only be touched on the main queue, and it can be gone by the time the block
    // runs, so both the screen and the strip are checked again.
    ns::DispatchQueue::main()->async([weak, path, docRelation] {
      auto self = weak.lock();
      if (!self || !self->collectionView_) return;
      self->collectionView_->reloadItemsAtIndexPaths({path});
      pagerWillOpen(docRelation);
    });
  }
}
