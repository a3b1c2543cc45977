/*
 * Opens one document: downloads it if needed, then shows it in the previewer or, for a type the
 * previewer does not take, offers other apps. viewDidLoad either queues openFile or starts the
 * download, whose end comes back through didFinishDownloadOpenFile and leads to openFile too. The
 * store's isCommonOpen flag goes up when the download starts and down in openFile and on closing.
 * Blocks queued on the main queue hold the screen weakly, so they do nothing once it is gone.
 */
#include "PXDController/PXD_PreviewModule/PXDPhoneNewDetailViewController.h"

#include "PXDController/PXDScreenHelpers.h"
#include "PXDController/PXD_PreviewModule/PXDOpenFileWithOtherappView.h"
#include "common/views/AlertLook.h"
#include "common/AppServices.h"
#include "common/helpers/NSString+FileString.h"
#include "common/helpers/PXDUtil.h"
#include "common/helpers/ScreenPicturesAndColours.h"
#include "common/model/FolderStructEntities.h"
#include "common/preview/OpenScreenCopy.h"
#include "common/preview/OpenScreenViews.h"
#include "newgen/store/PXDData+Presentation.h"
#include "newgen/store/PXDData.h"
#include "newgen/store/PXDRecentFileManager.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Text.h"
#include "platform/foundation/URL.h"
#include "platform/uikit/Application.h"
#include "platform/uikit/Device.h"
#include "platform/uikit/Font.h"
#include "platform/uikit/ImageView.h"
#include "platform/uikit/NavigationController.h"
#include "platform/uikit/Screen.h"
#include "platform/uikit/TextLayout.h"

namespace {

using pxdscreen::localized;

ui::Size openScreenSize() { return ui::Screen::mainScreen().bounds().size; }

// Reads the standard height from a navigation controller made just for this, so it works without a
// stack on the screen.
double openStandardBarHeight() { return std::make_shared<ui::NavigationController>()->navigationBar()->frame().height(); }

// A 20 point status bar and a 44 point navigation bar give 64.
double openBarBottom() { return ui::Application::sharedApplication().statusBarFrame().height() + openStandardBarHeight(); }

void openSetIsLandscape(bool on) {
  if (auto services = AppServices::current()) services->setIsLandscape(on);
}

std::string openNameOf(const std::shared_ptr<DocRelation>& relation) {
  auto detail = relation ? relation->docDetail() : nullptr;
  return detail ? detail->docName().value_or("") : std::string();
}

}  // namespace

// Only stores what it is given; the work starts in viewDidLoad, which reads these fields.
std::shared_ptr<PXDPhoneNewDetailViewController>
PXDPhoneNewDetailViewController::initWithDocRelation_isNeedDownload_isUpdateDocDownload_Thumbnail(
    std::shared_ptr<DocRelation> docRelation, bool isNeedDownload, bool isUpdateDocDownload, ui::ImagePtr thumbnail) {
  auto screen = std::make_shared<PXDPhoneNewDetailViewController>();
  screen->previewRelation_ = std::move(docRelation);
  screen->isNeedDownload_ = isNeedDownload;
  screen->isUpdateDocDownload_ = isUpdateDocDownload;
  screen->Thumbnail_ = std::move(thumbnail);
  return screen;
}

void PXDPhoneNewDetailViewController::setValue_forKey(const ns::Value& value, std::string_view key) {
  // A value that is not a string clears the revision, and other keys are ignored.
  if (key == "documentRev") documentRev_ = value.isString() ? std::optional<std::string>(value.string()) : std::nullopt;
}

ns::Value PXDPhoneNewDetailViewController::valueForKey(std::string_view key) const {
  if (key == "documentRev") return documentRev_ ? ns::Value(*documentRev_) : ns::Value();
  return {};
}

// Uses the same path handling as cachedCopyIsCurrent, so the file that is checked is the file that
// is opened. Change both together.
std::optional<std::string> PXDPhoneNewDetailViewController::fileURLOf(const std::shared_ptr<DocRelation>& docRelation) const {
  auto download = docRelation ? docRelation->docDownload() : nullptr;
  if (!download) return std::nullopt;
  return PXDData::getAbsolutePathWithRelativePath_pathHandleType(download->cachePath(), 2);
}

