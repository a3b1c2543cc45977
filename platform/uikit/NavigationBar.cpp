/*
 * Keeps a stack of navigation items and draws the top one as a bar with a back button, left and
 * right items and a title. Changes to an item or to the stack only ask for layout; layoutSubviews
 * then compares a stamp of the current contents with the last one and rebuilds the subviews when
 * they differ. Pushes and pops ask the delegate first and tell it afterwards. The setters for
 * right items can be replaced for all navigation items at once, with the built-in behaviour still
 * reachable through the platform versions.
 */
#include "platform/uikit/NavigationBar.h"

#include <algorithm>
#include <functional>

#include "platform/foundation/Text.h"
#include "platform/uikit/GraphicsContext.h"

namespace ui {

namespace {
// Shared by every NavigationItem, so an exchange affects all bars until it is restored.
NavigationItem::RightItemSetter gSingleReplacement;
NavigationItem::RightItemsSetter gMultipleReplacement;
bool gExchanged = false;

constexpr double kSideMargin = 8;
constexpr double kItemGap = 8;

}  // namespace

// ---- NavigationItem

void NavigationItem::changed() {
  // The new generation alters the bar's stamp, which is what makes the next layout rebuild. An
  // item without a living bar just keeps the count until a bar looks at it.
  ++generation_;
  if (auto bar = owner_.lock()) bar->setNeedsLayout();
}

void NavigationItem::setLeftBarButtonItem_animated(BarButtonItemPtr item, bool animated) {
  (void)animated;
  // A null item leaves the left side empty.
  left_.clear();
  if (item) left_.push_back(std::move(item));
  changed();
}

void NavigationItem::setLeftBarButtonItems_animated(std::vector<BarButtonItemPtr> items, bool animated) {
  (void)animated;
  left_ = std::move(items);
  changed();
}

void NavigationItem::setRightBarButtonItem_animated(BarButtonItemPtr item, bool animated) {
  // A replacement that wants the built-in behaviour must call
  // platformSetRightBarButtonItem_animated; calling this setter again would lead straight back to
  // the replacement. If only the other setter was replaced, the built-in one runs here.
  if (gExchanged && gSingleReplacement) return gSingleReplacement(*this, item, animated);
  platformSetRightBarButtonItem_animated(item, animated);
}

void NavigationItem::setRightBarButtonItems_animated(std::vector<BarButtonItemPtr> items, bool animated) {
  if (gExchanged && gMultipleReplacement) return gMultipleReplacement(*this, items, animated);
  platformSetRightBarButtonItems_animated(items, animated);
}

void NavigationItem::platformSetRightBarButtonItem_animated(const BarButtonItemPtr& item, bool animated) {
  (void)animated;
  right_.clear();
  if (item) right_.push_back(item);
  changed();
}

void NavigationItem::platformSetRightBarButtonItems_animated(const std::vector<BarButtonItemPtr>& items,
                                                             bool animated) {
  (void)animated;
  right_ = items;
  changed();
}

void NavigationItem::exchangeRightItemSetters(RightItemSetter single, RightItemsSetter multiple) {
  gSingleReplacement = std::move(single);
  gMultipleReplacement = std::move(multiple);
  gExchanged = true;
}

void NavigationItem::restoreRightItemSetters() {
  gExchanged = false;
  gSingleReplacement = nullptr;
  gMultipleReplacement = nullptr;
}

bool NavigationItem::rightItemSettersExchanged() { return gExchanged; }

// ---- NavigationBar

NavigationBar::NavigationBar() : View(Rect{{0, 0}, {0, 44}}) {}

NavigationBar::NavigationBar(Rect frame) : View(frame) {}

// The delegate can refuse before anything changes; it hears of the push once the item is on the
// stack and knows its bar.
bool NavigationBar::pushNavigationItem_animated(const NavigationItemPtr& item, bool animated) {
  (void)animated;
  if (!item) return false;
  auto self = sharedAs<NavigationBar>();
  auto d = delegate_.lock();
  if (d && !d->navigationBar_shouldPushItem(*this, item)) return false;
  items_.push_back(item);
  item->setOwnerBar(self);
  setNeedsLayout();
  if (d) d->navigationBar_didPushItem(*this, item);
  return true;
}

// Returns null both when the stack is empty and when the delegate refuses. Otherwise the item is
// returned even if the delegate removed it during the question.
NavigationItemPtr NavigationBar::popNavigationItemAnimated(bool animated) {
  (void)animated;
  if (items_.empty()) return nullptr;
  auto self = sharedAs<NavigationBar>();
  auto top = items_.back();
  auto d = delegate_.lock();
  if (d && !d->navigationBar_shouldPopItem(*this, top)) return nullptr;
  // The delegate may have popped it itself.
  if (!items_.empty() && items_.back() == top) items_.pop_back();
  setNeedsLayout();
  if (d) d->navigationBar_didPopItem(*this, top);
  return top;
}

// Replaces the whole stack without asking or telling the delegate.
void NavigationBar::setItems_animated(std::vector<NavigationItemPtr> items, bool animated) {
  (void)animated;
  items_ = std::move(items);
  auto self = sharedAs<NavigationBar>();
  for (auto& i : items_) i->setOwnerBar(self);
  setNeedsLayout();
}

// Looks up exactly the metrics asked for, with no fallback to another entry.
ImagePtr NavigationBar::backgroundImageForBarMetrics(BarMetrics metrics) const {
  auto it = backgroundImages_.find(static_cast<int>(metrics));
  return it != backgroundImages_.end() ? it->second : nullptr;
}

// The previous screen names the button: first the title of its own back item, then its title, then
// plain "Back". With fewer than two screens there is no name.
std::string NavigationBar::backButtonTitle() const {
  auto back = backItem();
  if (!back) return {};
  if (auto b = back->backBarButtonItem(); b && !b->title().empty()) return b->title();
  if (!back->title().empty()) return back->title();
  return "Back";
}

// True means there was a back button to tap, not that the screen changed: the delegate may still
// refuse the pop.
bool NavigationBar::tapBackButton() {
  auto top = topItem();
  if (!backItem() || !top || top->hidesBackButton()) return false;
  popNavigationItemAnimated(true);
  return true;
}

// Mixes the identity and generation of the two items that affect the display and of their buttons,
// so both swapping an object and changing one in place give a new value. Items deeper in the stack
// count only through its size.
std::uint64_t NavigationBar::itemsGeneration() const {
  ItemsStamp stamp;
  stamp.mix(items_.size());
  for (const auto& item : {topItem(), backItem()}) {
    stamp.add(item.get(), item ? item->generation() : 0);
    if (!item) continue;
    for (const auto* list : {&item->leftBarButtonItems(), &item->rightBarButtonItems()})
      for (const auto& b : *list) stamp.add(b.get(), b ? b->generation() : 0);
    if (auto b = item->backBarButtonItem()) stamp.add(b.get(), b->generation());
  }
  stamp.mix(reinterpret_cast<std::uintptr_t>(titleTextAttributes_.font.get()));
  return stamp.value();
}

void NavigationBar::rebuild() {
  auto self = sharedAs<NavigationBar>();
  // A view that has since moved to another parent is left there; only the bar's own subviews are
  // removed.
  auto detach = [this](const std::shared_ptr<View>& v) {
    if (v && v->superview().get() == this) v->removeFromSuperview();
  };
  detach(backButton_);
  detach(titleContent_);
  for (auto& v : leftViews_) detach(v);
  for (auto& v : rightViews_) detach(v);
  backButton_.reset();
  titleContent_.reset();
  leftViews_.clear();
  rightViews_.clear();

  auto top = topItem();
  if (!top) return;
  // Left items take the place of the back button unless the item says they supplement it.
  bool showBack = backItem() && !top->hidesBackButton() &&
                  (top->leftBarButtonItems().empty() || top->leftItemsSupplementBackButton());
  if (showBack) {
    backButton_ = Button::buttonWithType(ButtonType::System);
    backButton_->setTitle_forState("\u2039 " + backButtonTitle(), ControlState::Normal);
    backButton_->titleLabel()->setFont(Font::systemFontOfSize(17));
    backButton_->setAccessibilityIdentifier("Back");
    // The bar owns the button and the button owns this action, so a strong pointer here would keep
    // the bar alive forever.
    std::weak_ptr<NavigationBar> weak = self;
    backButton_->addAction_forControlEvents(
        [weak](const std::shared_ptr<Control>&) {
          if (auto bar = weak.lock()) bar->tapBackButton();
        },
        ControlEvents::TouchUpInside);
    Size s = backButton_->sizeThatFits({});
    backButton_->setFrame({{0, 0}, {s.width, 44}});
    addSubview(backButton_);
  }
  for (const auto& item : top->leftBarButtonItems()) {
    item->setOwnerBar(self);
    if (auto v = item->barView()) {
      leftViews_.push_back(v);
      addSubview(v);
    }
  }
  for (const auto& item : top->rightBarButtonItems()) {
    item->setOwnerBar(self);
    if (auto v = item->barView()) {
      rightViews_.push_back(v);
      addSubview(v);
    }
  }
  // A custom title view wins over the title text and comes with its own size.
  if (auto tv = top->titleView()) {
    titleContent_ = tv;
  } else if (!top->title().empty()) {
    auto label = std::make_shared<Label>();
    // A title is one line: what it holds shows there, none of it lays it out.
    label->setText(ns::showingNameOnOneLine(top->title()));
    label->setFont(titleTextAttributes_.font ? titleTextAttributes_.font : Font::boldSystemFontOfSize(17));
    label->setTextColor(titleTextAttributes_.foregroundColor.value_or(Color::blackColor()));
    label->setTextAlignment(TextAlignment::Center);
    Size s = label->sizeThatFits({});
    label->setFrame({{0, 0}, s});
    titleContent_ = label;
  }
  if (titleContent_) addSubview(titleContent_);
}

// Placement runs on every pass because the bounds may have changed, while the subviews are rebuilt
// only for a new stamp.
void NavigationBar::layoutSubviews() {
  std::uint64_t g = itemsGeneration();
  if (g != contentGeneration_) {
    contentGeneration_ = g;
    rebuild();
  }
  Rect b = bounds();
  // The content strip is the bar's bottom 44 points.
  double stripTop = std::max(b.minY(), b.maxY() - 44);
  double stripMid = stripTop + (b.maxY() - stripTop) / 2;
  auto placeAt = [&](const std::shared_ptr<View>& v, double x) {
    Size s = v->bounds().size;
    v->setFrame({{x, stripMid - s.height / 2}, s});
    return s.width;
  };
  double left = b.minX() + kSideMargin;
  // `left` ends as the first free position: a back button 60 wide moves it from 8 to 76.
  if (backButton_) left += placeAt(backButton_, left) + kItemGap;
  for (auto& v : leftViews_) left += placeAt(v, left) + kItemGap;
  double right = b.maxX() - kSideMargin;
  // Laid out from the right edge inward, so the first item of the list is the right-most.
  for (auto& v : rightViews_) {
    right -= v->bounds().width();
    placeAt(v, right);
    right -= kItemGap;
  }
  if (titleContent_) {
    Size s = titleContent_->bounds().size;
    // Crowded sides can make `right` smaller than `left`; the title then gets width 0.
    double room = std::max(0.0, right - left);
    double w = std::min(s.width, room);
    double x = b.midX() - w / 2;
    // Centred on the bar where possible, otherwise pushed clear of the buttons. In a bar 320 wide
    // with free space from 76 to 312, a title 200 wide would start at 60 and is moved to 76. The
    // inner max keeps the upper bound from falling below the lower one, which std::clamp requires.
    x = std::clamp(x, left, std::max(left, right - w));
    titleContent_->setFrame({{x, stripMid - s.height / 2}, {w, s.height}});
  }
}

// The height offered is ignored, and a width of 0 or less means the current one.
Size NavigationBar::sizeThatFits(Size size) const { return {size.width > 0 ? size.width : bounds().width(), 44}; }

void NavigationBar::drawContent(GraphicsContext& context) const {
  Rect b = bounds();
  context.saveGState();
  if (auto img = backgroundImageForBarMetrics(BarMetrics::Default)) {
    context.drawImage(*img, b);
  } else if (!backgroundColor()) {
    // The tint or style colour is used only when there is neither an image nor a background
    // colour.
    context.setFillColor(barTintColor_.value_or(barStyle_ == BarStyle::Black ? Color(0.1, 0.1, 0.1, 1)
                                                                             : Color(0.97, 0.97, 0.97, 1)));
    context.fillRect(b);
  }
  // The shadow image hangs below the bar's bottom edge, outside its bounds; the default hairline
  // lies inside it.
  if (shadowImage_) {
    context.drawImage(*shadowImage_, {{b.minX(), b.maxY()}, {b.width(), shadowImage_->size().height}});
  } else {
    context.setFillColor(Color(0, 0, 0, 0.3));
    context.fillRect({{b.minX(), b.maxY() - 0.5}, {b.width(), 0.5}});
  }
  context.restoreGState();
}

}  // namespace ui
