#include "PXDController/PXD_PreviewModule/PXDOpenFileWithOtherappView.h"

#include <mutex>

#include "PXDController/PXDScreenHelpers.h"
#include "common/ScreenPicturesAndColours.h"
#include "common/model/FolderStructEntities.h"
#include "newgen/store/PXDData.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/Log.h"
#include "platform/uikit/Application.h"
#include "platform/uikit/Device.h"
#include "platform/uikit/Font.h"
#include "platform/uikit/Screen.h"
#include "platform/uikit/Window.h"

namespace {

constexpr std::int64_t overlayKDownloading = 1;
constexpr std::int64_t overlayKWaitingForNetwork = 4;
constexpr std::int64_t overlayKPaused = 2;

std::mutex& overlayMakingLock() {
  static std::mutex m;
  return m;
}

}  // namespace

std::shared_ptr<PXDOpenFileWithOtherappView> PXDOpenFileWithOtherappView::sharedManager() {
  std::lock_guard lock(overlayMakingLock());
  static std::shared_ptr<PXDOpenFileWithOtherappView> shared = std::make_shared<PXDOpenFileWithOtherappView>();
  return shared;
}

void PXDOpenFileWithOtherappView::thirdPartyOpenFileDocRelation_withIsUpdate_withObject(
    const std::shared_ptr<DocRelation>& docRelation, bool isUpdate,
    const std::shared_ptr<PXDOpenFileFinishLoadDelegate>& object) {
  ns::Log("thirdPartyOpenFileDocRelation");
  if (isThirdAppOpen_) return;
  isThirdAppOpen_ = true;
  openNowDelegate_ = object;
  previewItem_ = docRelation;
  std::weak_ptr<PXDOpenFileWithOtherappView> weak = sharedAs<PXDOpenFileWithOtherappView>();
  ns::DispatchQueue::main()->after(kShowDelay, [weak, isUpdate] {
    auto self = weak.lock();
    if (!self) return;
    self->creatProgressViewIn(ui::Application::sharedApplication().keyWindow());
    PXDData::sharedInstance()->startOpenFileAndUpdateDocDownload_withIsUpdateDocDownload_withControlType(
        self->previewItem_, isUpdate, "thirdOpen");
  });
}

std::shared_ptr<ui::Label> PXDOpenFileWithOtherappView::createLabel_text_alignment_textColor(
    ui::Rect frame, const std::string& text, ui::TextAlignment alignment, ui::Color color) {
  auto label = ui::Label::create(frame);
  label->setText(text);
  label->setTextAlignment(alignment);
  label->setTextColor(color);
  return label;
}

void PXDOpenFileWithOtherappView::creatProgressViewIn(const std::shared_ptr<ui::View>& host) {
  view_ = host;
  if (!host) return;
  const ui::Size screen = ui::Screen::mainScreen().bounds().size;
  const bool pad = ui::isPad();
  auto dimming = ui::View::create(host->frame());
  dimming->setBackgroundColor(ui::Color::blackColor());
  dimming->setAlpha(0.4);
  dimming->setTag(kDimmingTag);
  dimming->setUserInteractionEnabled(true);
  host->addSubview(dimming);

  const float w = static_cast<float>(host->bounds().width() - 80);
  whiteView_ = ui::View::create(pad ? ui::RectMake(20, screen.height / 2 - 40, 278, 100)
                                    : ui::RectMake((screen.width - w) / 2, screen.height / 2 - 40, w, 100));
  whiteView_->setBackgroundColor(ui::Color::whiteColor());
  whiteView_->setTag(kBoxTag);
  whiteView_->layer().cornerRadius = 8;
  whiteView_->setUserInteractionEnabled(true);
  host->addSubview(whiteView_);

  auto label = createLabel_text_alignment_textColor(ui::RectMake(30, 13, whiteView_->frame().width(), 40),
                                                    pxdscreen::localized("加载中..."), ui::TextAlignment::Left,
                                                    ui::Color::blackColor());
  label->setFont(ui::Font::systemFontOfSize(18));
  whiteView_->addSubview(label);

  openProgressView_ = ui::ProgressView::create(ui::ProgressViewStyle::Default);
  openProgressView_->setFrame(pad ? ui::RectMake(15, 65, 251, 8) : ui::RectMake(15, 65, host->bounds().width() - 110, 8));
  openProgressView_->setClipsToBounds(true);
  openProgressView_->layer().cornerRadius = 4;
  openProgressView_->setBackgroundColor(ui::Color::clearColor());
  openProgressView_->setTransform(ui::AffineTransform::scale(1, 3));
  openProgressView_->setProgressTintColor(pxdscreen::rgb(2, 167, 17));
  openProgressView_->setProgress(0);
  whiteView_->addSubview(openProgressView_);

  cancelButton_ = ui::Button::create(pad ? ui::RectMake(283, screen.height / 2 - 53, 30, 30)
                                         : ui::RectMake((w + screen.width) / 2 - 15, screen.height / 2 - 53, 30, 30));
  cancelButton_->setBackgroundColor(ui::Color::whiteColor());
  cancelButton_->layer().cornerRadius = 15;
  cancelButton_->layer().borderWidth = 1;
  cancelButton_->layer().borderColor = ui::Color::whiteColor();
  cancelButton_->setBackgroundImage_forState(scaledBundleImage("deleteNormal"), ui::ControlState::Normal);
  cancelButton_->setBackgroundImage_forState(scaledBundleImage("deleteSelect"), ui::ControlState::Selected);
  cancelButton_->addTarget_action_forControlEvents(sharedAs<PXDOpenFileWithOtherappView>(),
                                                   &PXDOpenFileWithOtherappView::cancelOpen,
                                                   ui::ControlEvents::TouchUpInside, "cancelOpen");
  host->addSubview(cancelButton_);
}

