/*
 * Runs one open-in request at a time, from the tap to the hand-over of the local file. The busy
 * flag is the thread through it: a request sets it, and a declined or replaced warning, a cancel
 * or the finished download clears it. An accepted request stores its document and delegate, may
 * stop at the mobile data warning, then builds the overlay and starts the download through the
 * generation's hook. Progress and completion come back through methods that hop to the main queue
 * before touching views. Delayed blocks and alert answers hold the overlay weakly and do nothing
 * once it is gone.
 */
#include "common/preview/OpenInOverlay.h"

#include "common/views/AlertLook.h"
#include "common/helpers/ScreenPicturesAndColours.h"
#include "common/views/SingleAlertView.h"
#include "common/errors/TextPlaceholders.h"
#include "common/model/FolderStructEntities.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Text.h"
#include "platform/kits/reachability/Reachability.h"
#include "platform/uikit/Application.h"
#include "platform/uikit/Device.h"
#include "platform/uikit/Font.h"
#include "platform/uikit/Screen.h"
#include "platform/uikit/Window.h"

namespace {

// The two states in which pauseDownloadingAndStartNext has something to pause; a record without a
// status reads as 0 and matches neither.
constexpr std::int64_t openInKDownloading = 1;
constexpr std::int64_t openInKWaitingForNetwork = 4;

}  // namespace

std::shared_ptr<DocRelation> OpenInOverlay::previewItem() const {
  // The lock covers the pointer copy, so a caller on another thread keeps its document alive even
  // if the next request replaces it.
  std::lock_guard lock(itemMutex_);
  return previewItem_;
}

void OpenInOverlay::setPreviewItem(std::shared_ptr<DocRelation> item) {
  std::lock_guard lock(itemMutex_);
  previewItem_ = std::move(item);
}

bool OpenInOverlay::warnsOfMobileData(int reachability, std::int64_t dataSize, std::int64_t limit) {
  // The comparison is strict: with a limit of 1000 bytes, a document of 1000 passes silently and
  // one of 1001 is warned of.
  return reachability == kit::kNetworkReachableViaCellular && dataSize > limit;
}

void OpenInOverlay::thirdPartyOpenFileDocRelation_withIsUpdate_withObject(
    const std::shared_ptr<DocRelation>& docRelation, bool isUpdate,
    const std::shared_ptr<OpenFileFinishLoadDelegate>& object) {
  ns::Log("thirdPartyOpenFileDocRelation");
  if (isThirdAppOpen()) return;
  setIsThirdAppOpen(true);
  // Held strongly, and kept after the request ends until another delegate is set.
  openNowDelegate_ = object;
  setPreviewItem(docRelation);

  const std::optional<std::int64_t> limit = cellularWarningLimit();
  const auto detail = docRelation ? docRelation->docDetail() : nullptr;
  // A missing document, detail or size counts as 0 bytes, so an unknown size raises no warning
  // under a limit of zero or more.
  const std::int64_t dataSize = detail ? detail->dataSize().value_or(0) : 0;
  const int reachability =
      static_cast<int>(kit::Reachability::reachabilityForInternetConnection()->currentReachabilityStatus());
  // The test for a limit must come first, since the second operand dereferences it.
  if (!limit || !warnsOfMobileData(reachability, dataSize, *limit)) {
    startAfterDelay(isUpdate);
    return;
  }
  std::weak_ptr<OpenInOverlay> weak = sharedAs<OpenInOverlay>();
  auto alerts = SingleAlertView::sharedAlertView();
  const std::string message = fillTextPlaceholders(
      localizedText("此文档大小超过%@，可能需要使用较多流量，是否继续打开？"), {ns::formatByteCount(*limit)});
  // A later alert that takes the warning's answer away ends the request too:
  // otherwise the overlay would stay busy and refuse every later open.
  alerts->createAlertTitle_message_cancelButtonTitle_otherButtonTitle_block_replaced(
      localizedText("手机网络警告"), message, localizedText("取消"), localizedText("继续"),
      [weak, isUpdate](const std::shared_ptr<ui::AlertView>&, std::int64_t index) {
        auto self = weak.lock();
        if (!self) return;
        // Index 1 is the continue button; any other answer gives the request up and frees the
        // overlay for the next one.
        if (index == 1)
          self->startAfterDelay(isUpdate);
        else
          self->setIsThirdAppOpen(false);
      },
      [weak] {
        if (auto self = weak.lock()) self->setIsThirdAppOpen(false);
      });
  ns::DispatchQueue::main()->async([alerts] { alerts->show(); });
}

