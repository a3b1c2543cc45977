#include "PXDController/PXD_ShareModule/PXD_InternalLinkModule/View/PXDAddVisitorTool.h"

#include <algorithm>

#include "PXDController/PXDScreenHelpers.h"
#include "platform/foundation/Dispatch.h"
#include "platform/uikit/Application.h"
#include "platform/uikit/Device.h"
#include "platform/uikit/NavigationController.h"
#include "platform/uikit/Screen.h"
#include "platform/uikit/Window.h"

namespace {

using pxdscreen::localized;

const ui::Color kVisitorBarBlue = pxdscreen::rgb(43, 123, 240);

double visitorBarScreenHeight() { return ui::Screen::mainScreen().bounds().height(); }

bool isRecordOf(const ns::Value& record, const std::string& depid) { return record["depid"].stringValue() == depid; }

}  // namespace

std::shared_ptr<PXDAddVisitorTool> PXDAddVisitorTool::shareManger() {
  static ns::SharedInstance<PXDAddVisitorTool> instance;
  return instance.get([] { return std::make_shared<PXDAddVisitorTool>(); });
}

double PXDAddVisitorTool::creationHeight() {
  return ui::Application::sharedApplication().statusBarFrame().height() > 20 ? kTallBarHeight : kBarHeight;
}

void PXDAddVisitorTool::creatToolBar() {
  const double width = ui::isPad() ? 320 : ui::Screen::mainScreen().bounds().width();
  const double height = creationHeight();
  auto self = sharedAs<PXDAddVisitorTool>();

  toolbarView_ = ui::View::create(ui::RectMake(1, visitorBarScreenHeight() - height, width, height));
  toolbarView_->setBackgroundColor(ui::Color::colorWithWhite_alpha(0.95, 1));
  toolbarView_->setOpaque(true);

  cancelBtn_ = ui::Button::buttonWithType(ui::ButtonType::Custom);
  cancelBtn_->setFrame(ui::RectMake(20, 0, 60, kBarHeight));
  cancelBtn_->setTitle_forState(localized("取消"), ui::ControlState::Normal);
  cancelBtn_->setContentHorizontalAlignment(ui::ControlContentHorizontalAlignment::Left);
  cancelBtn_->setTitleColor_forState(kVisitorBarBlue, ui::ControlState::Normal);
  cancelBtn_->addTarget_action_forControlEvents(self, &PXDAddVisitorTool::cancelAdd, ui::ControlEvents::TouchUpInside,
                                                "cancelAdd");
  toolbarView_->addSubview(cancelBtn_);

  okBtn_ = ui::Button::buttonWithType(ui::ButtonType::Custom);
  okBtn_->setFrame(ui::RectMake(width - 150 - 20, 0, 150, kBarHeight));
  okBtn_->setTitle_forState(localized("确定"), ui::ControlState::Normal);
  okBtn_->setContentHorizontalAlignment(ui::ControlContentHorizontalAlignment::Right);
  okBtn_->setTitleColor_forState(kVisitorBarBlue, ui::ControlState::Normal);
  okBtn_->setTitleColor_forState(ui::Color::lightGrayColor(), ui::ControlState::Disabled);
  okBtn_->addTarget_action_forControlEvents(self, &PXDAddVisitorTool::addVisitor, ui::ControlEvents::TouchUpInside,
                                            "addVisitor");
  okBtn_->setEnabled(false);
  toolbarView_->addSubview(okBtn_);

  if (auto window = ui::Application::sharedApplication().keyWindow()) window->addSubview(toolbarView_);
}

void PXDAddVisitorTool::moveBarTo(double y) {
  if (!toolbarView_) return;
  const ui::Rect frame = ui::RectMake(1, y, ui::isPad() ? 321 : ui::Screen::mainScreen().bounds().width(), kBarHeight);
  std::weak_ptr<ui::View> bar = toolbarView_;
  ui::View::animateWithDuration_animations(kAnimation, [bar, frame] {
    if (auto view = bar.lock()) view->setFrame(frame);
  });
}

void PXDAddVisitorTool::showToolBar() { moveBarTo(visitorBarScreenHeight() - creationHeight()); }

void PXDAddVisitorTool::hideToolBar() { moveBarTo(visitorBarScreenHeight()); }

void PXDAddVisitorTool::removeToolBar() {
  if (toolbarView_) toolbarView_->removeFromSuperview();
  if (addedVisitors_) addedVisitors_->clear();
  addedVisitors_.reset();
}

bool PXDAddVisitorTool::isVisitorChoosed(const std::string& depid) const {
  return addedVisitors_ && std::any_of(addedVisitors_->begin(), addedVisitors_->end(),
                                       [&depid](const ns::Value& v) { return isRecordOf(v, depid); });
}

void PXDAddVisitorTool::chooseOneVisitor(const ns::Dictionary& visitor) {
  if (isVisitorChoosed(visitor["depid"].stringValue())) return;
  if (!addedVisitors_) addedVisitors_ = ns::Array{};
  addedVisitors_->push_back(ns::Value(visitor));
  if (okBtn_) okBtn_->setEnabled(true);
  setOKBtnText();
}

void PXDAddVisitorTool::dChooseOneVisitor(const std::string& depid) {
  if (addedVisitors_) {
    auto at = std::find_if(addedVisitors_->begin(), addedVisitors_->end(),
                           [&depid](const ns::Value& v) { return isRecordOf(v, depid); });
    if (at != addedVisitors_->end()) addedVisitors_->erase(at);
  }
  if (okBtn_ && (!addedVisitors_ || addedVisitors_->empty())) okBtn_->setEnabled(false);
  setOKBtnText();
}

void PXDAddVisitorTool::setOKBtnText() {
  if (!okBtn_) return;
  const std::size_t count = addedVisitors_ ? addedVisitors_->size() : 0;
  okBtn_->setTitle_forState(localized("确定") + "(" + std::to_string(count) + ")", ui::ControlState::Normal);
}

void PXDAddVisitorTool::popToRoot() {
  auto root = rootVC_;
  auto stack = root ? root->navigationController() : nullptr;
  if (stack) stack->popToViewController_animated(root, true);
}

void PXDAddVisitorTool::cancelAdd(const std::shared_ptr<ui::Button>&) {
  removeToolBar();
  popToRoot();
}

void PXDAddVisitorTool::addVisitor(const std::shared_ptr<ui::Button>&) {
  if (auto receiver = std::dynamic_pointer_cast<PXDVisitorReceiver>(rootVC_))
    receiver->setPermWithSelected(addedVisitors_.value_or(ns::Array{}));
  removeToolBar();
  popToRoot();
}