// The leading :: picks the free function of the same name; without it the call would find this
// method. The lambda supplies the way to resolve a relative path. Without a relation the answer is
// false.
bool PXDPhoneNewDetailViewController::cachedCopyIsCurrent() const {
  return previewRelation_ && ::cachedCopyIsCurrent(*previewRelation_, [](const std::optional<std::string>& relative) {
           return PXDData::getAbsolutePathWithRelativePath_pathHandleType(relative, 2);
         });
}

// ---------------------------------------------------------------- loading

void PXDPhoneNewDetailViewController::viewDidLoad() {
  auto self = sharedAs<PXDPhoneNewDetailViewController>();
  view()->setBackgroundColor(ui::Color::whiteColor());
  const std::string name = openNameOf(previewRelation_);
  if (ui::isPad()) {
    // The bar leaves 321 points of the screen's width free: on a screen 1024 points wide it gets
    // 703.
    navigationBar_ = PXDNavigationBar::initWithWidth(openScreenSize().width - 321);
    view()->addSubview(navigationBar_);
    // Kept in a field because getScreenChangeCollapsed hands it to the bar's new layout.
    closeButton_ = PXDData::creatButtonOnNavigationTitle_Image_isLeft_target_action_index(
        localized("关闭"), nullptr, false, self, &PXDPhoneNewDetailViewController::closeCurrentPreview, 0,
        "closeCurrentPreview:");
    navigationBar_->setRightBarButtonItems({closeButton_});
  } else {
    // The screen draws its own bar, so the stack's bar is hidden to avoid showing two.
    if (auto stack = navigationController()) stack->setNavigationBarHidden(true);
    navigationBar_ = PXDNavigationBar::initWithWidth(openScreenSize().width);
    view()->addSubview(navigationBar_);
    auto back = PXDData::creatButtonOnNavigationTitle_Image_isLeft_target_action_index(
        std::nullopt, scaledBundleImage("back"), true, self, &PXDPhoneNewDetailViewController::backOriginalController,
        0, "backOriginalController:");
    navigationBar_->setLeftBarButtonItems({back});
  }
  navigationBar_->setNavigatioBarTitle(name);

  // Has to be set before the branch below, as openFile reads it to choose between the previewer
  // and the panel for other apps.
  isSupportFile_ = previewerTakes(name, PXDData::isFileSupport(name), PXDData::getFileTypeFromName(name));

  std::weak_ptr<PXDPhoneNewDetailViewController> weak = self;
  // When no download is asked for, the copy is opened without checking that it is current.
  // Queueing openFile lets viewDidLoad finish first.
  if (!isNeedDownload_ || cachedCopyIsCurrent()) {
    ns::DispatchQueue::main()->async([weak] {
      if (auto screen = weak.lock()) screen->openFile(screen->previewRelation_);
    });
  } else {
    startDownloadForOpenFile();
  }
}

void PXDPhoneNewDetailViewController::viewDidDisappear(bool animated) {
  (void)animated;
  // Sets the flag again that openFile clears on a phone, however the screen was left.
  openSetIsLandscape(true);
}

// ---------------------------------------------------------------- downloading

void PXDPhoneNewDetailViewController::startDownloadForOpenFile() {
  auto store = PXDData::sharedInstance();
  // Raised before the download begins, so that the store already has it when the work starts;
  // openFile, closeCurrentPreview and backOriginalController lower it again.
  store->setIsCommonOpen(true);
  store->startOpenFileAndUpdateDocDownload_withIsUpdateDocDownload_withControlType(previewRelation_,
                                                                                  isUpdateDocDownload_, "commonOpen");
  showDownloadFileIndicator_showProgress(localized("加载中，请稍等..."), true);
}

