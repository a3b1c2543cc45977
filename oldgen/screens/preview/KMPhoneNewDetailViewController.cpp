/*
 * Shows one document, beside the master column on the pad or on the whole phone screen. Loading
 * builds the bar, then either opens the cached copy on a later main-queue turn or starts a
 * download. Progress and completion come in through progressUpdated and didFinishDownloadOpenFile,
 * and the latter leads to openFile, which chooses between the system previewer and a panel for
 * another application. The shared store holds the common-open flag and the open document, and both
 * ways of closing clear them. Queued blocks hold the screen weakly, so they do nothing once it is
 * released.
 */
#include "oldgen/screens/preview/KMPhoneNewDetailViewController.h"

#include "common/views/AlertLook.h"
#include "common/AppServices.h"
#include "common/views/PXDNavigationBar.h"
#include "common/helpers/PXDUtil.h"
#include "common/helpers/ScreenPicturesAndColours.h"
#include "common/views/SingleAlertView.h"
#include "common/model/FolderStructEntities.h"
#include "common/preview/OpenScreenCopy.h"
#include "common/preview/OpenScreenViews.h"
#include "oldgen/screens/preview/OpenFileWithOtherappView.h"
#include "oldgen/screens/transfer/TransferViewController.h"
#include "oldgen/store/KMData.h"
#include "oldgen/store/KMRecentFileManager.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/Text.h"
#include "platform/kits/reachability/Reachability.h"
#include "platform/uikit/AlertView.h"
#include "platform/uikit/Application.h"
#include "platform/uikit/Device.h"
#include "platform/uikit/Font.h"
#include "platform/uikit/ImageView.h"
#include "platform/uikit/NavigationController.h"
#include "platform/uikit/Screen.h"
#include "platform/uikit/TextLayout.h"

namespace {

// Taken off the pad's screen width to get the bar's width: a screen 1024 wide gives a bar of 703.
constexpr double kPadBarMargin = 321;

ui::Size kmOpenScreenSize() { return ui::Screen::mainScreen().bounds().size; }

// Measures the bar of a throwaway navigation controller, so the result does not depend on this
// screen being in a stack. A status bar of 20 and a navigation bar of 44 give 64.
double kmOpenBarBottom() {
  return ui::Application::sharedApplication().statusBarFrame().height() +
         std::make_shared<ui::NavigationController>()->navigationBar()->frame().height();
}

std::string kmOpenLooked(std::string_view key) { return KMData::sharedInstance()->getLocalizableStringForKey_withTable(key); }

// A missing record or name gives an empty string, which callers use as a title and for type tests
// without further checks.
std::string kmOpenNameOf(const std::shared_ptr<DocRelation>& relation) {
  auto detail = relation ? relation->docDetail() : nullptr;
  return detail ? detail->docName().value_or("") : std::string();
}

// Does nothing while there is no current AppServices.
void kmOpenSetIsLandscape(bool on) {
  if (auto services = AppServices::current()) services->setIsLandscape(on);
}

// Compared by class name; a screen without a stack is not in the old browser.
bool kmOpenInOldBrowserStack(const std::shared_ptr<ui::NavigationController>& stack) {
  return stack && stack->className() == "yvCategoryNavigationController";
}

// Shared by both ways of closing, so the flag and the open document are cleared together.
void kmOpenForget() {
  auto store = KMData::sharedInstance();
  store->setIsCommonOpen(false);
  store->setOpenDocRelation(nullptr);
}

}  // namespace

std::shared_ptr<KMPhoneNewDetailViewController> KMPhoneNewDetailViewController::init() {
  return std::make_shared<KMPhoneNewDetailViewController>();
}

std::shared_ptr<KMPhoneNewDetailViewController>
KMPhoneNewDetailViewController::initWithDocRelation_isNeedDownload_isUpdateDocDownload(
    std::shared_ptr<DocRelation> docRelation, bool isNeedDownload, bool isUpdateDocDownload) {
  // The fields must be filled before the view loads, because viewDidLoad reads them to choose
  // between opening and downloading.
  auto screen = init();
  screen->docRelation_ = std::move(docRelation);
  screen->isNeedDownload_ = isNeedDownload;
  screen->isUpdateDocDownload_ = isUpdateDocDownload;
  return screen;
}

