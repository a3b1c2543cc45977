#include "platform/uikit/BarButtonItem.h"

#include "platform/uikit/Button.h"

namespace ui {

TextAttributes BarItem::titleTextAttributesForState(ControlState state) const {
  auto it = titleAttributes_.find(raw(state));
  if (it != titleAttributes_.end()) return it->second;
  it = titleAttributes_.find(raw(ControlState::Normal));
  return it != titleAttributes_.end() ? it->second : TextAttributes{};
}

void BarItem::changed() {
  ++generation_;
  if (auto bar = owner_.lock()) bar->setNeedsLayout();
}

std::string titleForSystemItem(BarButtonSystemItem item) {
  switch (item) {
    case BarButtonSystemItem::Done: return "Done";
    case BarButtonSystemItem::Cancel: return "Cancel";
    case BarButtonSystemItem::Edit: return "Edit";
    case BarButtonSystemItem::Save: return "Save";
    case BarButtonSystemItem::Undo: return "Undo";
    case BarButtonSystemItem::Redo: return "Redo";
    default: return {};
  }
}

std::shared_ptr<BarButtonItem> BarButtonItem::initWithTitle_style(const std::string& title, BarButtonItemStyle style,
                                                                  Block block) {
  auto item = std::make_shared<BarButtonItem>();
  item->setTitle(title);
  item->style_ = style;
  if (block) item->setActionBlock(std::move(block));
  return item;
}

std::shared_ptr<BarButtonItem> BarButtonItem::initWithImage_style(ImagePtr image, BarButtonItemStyle style,
                                                                  Block block) {
  auto item = std::make_shared<BarButtonItem>();
  item->setImage(std::move(image));
  item->style_ = style;
  if (block) item->setActionBlock(std::move(block));
  return item;
}

std::shared_ptr<BarButtonItem> BarButtonItem::initWithBarButtonSystemItem(BarButtonSystemItem systemItem, Block block) {
  auto item = std::make_shared<BarButtonItem>();
  item->systemItem_ = systemItem;
  item->setTitle(titleForSystemItem(systemItem));
  if (systemItem == BarButtonSystemItem::Done) item->style_ = BarButtonItemStyle::Done;
  if (block) item->setActionBlock(std::move(block));
  return item;
}

std::shared_ptr<BarButtonItem> BarButtonItem::initWithCustomView(std::shared_ptr<View> view) {
  auto item = std::make_shared<BarButtonItem>();
  item->customView_ = std::move(view);
  return item;
}

void BarButtonItem::setActionBlock(Block block, std::string selector) {
  actions_.removeAll();
  target_.reset();
  hasTarget_ = false;
  action_ = selector;
  if (block) actions_.addBlock(std::move(block), 1, std::move(selector));
}

void BarButtonItem::sendAction() {
  if (!isEnabled()) return;
  auto self = std::static_pointer_cast<BarButtonItem>(shared_from_this());
  actions_.send(self, 1);
}

std::shared_ptr<View> BarButtonItem::barView() {
  if (customView_) return customView_;
  if (isSpace()) return nullptr;
  if (!button_) {
    auto button = Button::buttonWithType(ButtonType::System);
    std::weak_ptr<BarItem> weak = weak_from_this();
    button->addAction_forControlEvents(
        [weak](const std::shared_ptr<Control>&) {
          if (auto item = std::static_pointer_cast<BarButtonItem>(weak.lock())) item->sendAction();
        },
        ControlEvents::TouchUpInside);
    button_ = button;
  }
  if (buttonGeneration_ != generation()) {
    buttonGeneration_ = generation();
    auto button = std::static_pointer_cast<Button>(button_);
    button->setTitle_forState(title().empty() ? std::nullopt : std::optional<std::string>(title()), ControlState::Normal);
    button->setImage_forState(image(), ControlState::Normal);
    button->setEnabled(isEnabled());
    button->setTintColor(tintColor_);
    button->setAccessibilityIdentifier(accessibilityIdentifier());
    TextAttributes a = titleTextAttributesForState(ControlState::Normal);
    if (a.font) button->titleLabel()->setFont(a.font);
    if (a.foregroundColor) button->setTitleColor_forState(*a.foregroundColor, ControlState::Normal);
    if (style_ == BarButtonItemStyle::Done && !a.font) button->titleLabel()->setFont(Font::boldSystemFontOfSize(17));
    else if (!a.font) button->titleLabel()->setFont(Font::systemFontOfSize(17));
    Size s = button->sizeThatFits({});
    double w = width_ > 0 ? width_ : std::max(s.width, 30.0);
    button->setFrame({{0, 0}, {w, 44}});
  }
  return button_;
}

}  // namespace ui