// Rebuilds the whole indicator on the main queue and removes the earlier one first, so repeated
// calls do not pile up. The slider and the progress label are made only when isShowProgress is
// true.
void PXDPhoneNewDetailViewController::showDownloadFileIndicator_showProgress(const std::string& noticeString,
                                                                            bool isShowProgress) {
  std::weak_ptr<PXDPhoneNewDetailViewController> weak = sharedAs<PXDPhoneNewDetailViewController>();
  ns::DispatchQueue::main()->async([weak, noticeString, isShowProgress] {
    auto self = weak.lock();
    if (!self) return;
    // The indicator begins at S, below the bar, so positions inside it are relative to that. The
    // thumbnail's y subtracts S to be placed by the whole view's height: with H 667 and S 64 it is
    // 169.5.
    const double S = ui::Application::sharedApplication().statusBarFrame().height() + 44;
    const double W = self->view()->frame().width();
    const double H = self->view()->frame().height();
    if (self->downloadFileIndicator_) self->downloadFileIndicator_->removeFromSuperview();
    auto indicator = ui::View::create(ui::RectMake(0, S, W, H - S));
    indicator->setBackgroundColor(ui::Color::clearColor());
    self->downloadFileIndicator_ = indicator;
    ui::TextStyle style;
    style.font = ui::Font::systemFontOfSize(16);
    // Measured with the width and font the notice label gets below; if one of them changes there,
    // it has to change here, or the height no longer fits the text.
    const double textHeight = ui::boundingRectWithSize(noticeString, {W - 40, ui::kTextUnlimited}, style).height;
    auto thumbnail = ui::ImageView::create(ui::RectMake((W - 45) / 2, H / 2 - 100 - S, 45, 45));
    thumbnail->setImage(self->Thumbnail_);
    indicator->addSubview(thumbnail);
    auto name = ui::Label::create(ui::RectMake(0, thumbnail->frame().maxY() + 10, W, 30));
    name->setText(openNameOf(self->previewRelation_));
    name->setFont(ui::Font::systemFontOfSize(16));
    name->setTextAlignment(ui::TextAlignment::Center);
    name->setLineBreakMode(ui::LineBreakMode::ByTruncatingMiddle);
    indicator->addSubview(name);
    if (isShowProgress) {
      self->slider_ = openscreen::makeDownloadSlider(ui::RectMake((W - 200) / 2, name->frame().maxY() + 10, 200, 30),
                                                     self->previewRelation_.get());
      indicator->addSubview(self->slider_);
      self->progressLbl_ = ui::Label::create(ui::RectMake(0, self->slider_->frame().maxY() + 10, W, 30));
      self->progressLbl_->setTextAlignment(ui::TextAlignment::Center);
      self->progressLbl_->setFont(ui::Font::systemFontOfSize(14));
      self->progressLbl_->setTextColor(ui::Color(155.0 / 255, 155.0 / 255, 155.0 / 255, 1));
      indicator->addSubview(self->progressLbl_);
    }
    // The 90 points leave room for the slider and the progress label: 10 + 30 + 10 + 30 make 80,
    // and 10 remain as a gap. The notice keeps this place when no progress is shown.
    auto notice = ui::Label::create(ui::RectMake(20, name->frame().maxY() + 90, W - 40, textHeight));
    notice->setText(noticeString);
    notice->setFont(ui::Font::systemFontOfSize(16));
    notice->setNumberOfLines(3);
    notice->setLineBreakMode(ui::LineBreakMode::ByTruncatingMiddle);
    notice->setTextAlignment(ui::TextAlignment::Center);
    notice->setBackgroundColor(ui::Color::clearColor());
    indicator->addSubview(notice);
    self->view()->addSubview(indicator);
  });
}

std::string PXDPhoneNewDetailViewController::sizeText(std::int64_t downloaded, std::int64_t total) {
  return pxdscreen::transferSizeText(downloaded) + "/" + pxdscreen::transferSizeText(total);
}

void PXDPhoneNewDetailViewController::progressUpdated(float progress) {
  auto store = PXDData::sharedInstance();
  // The totals are read and made into text before queueing, so the label shows the figures from
  // the time of this report and not those of a later one.
  const std::string text = sizeText(store->totalLenDownloaded(), store->totalLenth());
  std::weak_ptr<PXDPhoneNewDetailViewController> weak = sharedAs<PXDPhoneNewDetailViewController>();
  ns::DispatchQueue::main()->async([weak, progress, text] {
    auto self = weak.lock();
    if (!self) return;
    // Both views are missing until an indicator with progress has been built, and a report may
    // also reach a screen that never built one.
    if (self->slider_) self->slider_->setValue(progress);
    if (self->progressLbl_) self->progressLbl_->setText(text);
  });
  ns::Log(std::to_string(progress));
}

