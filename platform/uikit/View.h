// Views: a tree of rectangles that keep what screens set on them.
//
// Views live in std::shared_ptr: a superview owns its subviews, a subview
// knows its superview weakly. Everything here runs on the main thread.
// Layout is lazy and deterministic: setNeedsLayout marks a view, and the
// marked views of every window are laid out (top down) when the main queue
// next runs, or at once through layoutIfNeeded.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <typeinfo>
#include <vector>

#include "platform/uikit/Animation.h"
#include "platform/uikit/Bitmask.h"
#include "platform/uikit/Color.h"
#include "platform/uikit/Geometry.h"
#include "platform/uikit/Responder.h"

namespace ui {

class BezierPath;
class GestureRecognizer;
class GraphicsContext;
class ShapeLayer;
class ViewController;
class Window;

enum class AutoresizingMask : unsigned {
  None = 0,
  FlexibleLeftMargin = 1 << 0,
  FlexibleWidth = 1 << 1,
  FlexibleRightMargin = 1 << 2,
  FlexibleTopMargin = 1 << 3,
  FlexibleHeight = 1 << 4,
  FlexibleBottomMargin = 1 << 5,
};
UI_BITMASK_OPERATORS(AutoresizingMask)

enum class ContentMode {
  ScaleToFill = 0,
  ScaleAspectFit = 1,
  ScaleAspectFill = 2,
  Redraw = 3,
  Center = 4,
  Top = 5,
  Bottom = 6,
  Left = 7,
  Right = 8,
  TopLeft = 9,
  TopRight = 10,
  BottomLeft = 11,
  BottomRight = 12,
};

// A C++ class's name as people read it, without its namespaces.
std::string readableClassName(const std::type_info& type);

// Where an image of `contentSize` goes inside `bounds` for a content mode.
Rect rectForContentMode(ContentMode mode, Rect bounds, Size contentSize);

enum class ViewAnimationOptions : std::uint64_t {
  None = 0,
  LayoutSubviews = 1 << 0,
  AllowUserInteraction = 1 << 1,
  BeginFromCurrentState = 1 << 2,
  Repeat = 1 << 3,
  Autoreverse = 1 << 4,
  CurveEaseInOut = 0 << 16,
  CurveEaseIn = 1 << 16,
  CurveEaseOut = 2 << 16,
  CurveLinear = 3 << 16,
  TransitionNone = 0 << 20,
  TransitionFlipFromLeft = 1 << 20,
  TransitionFlipFromRight = 2 << 20,
  TransitionCurlUp = 3 << 20,
  TransitionCurlDown = 4 << 20,
  TransitionCrossDissolve = 5 << 20,
  TransitionFlipFromTop = 6 << 20,
  TransitionFlipFromBottom = 7 << 20,
};
UI_BITMASK_OPERATORS(ViewAnimationOptions)

// Private parts of the platform's own views that the system's code reaches
// by their class: answered by role, not by name.
enum class PrivateViewRole {
  None,
  TabBarButton,             // an item button inside a tab bar
  TableViewCellEditControl  // the edit-mode control of a table cell
};

// The view's drawing layer: corners, border, shadow and clipping. Plain
// values the renderer reads.
struct Layer {
  double cornerRadius = 0;
  bool masksToBounds = false;
  double borderWidth = 0;
  Color borderColor{0, 0, 0, 1};
  Color shadowColor{0, 0, 0, 1};
  double shadowOpacity = 0;
  Size shadowOffset{0, -3};
  double shadowRadius = 3;
  double zPosition = 0;
  // A shape mask (a shape layer set as the mask): only the inside of the
  // path, in the view's coordinates, shows. Null: no mask.
  std::shared_ptr<const BezierPath> maskPath;
  // Shape layers drawn over the view's own drawing, under its subviews.
  std::vector<std::shared_ptr<ShapeLayer>> sublayers;
  void addSublayer(const std::shared_ptr<ShapeLayer>& layer) { sublayers.push_back(layer); }
  // A shape layer's removeFromSuperlayer.
  void removeSublayer(const std::shared_ptr<ShapeLayer>& layer) { std::erase(sublayers, layer); }
  // Around the view's centre; the view's transform is its x/y part, so
  // setting either sets both.
  Transform3D transform;

