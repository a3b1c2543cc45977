#include "PXDController/PXD_PreviewModule/PXDPreviewViewController.h"

#include <algorithm>

#include "PXDController/PXDScreenHelpers.h"
#include "PXDController/PXD_PreviewModule/PXDFileCell.h"
#include "common/AppServices.h"
#include "common/views/MyDefineView.h"
#include "common/views/PXDSingleAlertView.h"
#include "common/helpers/PXDUtil.h"
#include "common/helpers/ScreenPicturesAndColours.h"
#include "common/model/FolderStructEntities.h"
#include "common/preview/GalleryJobs.h"
#include "common/preview/GalleryPages.h"
#include "common/preview/GalleryStrip.h"
#include "common/router/ModuleRouter.h"
#include "common/router/RouterObjects.h"
#include "common/store/PXDCoreDataOperator.h"
#include "newgen/store/PXDData+Presentation.h"
#include "newgen/store/PXDData.h"
#include "newgen/store/PXDRecentFileManager.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/URL.h"
#include "platform/uikit/ActivityIndicatorView.h"
#include "platform/uikit/Application.h"
#include "platform/uikit/Device.h"
#include "platform/uikit/GraphicsContext.h"
#include "platform/uikit/NavigationController.h"
#include "platform/uikit/Screen.h"

namespace {

using pxdscreen::localized;

ui::Size galleryScreenSize() { return gallery::screenSize(); }

void gallerySetIsLandscape(bool on) {
  if (auto services = AppServices::current()) services->setIsLandscape(on);
}


std::string galleryDocNameOf(const std::shared_ptr<DocRelation>& relation) {
  auto detail = relation ? relation->docDetail() : nullptr;
  return detail ? detail->docName().value_or("") : std::string();
}

std::int64_t galleryDataSizeOf(const std::shared_ptr<DocRelation>& relation) {
  auto detail = relation ? relation->docDetail() : nullptr;
  return detail ? detail->dataSize().value_or(0) : 0;
}

constexpr std::int64_t galleryKPreparing = static_cast<std::int64_t>(gallery::PreviewStatus::Preparing);

}  // namespace

PXDPreviewViewController::PXDPreviewViewController() = default;

void PXDPreviewViewController::setValue_forKey(const ns::Value& value, std::string_view key) {
  if (key == "previewDocRelation") previewDocRelation_ = routerRecordOf<DocRelation>(value);
}

ns::Value PXDPreviewViewController::valueForKey(std::string_view key) const {
  if (key == "previewDocRelation") return routerRecordValue(previewDocRelation_);
  return {};
}

// ---------------------------------------------------------------- loading

