/*
 * Shows a row of items as buttons and keeps track of which one is selected. Setting the items
 * builds one button subview for each, and layout places them in equal slots. A tap travels from
 * the button to the bar, which looks the item up, selects it and tells its delegate. Buttons hold
 * no selection of their own: they ask the bar whenever they draw or report their state.
 */
#include "platform/uikit/TabBar.h"

#include <algorithm>

#include "platform/uikit/GraphicsContext.h"

namespace ui {

// ---- TabBarItem

TabBarItem::TabBarItem(const std::string& title, ImagePtr image, std::int64_t tag) {
  setTitle(title);
  setImage(std::move(image));
  setTag(tag);
}

TabBarItem::TabBarItem(const std::string& title, ImagePtr image, ImagePtr selectedImage) {
  setTitle(title);
  setImage(std::move(image));
  selectedImage_ = std::move(selectedImage);
}

std::shared_ptr<TabBarItem> TabBarItem::initWithTabBarSystemItem_tag(TabBarSystemItem item, std::int64_t tag) {
  static const char* titles[] = {"More",   "Favorites", "Featured",  "Top Rated",   "Recents",     "Contacts",
                                 "History", "Bookmarks", "Search",    "Downloads",   "Most Recent", "Most Viewed"};
  // The enumerator's number is the index into the titles; a number outside the table gives an
  // empty title. The item has no image either way.
  auto i = static_cast<std::size_t>(item);
  return std::make_shared<TabBarItem>(i < 12 ? titles[i] : "", nullptr, tag);
}

// ---- TabBarButton

TabBarButton::TabBarButton(const TabBarItemPtr& item, std::weak_ptr<TabBar> bar) : item_(item), bar_(std::move(bar)) {
  setOpaque(false);
  setAccessibilityIdentifier(item ? item->accessibilityIdentifier() : std::string{});
}

bool TabBarButton::isSelected() const {
  auto bar = bar_.lock();
  auto item = item_.lock();
  return bar && item && bar->selectedItem() == item;
}

void TabBarButton::tap() {
  auto bar = bar_.lock();
  auto item = item_.lock();
  if (!bar || !item) return;
  // The position is looked up at the time of the tap, because the item list may have changed since
  // the button was made. An item no longer in the bar is ignored.
  auto& items = bar->items();
  auto it = std::find(items.begin(), items.end(), item);
  if (it != items.end()) bar->chooseItemAtIndex(static_cast<std::size_t>(it - items.begin()));
}

void TabBarButton::touchesEnded_withEvent(const TouchSet& touches, const Event* event) {
  (void)touches, (void)event;
  tap();
}

void TabBarButton::drawContent(GraphicsContext& context) const {
  auto item = item_.lock();
  auto bar = bar_.lock();
  if (!item) return;
  bool selected = isSelected();
  // The selected item uses the view's tint; others use the bar's unselected colour, or mid grey
  // when none is set or the bar is gone.
  Color tint = selected ? tintColor() : (bar ? bar->unselectedItemTintColor() : std::nullopt).value_or(Color(0.57, 0.57, 0.57, 1));
  Rect b = bounds();
  ImagePtr img = selected && item->selectedImage() ? item->selectedImage() : item->image();
  if (img) {
    Size s = img->size();
    std::optional<Color> t;
    // Without a tint the image keeps its own colours.
    if (img->renderingMode() != ImageRenderingMode::AlwaysOriginal) t = tint;
    context.drawImage(*img, {{b.midX() - s.width / 2, b.minY() + 5}, s}, t);
  }
  if (!item->title().empty()) {
    TextStyle style;
    style.font = Font::systemFontOfSize(10);
    style.numberOfLines = 1;
    style.alignment = TextAlignment::Center;
    Offset o = item->titlePositionAdjustment();
    // The text box is 13 high and starts 15 above the bottom: in a 49-high button, from y = 34 to
    // 47 before the item's adjustment.
    context.drawTextInRect(item->title(), {{b.minX() + o.horizontal, b.maxY() - 15 + o.vertical}, {b.width(), 13}},
                           style, tint);
  }
}

std::vector<std::string> TabBarButton::automationTexts() const {
  auto item = item_.lock();
  if (!item || item->title().empty()) return {};
  return {item->title()};
}

std::vector<std::string> TabBarButton::automationState() const {
  std::vector<std::string> out;
  auto item = item_.lock();
  if (isSelected()) out.push_back("selected");
  if (item && !item->isEnabled()) out.push_back("disabled");
  if (item && item->badgeValue()) out.push_back("badge=" + *item->badgeValue());
  return out;
}

// ---- TabBar

namespace {

// Which items, in which order: their looks change on their buttons in place.
std::uint64_t stampOfItemList(const std::vector<TabBarItemPtr>& items) {
  // The constant 0 keeps the items' contents out of the stamp, so a new title or image does not
  // cause a rebuild.
  ItemsStamp s;
  for (const auto& i : items) s.add(i.get(), 0);
  return s.value();
}

}  // namespace

TabBar::TabBar() : View(Rect{{0, 0}, {0, 49}}) {}

TabBar::TabBar(Rect frame) : View(frame) {}

void TabBar::setItems_animated(std::vector<TabBarItemPtr> items, bool animated) {
  (void)animated;
  items_ = std::move(items);
  auto self = sharedAs<TabBar>();
  for (auto& i : items_) i->setOwnerBar(self);
  auto sel = selectedItem_.lock();
  // The selection survives a new list if the same item object is in it; otherwise nothing is
  // selected.
  if (sel && std::find(items_.begin(), items_.end(), sel) == items_.end()) selectedItem_.reset();
  // The buttons come with the items, as the platform's do; a controller that
  // takes them away keeps them away until the items are set again.
  builtGeneration_ = stampOfItemList(items_);
  rebuildButtons();
  setNeedsLayout();
}

void TabBar::setSelectedItem(const TabBarItemPtr& item) {
  // An item from outside the bar is refused and the old selection stays; null clears it.
  if (item && std::find(items_.begin(), items_.end(), item) == items_.end()) return;
  selectedItem_ = item;
  setNeedsDisplay();
}

bool TabBar::chooseItemAtIndex(std::size_t index) {
  if (index >= items_.size() || !items_[index]->isEnabled()) return false;
  auto self = sharedAs<TabBar>();
  // A copy, not a reference into items_, so the item stays valid even if the delegate replaces the
  // list.
  auto item = items_[index];
  setSelectedItem(item);
  // The delegate is also told when the item was already selected.
  if (auto d = delegate_.lock()) d->tabBar_didSelectItem(*this, item);
  return true;
}

// Read from the subviews on each call instead of from a kept list, so a button taken out of the
// bar drops out here too.
std::vector<std::shared_ptr<TabBarButton>> TabBar::itemButtons() const {
  std::vector<std::shared_ptr<TabBarButton>> out;
  for (const auto& v : subviews())
    if (auto b = std::dynamic_pointer_cast<TabBarButton>(v)) out.push_back(b);
  return out;
}

void TabBar::rebuildButtons() {
  // itemButtons returns a separate vector, so removing subviews does not disturb this loop.
  for (auto& b : itemButtons()) b->removeFromSuperview();
  auto self = sharedAs<TabBar>();
  std::size_t at = 0;
  // Inserting from index 0 puts the buttons in item order, ahead of any other subviews in the
  // list.
  for (const auto& item : items_) insertSubview_atIndex(std::make_shared<TabBarButton>(item, self), at++);
}

void TabBar::layoutSubviews() {
  std::uint64_t g = stampOfItemList(items_);
  // A missing button alone does not change the stamp, so layout does not bring it back.
  if (g != builtGeneration_) {
    builtGeneration_ = g;
    rebuildButtons();
  }
  if (items_.empty()) return;
  Rect b = bounds();
  double w = b.width() / double(items_.size());
  for (auto& button : itemButtons()) {
    auto item = button->item();
    auto it = std::find(items_.begin(), items_.end(), item);
    if (it == items_.end()) continue;
    // The slot follows the item's place in the list, not the button's. With four items across 320,
    // the third button sits at x = 160 even if the second has been removed.
    double i = double(it - items_.begin());
    // In a bar taller than 49 the buttons stay at its top.
    button->setFrame({{b.minX() + i * w, b.minY()}, {w, std::min(49.0, b.height())}});
    // An item's changes show on its button in place.
    button->setAccessibilityIdentifier(item->accessibilityIdentifier());
    button->setNeedsDisplay();
  }
}

Size TabBar::sizeThatFits(Size size) const { return {size.width > 0 ? size.width : bounds().width(), 49}; }

void TabBar::drawContent(GraphicsContext& context) const {
  Rect b = bounds();
  context.saveGState();
  if (backgroundImage_) {
    context.drawImage(*backgroundImage_, b);
  } else if (!backgroundColor()) {
    context.setFillColor(barTintColor_.value_or(Color(0.97, 0.97, 0.97, 1)));
    context.fillRect(b);
  }
  if (shadowImage_) {
    // The shadow image lies above the bar's top edge, outside its bounds, while the default
    // hairline lies just inside.
    context.drawImage(*shadowImage_, {{b.minX(), b.minY() - shadowImage_->size().height}, {b.width(), shadowImage_->size().height}});
  } else {
    context.setFillColor(Color(0, 0, 0, 0.3));
    context.fillRect({{b.minX(), b.minY()}, {b.width(), 0.5}});
  }
  context.restoreGState();
}

}  // namespace ui