void PXDOpenFileWithOtherappView::setOpenProgress(float openProgress) {
  std::weak_ptr<PXDOpenFileWithOtherappView> weak = sharedAs<PXDOpenFileWithOtherappView>();
  ns::DispatchQueue::main()->async([weak, openProgress] {
    auto self = weak.lock();
    if (self && self->openProgressView_) self->openProgressView_->setProgress(openProgress);
  });
}

void PXDOpenFileWithOtherappView::downloadDidFinishWithFile(const std::shared_ptr<DocRelation>& docRelation) {
  std::weak_ptr<PXDOpenFileWithOtherappView> weak = sharedAs<PXDOpenFileWithOtherappView>();
  ns::DispatchQueue::main()->async([weak, docRelation] {
    auto self = weak.lock();
    if (!self) return;
    const bool busy = self->isThirdAppOpen_;
    self->isThirdAppOpen_ = false;
    if (!busy) return;
    if (self->openProgressView_) self->openProgressView_->setProgress(1);
    ns::DispatchQueue::main()->after(kFinishDelay, [weak, docRelation] {
      auto overlay = weak.lock();
      if (!overlay) return;
      overlay->removeMyDefineView();
      auto download = docRelation ? docRelation->docDownload() : nullptr;
      auto url = PXDData::getAbsolutePathWithRelativePath_pathHandleType(download ? download->cachePath() : std::nullopt, 2);
      ns::Log("打开下载完成，URL=" + url.value_or(""));
      if (overlay->openNowDelegate_ && url) overlay->openNowDelegate_->showDocControllerWithURL_docRelation(*url, docRelation);
    });
  });
}

void PXDOpenFileWithOtherappView::cancelOpen() {
  removeMyDefineView();
  pauseDownloadingAndStartNext();
}

void PXDOpenFileWithOtherappView::pauseDownloadingAndStartNext() {
  isThirdAppOpen_ = false;
  auto store = PXDData::sharedInstance();
  if (store->isCommonOpen()) return;
  auto download = previewItem_ ? previewItem_->docDownload() : nullptr;
  if (!download) return;
  const std::int64_t status = download->status().value_or(0);
  if (status == overlayKDownloading || status == overlayKWaitingForNetwork)
    store->pauseDownloading_withDownloading_todocDownload_withNeedRemoveRightView(overlayKPaused, download, nullptr, false);
}

void PXDOpenFileWithOtherappView::removeMyDefineView() {
  if (view_) {
    for (const auto& subview : view_->subviews())
      if (subview->tag() == kDimmingTag || subview->tag() == kBoxTag) subview->removeFromSuperview();
  }
  if (cancelButton_) cancelButton_->removeFromSuperview();
}
