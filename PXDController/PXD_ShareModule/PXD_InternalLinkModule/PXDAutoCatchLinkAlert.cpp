#include "PXDController/PXD_ShareModule/PXD_InternalLinkModule/PXDAutoCatchLinkAlert.h"

#include "PXDController/PXDScreenHelpers.h"
#include "PXDController/PXD_DocumentModule/PXDfileFunctionView.h"
#include "PXDController/PXD_DocumentModule/PXDpullDownNavView.h"
#include "PXDController/PXD_MainModule/PXDMainNavigationController.h"
#include "common/AppServices.h"
#include "common/views/MyDefineRenameView.h"
#include "common/views/MyDefineView.h"
#include "common/views/PXDSingleAlertView.h"
#include "newgen/requests/entry/PXDGetInfoByPathRequest.h"
#include "newgen/store/PXDData.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/uikit/Application.h"
#include "platform/uikit/Button.h"
#include "platform/uikit/Device.h"
#include "platform/uikit/Font.h"
#include "platform/uikit/Label.h"
#include "platform/uikit/NavigationController.h"
#include "platform/uikit/Pasteboard.h"
#include "platform/uikit/Screen.h"
#include "platform/uikit/TextLayout.h"
#include "platform/uikit/Window.h"

namespace {

constexpr double kCardDelay = 0.6;
constexpr double kFadeIn = 0.2;
constexpr double kCardButtonHeight = 44;
constexpr double kLinkTop = 40;
constexpr double kGapBelowLink = 15;

ui::Color blue() { return pxdscreen::rgb(43, 123, 240); }

// The link's text follows the prefix; nothing when there is no prefix or
// the text does not hold it.
std::optional<std::string> namePathOfLink(const std::string& link) {
  const std::string prefix = PXDData::makeInternalLinkPrefix();
  if (prefix.empty()) return std::nullopt;
  const std::size_t at = link.find(prefix);
  if (at == std::string::npos) return std::nullopt;
  return link.substr(at + prefix.size());
}

std::shared_ptr<ui::Button> cardButton(ui::Rect frame, const std::string& title) {
  auto button = ui::Button::buttonWithType(ui::ButtonType::Custom);
  button->setFrame(frame);
  button->setTitle_forState(title, ui::ControlState::Normal);
  button->setTitleColor_forState(blue(), ui::ControlState::Normal);
  return button;
}

std::shared_ptr<ui::View> hairline(ui::Rect frame) {
  auto line = std::make_shared<ui::View>(frame);
  line->setBackgroundColor(ui::Color::colorWithWhite_alpha(0.8, 1));
  return line;
}

}  // namespace

std::shared_ptr<PXDAutoCatchLinkAlert> PXDAutoCatchLinkAlert::shareInstance() {
  static const auto instance = std::make_shared<PXDAutoCatchLinkAlert>();
  return instance;
}

void PXDAutoCatchLinkAlert::showAlertWithLink(const std::optional<std::string>& text) {
  if (!text || text->empty()) return;
  if (!isEnterFromBackgroud_) return;
  auto store = PXDData::sharedInstance();
  if (!store->sFlagIsLogin()) return;
  auto& pasteboard = ui::Pasteboard::generalPasteboard();
  // The application's own copy of a link is not offered back to it.
  if (const ns::Value own = store->sInternalLinkPasteChangeCount();
      !own.isNilOrNull() && own.integerValue() == pasteboard.changeCount())
    return;
  isEnterFromBackgroud_ = false;

  const std::string prefix = PXDData::makeInternalLinkPrefix();
  if (prefix.empty() || text->size() <= prefix.size() || text->compare(0, prefix.size(), prefix) != 0) {
    ns::Log("非内链格式");
    return;
  }
  link_ = *text;

  auto self = shared_from_this();
  ns::DispatchQueue::main()->async([self] {
    if (ui::Device::currentDevice().userInterfaceIdiom() == ui::UserInterfaceIdiom::Phone)
      if (auto services = AppServices::current()) services->setIsLandscape(true);
    self->preCreatAlertMethod();
    if (self->bgView_) self->bgView_->removeFromSuperview();
  });
  ns::DispatchQueue::main()->after(kCardDelay, [self] { self->creatLinkAlert(); });
  pasteboard.setString("");
}

