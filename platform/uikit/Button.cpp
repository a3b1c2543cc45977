#include "platform/uikit/Button.h"

#include <algorithm>
#include <cmath>

#include "platform/uikit/GraphicsContext.h"

namespace ui {

namespace {
FontPtr defaultTitleFont() { return Font::systemFontOfSize(15); }
}  // namespace

Button::Button() { setOpaque(false); }

Button::Button(Rect frame) : Control(frame) { setOpaque(false); }

Button::Button(ButtonType type) : type_(type) { setOpaque(false); }

std::shared_ptr<Button> Button::buttonWithType(ButtonType type) { return std::make_shared<Button>(type); }

template <class V>
std::optional<V> Button::lookup(const PerState<V>& m, ControlState state) {
  auto it = m.find(raw(state));
  if (it != m.end()) return it->second;
  // A combined state falls back to its most telling part, then normal.
  for (ControlState part : {ControlState::Disabled, ControlState::Selected, ControlState::Highlighted}) {
    if (any(state & part) && state != part) {
      auto p = m.find(raw(part));
      if (p != m.end()) return p->second;
    }
  }
  auto n = m.find(raw(ControlState::Normal));
  if (n != m.end()) return n->second;
  return std::nullopt;
}

void Button::setTitle_forState(std::optional<std::string> title, ControlState state) {
  if (title)
    titles_[raw(state)] = *title;
  else
    titles_.erase(raw(state));
  setNeedsLayout();
}

std::optional<std::string> Button::titleForState(ControlState state) const { return lookup(titles_, state); }

void Button::setTitleColor_forState(std::optional<Color> color, ControlState state) {
  if (color)
    titleColors_[raw(state)] = *color;
  else
    titleColors_.erase(raw(state));
  setNeedsLayout();
}

std::optional<Color> Button::titleColorForState(ControlState state) const {
  if (auto c = lookup(titleColors_, state)) return c;
  if (type_ == ButtonType::Custom) return Color::whiteColor();
  if (any(state & ControlState::Disabled)) return Color(0, 0, 0, 0.35);
  return tintColor();
}

void Button::setAttributedTitle_forState(std::optional<AttributedString> title, ControlState state) {
  if (title)
    attributedTitles_[raw(state)] = *title;
  else
    attributedTitles_.erase(raw(state));
  setNeedsLayout();
}

std::optional<AttributedString> Button::attributedTitleForState(ControlState state) const {
  return lookup(attributedTitles_, state);
}

void Button::setImage_forState(ImagePtr image, ControlState state) {
  if (image)
    images_[raw(state)] = std::move(image);
  else
    images_.erase(raw(state));
  setNeedsLayout();
}

ImagePtr Button::imageForState(ControlState state) const { return lookup(images_, state).value_or(nullptr); }

void Button::setBackgroundImage_forState(ImagePtr image, ControlState state) {
  if (image)
    backgroundImages_[raw(state)] = std::move(image);
  else
    backgroundImages_.erase(raw(state));
  setNeedsDisplay();
}

ImagePtr Button::backgroundImageForState(ControlState state) const {
  return lookup(backgroundImages_, state).value_or(nullptr);
}

std::string Button::currentTitle() const {
  if (auto a = currentAttributedTitle()) return a->string();
  return titleForState(state()).value_or("");
}
Color Button::currentTitleColor() const { return titleColorForState(state()).value_or(Color::whiteColor()); }
ImagePtr Button::currentImage() const { return imageForState(state()); }
ImagePtr Button::currentBackgroundImage() const { return backgroundImageForState(state()); }
std::optional<AttributedString> Button::currentAttributedTitle() const { return attributedTitleForState(state()); }

std::shared_ptr<Label> Button::titleLabel() {
  if (!titleLabel_) {
    titleLabel_ = std::make_shared<Label>();
    titleLabel_->setFont(defaultTitleFont());
    titleLabel_->setAutomationInternal(true);
    titleLabel_->setHidden(true);
    addSubview(titleLabel_);
  }
  return titleLabel_;
}

std::shared_ptr<ImageView> Button::imageView() {
  if (!imageView_) {
    imageView_ = std::make_shared<ImageView>();
    imageView_->setAutomationInternal(true);
    // Its frame is the image's size cut to the content: an image larger
    // than the button is shrunk into it, never drawn past its edges.
    imageView_->setContentMode(ContentMode::ScaleToFill);
    imageView_->setHidden(true);
    addSubview(imageView_);
  }
  return imageView_;
}

Size Button::titleSize() const {
  std::string title = currentTitle();
  if (title.empty()) return {0, 0};
  FontPtr font = titleLabel_ ? titleLabel_->font() : defaultTitleFont();
  if (auto a = currentAttributedTitle()) {
    TextStyle style;
    style.font = font;
    style.numberOfLines = 1;
    return TextLayout(*a, style).sizeThatFits();
  }
  Size s = sizeWithFont(title, font);
  return {std::ceil(s.width), std::ceil(s.height)};
}

Size Button::imageSize() const {
  auto img = currentImage();
  return img ? img->size() : Size{0, 0};
}

Rect Button::backgroundRectForBounds(Rect bounds) const { return bounds; }

Rect Button::contentRectForBounds(Rect bounds) const { return insetRect(bounds, contentEdgeInsets_); }

namespace {
// Places a run of `total` width in the content rect by the alignment.
double runStart(ControlContentHorizontalAlignment a, Rect content, double total) {
  switch (a) {
    case ControlContentHorizontalAlignment::Left:
    case ControlContentHorizontalAlignment::Fill:
      return content.minX();
    case ControlContentHorizontalAlignment::Right:
      return content.maxX() - total;
    case ControlContentHorizontalAlignment::Center:
      break;
  }
  return content.minX() + (content.width() - total) / 2;
}

double placeY(ControlContentVerticalAlignment a, Rect content, double h) {
  switch (a) {
    case ControlContentVerticalAlignment::Top:
    case ControlContentVerticalAlignment::Fill:
      return content.minY();
    case ControlContentVerticalAlignment::Bottom:
      return content.maxY() - h;
    case ControlContentVerticalAlignment::Center:
      break;
  }
  return content.minY() + (content.height() - h) / 2;
}

// Edge insets move a part: by half their difference when centred, by the
// near edge's inset when aligned to an edge.
Rect shift(Rect r, const EdgeInsets& i, ControlContentHorizontalAlignment h, ControlContentVerticalAlignment v) {
  double dx = h == ControlContentHorizontalAlignment::Center ? (i.left - i.right) / 2
              : h == ControlContentHorizontalAlignment::Right ? -i.right
                                                               : i.left;
  double dy = v == ControlContentVerticalAlignment::Center ? (i.top - i.bottom) / 2
              : v == ControlContentVerticalAlignment::Bottom ? -i.bottom
                                                              : i.top;
  return r.offsetBy(dx, dy);
}
}  // namespace

Button::PartRects Button::partRects(Rect content) const {
  // Image then title, as one run placed by the alignment.
  Size is = imageSize();
  is.width = std::min(is.width, std::max(0.0, content.width()));
  is.height = std::min(is.height, std::max(0.0, content.height()));
  Size ts = titleSize();
  double tw = std::min(ts.width, std::max(0.0, content.width() - is.width));
  if (contentHorizontalAlignment() == ControlContentHorizontalAlignment::Fill) tw = content.width() - is.width;
  double th = std::min(ts.height, std::max(0.0, content.height()));
  double x = runStart(contentHorizontalAlignment(), content, is.width + tw);
  auto v = contentVerticalAlignment();
  auto h = contentHorizontalAlignment();
  Rect image{{x, placeY(v, content, is.height)}, is};
  Rect title{{x + is.width, placeY(v, content, th)}, {tw, th}};
  return {shift(image, imageEdgeInsets_, h, v), shift(title, titleEdgeInsets_, h, v)};
}

Rect Button::imageRectForContentRect(Rect content) const { return partRects(content).image; }

Rect Button::titleRectForContentRect(Rect content) const { return partRects(content).title; }

void Button::updateParts() {
  std::string title = currentTitle();
  if (!title.empty() || titleLabel_) {
    auto label = titleLabel();
    if (auto a = currentAttributedTitle())
      label->setAttributedText(*a);
    else
      label->setText(title);
    label->setTextColor(currentTitleColor());
    label->setHidden(title.empty());
  }
  auto img = currentImage();
  if (img || imageView_) {
    auto iv = imageView();
    iv->setImage(img);
    iv->setHidden(!img);
  }
}

void Button::layoutSubviews() {
  updateParts();
  Rect content = contentRectForBounds(bounds());
  if (titleLabel_) titleLabel_->setFrame(titleRectForContentRect(content));
  if (imageView_) imageView_->setFrame(imageRectForContentRect(content));
}

void Button::setEnabled(bool v) {
  Control::setEnabled(v);
  setNeedsLayout();
}

void Button::setSelected(bool v) {
  Control::setSelected(v);
  setNeedsLayout();
}

void Button::setHighlighted(bool v) {
  Control::setHighlighted(v);
  setNeedsLayout();
}

Size Button::sizeThatFits(Size size) const {
  (void)size;
  Size is = imageSize(), ts = titleSize();
  double w = is.width + ts.width + contentEdgeInsets_.left + contentEdgeInsets_.right;
  double h = std::max(is.height, ts.height) + contentEdgeInsets_.top + contentEdgeInsets_.bottom;
  if (type_ == ButtonType::System && h < 30) h = std::max(h, 30.0);
  return {w, h};
}

Size Button::intrinsicContentSize() const { return sizeThatFits({}); }

void Button::drawContent(GraphicsContext& context) const {
  if (auto bg = currentBackgroundImage()) context.drawImage(*bg, backgroundRectForBounds(bounds()));
}

std::vector<std::string> Button::automationTexts() const {
  std::string t = currentTitle();
  if (t.empty()) return {};
  return {t};
}

std::vector<std::string> Button::automationState() const {
  auto out = Control::automationState();
  // An icon button is known by its image.
  if (auto img = currentImage(); img && currentTitle().empty()) {
    std::string name = img->name();
    auto slash = name.find_last_of('/');
    if (slash != std::string::npos) name = name.substr(slash + 1);
    if (!name.empty()) out.push_back("image=" + name);
  }
  return out;
}

}  // namespace ui
