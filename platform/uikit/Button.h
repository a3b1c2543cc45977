// A button: title, image, background image and title colour per state, with
// insets; a title label and an image view laid out inside it.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>

#include "platform/uikit/Control.h"
#include "platform/uikit/Image.h"
#include "platform/uikit/ImageView.h"
#include "platform/uikit/Label.h"

namespace ui {

enum class ButtonType { Custom = 0, System = 1, DetailDisclosure = 2, InfoLight = 3, InfoDark = 4, ContactAdd = 5 };

class Button : public Control {
 public:
  Button();
  explicit Button(Rect frame);
  explicit Button(ButtonType type);
  // Custom buttons have no tint on their title; system buttons take the tint.
  static std::shared_ptr<Button> buttonWithType(ButtonType type);
  static std::shared_ptr<Button> create(Rect frame = {}) { return std::make_shared<Button>(frame); }
  ButtonType buttonType() const { return type_; }

  // Per state; a state without its own value shows the normal one.
  void setTitle_forState(std::optional<std::string> title, ControlState state);
  std::optional<std::string> titleForState(ControlState state) const;
  void setTitleColor_forState(std::optional<Color> color, ControlState state);
  std::optional<Color> titleColorForState(ControlState state) const;
  void setAttributedTitle_forState(std::optional<AttributedString> title, ControlState state);
  std::optional<AttributedString> attributedTitleForState(ControlState state) const;
  void setImage_forState(ImagePtr image, ControlState state);
  ImagePtr imageForState(ControlState state) const;
  void setBackgroundImage_forState(ImagePtr image, ControlState state);
  ImagePtr backgroundImageForState(ControlState state) const;

  // For the current state.
  std::string currentTitle() const;
  Color currentTitleColor() const;
  ImagePtr currentImage() const;
  ImagePtr currentBackgroundImage() const;
  std::optional<AttributedString> currentAttributedTitle() const;

  // The parts inside the button (its subviews once it has content).
  std::shared_ptr<Label> titleLabel();
  std::shared_ptr<ImageView> imageView();

  EdgeInsets contentEdgeInsets() const { return contentEdgeInsets_; }
  void setContentEdgeInsets(EdgeInsets i) { contentEdgeInsets_ = i; setNeedsLayout(); }
  EdgeInsets titleEdgeInsets() const { return titleEdgeInsets_; }
  void setTitleEdgeInsets(EdgeInsets i) { titleEdgeInsets_ = i; setNeedsLayout(); }
  EdgeInsets imageEdgeInsets() const { return imageEdgeInsets_; }
  void setImageEdgeInsets(EdgeInsets i) { imageEdgeInsets_ = i; setNeedsLayout(); }
  bool adjustsImageWhenHighlighted() const { return adjustsImageWhenHighlighted_; }
  void setAdjustsImageWhenHighlighted(bool v) { adjustsImageWhenHighlighted_ = v; }
  bool adjustsImageWhenDisabled() const { return adjustsImageWhenDisabled_; }
  void setAdjustsImageWhenDisabled(bool v) { adjustsImageWhenDisabled_ = v; }
  bool showsTouchWhenHighlighted() const { return showsTouchWhenHighlighted_; }
  void setShowsTouchWhenHighlighted(bool v) { showsTouchWhenHighlighted_ = v; }

  // Layout of the parts; subclasses move them by overriding.
  virtual Rect backgroundRectForBounds(Rect bounds) const;
  virtual Rect contentRectForBounds(Rect bounds) const;
  virtual Rect titleRectForContentRect(Rect contentRect) const;
  virtual Rect imageRectForContentRect(Rect contentRect) const;

  void setEnabled(bool v) override;
  void setSelected(bool v) override;
  void setHighlighted(bool v) override;
  void layoutSubviews() override;
  Size sizeThatFits(Size size) const override;
  Size intrinsicContentSize() const override;
  void drawContent(GraphicsContext& context) const override;
  std::vector<std::string> automationTexts() const override;
  std::vector<std::string> automationState() const override;

 private:
  template <class V>
  using PerState = std::map<unsigned, V>;
  template <class V>
  static std::optional<V> lookup(const PerState<V>& m, ControlState state);
  void updateParts();
  struct PartRects {
    Rect image, title;
  };
  PartRects partRects(Rect contentRect) const;
  Size titleSize() const;
  Size imageSize() const;

  ButtonType type_ = ButtonType::Custom;
  PerState<std::string> titles_;
  PerState<Color> titleColors_;
  PerState<AttributedString> attributedTitles_;
  PerState<ImagePtr> images_;
  PerState<ImagePtr> backgroundImages_;
  std::shared_ptr<Label> titleLabel_;
  std::shared_ptr<ImageView> imageView_;
  EdgeInsets contentEdgeInsets_;
  EdgeInsets titleEdgeInsets_;
  EdgeInsets imageEdgeInsets_;
  bool adjustsImageWhenHighlighted_ = true;
  bool adjustsImageWhenDisabled_ = true;
  bool showsTouchWhenHighlighted_ = false;
};

}  // namespace ui