// Gives the address as text, which openFile still has to parse. It does not check that the file
// exists.
std::optional<std::string> KMPhoneNewDetailViewController::cachedFileURL() const {
  auto download = docRelation_ ? docRelation_->docDownload() : nullptr;
  if (!download) return std::nullopt;
  return KMData::getAbsolutePathWithRelativePath_pathHandleType(download->cachePath(), 2);
}

// ---------------------------------------------------------------- loading

void KMPhoneNewDetailViewController::viewDidLoad() {
  auto self = sharedAs<KMPhoneNewDetailViewController>();
  view()->setBackgroundColor(ui::Color::whiteColor());
  const std::string name = kmOpenNameOf(docRelation_);
  const double width = kmOpenScreenSize().width;
  auto bar = KMNavigationBar::initWithWidth(ui::isPad() ? width - kPadBarMargin : width);
  view()->addSubview(bar);
  setNavigationBar(bar);
  if (ui::isPad()) {
    closeButton_ = KMData::creatButtonOnNavigationTitle_Image_isLeft_target_action_index(
        kmOpenLooked("关闭"), nullptr, false, self, &KMPhoneNewDetailViewController::closeCurrentPreview, 0,
        "closeCurrentPreview:");
    bar->setRightBarButtonItems({closeButton_});
  } else {
    // The screen draws its own bar inside its view, so the stack's bar would be a second one above
    // it.
    if (auto stack = navigationController()) stack->setNavigationBarHidden(true);
    auto back = KMData::creatButtonOnNavigationTitle_Image_isLeft_target_action_index(
        std::nullopt, scaledBundleImage("back"), true, self, &KMPhoneNewDetailViewController::backOriginalController, 0,
        "backOriginalController:");
    bar->setLeftBarButtonItems({back});
  }
  bar->setNavigatioBarTitle(name);
  // A screen made without a document (the store's stand-in) decides nothing.
  if (!docRelation_) return;

  // Decided once, from the name; openFile relies on it later, so this has to come before either
  // path to openFile.
  isSupportFile_ = previewerTakes(name, KMData::isFileSupport(name), KMData::getFileTypeFromName(name));

  // The cached copy is compared only when a download was asked for. With isNeedDownload_ false the
  // file is opened without that check.
  const bool current = isNeedDownload_ && cachedCopyIsCurrent(*docRelation_, [](const std::optional<std::string>& relative) {
                         return KMData::getAbsolutePathWithRelativePath_pathHandleType(relative, 2);
                       });
  if (!isNeedDownload_ || current) {
    std::weak_ptr<KMPhoneNewDetailViewController> weak = self;
    // Opening waits until viewDidLoad has returned, and takes the document the screen holds at
    // that moment.
    ns::DispatchQueue::main()->async([weak] {
      if (auto screen = weak.lock()) screen->openFile(screen->docRelation_);
    });
    return;
  }
  startDownloadForOpenFile();
}

void KMPhoneNewDetailViewController::viewDidDisappear(bool animated) {
  ui::ViewController::viewDidDisappear(animated);
  // openFile turns the landscape flag off on the phone; this turns it on again however the screen
  // was left.
  kmOpenSetIsLandscape(true);
}

// ---------------------------------------------------------------- downloading