void PXDPhoneNewDetailViewController::didFinishDownloadOpenFile(const std::shared_ptr<DocRelation>& docRelation) {
  // Taken away before openFile, because some of its paths add no view that would cover the
  // indicator.
  if (downloadFileIndicator_) downloadFileIndicator_->removeFromSuperview();
  openFile(docRelation);
}

// ---------------------------------------------------------------- showing

void PXDPhoneNewDetailViewController::openFile(const std::shared_ptr<DocRelation>& docRelation) {
  auto store = PXDData::sharedInstance();
  auto detail = docRelation ? docRelation->docDetail() : nullptr;
  // The revision, the flag and the store's open document are set ahead of the early returns, so
  // they also hold for a document that ends up without a previewer.
  documentRev_ = detail ? detail->rev() : std::nullopt;
  store->setIsCommonOpen(false);
  store->setOpenDocRelation(docRelation);
  auto download = docRelation ? docRelation->docDownload() : nullptr;
  // With no download record, or a size that is missing or 0, there is nothing to preview; the
  // document is only passed to the recent files.
  if (!download || download->dataSize().value_or(0) == 0) {
    PXDRecentFileManager::sharedInstance()->willOpenFile(docRelation);
    return;
  }
  // This path does not tell the recent files; thirdAppOpen does so once the user has asked for the
  // menu.
  if (!isSupportFile_) {
    creatOpenWithThirdAppViewInView();
    return;
  }
  auto self = sharedAs<PXDPhoneNewDetailViewController>();
  // A second call replaces the previewer, so the old view must go first or it would stay
  // underneath the new one.
  if (previewController_) previewController_->view()->removeFromSuperview();
  const double T = openBarBottom();
  const bool pad = ui::isPad();
  previewController_ = openscreen::makePreviewer(
      pad ? ui::RectMake(0, T, view()->frame().width(), openScreenSize().height - T)
          : ui::RectMake(0, 64, openScreenSize().width, openScreenSize().height - T),
      std::weak_ptr<ql::PreviewControllerDelegate>(self), std::weak_ptr<ql::PreviewControllerDataSource>(self));
  // On a pad the screen registers for changes of the split, which arrive in
  // getScreenChangeCollapsed. On a phone it clears the landscape flag until the screen goes away.
  if (pad)
    openscreen::followSplit(navigationBar_.get(), std::weak_ptr<openSplitScreenChangeCollapsedDelegate>(self));
  else
    openSetIsLandscape(false);
  const auto url = fileURLOf(docRelation);
  // Fills the list the previewer reads from. The reload it queues runs after this method, when the
  // previewer's view is already in place.
  previewItem_title(url.value_or(""), openNameOf(docRelation));
  view()->addSubview(previewController_->view());
  // The previewer's view was added after the bar and would otherwise lie over it.
  view()->bringSubviewToFront(navigationBar_);
  PXDRecentFileManager::sharedInstance()->willOpenFile(docRelation);
}

void PXDPhoneNewDetailViewController::previewItem_title(const std::string& fileURL, const std::string& title) {
  (void)title;
  // The list is replaced, not extended, so it holds just the current file. If the previewer cannot
  // take that file, no reload is queued and only the log tells of it.
  qlDataSource_ = {fileURL};
  if (previewController_ && ql::PreviewController::canPreviewItem(ql::FilePreviewItem(fileURL))) {
    std::weak_ptr<ql::PreviewController> weak = previewController_;
    ns::DispatchQueue::main()->async([weak] {
      if (auto previewer = weak.lock()) previewer->reloadData();
    });
  } else {
    ns::Log("无法打开文件");
  }
}

std::int64_t PXDPhoneNewDetailViewController::numberOfPreviewItemsInPreviewController(ql::PreviewController& controller) {
  (void)controller;
  // The count depends on the relation as well as on the list, so it need not equal the list's
  // size; the item method below therefore checks its index.
  return previewItemCount(previewRelation_.get(), qlDataSource_.size());
}