void PXDPreviewViewController::viewDidLoad() {
  auto store = PXDData::sharedInstance();
  auto self = sharedAs<PXDPreviewViewController>();
  view()->setBackgroundColor(ui::Color::whiteColor());
  if (auto earlier = store->previewViewController())
    ModuleRouter::sharedInstance().Action_RemoveCollectionView_PXDPreviewViewController(
        ns::Dictionary{{"crl", ns::Value(std::static_pointer_cast<ns::Object>(earlier))}});
  store->setPreviewViewController(self);

  fileArr_.clear();
  for (const auto& record : store->previewArray())
    if (auto relation = std::dynamic_pointer_cast<DocRelation>(record)) fileArr_.push_back(relation);
  store->setIsConvertting(false);
  store->setConvertArr({});

  setAutomaticallyAdjustsScrollViewInsets(false);
  const bool pad = ui::isPad();
  auto split = pad ? openSplitViewController::shown() : nullptr;
  const double pageWidth = pad && !(split && split->isCollapsed()) ? galleryScreenSize().width - 320 : galleryScreenSize().width;
  auto strip = gallery::makeStrip({pageWidth, galleryScreenSize().height});
  flowLayout_ = strip.layout;
  collectionView_ = strip.view;
  collectionView_->setDelegate(std::weak_ptr<ui::CollectionViewDelegate>(self));
  collectionView_->setDataSource(std::weak_ptr<ui::CollectionViewDataSource>(self));
  collectionView_->registerClass_forCellWithReuseIdentifier<PXDFileCell>(kCellIdentifier);
  view()->addSubview(collectionView_);

  if (auto stack = navigationController()) stack->setNavigationBarHidden(true);
  navigationBar_ = PXDNavigationBar::initWithWidth(pad ? galleryScreenSize().width - 321 : galleryScreenSize().width);
  view()->addSubview(navigationBar_);
  if (pad) {
    closeButton_ = PXDData::creatButtonOnNavigationTitle_Image_isLeft_target_action_index(
        localized("关闭"), nullptr, false, self, &PXDPreviewViewController::previewHide, 0, "previewHide");
    if (split) navigationBar_->setLeftBarButtonItems({split->collapseBarButton()});
    navigationBar_->setRightBarButtonItems({closeButton_});
    if (split) split->setScreenDelegate(std::weak_ptr<openSplitScreenChangeCollapsedDelegate>(self));
  } else {
    auto back = PXDData::creatButtonOnNavigationTitle_Image_isLeft_target_action_index(
        std::nullopt, scaledBundleImage("back"), true, self, &PXDPreviewViewController::backOriginalController, 0,
        "backOriginalController:");
    navigationBar_->setLeftBarButtonItems({back});
  }
  view()->bringSubviewToFront(navigationBar_);

  const std::size_t index = indexOf(previewDocRelation_).value_or(0);
  gallery::showPage(*collectionView_, index);
  setNewTitle(titleFor(index));
  indexCurrent_ = index;
  PXDRecentFileManager::sharedInstance()->willOpenFile(previewDocRelation_);

  defineView_ = std::make_shared<PXDMyDefineView>();
  defineView_->creatActivityIndicatorView();
  if (auto spinner = defineView_->activityIndicator()) {
    view()->addSubview(spinner);
    view()->bringSubviewToFront(spinner);
    // Kept at the view's centre whatever size the view takes later.
    spinner->setCenter({view()->bounds().width() / 2, view()->bounds().height() / 2});
    spinner->setAutoresizingMask(ui::AutoresizingMask::FlexibleLeftMargin | ui::AutoresizingMask::FlexibleRightMargin |
                                 ui::AutoresizingMask::FlexibleTopMargin | ui::AutoresizingMask::FlexibleBottomMargin);
  }
  gallerySetIsLandscape(false);
}

void PXDPreviewViewController::viewWillDisappear(bool animated) {
  (void)animated;
  gallerySetIsLandscape(true);
  if (ui::isPad() && navigationBar_) navigationBar_->setHidden(false);
  ui::Application::sharedApplication().setStatusBarHidden_withAnimation(false, ui::StatusBarAnimation::Fade);
}

void PXDPreviewViewController::willAnimateRotationToInterfaceOrientation_duration(ui::InterfaceOrientation orientation,
                                                                                  double duration) {
  ui::ViewController::willAnimateRotationToInterfaceOrientation_duration(orientation, duration);
  std::weak_ptr<PXDPreviewViewController> weak = sharedAs<PXDPreviewViewController>();
  gallery::followDeviceTurn(
      navigationBar_.get(), {flowLayout_, collectionView_},
      [this] {
        if (titleView_) setNewTitle(titleView_->text());
      },
      [weak](const ui::IndexPath& path) {
        if (auto self = weak.lock(); self && self->collectionView_)
          gallery::reloadAndShowPage(*self->collectionView_, path, self->indexCurrent_);
      });
}

bool PXDPreviewViewController::prefersStatusBarHidden() const {
  auto stack = const_cast<PXDPreviewViewController*>(this)->navigationController();
  return stack ? stack->isNavigationBarHidden() : true;
}

std::optional<std::size_t> PXDPreviewViewController::indexOf(const std::shared_ptr<DocRelation>& relation) const {
  auto it = std::find(fileArr_.begin(), fileArr_.end(), relation);
  if (it == fileArr_.end()) return std::nullopt;
  return static_cast<std::size_t>(it - fileArr_.begin());
}

std::string PXDPreviewViewController::titleFor(std::size_t index) const {
  return gallery::pageTitle(index, fileArr_.size(), index < fileArr_.size() ? galleryDocNameOf(fileArr_[index]) : "");
}