void KMPhoneNewDetailViewController::startDownloadForOpenFile() {
  std::weak_ptr<KMPhoneNewDetailViewController> weak = sharedAs<KMPhoneNewDetailViewController>();
  // Used both directly and from the warning's button. It holds the screen weakly because the
  // shared alert can outlast it.
  auto start = [weak] {
    auto self = weak.lock();
    if (!self) return;
    auto store = KMData::sharedInstance();
    // Set before the store is asked to start, so the flag is already up when the download begins.
    store->setIsCommonOpen(true);
    store->startOpenFileAndUpdateDocDownload_withIsUpdateDocDownload_withControlType(
        self->docRelation_, self->isUpdateDocDownload_, "commonOpen");
    self->showDownloadFileIndicator_showProgress(kmOpenLooked("加载中，请稍等..."), true);
  };
  const auto status = kit::Reachability::reachabilityForInternetConnection()->currentReachabilityStatus();
  const std::int64_t threshold = KMData::sharedInstance()->sMinSizeForCellularWarning();
  auto detail = docRelation_ ? docRelation_->docDetail() : nullptr;
  const std::int64_t size = detail ? detail->dataSize().value_or(0) : 0;
  // The warning needs both a cellular connection and a size above the threshold. With a threshold
  // of 10 MB, a document of exactly 10 MB starts at once, as does a larger one on Wi-Fi or with no
  // connection. A missing size counts as 0 and starts too.
  if (status != kit::kNetworkReachableViaCellular || size <= threshold) {
    start();
    return;
  }
  // The message names the threshold, not the document's size.
  std::string message = kmOpenLooked("此文档大小超过%@，可能需要使用较多流量，是否继续打开？");
  // Replaces the two characters of the placeholder; a translation without it is shown unchanged.
  if (auto at = message.find("%@"); at != std::string::npos) message.replace(at, 2, ns::formatByteCount(threshold));
  auto alerts = SingleAlertView::sharedAlertView();
  alerts->createAlertTitle_message_cancelButtonTitle_otherButtonTitle_block(
      kmOpenLooked("手机网络警告"), message, kmOpenLooked("取消"), kmOpenLooked("继续"),
      [weak, start](const std::shared_ptr<ui::AlertView>&, std::int64_t index) {
        // Index 1 is "继续" and starts the download. Index 0 is "取消" and leaves the screen with
        // nothing started; other indexes are ignored.
        if (index == 1) {
          start();
          return;
        }
        if (index != 0) return;
        if (auto self = weak.lock())
          if (auto stack = self->navigationController()) stack->popViewControllerAnimated(true);
      });
  // Shown on a later turn, after viewDidLoad, where this is called, has returned. The captured
  // pointer keeps the alert alive until then.
  ns::DispatchQueue::main()->async([alerts] { alerts->show(); });
}

void KMPhoneNewDetailViewController::showDownloadFileIndicator_showProgress(const std::string& notice,
                                                                         bool showProgress) {
  std::weak_ptr<KMPhoneNewDetailViewController> weak = sharedAs<KMPhoneNewDetailViewController>();
  ns::DispatchQueue::main()->async([weak, notice, showProgress] {
    auto self = weak.lock();
    if (!self) return;
    // Takes away the previous notice, so a second call replaces it and the texts do not lie over
    // each other.
    if (self->downloadFileIndicator_) self->downloadFileIndicator_->removeFromSuperview();
    // Read inside the block, so the layout uses the width the view has when the notice is shown.
    const double W = self->view()->frame().width();
    auto overlay = ui::View::create(ui::RectMake(0, 0, W, 150));
    self->downloadFileIndicator_ = overlay;
    auto label = ui::Label::create();
    label->setFont(ui::Font::systemFontOfSize(16));
    label->setLineBreakMode(ui::LineBreakMode::ByTruncatingMiddle);
    label->setNumberOfLines(3);
    label->setTextAlignment(ui::TextAlignment::Center);
    label->setBackgroundColor(ui::Color::clearColor());
    label->setText(notice);
    ui::TextStyle style;
    style.font = ui::Font::systemFontOfSize(16);
    // Measured at the label's own width, 20 points in from both sides. With W 320 and a text 20
    // high, the label covers y 55 to 75 at x 20, and the slider starts at y 75 and x 60.
    const double h = ui::boundingRectWithSize(notice, {W - 40, ui::kTextUnlimited}, style).height;
    // The text ends on the overlay's middle line, the bar starts there.
    label->setFrame(ui::RectMake(20, 75 - h, W - 40, h));
    if (showProgress) {
      self->slider_ = openscreen::makeDownloadSlider(ui::RectMake((W - 200) / 2, 75, 200, 30), self->docRelation_.get());
      overlay->addSubview(self->slider_);
    }
    overlay->addSubview(label);
    overlay->setBackgroundColor(ui::Color::clearColor());
    self->view()->addSubview(overlay);
    overlay->setCenter(self->view()->center());
  });
}

std::string KMPhoneNewDetailViewController::downloadNotice() const {
  // The overlay's pointer is kept after it leaves the view, so the superview tells whether the
  // notice is really showing. A hidden notice gives an empty string.
  if (!downloadFileIndicator_ || !downloadFileIndicator_->superview()) return {};
  for (const auto& sub : downloadFileIndicator_->subviews())
    if (auto label = std::dynamic_pointer_cast<ui::Label>(sub)) return label->text();
  return {};
}

