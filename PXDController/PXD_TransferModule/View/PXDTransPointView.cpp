#include "PXDController/PXD_TransferModule/View/PXDTransPointView.h"

#include "PXDController/PXDScreenHelpers.h"
#include "common/ScreenPicturesAndColours.h"
#include "common/errors/TextPlaceholders.h"
#include "platform/uikit/Font.h"

namespace {

constexpr double kPromptMargin = 20;
constexpr double kPromptButtonHeight = 40;

struct PromptTexts {
  const char* message;
  const char* continueTitle;
};

PromptTexts promptTextsOf(std::int32_t type) {
  switch (type) {
    case 0: return {"您已开启仅Wi-Fi传输，但尚未连接Wi-Fi", "本次使用流量传输"};
    case 1: return {"您即将使用手机流量传输文件，继续可能会产生流量费用", "继续传输"};
    default: return {"本文件过大，当前为非Wi-Fi状态，继续将会消耗%@流量", "继续打开"};
  }
}

std::shared_ptr<ui::Button> promptButton(double y, const std::string& title, bool filled) {
  auto button = ui::Button::buttonWithType(ui::ButtonType::Custom);
  button->setFrame(ui::RectMake(kPromptMargin, y, PXDTransPointView::kWidth - 2 * kPromptMargin, kPromptButtonHeight));
  button->setTitle_forState(title, ui::ControlState::Normal);
  button->titleLabel()->setFont(ui::Font::systemFontOfSize(16));
  button->layer().cornerRadius = 4;
  const ui::Color main = PXDMainColor();
  if (filled) {
    button->setBackgroundColor(main);
    button->setTitleColor_forState(ui::Color::whiteColor(), ui::ControlState::Normal);
  } else {
    button->setBackgroundColor(ui::Color::whiteColor());
    button->setTitleColor_forState(main, ui::ControlState::Normal);
    button->layer().borderWidth = 1;
    button->layer().borderColor = main;
  }
  return button;
}

}  // namespace

PXDTransPointView::PXDTransPointView(ui::Rect frame, std::int32_t type, std::string discharge)
    : ui::View(frame), type_(type), discharge_(std::move(discharge)) {}

std::shared_ptr<PXDTransPointView> PXDTransPointView::initWithFrame_type_discharge(ui::Rect frame, std::int32_t type,
                                                                                   const std::string& discharge) {
  auto view = std::make_shared<PXDTransPointView>(frame, type, discharge);
  view->build();
  return view;
}

void PXDTransPointView::build() {
  setBackgroundColor(ui::Color::whiteColor());
  const PromptTexts texts = promptTextsOf(type_);
  std::string message = pxdscreen::localized(texts.message);
  if (type_ == 2) message = fillTextPlaceholders(message, {discharge_});

  messageLabel_ = ui::Label::create(ui::RectMake(kPromptMargin, 40, kWidth - 2 * kPromptMargin, 120));
  messageLabel_->setNumberOfLines(0);
  messageLabel_->setTextAlignment(ui::TextAlignment::Center);
  messageLabel_->setFont(ui::Font::systemFontOfSize(15));
  messageLabel_->setTextColor(pxdscreen::rgb(51, 51, 51));
  messageLabel_->setText(message);
  addSubview(messageLabel_);

  auto self = sharedAs<PXDTransPointView>();
  continueButton_ = promptButton(185, pxdscreen::localized(texts.continueTitle), true);
  continueButton_->addTarget_action_forControlEvents(self, &PXDTransPointView::continueTapped,
                                                     ui::ControlEvents::TouchUpInside, "continueTapped:");
  addSubview(continueButton_);
  netSettingButton_ = promptButton(235, pxdscreen::localized("网络设置"), false);
  netSettingButton_->addTarget_action_forControlEvents(self, &PXDTransPointView::netSettingTapped,
                                                       ui::ControlEvents::TouchUpInside, "netSettingTapped:");
  addSubview(netSettingButton_);
  closeButton_ = promptButton(285, pxdscreen::localized("关闭"), false);
  closeButton_->addTarget_action_forControlEvents(self, &PXDTransPointView::closeTapped,
                                                  ui::ControlEvents::TouchUpInside, "closeTapped:");
  addSubview(closeButton_);
}

void PXDTransPointView::continueTapped(const std::shared_ptr<ui::Button>& button) {
  auto delegate = delegate_.lock();
  if (!delegate) return;
  // Which message follows the button's text, as it reads now.
  if (button && button->currentTitle() == pxdscreen::localized("继续打开"))
    delegate->transPointViewSelectContinueOpen();
  else
    delegate->transPointViewSelectContinue();
}

void PXDTransPointView::netSettingTapped(const std::shared_ptr<ui::Button>&) {
  if (auto delegate = delegate_.lock()) delegate->transPointViewSelectNetSetting();
}

void PXDTransPointView::closeTapped(const std::shared_ptr<ui::Button>&) {
  if (auto delegate = delegate_.lock()) delegate->transPointViewSelectCancel();
}