std::shared_ptr<ql::PreviewItem> PXDPhoneNewDetailViewController::previewController_previewItemAtIndex(
    ql::PreviewController& controller, std::int64_t index) {
  (void)controller;
  std::string url;
  // An index outside the list gets the placeholder's URL, if there is one. The lower bound is
  // tested before the cast, since a negative index would turn into a huge unsigned number.
  if (index >= 0 && static_cast<std::size_t>(index) < qlDataSource_.size()) {
    url = qlDataSource_[static_cast<std::size_t>(index)];
  } else if (auto blank = openscreen::placeholderItemURL()) {
    url = blank->absoluteString();
  }
  // The text processing comes before the item is handed over, and it runs again each time the
  // previewer asks for the item.
  if (auto parsed = ns::URL::URLWithString(url)) PXDUtil::txtDataProcess(*parsed);
  return std::make_shared<ql::FilePreviewItem>(url);
}

bool PXDPhoneNewDetailViewController::previewController_shouldOpenURL_forPreviewItem(ql::PreviewController& controller,
                                                                                    const std::string& url,
                                                                                    const ql::PreviewItem& item) {
  (void)controller, (void)url, (void)item;
  return true;
}

// ---------------------------------------------------------------- another app

std::shared_ptr<ui::Label> PXDPhoneNewDetailViewController::createLabel_text_alignment_textColor(
    ui::Rect frame, const std::string& text, ui::TextAlignment alignment, ui::Color color) {
  return alertlook::createLabel(frame, text, alignment, color);
}

void PXDPhoneNewDetailViewController::creatOpenWithThirdAppViewInView() {
  ns::Log("creatOpenWithThirdAppViewInView");
  // The panel is built anew on each call, so an earlier one is removed first.
  if (thirdOpenView_) thirdOpenView_->removeFromSuperview();
  auto panel = openscreen::makeOtherAppPanel(openBarBottom(), view()->bounds(),
                                             [](std::string_view key) { return localized(key); });
  thirdOpenView_ = panel.panel;
  view()->addSubview(thirdOpenView_);
  panel.button->addTarget_action_forControlEvents(sharedAs<PXDPhoneNewDetailViewController>(),
                                                  &PXDPhoneNewDetailViewController::thirdAppOpen,
                                                  ui::ControlEvents::TouchUpInside, "thirdAppOpen");
}

void PXDPhoneNewDetailViewController::thirdAppOpen() {
  ns::Log("thirdAppOpen");
  auto download = previewRelation_ ? previewRelation_->docDownload() : nullptr;
  // Without a cached path there is no file to hand over, and the tap does nothing.
  if (!download || !download->cachePath()) return;
  auto url = fileURLOf(previewRelation_);
  auto controller = url ? ui::DocumentInteractionController::interactionControllerWithURL(*url) : nullptr;
  if (!controller) return;
  // UIKit does not keep a document interaction controller alive while its menu is up, so the
  // screen has to own it; a local variable alone would let it go when this method returns.
  documentController_ = controller;
  const double Wv = view()->bounds().width();
  // On a pad the menu needs a place to point at: a strip 80 points wide, centred across the view.
  // In a view 703 points wide it starts at x 311.5.
  if (ui::isPad()) {
    controller->presentOptionsMenuFromRect_inView_animated(ui::RectMake(Wv / 2 - 40, 64, 80, 10), view(), true);
  } else {
    controller->presentOptionsMenuFromView_animated(view(), true);
  }
  // Reached only when a controller was made, so the early returns above leave the recent files as
  // they were.
  PXDRecentFileManager::sharedInstance()->willOpenFile(previewRelation_);
}

// ---------------------------------------------------------------- closing

void PXDPhoneNewDetailViewController::pauseDownloadingAndStartNext() {
  // While the overlay for other apps is open, closing this screen leaves the download alone.
  if (PXDOpenFileWithOtherappView::sharedManager()->isThirdAppOpen()) return;
  auto download = previewRelation_ ? previewRelation_->docDownload() : nullptr;
  if (!download) return;
  // The status decides whether closing pauses the download; a missing status is judged as 0.
  if (closePausesDownload(download->status().value_or(0)))
    PXDData::sharedInstance()->pauseDownloading_withDownloading_todocDownload_withNeedRemoveRightView(
        kOpenDownloadPaused, download, nullptr, false);
}