bool KMPhoneNewDetailViewController::showsDownloadProgress() const {
  if (!downloadFileIndicator_ || !downloadFileIndicator_->superview()) return false;
  // A slider is added only when progress was asked for, so finding one answers the question.
  for (const auto& sub : downloadFileIndicator_->subviews())
    if (std::dynamic_pointer_cast<ui::Slider>(sub)) return true;
  return false;
}

void KMPhoneNewDetailViewController::progressUpdated(float progress) {
  std::weak_ptr<KMPhoneNewDetailViewController> weak = sharedAs<KMPhoneNewDetailViewController>();
  ns::DispatchQueue::main()->async([weak, progress] {
    // Progress that arrives before the overlay has made its slider is dropped; the next update
    // sets the value.
    if (auto self = weak.lock(); self && self->slider_) self->slider_->setValue(progress);
  });
}

void KMPhoneNewDetailViewController::didFinishDownloadOpenFile(const std::shared_ptr<DocRelation>& relation) {
  // Views are changed here directly, with no hop to the main queue, so the caller must already be
  // on it.
  if (downloadFileIndicator_) downloadFileIndicator_->removeFromSuperview();
  openFile(relation);
}

// ---------------------------------------------------------------- showing

void KMPhoneNewDetailViewController::openFile(const std::shared_ptr<DocRelation>& relation) {
  auto store = KMData::sharedInstance();
  // The download phase is over once a file is opened; the document is recorded in the store even
  // if nothing can be shown below.
  store->setIsCommonOpen(false);
  store->setOpenDocRelation(relation);
  auto download = relation ? relation->docDownload() : nullptr;
  // A missing download record or a size of 0 means there is nothing to show. The recent-file
  // manager is still told.
  if (!download || download->dataSize().value_or(0) == 0) {
    KMRecentFileManager::sharedInstance()->willOpenFile(relation);
    return;
  }
  // An unsupported type gets the panel. The recent-file manager is not told here but in
  // thirdAppOpen, when the document is handed over.
  if (!isSupportFile_) {
    creatOpenWithThirdAppViewInView();
    return;
  }
  auto self = sharedAs<KMPhoneNewDetailViewController>();
  // Opening again on the same screen would otherwise leave the earlier previewer's view
  // underneath.
  if (previewController_) previewController_->view()->removeFromSuperview();
  const double T = kmOpenBarBottom();
  const ui::Size screen = kmOpenScreenSize();
  const bool pad = ui::isPad();
  auto bar = navigationBar();
  // The previewer fills the space below the bar: with T 64 and a screen 768 high it is 704 high.
  previewController_ = openscreen::makePreviewer(
      ui::RectMake(0, T, pad ? view()->frame().width() : screen.width, screen.height - T),
      std::weak_ptr<ql::PreviewControllerDelegate>(self), std::weak_ptr<ql::PreviewControllerDataSource>(self));
  // The phone turns the landscape flag off while the document shows. On the pad the screen follows
  // the split view's collapsing, except inside the old browser's stack.
  if (!pad)
    kmOpenSetIsLandscape(false);
  else if (!kmOpenInOldBrowserStack(navigationController()))
    openscreen::followSplit(bar.get(), std::weak_ptr<openSplitScreenChangeCollapsedDelegate>(self));
  // Without a valid address the item list stays as it was.
  if (auto text = cachedFileURL())
    if (auto url = ns::URL::URLWithString(*text)) previewItem_title(*url, kmOpenNameOf(relation));
  view()->addSubview(previewController_->view());
  setContentView(previewController_->view());
  // The previewer was added after the bar and would otherwise lie above it.
  if (bar) view()->bringSubviewToFront(bar);
  KMRecentFileManager::sharedInstance()->willOpenFile(relation);
}

void KMPhoneNewDetailViewController::previewItem_title(const ns::URL& url, std::optional<std::string> title) {
  (void)title;
  // Replaces the list, so it holds one address at a time. The reload is queued and looks up the
  // previewer again, since it may have been replaced or never made.
  qlDataSource_ = {url};
  std::weak_ptr<KMPhoneNewDetailViewController> weak = sharedAs<KMPhoneNewDetailViewController>();
  ns::DispatchQueue::main()->async([weak] {
    if (auto self = weak.lock(); self && self->previewController_) self->previewController_->reloadData();
  });
}