void PXDPreviewViewController::setNewTitle(const std::string& title) {
  auto stack = navigationController();
  titleView_ = PXDUtil::customLabel_inNavigationBar(title, stack ? stack->navigationBar() : nullptr);
  if (navigationBar_) navigationBar_->setTitleView(titleView_);
}

// ---------------------------------------------------------------- the strip

std::int64_t PXDPreviewViewController::numberOfSectionsInCollectionView(ui::CollectionView& collectionView) {
  (void)collectionView;
  return 1;
}

std::int64_t PXDPreviewViewController::collectionView_numberOfItemsInSection(ui::CollectionView& collectionView,
                                                                            std::int64_t section) {
  (void)collectionView, (void)section;
  return static_cast<std::int64_t>(fileArr_.size());
}

std::shared_ptr<ui::CollectionViewCell> PXDPreviewViewController::collectionView_cellForItemAtIndexPath(
    ui::CollectionView& collectionView, const ui::IndexPath& indexPath) {
  auto cell = std::dynamic_pointer_cast<PXDFileCell>(
      collectionView.dequeueReusableCellWithReuseIdentifier_forIndexPath(kCellIdentifier, indexPath));
  if (!cell) return nullptr;
  for (const auto& subview : cell->contentView()->subviews())
    if (std::dynamic_pointer_cast<ui::ScrollView>(subview) || std::dynamic_pointer_cast<ui::ImageView>(subview))
      subview->removeFromSuperview();
  std::weak_ptr<PXDPreviewViewController> weak = sharedAs<PXDPreviewViewController>();
  cell->setStartDownloadBlock([weak](const std::shared_ptr<DocRelation>& relation, bool needServer) {
    if (auto self = weak.lock()) self->startDownloadOrGetThumbnailAndPreview_isNeedDownload(relation, needServer);
  });
  const auto item = static_cast<std::size_t>(indexPath.item());
  if (item < fileArr_.size()) cell->addImagefromLocalOrNetwork_isWillDisplay(fileArr_[item], false);
  return cell;
}

void PXDPreviewViewController::collectionView_willDisplayCell_forItemAtIndexPath(ui::CollectionView& collectionView,
                                                                                 ui::CollectionViewCell& cell,
                                                                                 const ui::IndexPath& indexPath) {
  (void)collectionView;
  auto page = dynamic_cast<PXDFileCell*>(&cell);
  const auto item = static_cast<std::size_t>(indexPath.item());
  if (!page || item >= fileArr_.size()) return;
  std::weak_ptr<PXDPreviewViewController> weak = sharedAs<PXDPreviewViewController>();
  page->setShowFinishBlock([weak](const std::shared_ptr<DocRelation>&, bool) {
    auto self = weak.lock();
    if (self && self->defineView_ && self->defineView_->activityIndicator())
      self->defineView_->activityIndicator()->stopAnimating();
  });
  page->addImagefromLocalOrNetwork_isWillDisplay(fileArr_[item], true);
  auto relation = fileArr_[item];
  page->setMyBlock([weak, relation](const std::string& event) {
    auto self = weak.lock();
    if (!self) return;
    if (event == "单击") {
      self->toggleBars();
    } else if (event == "longPress") {
      self->offerSaving(relation);
    }
  });
}

void PXDPreviewViewController::scrollViewDidEndDecelerating(ui::ScrollView& scrollView) {
  if (!collectionView_ || &scrollView != collectionView_.get()) return;
  indexCurrent_ = gallery::restingPage(*collectionView_);
  setNewTitle(titleFor(indexCurrent_));
  auto store = PXDData::sharedInstance();
  auto spinner = defineView_ ? defineView_->activityIndicator() : nullptr;
  const auto relation = indexCurrent_ < fileArr_.size() ? fileArr_[indexCurrent_] : nullptr;
  const auto queued = store->convertArr();
  if (relation && std::find(queued.begin(), queued.end(), relation) != queued.end()) {
    if (spinner) spinner->startAnimating();
  } else {
    if (spinner) spinner->stopAnimating();
    PXDRecentFileManager::sharedInstance()->willOpenFile(relation);
  }
  gallery::unzoomVisiblePages(*collectionView_);
}

