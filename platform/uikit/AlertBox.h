// What alerts and action sheets of every kind share: the box with a title,
// a message, text fields and buttons, laid out as the platform lays out an
// alert (centred, two short buttons side by side), a sheet (along the
// bottom, the cancel button apart) or a pad's popover (next to what it was
// shown from, without a cancel button: a tap outside cancels); and the
// window above everything that the older alert view and action sheet show
// in.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/uikit/Button.h"
#include "platform/uikit/Label.h"
#include "platform/uikit/TextField.h"
#include "platform/uikit/View.h"
#include "platform/uikit/Window.h"

namespace ui {

enum class AlertActionStyle { Default = 0, Cancel = 1, Destructive = 2 };

// One button of a box: its title and style, and the index its owner
// reports when it is tapped.
struct AlertButtonSpec {
  std::string title;
  AlertActionStyle style = AlertActionStyle::Default;
  std::int64_t index = 0;
  bool enabled = true;
  bool preferred = false;
};

class AlertButton : public Button {
 public:
  AlertButton(const AlertButtonSpec& spec);
  std::int64_t index() const { return spec_.index; }
  AlertActionStyle style() const { return spec_.style; }
  std::string className() const override { return "AlertButton"; }
  // The hairlines that part a button from the text above and its neighbour.
  void setSeparators(bool top, bool left) { topLine_ = top, leftLine_ = left; }
  void drawContent(GraphicsContext& context) const override;

 private:
  AlertButtonSpec spec_;
  bool topLine_ = true;
  bool leftLine_ = false;
};

class AlertBox : public View {
 public:
  enum class Kind { Alert, Sheet, Popover };
  static constexpr double kAlertWidth = 270;
  static constexpr double kPopoverWidth = 304;

  explicit AlertBox(Kind kind);
  Kind kind() const { return kind_; }
  // Buttons in the order given; the box puts them where the kind says (a
  // sheet's cancel button apart at the bottom, a popover without it).
  // buttons() lists them as they show: top to bottom, left to right.
  void setContent(std::optional<std::string> title, std::optional<std::string> message,
                  std::vector<AlertButtonSpec> buttons, std::vector<std::shared_ptr<TextField>> fields);
  // Told the index of a tapped button.
  void setOnButton(std::function<void(std::int64_t index)> onButton) { onButton_ = std::move(onButton); }
  void setButtonEnabled(std::int64_t index, bool enabled);
  std::vector<std::shared_ptr<AlertButton>> buttons() const { return buttonViews_; }
  // The size the content takes at the kind's width (a sheet: `width`).
  Size fittingSize(double width) const;

  void layoutSubviews() override;

 private:
  struct Metrics;
  Metrics measure(double width) const;
  void build();

  Kind kind_;
  std::optional<std::string> title_, message_;
  std::vector<AlertButtonSpec> specs_;
  std::vector<std::shared_ptr<TextField>> fields_;
  std::function<void(std::int64_t)> onButton_;
  std::shared_ptr<View> main_, cancelGroup_;
  std::shared_ptr<Label> titleLabel_, messageLabel_;
  std::vector<std::shared_ptr<AlertButton>> buttonViews_;  // as they show
  std::vector<std::size_t> buttonSpec_;                    // each one's spec
  bool built_ = false;
};

// Where a box goes on the screen: an alert centred, a sheet along the
// bottom, a popover beside `anchor` (window coordinates).
Rect placeAlertBox(const AlertBox& box, Rect screen, std::optional<Rect> anchor);

// The dimmed (or, behind a popover, clear) cover under a box; a tap on it
// is a tap outside.
class AlertBackdropView : public View {
 public:
  AlertBackdropView(Rect frame, bool dimmed);
  std::string className() const override { return "AlertBackdropView"; }
};

// The window above everything in which an older alert view or action sheet
// shows, as the platform shows them apart from the screens' own windows.
class AlertWindow : public Window {
 public:
  // Shows `content` at `frame` over a backdrop; `tappedOutside` (if any)
  // runs when the backdrop is tapped.
  static std::shared_ptr<AlertWindow> present(const std::shared_ptr<View>& content, Rect frame, bool dimmed,
                                              std::function<void()> tappedOutside);
  // Hides the window and lets it go.
  void close();
  std::string className() const override { return "AlertWindow"; }

 private:
  std::shared_ptr<AlertBackdropView> backdrop_;
};

// What the older alert view and action sheet share: a box shown in a window
// of its own, kept alive while it shows, answering one tap.
class AlertOverlay : public View {
 public:
  bool isVisible() const { return window_ != nullptr; }
  void layoutSubviews() override;

 protected:
  // Shows `box` at `frame` (window coordinates); `presented` runs after
  // `delay` unless the overlay is being dismissed by then.
  void presentBox(std::shared_ptr<AlertBox> box, Rect frame, bool dimmed, std::function<void()> tappedOutside,
                  double delay, std::function<void()> presented);
  // Shown and not yet answered.
  bool canAnswer() const { return window_ && !dismissing_; }
  // Starts the dismissal: after `delay` the window goes, then `dismissed`
  // runs.
  void closeAfter(double delay, std::function<void()> dismissed);
  const std::shared_ptr<AlertBox>& box() const { return box_; }

 private:
  std::shared_ptr<AlertBox> box_;
  std::shared_ptr<AlertWindow> window_;
  bool dismissing_ = false;
};

}  // namespace ui