std::int64_t KMPhoneNewDetailViewController::numberOfPreviewItemsInPreviewController(ql::PreviewController&) {
  // The count depends on the document as well as the list, so the item lookup below must cope with
  // an index the list does not hold.
  return previewItemCount(docRelation_.get(), qlDataSource_.size());
}

std::shared_ptr<ql::PreviewItem> KMPhoneNewDetailViewController::previewController_previewItemAtIndex(
    ql::PreviewController&, std::int64_t index) {
  std::optional<ns::URL> url;
  // The sign is tested first because a negative index cast to an unsigned type would become huge.
  if (index >= 0 && static_cast<std::size_t>(index) < qlDataSource_.size()) {
    url = qlDataSource_[static_cast<std::size_t>(index)];
  } else {
    url = openscreen::placeholderItemURL();
  }
  // With neither a listed address nor a placeholder, the previewer still gets an item, made from
  // an empty string, instead of null.
  if (!url) return std::make_shared<ql::FilePreviewItem>(std::string());
  // Runs before the item is made, so the previewer reads the file after this step. It applies to
  // the placeholder as well.
  KMUtil::txtDataProcess(*url);
  return std::make_shared<ql::FilePreviewItem>(url->absoluteString());
}

// ---------------------------------------------------------------- another app

std::shared_ptr<ui::Label> KMPhoneNewDetailViewController::createLabel_text_alignment_textColor(
    ui::Rect frame, const std::string& text, ui::TextAlignment alignment, ui::Color color) {
  return alertlook::createLabel(frame, text, alignment, color);
}

void KMPhoneNewDetailViewController::creatOpenWithThirdAppViewInView() {
  // Keeps a single panel when an unsupported document is opened again.
  if (thirdOpenView_) thirdOpenView_->removeFromSuperview();
  auto panel = openscreen::makeOtherAppPanel(kmOpenBarBottom(), view()->bounds(),
                                             [](std::string_view key) { return kmOpenLooked(key); });
  thirdOpenView_ = panel.panel;
  view()->addSubview(thirdOpenView_);
  panel.button->addTarget_action_forControlEvents(sharedAs<KMPhoneNewDetailViewController>(),
                                                  &KMPhoneNewDetailViewController::thirdAppOpen,
                                                  ui::ControlEvents::TouchUpInside, "thirdAppOpen");
}

void KMPhoneNewDetailViewController::thirdAppOpen() {
  // The record, the file address and the view used below are those of the screen the transfer
  // manager holds. When that screen, its cached path or the controller is missing, the tap does
  // nothing.
  auto presenting = TransferViewController::sharedManager()->viewControllerIPhone();
  if (!presenting) return;
  auto record = presenting->docRelation_;
  auto download = record ? record->docDownload() : nullptr;
  if (!download || !download->cachePath()) return;
  auto url = presenting->cachedFileURL();
  auto controller = url ? ui::DocumentInteractionController::interactionControllerWithURL(*url) : nullptr;
  if (!controller) return;
  // UIKit does not keep a document interaction controller alive while its menu is up, so the
  // screen has to hold it.
  presenting->documentController_ = controller;
  if (ui::isPad()) {
    // The pad anchors the menu to a small strip centred under the bar: a view 704 wide gives x 312
    // and a width of 80.
    controller->presentOptionsMenuFromRect_inView_animated(
        ui::RectMake(presenting->view()->bounds().width() / 2 - 40, 64, 80, 10), presenting->view(), true);
  } else {
    controller->presentOptionsMenuFromRect_inView_animated(view()->bounds(), presenting->view(), true);
  }
  KMRecentFileManager::sharedInstance()->willOpenFile(docRelation_);
}

// ---------------------------------------------------------------- closing

void KMPhoneNewDetailViewController::pauseDownloadingAndStartNext() {
  // Nothing is paused while the document is open in another application.
  if (OpenFileWithOtherappView::sharedManager()->isThirdAppOpen()) return;
  auto download = docRelation_ ? docRelation_->docDownload() : nullptr;
  if (!download) return;
  // The download's status decides whether closing pauses it; a missing status counts as 0.
  if (closePausesDownload(download->status().value_or(0)))
    KMData::sharedInstance()->pauseDownloading_withDownloading_todocDownload_withNeedRemoveRightView(
        kOpenDownloadPaused, download, nullptr, false);
}

