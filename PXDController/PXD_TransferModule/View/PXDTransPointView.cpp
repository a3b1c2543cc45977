/*
 * Builds a column of picture, question and two buttons with a close button in the corner, and
 * turns taps into callbacks. The factory makes the view and then runs setUpUI, which reads the
 * type and size text, places the parts from top to bottom and wires the buttons. After that each
 * tap handler runs its block, if set, and then tells the delegate, if it is still alive. The title
 * given to the continue button in setUpUI later decides which delegate call its tap makes.
 */
#include "PXDController/PXD_TransferModule/View/PXDTransPointView.h"

#include "PXDController/PXDScreenHelpers.h"
#include "common/helpers/ScreenPicturesAndColours.h"
#include "common/errors/TextPlaceholders.h"
#include "platform/uikit/Font.h"

namespace {

// On a card of kWidth by kHeight (270 by 345) the column fits exactly: picture 0 to 180, question
// 190 to 235, continue button 245 to 285, settings button 295 to 335, then a gap of 10. A change
// to a height here must go with one to kHeight.
constexpr double kPointPictureHeight = 180;
constexpr double kPointCloseSide = 30;
constexpr double kPointGap = 10;
constexpr double kPointButtonInset = 20;
constexpr double kPointButtonHeight = 40;
// Serves both as the type 2 title and in the comparison in continueTrans, so the two must go on
// sharing it.
constexpr const char* kContinueOpenKey = "继续打开";

// Both members are localisation keys; setUpUI looks up the text to show.
struct PointTexts {
  const char* question;
  const char* continueTitle;
};

// Types without texts leave the question empty and the button untitled.
std::optional<PointTexts> pointTextsOfType(std::int32_t type) {
  switch (type) {
    case 0: return PointTexts{"您已开启仅Wi-Fi传输，但尚未连接Wi-Fi", "本次使用流量传输"};
    case 1: return PointTexts{"您即将使用手机流量传输文件，继续可能会产生流量费用", "继续传输"};
    case 2: return PointTexts{"本文件过大，当前为非Wi-Fi状态，继续将会消耗%@流量", kContinueOpenKey};
    default: return std::nullopt;
  }
}

}  // namespace

PXDTransPointView::PXDTransPointView(ui::Rect frame, std::int32_t type, std::string discharge)
    : ui::View(frame), type_(type), discharge_(std::move(discharge)) {}

std::shared_ptr<PXDTransPointView> PXDTransPointView::initWithFrame_type_discharge(ui::Rect frame, std::int32_t type,
                                                                                   const std::string& discharge) {
  auto view = std::make_shared<PXDTransPointView>(frame, type, discharge);
  view->setBackgroundColor(ui::Color::whiteColor());
  // Called here and not in the constructor, because setUpUI needs a shared pointer to the view,
  // which exists only after make_shared has returned.
  view->setUpUI();
  return view;
}

std::shared_ptr<ui::ImageView> PXDTransPointView::pointImgV() {
  // Made without a place or a parent; setUpUI gives the part its frame and adds it to the card.
  if (!pointImgV_) pointImgV_ = ui::ImageView::create();
  return pointImgV_;
}

std::shared_ptr<ui::Button> PXDTransPointView::rightCancelBtn() {
  if (!rightCancelBtn_) rightCancelBtn_ = ui::Button::buttonWithType(ui::ButtonType::Custom);
  return rightCancelBtn_;
}

std::shared_ptr<ui::Label> PXDTransPointView::pointLbl() {
  if (!pointLbl_) pointLbl_ = ui::Label::create(ui::RectZero);
  return pointLbl_;
}

std::shared_ptr<ui::Button> PXDTransPointView::continueBtn() {
  if (!continueBtn_) continueBtn_ = ui::Button::buttonWithType(ui::ButtonType::Custom);
  return continueBtn_;
}

std::shared_ptr<ui::Button> PXDTransPointView::netSettingBtn() {
  if (!netSettingBtn_) netSettingBtn_ = ui::Button::buttonWithType(ui::ButtonType::Custom);
  return netSettingBtn_;
}