// The busy flag is already set while this waits, so a second request is refused during the delay.
// The document is read from the stored item when the block fires, not captured here.
void OpenInOverlay::startAfterDelay(bool isUpdate) {
  std::weak_ptr<OpenInOverlay> weak = sharedAs<OpenInOverlay>();
  ns::DispatchQueue::main()->after(kShowDelay, [weak, isUpdate] {
    auto self = weak.lock();
    if (!self) return;
    // The bar is built before the download starts, so early progress has a view to show in.
    // Without a key window no new views are made, yet the download still starts.
    self->creatProgressViewIn(ui::Application::sharedApplication().keyWindow());
    self->startOpenDownload(self->previewItem(), isUpdate);
  });
}

std::shared_ptr<ui::Label> OpenInOverlay::createLabel_text_alignment_textColor(ui::Rect frame, const std::string& text,
                                                                             ui::TextAlignment alignment,
                                                                             ui::Color color) {
  return alertlook::createLabel(frame, text, alignment, color);
}

void OpenInOverlay::creatProgressViewIn(const std::shared_ptr<ui::View>& host) {
  view_ = host;
  if (!host) return;
  const ui::Size screen = ui::Screen::mainScreen().bounds().size;
  const bool pad = ui::isPad();
  auto dimming = ui::View::create(host->frame());
  dimming->setBackgroundColor(ui::Color::blackColor());
  dimming->setAlpha(0.4);
  // No field keeps the dimming view; removeMyDefineView finds it, like the box, by its tag.
  dimming->setTag(kDimmingTag);
  dimming->setUserInteractionEnabled(true);
  // The box is added to the host and not to this view, because a parent's alpha of 0.4 would fade
  // it too.
  host->addSubview(dimming);

  // On a phone 375 points wide the box is 295 wide and starts at 40; the bar below gets 265, which
  // leaves 15 on either side.
  const float w = static_cast<float>(host->bounds().width() - 80);
  whiteView_ = ui::View::create(pad ? ui::RectMake(20, screen.height / 2 - 40, 278, 100)
                                    : ui::RectMake((screen.width - w) / 2, screen.height / 2 - 40, w, 100));
  whiteView_->setBackgroundColor(ui::Color::whiteColor());
  whiteView_->setTag(kBoxTag);
  whiteView_->layer().cornerRadius = 8;
  whiteView_->setUserInteractionEnabled(true);
  host->addSubview(whiteView_);

  auto label = createLabel_text_alignment_textColor(ui::RectMake(30, 13, whiteView_->frame().width(), 40),
                                                    localizedText("加载中..."), ui::TextAlignment::Left,
                                                    ui::Color::blackColor());
  label->setFont(ui::Font::systemFontOfSize(18));
  whiteView_->addSubview(label);

  openProgressView_ = ui::ProgressView::create(ui::ProgressViewStyle::Default);
  openProgressView_->setFrame(pad ? ui::RectMake(15, 65, 251, 8) : ui::RectMake(15, 65, host->bounds().width() - 110, 8));
  openProgressView_->setClipsToBounds(true);
  openProgressView_->layer().cornerRadius = 4;
  openProgressView_->setBackgroundColor(ui::Color::clearColor());
  // Triples the bar's drawn thickness. It follows setFrame because a view's frame is not
  // dependable once a transform is set.
  openProgressView_->setTransform(ui::AffineTransform::scale(1, 3));
  openProgressView_->setProgressTintColor(ui::Color::colorWithRed_green_blue_alpha(2 / 255.0, 167 / 255.0, 17 / 255.0, 1));
  openProgressView_->setProgress(0);
  whiteView_->addSubview(openProgressView_);

  // Centred on the box's right edge: with the 375 point phone, x is 320 and the centre 335, which
  // is 40 + 295. On the pad, 283 + 15 meets 20 + 278.
  cancelButton_ = ui::Button::create(pad ? ui::RectMake(283, screen.height / 2 - 53, 30, 30)
                                         : ui::RectMake((w + screen.width) / 2 - 15, screen.height / 2 - 53, 30, 30));
  cancelButton_->setBackgroundColor(ui::Color::whiteColor());
  cancelButton_->layer().cornerRadius = 15;
  cancelButton_->layer().borderWidth = 1;
  cancelButton_->layer().borderColor = ui::Color::whiteColor();
  cancelButton_->setBackgroundImage_forState(scaledBundleImage("deleteNormal"), ui::ControlState::Normal);
  cancelButton_->setBackgroundImage_forState(scaledBundleImage("deleteSelect"), ui::ControlState::Selected);
  cancelButton_->addTarget_action_forControlEvents(sharedAs<OpenInOverlay>(), &OpenInOverlay::cancelOpen,
                                                   ui::ControlEvents::TouchUpInside, "cancelOpen");
  // A sibling of the box, since the half that sticks out would get no touches as its subview. It
  // carries no tag and is therefore removed through its field.
  host->addSubview(cancelButton_);
}

