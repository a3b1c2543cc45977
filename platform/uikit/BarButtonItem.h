// Bar items: what navigation bars, tool bars and tab bars show. A bar makes a
// button (or uses the custom view) for each bar button item; a tap on it
// sends the item's action.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/uikit/Control.h"
#include "platform/uikit/Image.h"
#include "platform/uikit/TextLayout.h"

namespace ui {

class BarItem : public std::enable_shared_from_this<BarItem> {
 public:
  virtual ~BarItem() = default;

  const std::string& title() const { return title_; }
  virtual void setTitle(const std::string& t) { title_ = t; changed(); }
  const ImagePtr& image() const { return image_; }
  virtual void setImage(ImagePtr i) { image_ = std::move(i); changed(); }
  const ImagePtr& landscapeImagePhone() const { return landscapeImagePhone_; }
  void setLandscapeImagePhone(ImagePtr i) { landscapeImagePhone_ = std::move(i); }
  EdgeInsets imageInsets() const { return imageInsets_; }
  void setImageInsets(EdgeInsets i) { imageInsets_ = i; changed(); }
  bool isEnabled() const { return enabled_; }
  void setEnabled(bool v) { enabled_ = v; changed(); }
  std::int64_t tag() const { return tag_; }
  void setTag(std::int64_t t) { tag_ = t; }
  const std::string& accessibilityIdentifier() const { return accessibilityIdentifier_; }
  void setAccessibilityIdentifier(std::string v) { accessibilityIdentifier_ = std::move(v); changed(); }
  void setTitleTextAttributes_forState(TextAttributes attributes, ControlState state) {
    titleAttributes_[raw(state)] = std::move(attributes);
    changed();
  }
  // The state's attributes, else the normal state's.
  TextAttributes titleTextAttributesForState(ControlState state) const;

  // The bar showing this item (its views are rebuilt when the item changes).
  void setOwnerBar(const std::shared_ptr<View>& bar) { owner_ = bar; }
  std::uint64_t generation() const { return generation_; }

 protected:
  void changed();

 private:
  std::string title_;
  ImagePtr image_, landscapeImagePhone_;
  EdgeInsets imageInsets_;
  bool enabled_ = true;
  std::int64_t tag_ = 0;
  std::string accessibilityIdentifier_;
  std::map<unsigned, TextAttributes> titleAttributes_;
  std::weak_ptr<View> owner_;
  std::uint64_t generation_ = 0;
};

enum class BarButtonItemStyle { Plain = 0, Bordered = 1, Done = 2 };

enum class BarButtonSystemItem {
  Done = 0, Cancel = 1, Edit = 2, Save = 3, Add = 4, FlexibleSpace = 5, FixedSpace = 6, Compose = 7,
  Reply = 8, Action = 9, Organize = 10, Bookmarks = 11, Search = 12, Refresh = 13, Stop = 14, Camera = 15,
  Trash = 16, Play = 17, Pause = 18, Rewind = 19, FastForward = 20, Undo = 21, Redo = 22,
};

class BarButtonItem : public BarItem {
 public:
  using Block = std::function<void(const std::shared_ptr<BarButtonItem>& sender)>;

  BarButtonItem() = default;