void KMPhoneNewDetailViewController::closeCurrentPreview(const std::shared_ptr<ui::Button>& sender) {
  // The store forgets the document at once, while the views go on a later main-queue turn.
  kmOpenForget();
  std::weak_ptr<KMPhoneNewDetailViewController> weak = sharedAs<KMPhoneNewDetailViewController>();
  ns::DispatchQueue::main()->async([weak] {
    auto self = weak.lock();
    if (!self) return;
    if (self->previewController_) self->previewController_->view()->removeFromSuperview();
    if (self->downloadFileIndicator_) self->downloadFileIndicator_->removeFromSuperview();
    if (self->thirdOpenView_) self->thirdOpenView_->removeFromSuperview();
    // Dropped as well as removed, so the panel is released and a later opening builds a new one.
    self->thirdOpenView_ = nullptr;
  });
  // A close from code passes no button and leaves the download as it is; a tap on the button may
  // pause it.
  if (sender) pauseDownloadingAndStartNext();
  // Brings a collapsed master column back; the bar and content go on the
  // same later turn.
  closePane(false);
}

void KMPhoneNewDetailViewController::backOriginalController(const std::shared_ptr<ui::Button>&) {
  std::weak_ptr<KMPhoneNewDetailViewController> weak = sharedAs<KMPhoneNewDetailViewController>();
  ns::DispatchQueue::main()->async([weak] {
    auto self = weak.lock();
    if (!self) return;
    kmOpenSetIsLandscape(true);
    auto stack = self->navigationController();
    // The whole stack is dismissed when there is one, otherwise this screen itself.
    auto presented = stack ? std::static_pointer_cast<ui::ViewController>(stack) : self->sharedAs<ui::ViewController>();
    presented->dismissViewControllerAnimated_completion(true, nullptr);
    if (self->previewController_) self->previewController_->view()->removeFromSuperview();
    kmOpenForget();
  });
  // A button's action runs on the main queue, so this comes before the block above: the download
  // is paused while the store still has the document as open.
  pauseDownloadingAndStartNext();
}

void KMPhoneNewDetailViewController::willAnimateRotationToInterfaceOrientation_duration(
    ui::InterfaceOrientation orientation, double duration) {
  KMPaneScreen::willAnimateRotationToInterfaceOrientation_duration(orientation, duration);
  // On the pad the layout follows the split view through getScreenChangeCollapsed instead.
  if (ui::isPad()) return;
  // The device's own orientation decides, not the interface's.
  const bool upright =
      openscreen::followDeviceTurn(navigationBar().get(), previewController_.get(), view()->frame().size);
  // Sideways, the stack's own bar is hidden again so that it does not appear over the document.
  if (!upright)
    if (auto stack = navigationController()) stack->setNavigationBarHidden_animated(true, true);
}

void KMPhoneNewDetailViewController::getScreenChangeCollapsed(bool collapsed) {
  // The bar is laid out again for every document type; the previewer below only for a PDF.
  if (auto bar = navigationBar()) openscreen::relayoutBar(*bar, collapsed, closeButton_, kmOpenNameOf(docRelation_));
  auto download = docRelation_ ? docRelation_->docDownload() : nullptr;
  // Both the name and the cached path are given to the test; without a download record the name is
  // all it has.
  const bool isPdf = isPDFDocument(kmOpenNameOf(docRelation_), download ? download->cachePath() : std::nullopt);
  if (!isPdf || !previewController_) return;
  std::weak_ptr<KMPhoneNewDetailViewController> weak = sharedAs<KMPhoneNewDetailViewController>();
  ui::View::animateWithDuration_animations_completion(
      0.25,
      [weak] {
        // The width is read when the animation starts, after the split view has changed. The top
        // is fixed at 64, so a screen 768 high leaves 704.
        if (auto self = weak.lock(); self && self->previewController_)
          self->previewController_->view()->setFrame(
              ui::RectMake(0, 64, self->view()->frame().width(), kmOpenScreenSize().height - 64));
      },
      [weak](bool) {
        // Reloaded after the resize, so the PDF is laid out for its final width. The previewer is
        // checked again because the screen may have changed during the quarter second.
        if (auto self = weak.lock(); self && self->previewController_) self->previewController_->reloadData();
      });
}