  // The view's centre in its superview's coordinates.
  Point position() const;
  // Where the view is drawn now: the newest running "position" animation's
  // point, else the position.
  Point presentationPosition() const;
  // Adds a copy of a "position" animation (other key paths do not move a
  // view here); it starts now, from its start value or the point on
  // screen, to its end value or the position. It replaces the one under the
  // same key; under the empty key it replaces none.
  void addAnimation_forKey(const BasicAnimation& animation, const std::string& key);
  // The running animation under the key, or null (a finished one is gone).
  std::shared_ptr<const BasicAnimation> animationForKey(const std::string& key) const;
  void removeAnimationForKey(const std::string& key);
  void removeAllAnimations();
  std::vector<std::string> animationKeys() const;

 private:
  friend class View;
  const View* owner_ = nullptr;
  RunningAnimations<Point> positionAnimations_;
};

class View : public Responder {
 public:
  View();
  explicit View(Rect frame);
  ~View() override;
  View(const View&) = delete;
  View& operator=(const View&) = delete;

  // The platform's initWithFrame.
  static std::shared_ptr<View> create(Rect frame = {}) { return std::make_shared<View>(frame); }

  // ---- geometry (frame in the superview's coordinates)
  Rect frame() const;
  virtual void setFrame(Rect frame);
  Rect bounds() const { return bounds_; }
  virtual void setBounds(Rect bounds);
  Point center() const { return center_; }
  void setCenter(Point center);
  AffineTransform transform() const { return layer_.transform.affine(); }
  void setTransform(const AffineTransform& t);

  AutoresizingMask autoresizingMask() const { return autoresizingMask_; }
  void setAutoresizingMask(AutoresizingMask m) { autoresizingMask_ = m; }
  bool autoresizesSubviews() const { return autoresizesSubviews_; }
  void setAutoresizesSubviews(bool v) { autoresizesSubviews_ = v; }

  // ---- the tree
  std::shared_ptr<View> superview() const { return superview_.lock(); }
  // A copy, as the platform answers: removing views while going through it
  // is safe.
  std::vector<std::shared_ptr<View>> subviews() const { return subviews_; }
  // The window this view is in (itself for a window), or null.
  std::shared_ptr<Window> window() const;
  void addSubview(const std::shared_ptr<View>& view);
  void insertSubview_atIndex(const std::shared_ptr<View>& view, std::size_t index);
  void insertSubview_aboveSubview(const std::shared_ptr<View>& view, const std::shared_ptr<View>& sibling);
  void insertSubview_belowSubview(const std::shared_ptr<View>& view, const std::shared_ptr<View>& sibling);
  void bringSubviewToFront(const std::shared_ptr<View>& view);
  void sendSubviewToBack(const std::shared_ptr<View>& view);
  void exchangeSubviewAtIndex_withSubviewAtIndex(std::size_t a, std::size_t b);
  void removeFromSuperview();
  bool isDescendantOfView(const View* view) const;  // true for itself
  // Itself or the first descendant with the tag, depth first in subview order.
  std::shared_ptr<View> viewWithTag(std::int64_t tag);

  // Hooks of the tree (call the base when overriding is not needed).
  virtual void willMoveToSuperview(View* newSuperview) { (void)newSuperview; }
  virtual void didMoveToSuperview() {}
  virtual void willMoveToWindow(Window* newWindow) { (void)newWindow; }
  virtual void didMoveToWindow() {}
  virtual void didAddSubview(View* subview) { (void)subview; }
  virtual void willRemoveSubview(View* subview) { (void)subview; }

  // ---- layout
  virtual void layoutSubviews();
  void setNeedsLayout();
  void layoutIfNeeded();
  bool needsLayout() const { return needsLayout_; }
  virtual Size sizeThatFits(Size size) const;
  void sizeToFit();
  // {-1, -1}: none (the platform's no-intrinsic-metric).
  virtual Size intrinsicContentSize() const { return {-1, -1}; }