void OpenInOverlay::setOpenProgress(float openProgress) {
  std::weak_ptr<OpenInOverlay> weak = sharedAs<OpenInOverlay>();
  ns::DispatchQueue::main()->async([weak, openProgress] {
    auto self = weak.lock();
    if (!self) return;
    // Stored on the main queue as well, so openProgress() may still give the old value right after
    // this call returns.
    self->openProgress_.store(openProgress);
    if (self->openProgressView_) self->openProgressView_->setProgress(openProgress);
  });
}

void OpenInOverlay::downloadDidFinishWithFile(const std::shared_ptr<DocRelation>& docRelation) {
  std::weak_ptr<OpenInOverlay> weak = sharedAs<OpenInOverlay>();
  ns::DispatchQueue::main()->async([weak, docRelation] {
    auto self = weak.lock();
    if (!self) return;
    // The flag is read before it is cleared: a completion arriving after a cancel, or a second one
    // for the same request, finds it false and presents nothing.
    const bool busy = self->isThirdAppOpen();
    self->setIsThirdAppOpen(false);
    if (!busy) return;
    self->openProgress_.store(1);
    if (self->openProgressView_) self->openProgressView_->setProgress(1);
    ns::DispatchQueue::main()->after(kFinishDelay, [weak, docRelation] {
      auto overlay = weak.lock();
      if (!overlay) return;
      // The overlay goes before the address is looked up, so it disappears even when there is no
      // local file and no menu follows.
      overlay->removeMyDefineView();
      auto download = docRelation ? docRelation->docDownload() : nullptr;
      auto url = overlay->localFileURL(download ? download->cachePath() : std::nullopt);
      ns::Log("打开下载完成，URL=" + url.value_or(""));
      if (overlay->openNowDelegate_ && url) overlay->openNowDelegate_->showDocControllerWithURL_docRelation(*url, docRelation);
    });
  });
}

void OpenInOverlay::cancelOpen() {
  removeMyDefineView();
  pauseDownloadingAndStartNext();
}

void OpenInOverlay::pauseDownloadingAndStartNext() {
  // Cleared ahead of the early returns, so the overlay accepts a new request even when there is
  // nothing to pause.
  setIsThirdAppOpen(false);
  if (isCommonOpen()) return;
  auto item = previewItem();
  auto download = item ? item->docDownload() : nullptr;
  if (!download) return;
  const std::int64_t status = download->status().value_or(0);
  if (status == openInKDownloading || status == openInKWaitingForNetwork) pauseOpenDownload(download);
}

void OpenInOverlay::removeMyDefineView() {
  if (view_) {
    // Looks through the host's direct subviews; the label and the bar leave with the box that
    // holds them.
    for (const auto& subview : view_->subviews())
      if (subview->tag() == kDimmingTag || subview->tag() == kBoxTag) subview->removeFromSuperview();
  }
  if (cancelButton_) cancelButton_->removeFromSuperview();
}