void PXDPreviewViewController::layoutStrip(double pageWidth) {
  if (!collectionView_) return;
  gallery::layoutStrip({flowLayout_, collectionView_}, {pageWidth, galleryScreenSize().height});
}

// ---------------------------------------------------------------- bars, saving

void PXDPreviewViewController::toggleBars() {
  if (!navigationBar_) return;
  gallery::toggleBars(*navigationBar_, flowLayout_ ? flowLayout_->itemSize().width : 0, [this] {
    if (titleView_) setNewTitle(titleView_->text());
  });
}

void PXDPreviewViewController::offerSaving(const std::shared_ptr<DocRelation>& relation) {
  gallery::offerAlbumSaving(
      PXDSingleAlertView::sharedAlertView(), [](std::string_view key) { return localized(key); },
      [] { return PXDData::sharedInstance()->tabBarController(); }, [relation] { PXDData::saveImageByLoad(relation); });
}

// ---------------------------------------------------------------- split container and closing

void PXDPreviewViewController::getScreenChangeCollapsed(bool collapsed) {
  const double width = galleryScreenSize().width;
  if (navigationBar_)
    gallery::relayoutBarForCollapse(*navigationBar_, collapsed, closeButton_, [this] {
      if (titleView_) setNewTitle(titleView_->text());
    });
  layoutStrip(collapsed ? width : width - 320);
  if (collectionView_) gallery::reloadVisiblePage(*collectionView_, indexCurrent_);
}

void PXDPreviewViewController::previewHide() {
  PXDData::sharedInstance()->setPreviewArray({});
  if (auto split = openSplitViewController::shown()) split->expandIfCollapsed();
  std::weak_ptr<PXDPreviewViewController> weak = sharedAs<PXDPreviewViewController>();
  ns::DispatchQueue::main()->async([weak] {
    auto self = weak.lock();
    if (!self) return;
    if (self->navigationBar_) {
      self->navigationBar_->setHidden(false);
      self->navigationBar_->emptyItems();
    }
    self->removeCollectionView();
  });
}

void PXDPreviewViewController::backOriginalController(const std::shared_ptr<ui::Button>& sender) {
  (void)sender;
  gallerySetIsLandscape(true);
  ui::Application::sharedApplication().setStatusBarHidden_withAnimation(false, ui::StatusBarAnimation::Fade);
  if (downloader_) ModuleRouter::sharedInstance().PXDDownload_CancelDownload(downloader_);
  auto stack = navigationController();
  auto presented = stack ? std::static_pointer_cast<ui::ViewController>(stack) : sharedAs<ui::ViewController>();
  presented->dismissViewControllerAnimated_completion(true, nullptr);
}

void PXDPreviewViewController::removeCollectionView() {
  if (collectionView_) collectionView_->removeFromSuperview();
  collectionView_ = nullptr;
}

// ---------------------------------------------------------------- rendition jobs

void PXDPreviewViewController::startDownloadOrGetThumbnailAndPreview_isNeedDownload(
    const std::shared_ptr<DocRelation>& relation, bool isNeedDownload) {
  if (!relation) return;
  if (!isNeedDownload) return getThumbnailFromLocalDownloadedCache_withImage(relation, nullptr);
  if (galleryDataSizeOf(relation) == 0) return;
  auto preview = relation->docPreview();
  if (!preview) preview = gallery::insertPreview<PXDData>(relation);
  if (!preview) return;
  auto download = relation->docDownload();
  auto detail = relation->docDetail();
  if (preview->docName() != (download ? download->docName() : std::nullopt))
    preview->setDocName(detail ? detail->docName() : std::nullopt);
  if (preview->status() != galleryKPreparing) preview->setStatus(galleryKPreparing);
  const auto rev = detail ? detail->rev() : std::nullopt;
  if (preview->rev() != rev) preview->setRev(rev);
  queuePicture(relation);
}

void PXDPreviewViewController::getThumbnailFromLocalDownloadedCache_withImage(
    const std::shared_ptr<DocRelation>& relation, const ui::ImagePtr& image) {
  (void)image;
  if (gallery::askCopyConversion<PXDData>(relation)) getThumbnailConverttingImage();
}