  // ---- look
  bool isHidden() const { return hidden_; }
  virtual void setHidden(bool hidden);
  double alpha() const { return alpha_; }
  void setAlpha(double alpha);
  // Null: clear (no background).
  const std::optional<Color>& backgroundColor() const { return backgroundColor_; }
  virtual void setBackgroundColor(std::optional<Color> color) { backgroundColor_ = color; }
  // Own tint, or the nearest ancestor's, or the platform's blue.
  Color tintColor() const;
  virtual void setTintColor(std::optional<Color> color);
  virtual void tintColorDidChange() {}
  bool isOpaque() const { return opaque_; }
  void setOpaque(bool v) { opaque_ = v; }
  ContentMode contentMode() const { return contentMode_; }
  virtual void setContentMode(ContentMode m) { contentMode_ = m; }
  bool clipsToBounds() const { return layer_.masksToBounds; }
  void setClipsToBounds(bool v) { layer_.masksToBounds = v; }
  Layer& layer() { return layer_; }
  const Layer& layer() const { return layer_; }
  // Own drawing, in the view's coordinates (bounds). The renderer calls it
  // between the background and the subviews.
  virtual void drawContent(GraphicsContext& context) const { (void)context; }
  void setNeedsDisplay() { ++displayGeneration_; }

  // ---- interaction
  bool isUserInteractionEnabled() const { return userInteractionEnabled_; }
  void setUserInteractionEnabled(bool v) { userInteractionEnabled_ = v; }
  bool isExclusiveTouch() const { return exclusiveTouch_; }
  void setExclusiveTouch(bool v) { exclusiveTouch_ = v; }
  bool isMultipleTouchEnabled() const { return multipleTouchEnabled_; }
  void setMultipleTouchEnabled(bool v) { multipleTouchEnabled_ = v; }
  // The deepest visible, interactive descendant at `point` (own coordinates).
  virtual std::shared_ptr<View> hitTest_withEvent(Point point, const Event* event);
  virtual bool pointInside_withEvent(Point point, const Event* event) const;
  // Resigns the first responder when it is this view or inside it.
  bool endEditing(bool force);

  const std::vector<std::shared_ptr<GestureRecognizer>>& gestureRecognizers() const { return gestureRecognizers_; }
  void addGestureRecognizer(const std::shared_ptr<GestureRecognizer>& recognizer);
  void removeGestureRecognizer(const std::shared_ptr<GestureRecognizer>& recognizer);

  // ---- identity
  std::int64_t tag() const { return tag_; }
  void setTag(std::int64_t tag) { tag_ = tag; }
  const std::string& accessibilityIdentifier() const { return accessibilityIdentifier_; }
  void setAccessibilityIdentifier(std::string v) { accessibilityIdentifier_ = std::move(v); }
  const std::string& accessibilityLabel() const { return accessibilityLabel_; }
  void setAccessibilityLabel(std::string v) { accessibilityLabel_ = std::move(v); }
  // The class name people and Automation see: the C++ class without its
  // namespaces ("Label", "PXDNavigationBar").
  std::string className() const override;
  virtual PrivateViewRole privateRole() const { return PrivateViewRole::None; }

  // The controller whose view this is, if any.
  std::shared_ptr<ViewController> viewController() const { return viewController_.lock(); }

  // ---- coordinates (null view: the window's)
  Point convertPoint_toView(Point p, const View* view) const;
  Point convertPoint_fromView(Point p, const View* view) const;
  Rect convertRect_toView(Rect r, const View* view) const;
  Rect convertRect_fromView(Rect r, const View* view) const;

  // ---- responder
  std::shared_ptr<Responder> nextResponder() const override;

  // ---- what Automation shows and searches
  // Texts the view shows (a label's text, a button's title, ...).
  virtual std::vector<std::string> automationTexts() const { return {}; }
  // A view that scrolls what it shows by itself (not a scroll view) moves
  // it by `delta` (positive y: further down) and answers true.
  virtual bool scrollOwnContentBy(Point delta) { (void)delta; return false; }
  // Short state words for the tree ("selected", "off", "disabled", ...).
  virtual std::vector<std::string> automationState() const { return {}; }
  // Parts of a view's own make-up (a button's title label) that the tree and
  // the finders leave out because the owner shows them.
  bool isAutomationInternal() const { return automationInternal_; }
  void setAutomationInternal(bool v) { automationInternal_ = v; }