void PXDTransPointView::setUpUI() {
  const double w = frame().size.width;
  if (auto texts = pointTextsOfType(type_)) {
    std::string question = pxdscreen::localized(texts->question);
    // Filled in after the lookup, so a translation can put %@ where its grammar wants it. With a
    // size text of "25MB" the untranslated question ends in "继续将会消耗25MB流量".
    if (type_ == 2) question = fillTextPlaceholders(question, {discharge_});
    pointLbl()->setText(question);
    continueBtn()->setTitle_forState(pxdscreen::localized(texts->continueTitle), ui::ControlState::Normal);
  }
  auto self = sharedAs<PXDTransPointView>();
  const ui::Color main = PXDMainColor();

  auto picture = pointImgV();
  picture->setFrame(ui::RectMake(0, 0, w, kPointPictureHeight));
  if (auto image = imageNamedForScreenScale("wifi提示背景"))
    picture->setImage(image->imageWithRenderingMode(ui::ImageRenderingMode::AlwaysOriginal));
  picture->setBackgroundColor(ui::Color::clearColor());

  auto close = rightCancelBtn();
  close->setFrame(ui::RectMake(w - kPointCloseSide, 0, kPointCloseSide, kPointCloseSide));
  close->setBackgroundColor(ui::Color::clearColor());
  close->setImage_forState(imageNamedForScreenScale("关闭"), ui::ControlState::Normal);
  close->addTarget_action_forControlEvents(self, &PXDTransPointView::cancel, ui::ControlEvents::TouchUpInside,
                                          "cancel");

  auto question = pointLbl();
  question->setFrame(ui::RectMake(kPointGap, picture->frame().maxY() + kPointGap, w - 2 * kPointGap, 45));
  question->setTextColor(pxdscreen::rgb(51, 51, 51));
  question->setTextAlignment(ui::TextAlignment::Center);
  question->setFont(ui::Font::systemFontOfSize(14));
  question->setNumberOfLines(0);

  auto goOn = continueBtn();
  goOn->setFrame(ui::RectMake(kPointButtonInset, question->frame().maxY() + kPointGap, w - 2 * kPointButtonInset,
                              kPointButtonHeight));
  goOn->setBackgroundColor(main);
  goOn->setTitleColor_forState(ui::Color::whiteColor(), ui::ControlState::Normal);
  goOn->titleLabel()->setFont(ui::Font::systemFontOfSize(15));
  goOn->layer().cornerRadius = 2;
  goOn->addTarget_action_forControlEvents(self, &PXDTransPointView::continueTrans, ui::ControlEvents::TouchUpInside,
                                         "continueTrans");

  auto settings = netSettingBtn();
  settings->setFrame(ui::RectMake(kPointButtonInset, goOn->frame().maxY() + kPointGap, w - 2 * kPointButtonInset,
                                  kPointButtonHeight));
  settings->setBackgroundColor(ui::Color::clearColor());
  settings->setTitleColor_forState(main, ui::ControlState::Normal);
  settings->titleLabel()->setFont(ui::Font::systemFontOfSize(15));
  settings->setTitle_forState(pxdscreen::localized("网络设置"), ui::ControlState::Normal);
  settings->addTarget_action_forControlEvents(self, &PXDTransPointView::netSetting, ui::ControlEvents::TouchUpInside,
                                             "netSetting");

  addSubview(picture);
  // Added after the picture because the two overlap: at width 270 the button covers x 240 to 270
  // and y 0 to 30, inside the picture's area, and later subviews lie on top.
  addSubview(close);
  addSubview(question);
  addSubview(goOn);
  addSubview(settings);
}

void PXDTransPointView::cancel(const std::shared_ptr<ui::Button>&) {
  // The delegate is locked only after the block has run, so one that the block releases is no
  // longer called.
  if (cancelBlock_) cancelBlock_();
  if (auto delegate = delegate_.lock()) delegate->transPointViewSelectCancel();
}

void PXDTransPointView::netSetting(const std::shared_ptr<ui::Button>&) {
  if (netSettingBlock_) netSettingBlock_();
  if (auto delegate = delegate_.lock()) delegate->transPointViewSelectNetSetting();
}

void PXDTransPointView::continueTrans(const std::shared_ptr<ui::Button>&) {
  if (continueBlock_) continueBlock_();
  auto delegate = delegate_.lock();
  if (!delegate) return;
  // The button's title, not the type, tells an open from a transfer.
  if (continueBtn()->titleForState(ui::ControlState::Normal) == pxdscreen::localized(kContinueOpenKey)) {
    if (delegate->respondsToTransPointViewSelectContinueOpen()) delegate->transPointViewSelectContinueOpen();
  } else {
    delegate->transPointViewSelectContinue();
  }
}