void PXDAutoCatchLinkAlert::preCreatAlertMethod() {
  auto store = PXDData::sharedInstance();
  if (auto composer = store->mfMessageVC()) composer->dismissViewControllerAnimated_completion(false, nullptr);
  if (auto composer = store->mfMailVC()) composer->dismissViewControllerAnimated_completion(false, nullptr);
  if (auto menu = std::dynamic_pointer_cast<ui::ViewController>(store->documentController()))
    menu->dismissViewControllerAnimated_completion(false, nullptr);
  removeRegisteredRenameDialog(*store);
  auto center = ns::NotificationCenter::defaultCenter();
  if (ui::isPad()) center->postNotificationName("NOTI_CANCELMOVE_PXDDestinationTableViewController");
  PXDSingleAlertView::sharedAlertView()->dismiss();
  center->postNotificationName("NOTI_DISMISS_PXDImagePickerViewController");
  center->postNotificationName("NOTI_DISMISS_PXDopenAssetsPickerController");
  PXDpullDownNavView::sharedManger()->removePullDownView();
  PXDfileFunctionView::shareManger()->removeFunctionView();
  PXDSingleAlertView::sharedAlertView()->dismissActionSheet();
  if (auto notices = store->myDefineView())
    if (auto menu = notices->pullDownMenuView()) menu->removeFromSuperview();
}

double PXDAutoCatchLinkAlert::linkHeightForText(const std::string& text, double screenHeight) {
  ui::TextStyle style;
  style.font = ui::Font::systemFontOfSize(16);
  const double h = ui::boundingRectWithSize(text, {kLinkWidth, ui::kTextUnlimited}, style).height + 20;
  if (h > 60 && h < screenHeight - 200) return h;
  if (h >= screenHeight - 300) return screenHeight - 300;
  return 60;
}

void PXDAutoCatchLinkAlert::creatLinkAlert() {
  auto window = ui::Application::sharedApplication().keyWindow();
  if (!window) return;
  const ui::Rect screen = ui::Screen::mainScreen().bounds();
  const double W = screen.size.width, H = screen.size.height;
  const double T = linkHeightForText(link_, H);
  const double pixel = 1 / ui::Screen::mainScreen().scale();

  bgView_ = ui::Button::buttonWithType(ui::ButtonType::Custom);
  bgView_->setFrame(ui::RectMake(0, 0, W, H));
  bgView_->setBackgroundColor(ui::Color::colorWithWhite_alpha(0.3, 0.6));
  bgView_->setAlpha(0);
  window->addSubview(bgView_);
  auto cover = bgView_;
  ui::View::animateWithDuration_animations(kFadeIn, [cover] { cover->setAlpha(1); });

  auto card = std::make_shared<ui::View>(ui::RectMake((W - kCardWidth) / 2, (H - kCardChrome - T) / 2, kCardWidth,
                                                      T + kCardChrome));
  card->setBackgroundColor(ui::Color::whiteColor());
  card->layer().cornerRadius = 10;
  bgView_->addSubview(card);

  auto title = ui::Label::create(ui::RectMake(80, 15, 120, 25));
  title->setText(pxdscreen::localized("SharedLink"));
  title->setTextAlignment(ui::TextAlignment::Center);
  title->setFont(ui::Font::boldSystemFontOfSize(18));
  card->addSubview(title);

  auto linkLabel = ui::Label::create(ui::RectMake(20, kLinkTop, kLinkWidth, T));
  linkLabel->setText(link_);
  linkLabel->setTextAlignment(ui::TextAlignment::Center);
  linkLabel->setNumberOfLines(0);
  linkLabel->setLineBreakMode(ui::LineBreakMode::ByTruncatingMiddle);
  linkLabel->setFont(ui::Font::systemFontOfSize(16));
  card->addSubview(linkLabel);

  const double lineY = kLinkTop + T + kGapBelowLink;
  card->addSubview(hairline(ui::RectMake(0, lineY, kCardWidth, pixel)));
  card->addSubview(hairline(ui::RectMake(kCardWidth / 2, lineY + pixel, pixel, kCardButtonHeight - pixel)));

  auto self = shared_from_this();
  auto cancel = cardButton(ui::RectMake(0, lineY, kCardWidth / 2, kCardButtonHeight), "取消");
  cancel->addTarget_action_forControlEvents(self, &PXDAutoCatchLinkAlert::cancelTapped,
                                            ui::ControlEvents::TouchUpInside, "dismissAlert:");
  card->addSubview(cancel);
  auto view = cardButton(ui::RectMake(kCardWidth / 2, lineY, kCardWidth / 2, kCardButtonHeight), "查看");
  view->addTarget_action_forControlEvents(self, &PXDAutoCatchLinkAlert::viewTapped, ui::ControlEvents::TouchUpInside,
                                          "goToLink");
  card->addSubview(view);
}