  // ---- animations: changes apply at once; the completion runs on the main
  // queue once `duration` (plus `delay`) has passed on the process clock.
  using Animations = std::function<void()>;
  using Completion = std::function<void(bool finished)>;
  static void animateWithDuration_animations(double duration, Animations animations);
  static void animateWithDuration_animations_completion(double duration, Animations animations,
                                                        Completion completion);
  static void animateWithDuration_delay_options_animations_completion(double duration, double delay,
                                                                      ViewAnimationOptions options,
                                                                      Animations animations, Completion completion);
  static void animateWithDuration_delay_usingSpringWithDamping_initialSpringVelocity_options_animations_completion(
      double duration, double delay, double damping, double velocity, ViewAnimationOptions options,
      Animations animations, Completion completion);
  static void transitionWithView_duration_options_animations_completion(const std::shared_ptr<View>& view,
                                                                        double duration,
                                                                        ViewAnimationOptions options,
                                                                        Animations animations, Completion completion);
  static void transitionFromView_toView_duration_options_completion(const std::shared_ptr<View>& from,
                                                                    const std::shared_ptr<View>& to, double duration,
                                                                    ViewAnimationOptions options,
                                                                    Completion completion);
  static void performWithoutAnimation(const Animations& actions);
  static void setAnimationsEnabled(bool enabled);
  static bool areAnimationsEnabled();
  // How many animation completions are still waiting (tests, the program).
  static std::size_t pendingAnimationCount();
  // When (on the process clock) the last waiting one is due; negative when
  // none waits.
  static double pendingAnimationDeadline();
  // The last waiting one due no later than `limit`; negative when none is.
  static double pendingAnimationDeadlineBefore(double limit);
  // Runs `block` on the main queue after `delay` (at once: 0) on the process
  // clock, counted as a waiting animation. Controller transitions use it.
  static void afterAnimation(double delay, std::function<void()> block);

  // Lays out every window's marked views now (the run loop's layout pass).
  static void layoutAllWindows();

 protected:
  // The platform resizes subviews by their masks when the bounds change.
  void resizeSubviewsWithOldSize(Size oldSize);

 private:
  friend class ViewController;
  friend class Window;
  void setViewController(const std::shared_ptr<ViewController>& vc) { viewController_ = vc; }
  void insertSubviewAt(const std::shared_ptr<View>& view, std::size_t index);
  void notifyWindowChange(Window* oldWindow, Window* newWindow);
  Window* windowRaw() const;
  AffineTransform toSuperview() const;
  Point toWindow(Point p) const;
  Point fromWindow(Point p) const;
  void scheduleLayout();

  Rect bounds_{};
  Point center_{};
  AutoresizingMask autoresizingMask_ = AutoresizingMask::None;
  bool autoresizesSubviews_ = true;
  std::weak_ptr<View> superview_;
  std::vector<std::shared_ptr<View>> subviews_;
  bool needsLayout_ = true;
  bool inLayout_ = false;
  bool hidden_ = false;
  double alpha_ = 1;
  std::optional<Color> backgroundColor_;
  std::optional<Color> tintColor_;
  bool opaque_ = true;
  ContentMode contentMode_ = ContentMode::ScaleToFill;
  Layer layer_;
  std::uint64_t displayGeneration_ = 0;
  bool userInteractionEnabled_ = true;
  bool exclusiveTouch_ = false;
  bool multipleTouchEnabled_ = false;
  std::vector<std::shared_ptr<GestureRecognizer>> gestureRecognizers_;
  std::int64_t tag_ = 0;
  std::string accessibilityIdentifier_;
  std::string accessibilityLabel_;
  std::weak_ptr<ViewController> viewController_;
  bool automationInternal_ = false;
};

using ViewPtr = std::shared_ptr<View>;

}  // namespace ui