  template <class T, class C, class R, class... A>
  static std::shared_ptr<BarButtonItem> initWithTitle_style_target_action(const std::string& title,
                                                                          BarButtonItemStyle style,
                                                                          const std::shared_ptr<T>& target,
                                                                          R (C::*method)(A...),
                                                                          std::string selector = {}) {
    auto item = std::make_shared<BarButtonItem>();
    item->setTitle(title);
    item->style_ = style;
    item->setTarget_action(target, method, std::move(selector));
    return item;
  }
  template <class T, class C, class R, class... A>
  static std::shared_ptr<BarButtonItem> initWithImage_style_target_action(ImagePtr image, BarButtonItemStyle style,
                                                                          const std::shared_ptr<T>& target,
                                                                          R (C::*method)(A...),
                                                                          std::string selector = {}) {
    auto item = std::make_shared<BarButtonItem>();
    item->setImage(std::move(image));
    item->style_ = style;
    item->setTarget_action(target, method, std::move(selector));
    return item;
  }
  template <class T, class C, class R, class... A>
  static std::shared_ptr<BarButtonItem> initWithBarButtonSystemItem_target_action(BarButtonSystemItem systemItem,
                                                                                  const std::shared_ptr<T>& target,
                                                                                  R (C::*method)(A...),
                                                                                  std::string selector = {}) {
    auto item = initWithBarButtonSystemItem(systemItem);
    item->setTarget_action(target, method, std::move(selector));
    return item;
  }
  // Without a target (spaces, or an action block set later).
  static std::shared_ptr<BarButtonItem> initWithTitle_style(const std::string& title, BarButtonItemStyle style,
                                                            Block block = {});
  static std::shared_ptr<BarButtonItem> initWithImage_style(ImagePtr image, BarButtonItemStyle style,
                                                            Block block = {});
  static std::shared_ptr<BarButtonItem> initWithBarButtonSystemItem(BarButtonSystemItem systemItem, Block block = {});
  static std::shared_ptr<BarButtonItem> initWithCustomView(std::shared_ptr<View> view);

  template <class T, class C, class R, class... A>
  void setTarget_action(const std::shared_ptr<T>& target, R (C::*method)(A...), std::string selector = {}) {
    actions_.removeAll();
    actions_.add(target, method, 1, selector);
    target_ = target;
    hasTarget_ = target != nullptr;
    action_ = std::move(selector);
  }
  void setActionBlock(Block block, std::string selector = {});
  // The target (null when none or gone) and the action's selector text.
  std::shared_ptr<void> target() const { return target_.lock(); }
  const std::string& action() const { return action_; }
  bool hasAction() const { return actions_.has(1); }
  // What a tap does (nothing while disabled).
  void sendAction();

  BarButtonItemStyle style() const { return style_; }
  void setStyle(BarButtonItemStyle s) { style_ = s; changed(); }
  double width() const { return width_; }
  void setWidth(double w) { width_ = w; changed(); }
  std::shared_ptr<View> customView() const { return customView_; }
  void setCustomView(std::shared_ptr<View> v) { customView_ = std::move(v); changed(); }
  std::optional<Color> tintColor() const { return tintColor_; }
  void setTintColor(std::optional<Color> c) { tintColor_ = c; changed(); }
  std::optional<BarButtonSystemItem> systemItem() const { return systemItem_; }
  bool isSpace() const {
    return systemItem_ == BarButtonSystemItem::FlexibleSpace || systemItem_ == BarButtonSystemItem::FixedSpace;
  }

  // The view a bar shows for this item: the custom view, or a button made
  // once and kept up to date (null for spaces).
  std::shared_ptr<View> barView();

 private:
  BarButtonItemStyle style_ = BarButtonItemStyle::Plain;
  double width_ = 0;
  std::shared_ptr<View> customView_;
  std::optional<Color> tintColor_;
  std::optional<BarButtonSystemItem> systemItem_;
  std::weak_ptr<void> target_;
  bool hasTarget_ = false;
  std::string action_;
  TargetActionList<BarButtonItem> actions_;
  std::shared_ptr<View> button_;
  std::uint64_t buttonGeneration_ = static_cast<std::uint64_t>(-1);
};

using BarButtonItemPtr = std::shared_ptr<BarButtonItem>;

// A fingerprint of the items a bar shows (which ones, and each one's
// changes): a bar makes its views again when it differs. Never 0.
class ItemsStamp {
 public:
  void add(const void* item, std::uint64_t generation) {
    mix(reinterpret_cast<std::uintptr_t>(item));
    mix(generation);
  }
  void mix(std::uint64_t v) { h_ = (h_ ^ v) * 1099511628211ULL; }
  std::uint64_t value() const { return h_ | 1; }

 private:
  std::uint64_t h_ = 14695981039346656037ULL;
};

template <class Item>
std::uint64_t stampOfItems(const std::vector<std::shared_ptr<Item>>& items) {
  ItemsStamp s;
  for (const auto& i : items) s.add(i.get(), i ? i->generation() : 0);
  return s.value();
}

// The platform's title for a system item ("Done", "Cancel", ...); empty for
// spaces and icon items.
std::string titleForSystemItem(BarButtonSystemItem item);

}  // namespace ui