void PXDAutoCatchLinkAlert::cancelTapped(const std::shared_ptr<ui::Button>&) { dismissAlert(true); }

void PXDAutoCatchLinkAlert::viewTapped(const std::shared_ptr<ui::Button>&) { goToLink(); }

void PXDAutoCatchLinkAlert::dismissAlert(bool forget) {
  if (forget) link_.clear();
  auto self = shared_from_this();
  ns::DispatchQueue::main()->async([self] {
    if (self->bgView_) self->bgView_->removeFromSuperview();
  });
}

void PXDAutoCatchLinkAlert::goToLink() {
  dismissAlert(false);
  auto& app = ui::Application::sharedApplication();
  needChangeStatusBarStyle_ = app.statusBarStyle() == ui::StatusBarStyle::LightContent;
  // Whatever happens below, the link has been used.
  struct Forget {
    std::string& link;
    ~Forget() { link.clear(); }
  } forget{link_};

  const auto namePath = namePathOfLink(link_);
  if (!namePath) return;
  const auto answer = PXDGetInfoByPathRequest::initWithNamePath(*namePath)->sendRequestNativeSyncResult();
  if (!answer || !answer->isDictionary()) return;
  const pxdscreen::ResolvedEntry resolved = pxdscreen::resolveLookedUpEntry(answer->dictionary(), *namePath);
  // The list cannot be made without a folder to show.
  if (!resolved.folder) return;
  auto list = pxdscreen::listOfResolvedEntry(resolved);
  if (!list) return;

  if (!ui::isPad()) {
    auto navigation = std::make_shared<PXDMainNavigationController>();
    navigation->pushViewController_animated(list, true);
    auto window = ui::Window::create();
    window->setFrame(ui::Screen::mainScreen().bounds());
    window->setWindowLevel(ui::WindowLevelNormal);
    window->setBackgroundColor(ui::Color::colorWithWhite_alpha(0.6, 0.5));
    window->setHidden(false);
    window->setRootViewController(navigation);
    navigation->view()->layer().cornerRadius = 10;
    window->makeKeyWindow();
    aWindow_ = window;
    return;
  }
  if (auto current = newVersionGetCurrentVC(); current && current->presentingViewController())
    current->dismissViewControllerAnimated_completion(true, nullptr);
  if (auto services = AppServices::current())
    if (auto root = services->rootViewController()) {
      const auto subviews = root->view()->subviews();
      if (!subviews.empty())
        if (auto button = std::dynamic_pointer_cast<ui::Button>(subviews.back())) button->setFrame(ui::Rect{});
    }
  if (auto top = PXDData::sharedInstance()->getTopViewController())
    if (auto navigation = top->navigationController()) navigation->pushViewController_animated(list, true);
}

void PXDAutoCatchLinkAlert::dismissWindow() {
  if (needChangeStatusBarStyle_) {
    ui::Application::sharedApplication().setStatusBarStyle(ui::StatusBarStyle::LightContent);
    needChangeStatusBarStyle_ = false;
  }
  link_.clear();
  if (aWindow_) aWindow_->setHidden(true);
  aWindow_ = nullptr;
}

std::shared_ptr<ui::ViewController> PXDAutoCatchLinkAlert::newVersionGetCurrentVC() const {
  auto& app = ui::Application::sharedApplication();
  auto window = app.keyWindow();
  if (window && window->windowLevel() != ui::WindowLevelNormal)
    for (const auto& candidate : app.windows())
      if (candidate->windowLevel() == ui::WindowLevelNormal) {
        window = candidate;
        break;
      }
  if (!window) return nullptr;
  const auto subviews = window->subviews();
  if (!subviews.empty())
    if (auto controller = std::dynamic_pointer_cast<ui::ViewController>(subviews.front()->nextResponder()))
      return controller;
  return window->rootViewController();
}
