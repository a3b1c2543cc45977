/*
 * Measures, builds, places and shows the boxes behind alerts, sheets and popovers.
 * AlertBox::measure works out every rectangle from the kind, texts, fields and button specs;
 * placeAlertBox uses it to size the frame, and build and layoutSubviews use it again for the
 * subviews, so both follow one calculation. New content only marks the box unbuilt, and its views
 * are made at the next layout. AlertOverlay holds the box, puts itself into an AlertWindow and
 * later takes both down after a delay.
 */
#include "platform/uikit/AlertBox.h"

#include <algorithm>
#include <cmath>

#include "platform/uikit/Application.h"
#include "platform/uikit/GestureRecognizer.h"
#include "platform/uikit/GraphicsContext.h"
#include "platform/uikit/TextLayout.h"

namespace ui {

namespace {

const Color kActionBlue{0, 0.48, 1, 1};
const Color kDestructiveRed{1, 0.23, 0.19, 1};
const Color kLine{0.8, 0.8, 0.8, 1};
const Color kBoxBackground{0.97, 0.97, 0.97, 1};
const Color kSheetText{0.56, 0.56, 0.58, 1};

constexpr double kAlertButtonHeight = 44;
constexpr double kSheetButtonHeight = 57;
constexpr double kFieldHeight = 28;
constexpr double kSheetGap = 8;

double textHeight(const std::string& text, const FontPtr& font, double width) {
  TextStyle style;
  style.font = font;
  style.alignment = TextAlignment::Center;
  // Rounded up so that a fractional text height does not cut the last line.
  return std::ceil(boundingRectWithSize(text, {width, kTextUnlimited}, style).height);
}

bool isCancel(const AlertButtonSpec& s) { return s.style == AlertActionStyle::Cancel; }

}  // namespace

// ---- buttons

AlertButton::AlertButton(const AlertButtonSpec& spec) : Button(ButtonType::System), spec_(spec) {
  setTitle_forState(spec.title, ControlState::Normal);
  Color c = spec.style == AlertActionStyle::Destructive ? kDestructiveRed : kActionBlue;
  setTitleColor_forState(c, ControlState::Normal);
  setTitleColor_forState(Color(0.6, 0.6, 0.6, 1), ControlState::Disabled);
  setEnabled(spec.enabled);
  setOpaque(false);
}

void AlertButton::drawContent(GraphicsContext& context) const {
  // The button draws first, so the half-point separators lie on top of its content.
  Button::drawContent(context);
  Rect b = bounds();
  context.saveGState();
  context.setFillColor(kLine);
  if (topLine_) context.fillRect({{b.minX(), b.minY()}, {b.width(), 0.5}});
  if (leftLine_) context.fillRect({{b.minX(), b.minY()}, {0.5, b.height()}});
  context.restoreGState();
}

// ---- box

struct AlertBox::Metrics {
  double width = 0;
  // Left as empty rectangles when there is no such text.
  Rect title, message;
  std::vector<Rect> fields;
  // Per button (in the order given): where it goes and whether it sits in
  // the cancel group; absent when the kind does not show it.
  std::vector<std::optional<Rect>> buttons;
  // Runs parallel to the specs, as do buttons and leftLine. Rectangles in the cancel group are
  // relative to that group, not to the box.
  std::vector<bool> inCancelGroup;
  std::vector<bool> leftLine;
  double mainHeight = 0;
  double cancelHeight = 0;
  // The gap counts only when there is a cancel group: two plain sheet buttons and a cancel,
  // without texts, give 114 + 8 + 57 = 179.
  double total() const { return mainHeight + (cancelHeight > 0 ? kSheetGap + cancelHeight : 0); }
};

AlertBox::AlertBox(Kind kind) : kind_(kind) { setOpaque(false); }

void AlertBox::setContent(std::optional<std::string> title, std::optional<std::string> message,
                          std::vector<AlertButtonSpec> buttons, std::vector<std::shared_ptr<TextField>> fields) {
  title_ = std::move(title);
  message_ = std::move(message);
  specs_ = std::move(buttons);
  fields_ = std::move(fields);
  // The next layoutSubviews rebuilds the views. Measuring reads the new content directly, so
  // fittingSize is right even before that.
  built_ = false;
  setNeedsLayout();
}

// Changes the spec as well as the live button, so the state survives a rebuild and also holds when
// set before the first build. The index is the caller's number in the spec, not a position.
void AlertBox::setButtonEnabled(std::int64_t index, bool enabled) {
  for (auto& s : specs_)
    if (s.index == index) s.enabled = enabled;
  for (auto& b : buttonViews_)
    if (b->index() == index) b->setEnabled(enabled);
}

AlertBox::Metrics AlertBox::measure(double width) const {
  Metrics m;
  bool alert = kind_ == Kind::Alert;
  // The passed width matters only for a sheet; alerts and popovers have fixed widths.
  m.width = alert ? kAlertWidth : kind_ == Kind::Popover ? kPopoverWidth : width;
  double w = m.width;
  double inner = w - 32;
  bool hasTitle = title_ && !title_->empty();
  bool hasMessage = message_ && !message_->empty();
  auto titleFont = alert ? Font::boldSystemFontOfSize(17) : Font::boldSystemFontOfSize(13);
  auto messageFont = Font::systemFontOfSize(13);
  double y = 0;
  // Without title and message no padding is added and the content starts at 0. Otherwise the same
  // padding goes above and below the text, 20 for an alert and 14 for the others, with 4 between
  // the two texts.
  if (hasTitle || hasMessage) {
    y = alert ? 20 : 14;
    if (hasTitle) {
      double h = textHeight(*title_, titleFont, inner);
      m.title = {{16, y}, {inner, h}};
      y += h;
    }
    if (hasMessage) {
      if (hasTitle) y += 4;
      double h = textHeight(*message_, messageFont, inner);
      m.message = {{16, y}, {inner, h}};
      y += h;
    }
    y += alert ? 20 : 14;
  }
  for (std::size_t i = 0; i < fields_.size(); ++i) {
    m.fields.push_back({{16, y}, {inner, kFieldHeight}});
    y += kFieldHeight + 4;
  }
  if (!fields_.empty()) y += 12;

  m.buttons.assign(specs_.size(), std::nullopt);
  m.inCancelGroup.assign(specs_.size(), false);
  m.leftLine.assign(specs_.size(), false);
  if (alert) {
    // Two short buttons share a row, the cancel one on the left; otherwise
    // they stack, the cancel one at the bottom.
    auto fits = [&](const AlertButtonSpec& s) {
      // Measured in the bold font for either button, since the cancel or preferred one is drawn
      // bold, and with 16 points kept free in the half row.
      return sizeWithFont(s.title, Font::boldSystemFontOfSize(17)).width <= w / 2 - 16;
    };
    if (specs_.size() == 2 && fits(specs_[0]) && fits(specs_[1])) {
      // Swaps only when the second button alone is the cancel one; in the other cases the given
      // order stands.
      std::size_t left = isCancel(specs_[1]) && !isCancel(specs_[0]) ? 1 : 0;
      m.buttons[left] = Rect{{0, y}, {w / 2, kAlertButtonHeight}};
      m.buttons[1 - left] = Rect{{w / 2, y}, {w / 2, kAlertButtonHeight}};
      m.leftLine[1 - left] = true;
      y += kAlertButtonHeight;
    } else {
      // The first pass places the other buttons in their given order, the second the cancel ones.
      // Cancel, A, B starting at y 80 gives A at 80, B at 124 and Cancel at 168.
      for (int pass = 0; pass < 2; ++pass)
        for (std::size_t i = 0; i < specs_.size(); ++i) {
          if (isCancel(specs_[i]) != (pass == 1)) continue;
          m.buttons[i] = Rect{{0, y}, {w, kAlertButtonHeight}};
          y += kAlertButtonHeight;
        }
    }
    m.mainHeight = y;
    return m;
  }
  for (std::size_t i = 0; i < specs_.size(); ++i) {
    // Skipped buttons keep no rectangle. A popover never gives them one, so build makes no view
    // for its cancel button.
    if (isCancel(specs_[i])) continue;
    m.buttons[i] = Rect{{0, y}, {w, kSheetButtonHeight}};
    y += kSheetButtonHeight;
  }
  m.mainHeight = y;
  if (kind_ == Kind::Sheet) {
    // Starts again from 0 because these buttons become subviews of the cancel group, which
    // layoutSubviews places below the main part.
    double cy = 0;
    for (std::size_t i = 0; i < specs_.size(); ++i) {
      if (!isCancel(specs_[i])) continue;
      m.buttons[i] = Rect{{0, cy}, {w, kSheetButtonHeight}};
      m.inCancelGroup[i] = true;
      cy += kSheetButtonHeight;
    }
    m.cancelHeight = cy;
  }
  return m;
}

Size AlertBox::fittingSize(double width) const {
  Metrics m = measure(width);
  return {m.width, m.total()};
}

void AlertBox::build() {
  built_ = true;
  // Goes through a copy because removing a view changes the list being walked.
  for (const auto& v : std::vector<std::shared_ptr<View>>(subviews())) v->removeFromSuperview();
  buttonViews_.clear();
  bool alert = kind_ == Kind::Alert;
  main_ = std::make_shared<View>();
  main_->setBackgroundColor(kBoxBackground);
  main_->layer().cornerRadius = 13;
  main_->setClipsToBounds(true);
  addSubview(main_);
  if (title_ && !title_->empty()) {
    titleLabel_ = std::make_shared<Label>();
    titleLabel_->setText(*title_);
    titleLabel_->setFont(alert ? Font::boldSystemFontOfSize(17) : Font::boldSystemFontOfSize(13));
    titleLabel_->setTextColor(alert ? Color::blackColor() : kSheetText);
    titleLabel_->setTextAlignment(TextAlignment::Center);
    titleLabel_->setNumberOfLines(0);
    main_->addSubview(titleLabel_);
  } else {
    titleLabel_.reset();
  }
  if (message_ && !message_->empty()) {
    messageLabel_ = std::make_shared<Label>();
    messageLabel_->setText(*message_);
    messageLabel_->setFont(Font::systemFontOfSize(13));
    messageLabel_->setTextColor(alert ? Color::blackColor() : kSheetText);
    messageLabel_->setTextAlignment(TextAlignment::Center);
    messageLabel_->setNumberOfLines(0);
    main_->addSubview(messageLabel_);
  } else {
    messageLabel_.reset();
  }
  // The fields belong to the caller and are reused: a rebuild moves the same views into the new
  // main part.
  for (auto& f : fields_) main_->addSubview(f);
  Metrics m = measure(bounds().width());
  cancelGroup_.reset();
  if (m.cancelHeight > 0) {
    cancelGroup_ = std::make_shared<View>();
    cancelGroup_->setBackgroundColor(Color::whiteColor());
    cancelGroup_->layer().cornerRadius = 13;
    cancelGroup_->setClipsToBounds(true);
    addSubview(cancelGroup_);
  }
  std::weak_ptr<AlertBox> weak = sharedAs<AlertBox>();
  // Maps each button view to its spec, since hidden buttons are left out and the views are sorted.
  // layoutSubviews relies on the two lists having the same order.
  buttonSpec_.clear();
  for (std::size_t i = 0; i < specs_.size(); ++i)
    if (m.buttons[i]) buttonSpec_.push_back(i);
  // Orders views as they are seen: main part before cancel group, then top to bottom, then left to
  // right. For an alert given Delete and Cancel in one row, Cancel comes first.
  std::stable_sort(buttonSpec_.begin(), buttonSpec_.end(), [&](std::size_t a, std::size_t b) {
    if (m.inCancelGroup[a] != m.inCancelGroup[b]) return !m.inCancelGroup[a];
    if (m.buttons[a]->minY() != m.buttons[b]->minY()) return m.buttons[a]->minY() < m.buttons[b]->minY();
    return m.buttons[a]->minX() < m.buttons[b]->minX();
  });
  for (std::size_t i : buttonSpec_) {
    auto b = std::make_shared<AlertButton>(specs_[i]);
    bool bold = isCancel(specs_[i]) || specs_[i].preferred;
    double size = alert ? 17 : 20;
    b->titleLabel()->setFont(bold ? Font::boldSystemFontOfSize(size) : Font::systemFontOfSize(size));
    // An alert's buttons each get a top line; in a sheet or popover a button at the very top has
    // nothing to be separated from, and the cancel group gets none.
    b->setSeparators(!m.inCancelGroup[i] && (m.buttons[i]->minY() > 0 || kind_ == Kind::Alert), m.leftLine[i]);
    std::int64_t index = specs_[i].index;
    b->addAction_forControlEvents(
        [weak, index](const std::shared_ptr<Control>&) {
          // The button is owned by the box, so it refers back weakly. The lock also keeps the box
          // alive while the handler runs.
          auto box = weak.lock();
          if (box && box->onButton_) box->onButton_(index);
        },
        ControlEvents::TouchUpInside);
    (m.inCancelGroup[i] ? cancelGroup_ : main_)->addSubview(b);
    buttonViews_.push_back(b);
  }
}

void AlertBox::layoutSubviews() {
  // Must come before the frames are set, because build creates main_ and the button views.
  if (!built_) build();
  Metrics m = measure(bounds().width());
  main_->setFrame({{0, 0}, {m.width, m.mainHeight}});
  if (cancelGroup_) cancelGroup_->setFrame({{0, m.mainHeight + kSheetGap}, {m.width, m.cancelHeight}});
  if (titleLabel_) titleLabel_->setFrame(m.title);
  if (messageLabel_) messageLabel_->setFrame(m.message);
  for (std::size_t i = 0; i < fields_.size() && i < m.fields.size(); ++i) fields_[i]->setFrame(m.fields[i]);
  for (std::size_t v = 0; v < buttonViews_.size() && v < buttonSpec_.size(); ++v)
    if (const auto& r = m.buttons[buttonSpec_[v]]) buttonViews_[v]->setFrame(*r);
}

Rect placeAlertBox(const AlertBox& box, Rect screen, std::optional<Rect> anchor) {
  switch (box.kind()) {
    case AlertBox::Kind::Alert: {
      Size s = box.fittingSize(AlertBox::kAlertWidth);
      return {{std::round(screen.midX() - s.width / 2), std::round(screen.midY() - s.height / 2)}, s};
    }
    case AlertBox::Kind::Sheet: {
      // Leaves 8 points on each side, so a screen 375 wide gives a sheet 359 wide.
      double width = screen.width() - 2 * kSheetGap;
      Size s = box.fittingSize(width);
      double bottom = Application::sharedApplication().statusBarFrame().height() > 20 ? 34 : kSheetGap;
      return {{screen.minX() + kSheetGap, screen.maxY() - bottom - s.height}, s};
    }
    case AlertBox::Kind::Popover: break;
  }
  Size s = box.fittingSize(AlertBox::kPopoverWidth);
  // Without an anchor an empty one is chosen so that the box lands centred: for a height of 200
  // and a middle at 384 it lies at 274, and the 10-point gap puts the top at 284.
  Rect a = anchor.value_or(Rect{{screen.midX(), screen.midY() - s.height / 2 - 10}, {0, 0}});
  // Below what it points at when it fits there, else above.
  double y = a.maxY() + 10 + s.height <= screen.maxY() ? a.maxY() + 10 : a.minY() - 10 - s.height;
  // The inner max keeps the upper bound from falling below the lower one, which std::clamp does
  // not allow. A box too tall for the screen then starts 10 points from the top.
  y = std::clamp(y, screen.minY() + 10, std::max(screen.minY() + 10, screen.maxY() - 10 - s.height));
  double x = std::clamp(a.midX() - s.width / 2, screen.minX() + 10, std::max(screen.minX() + 10, screen.maxX() - 10 - s.width));
  return {{std::round(x), std::round(y)}, s};
}

// ---- backdrop and window

AlertBackdropView::AlertBackdropView(Rect frame, bool dimmed) : View(frame) {
  setBackgroundColor(dimmed ? Color(0, 0, 0, 0.4) : Color::clearColor());
  setOpaque(false);
  setAutoresizingMask(AutoresizingMask::FlexibleWidth | AutoresizingMask::FlexibleHeight);
}

std::shared_ptr<AlertWindow> AlertWindow::present(const std::shared_ptr<View>& content, Rect frame, bool dimmed,
                                                  std::function<void()> tappedOutside) {
  auto window = std::make_shared<AlertWindow>();
  window->setWindowLevel(WindowLevelAlert);
  window->backdrop_ = std::make_shared<AlertBackdropView>(window->bounds(), dimmed);
  if (tappedOutside) {
    auto tap = std::make_shared<TapGestureRecognizer>();
    tap->addAction([tappedOutside](const std::shared_ptr<GestureRecognizer>&) { tappedOutside(); });
    window->backdrop_->addGestureRecognizer(tap);
  }
  // The backdrop goes in before the content and so lies behind it: taps on the box reach the box
  // and only those beside it reach the backdrop.
  window->addSubview(window->backdrop_);
  content->setFrame(frame);
  window->addSubview(content);
  window->setHidden(false);
  return window;
}

void AlertWindow::close() {
  setHidden(true);
  // The overlay holds this window and the window holds the overlay as a subview; removing the
  // subviews breaks that cycle.
  for (const auto& v : std::vector<std::shared_ptr<View>>(subviews())) v->removeFromSuperview();
}

// ---- overlays

void AlertOverlay::layoutSubviews() {
  if (box_) box_->setFrame(bounds());
}

void AlertOverlay::presentBox(std::shared_ptr<AlertBox> box, Rect frame, bool dimmed,
                              std::function<void()> tappedOutside, double delay, std::function<void()> presented) {
  auto self = sharedAs<AlertOverlay>();
  // Cleared so that an overlay that was closed before can be presented again.
  dismissing_ = false;
  box_ = std::move(box);
  addSubview(box_);
  window_ = AlertWindow::present(self, frame, dimmed, std::move(tappedOutside));
  std::weak_ptr<AlertOverlay> weak = self;
  View::afterAnimation(delay, [weak, presented = std::move(presented)] {
    auto s = weak.lock();
    // The presented callback is dropped when the overlay has gone or can no longer be answered by
    // the time the delay ends.
    if (s && s->canAnswer() && presented) presented();
  });
}

void AlertOverlay::closeAfter(double delay, std::function<void()> dismissed) {
  // Set at once rather than after the delay, so the overlay already counts as dismissing while it
  // slides away.
  dismissing_ = true;
  // It stays alive until it has gone, whoever else lets it go.
  auto self = sharedAs<AlertOverlay>();
  View::afterAnimation(delay, [self, dismissed = std::move(dismissed)] {
    if (self->window_) self->window_->close();
    self->window_.reset();
    if (self->box_) self->box_->removeFromSuperview();
    self->box_.reset();
    // Runs last, with window and box already released, so a callback that presents the overlay
    // again does not have its new window torn down.
    if (dismissed) dismissed();
  });
}

}  // namespace ui