void PXDPreviewViewController::queuePicture(const std::shared_ptr<DocRelation>& relation) {
  gallery::queueAskedLast<PXDData>(relation);
  getThumbnailConverttingImage();
}

void PXDPreviewViewController::getThumbnailConverttingImage() {
  auto store = PXDData::sharedInstance();
  const auto queued = store->convertArr();
  if (queued.empty() || store->isConvertting()) return;
  store->setIsConvertting(true);
  auto relation = std::dynamic_pointer_cast<DocRelation>(queued.back());
  if (!relation) return;
  const std::int64_t size = galleryDataSizeOf(relation);
  auto download = relation->docDownload();
  auto preview = relation->docPreview();
  std::weak_ptr<PXDPreviewViewController> weak = sharedAs<PXDPreviewViewController>();
  if (download && download->status().value_or(0) == 5) {
    const std::optional<std::string> path = PXDFileCell::existingFileOf(download->cachePath());
    gallery::convertCopy(store->previewQueue(), path, size, [weak, preview](const std::optional<ns::Data>& data) {
      if (auto self = weak.lock()) self->getThumbnailDocRelation_Data_isSuccess(preview, data, data.has_value());
    });
    return;
  }
  auto detail = relation->docDetail();
  const std::optional<std::string> type = PXDData::getFileTypeFromName(detail ? detail->docName().value_or("") : "");
  store->previewQueue()->async([weak, preview, type] {
    auto& router = ModuleRouter::sharedInstance();
    auto downloader = router.PXDDownload_InitWithPreviewFile(preview);
    auto self = weak.lock();
    router.PXDDownload_SetDownloaderDelegate_UIViewController(downloader, self);
    router.PXDDownload_StartDownload_fileType_Download(std::string(PXDDownloadModePreview), type, downloader);
    ns::DispatchQueue::main()->async([weak, downloader] {
      if (auto screen = weak.lock()) screen->downloader_ = downloader;
    });
  });
}

ui::ImagePtr PXDPreviewViewController::normalizedImage_withFileSize(const ui::ImagePtr& image, std::int64_t fileSize) {
  return gallery::normalizedImage(image, fileSize);
}

void PXDPreviewViewController::getThumbnailDocRelation_Data_isSuccess(const std::shared_ptr<DocPreview>& preview,
                                                                      const std::optional<ns::Data>& data,
                                                                      bool isSuccess) {
  (void)isSuccess;
  if (!preview) return;
  downloadDidFinishWithFile(gallery::keepRendition<PXDData>(*preview, data));
}

std::shared_ptr<PXDFileCell> PXDPreviewViewController::visiblePageAt(std::size_t index) const {
  if (!collectionView_) return nullptr;
  for (const auto& path : collectionView_->indexPathsForVisibleItems())
    if (static_cast<std::size_t>(path.item()) == index)
      return std::dynamic_pointer_cast<PXDFileCell>(collectionView_->cellForItemAtIndexPath(path));
  return nullptr;
}

void PXDPreviewViewController::downloadDidFinishWithFile(const std::shared_ptr<DocRelation>& docRelation) {
  auto store = PXDData::sharedInstance();
  if (collectionView_ && docRelation) {
    if (auto index = indexOf(docRelation)) {
      if (auto page = visiblePageAt(*index)) {
        auto preview = docRelation->docPreview();
        if (preview && preview->status().value_or(0) == static_cast<std::int64_t>(gallery::PreviewStatus::Ready)) {
          auto path = PXDFileCell::existingFileOf(preview->cachePath());
          page->PreViewSuccess_previewURL_byDownload(
              docRelation, path ? ns::URL::fileURLWithPath(*path).absoluteString() : std::string(), false);
        } else {
          page->PreViewFail_noticeMessage(docRelation, std::nullopt);
        }
        if (defineView_ && defineView_->activityIndicator()) defineView_->activityIndicator()->stopAnimating();
        PXDRecentFileManager::sharedInstance()->willOpenFile(docRelation);
      }
    }
  }
  auto queued = store->convertArr();
  queued.erase(std::remove(queued.begin(), queued.end(), docRelation), queued.end());
  store->setConvertArr(queued);
  store->setIsConvertting(false);
  getThumbnailConverttingImage();
}