// A sender means the user tapped the button, and then the download may be paused. A call with null
// closes the preview without touching the download.
void PXDPhoneNewDetailViewController::closeCurrentPreview(const std::shared_ptr<ui::Button>& sender) {
  auto store = PXDData::sharedInstance();
  // The revision and the store's state are reset at once, while the views follow in the queued
  // block. Code that runs in between already finds no open document.
  documentRev_.reset();
  store->setIsCommonOpen(false);
  store->setOpenDocRelation(nullptr);
  std::weak_ptr<PXDPhoneNewDetailViewController> weak = sharedAs<PXDPhoneNewDetailViewController>();
  ns::DispatchQueue::main()->async([weak] {
    auto self = weak.lock();
    if (!self) return;
    if (self->navigationBar_) self->navigationBar_->emptyItems();
    if (self->previewController_) self->previewController_->view()->removeFromSuperview();
    if (self->downloadFileIndicator_) self->downloadFileIndicator_->removeFromSuperview();
    if (self->thirdOpenView_) self->thirdOpenView_->removeFromSuperview();
    self->thirdOpenView_ = nullptr;
  });
  if (sender) pauseDownloadingAndStartNext();
  // Closing also brings a collapsed split back; shown() may return null, and then there is nothing
  // to expand.
  if (auto split = openSplitViewController::shown()) split->expandIfCollapsed();
}

void PXDPhoneNewDetailViewController::backOriginalController(const std::shared_ptr<ui::Button>& sender) {
  (void)sender;
  std::weak_ptr<PXDPhoneNewDetailViewController> weak = sharedAs<PXDPhoneNewDetailViewController>();
  ns::DispatchQueue::main()->async([weak] {
    auto self = weak.lock();
    if (!self) return;
    openSetIsLandscape(true);
    auto stack = self->navigationController();
    // With a navigation stack the stack itself is dismissed, so everything in it leaves together;
    // otherwise the screen dismisses itself.
    auto presented = stack ? std::static_pointer_cast<ui::ViewController>(stack) : self->sharedAs<ui::ViewController>();
    presented->dismissViewControllerAnimated_completion(true, nullptr);
    if (self->previewController_) self->previewController_->view()->removeFromSuperview();
    auto store = PXDData::sharedInstance();
    store->setIsCommonOpen(false);
    store->setOpenDocRelation(nullptr);
  });
  // The button calls this on the main thread, so the pause is decided before the queued block
  // above gets its turn.
  pauseDownloadingAndStartNext();
}

void PXDPhoneNewDetailViewController::getScreenChangeCollapsed(bool collapsed) {
  // The bar is laid out again on each change, while the steps further down are only for a PDF that
  // has a previewer.
  if (navigationBar_) openscreen::relayoutBar(*navigationBar_, collapsed, closeButton_, openNameOf(previewRelation_));
  auto download = previewRelation_ ? previewRelation_->docDownload() : nullptr;
  const bool pdf = isPDFDocument(openNameOf(previewRelation_), download ? download->cachePath() : std::nullopt);
  if (!pdf || !previewController_) return;
  std::weak_ptr<PXDPhoneNewDetailViewController> weak = sharedAs<PXDPhoneNewDetailViewController>();
  // The animation block is empty and the work sits in the completion, so the new frame is set in
  // one step. The previewer is checked again there, as it may have changed by then.
  ui::View::animateWithDuration_animations_completion(0.25, [] {}, [weak](bool) {
    auto self = weak.lock();
    if (!self || !self->previewController_) return;
    self->previewController_->view()->setFrame(
        ui::RectMake(0, 64, self->view()->frame().width(), openScreenSize().height - 64));
    // Reloading after the frame change makes the previewer lay the PDF out for its new width.
    self->previewController_->reloadData();
  });
}

void PXDPhoneNewDetailViewController::willAnimateRotationToInterfaceOrientation_duration(
    ui::InterfaceOrientation orientation, double duration) {
  ui::ViewController::willAnimateRotationToInterfaceOrientation_duration(orientation, duration);
  // A pad stops here: its width follows the split through getScreenChangeCollapsed, not the turn
  // of a phone.
  if (ui::isPad()) return;
  // The device's own orientation decides, not the interface's.
  openscreen::followDeviceTurn(navigationBar_.get(), previewController_.get(), view()->frame().size);
}
