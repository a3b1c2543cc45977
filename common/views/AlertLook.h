// The look every custom alert of both generations shares: a dimming cover
// over the host view that swallows touches, a white box with rounded
// corners, button titles in blue 43, 123, 240, hairlines and button borders
// 0.5 wide in grey 214, and the labels and buttons the alerts are built of.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "platform/uikit/Button.h"
#include "platform/uikit/Color.h"
#include "platform/uikit/ImageView.h"
#include "platform/uikit/Label.h"
#include "platform/uikit/View.h"

namespace alertlook {

// RGB(43, 123, 240).
ui::Color buttonTitleColor();
// RGB(214, 214, 214).
ui::Color lineColor();

// A view with the host's frame, black at 40 % opacity, taking touches.
std::shared_ptr<ui::View> makeCover(const ui::View& host);
// White, the corner radius, clipped, taking touches.
std::shared_ptr<ui::View> makeBox(ui::Rect frame, double cornerRadius);
// A hairline image view in the line grey.
std::shared_ptr<ui::ImageView> makeLine(ui::Rect frame);
// The usual box width: 300 on a pad; on a phone 280 when the host is
// exactly 320 wide, else 300.
double boxWidthForHost(const ui::View& host);
// The box's top: the host's height × `numerator` / 568.
double boxTopForHost(const ui::View& host, double numerator);

// createLabel:text:alignment:textColor:
std::shared_ptr<ui::Label> createLabel(ui::Rect frame, const std::string& text, ui::TextAlignment alignment,
                                       ui::Color textColor);
// A button of the type with the frame; a title in the blue for the normal
// state; interaction enabled. The caller adds the action.
std::shared_ptr<ui::Button> createButton(ui::ButtonType type, ui::Rect frame, const std::optional<std::string>& title);
// A 0.5-wide border in the line grey.
void giveBorder(ui::View& view);

// The frame of a one-field dialog on host: the cover and the 150-high box
// (280 wide on a pad, 270 on a phone) with the bold title along its top and
// the cancel and ok buttons, bordered, along its foot. The caller gives the
// buttons their actions and puts the field in.
struct TextDialog {
  std::shared_ptr<ui::View> box;
  std::shared_ptr<ui::Button> cancel;
  std::shared_ptr<ui::Button> ok;
  double width = 0;
};
TextDialog makeTextDialog(ui::View& host, std::int64_t coverTag, std::int64_t boxTag, ui::ButtonType buttonType,
                          const std::string& title, const std::string& cancelTitle, const std::string& okTitle);

// createBtnFrame:title:target:action: of each alert class: the button, and
// the action for touch-up-inside when both target and action are given.
template <class T, class C, class R, class... A>
std::shared_ptr<ui::Button> createButton(ui::ButtonType type, ui::Rect frame, const std::optional<std::string>& title,
                                         const std::shared_ptr<T>& target, R (C::*action)(A...),
                                         std::string selector = {}) {
  auto button = createButton(type, frame, title);
  if (target && action)
    button->addTarget_action_forControlEvents(target, action, ui::ControlEvents::TouchUpInside, std::move(selector));
  return button;
}

// createLabel:text:alignment:textColor: and createBtnFrame:title:target:action:
// as every alert class offers them; each class makes its own button type.
template <ui::ButtonType kButtonType>
class Makers {
 public:
  std::shared_ptr<ui::Label> createLabel_text_alignment_textColor(ui::Rect frame, const std::string& text,
                                                                  ui::TextAlignment alignment, ui::Color textColor) {
    return createLabel(frame, text, alignment, textColor);
  }
  template <class T, class C, class R, class... A>
  std::shared_ptr<ui::Button> createBtnFrame_title_target_action(ui::Rect frame,
                                                                 const std::optional<std::string>& title,
                                                                 const std::shared_ptr<T>& target,
                                                                 R (C::*action)(A...), std::string selector = {}) {
    return createButton(kButtonType, frame, title, target, action, std::move(selector));
  }
};

}  // namespace alertlook
