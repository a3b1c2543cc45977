// Small helpers the new generation's screens share.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace ns {
class Dictionary;
}
namespace ui {
class Color;
class Label;
class TextField;
class TextFieldDelegate;
class View;
struct Rect;
}

namespace pxdscreen {

// The store's text for a key in the user's language; the key when none.
std::string localized(std::string_view key);

// An opaque colour from 0–255 components.
ui::Color rgb(double r, double g, double b);

// The text under key; nothing when it is missing or null.
std::optional<std::string> textOf(const ns::Dictionary& dic, std::string_view key);

// A transfer's byte count: "<n> B" below 1,024, else the platform's
// 1024-based byte-count text.
std::string transferSizeText(std::int64_t bytes);

// A list's search field, 30 high and inset 10 in a strip fieldWidth wide: the
// placeholder grey, or the platform's grey where systemGreyPlaceholder, and the
// magnifier on its left (inside a holder view where magnifierInHolder).
std::shared_ptr<ui::TextField> makeSearchField(double fieldWidth, const std::string& placeholder,
                                               bool systemGreyPlaceholder, bool magnifierInHolder,
                                               std::weak_ptr<ui::TextFieldDelegate> delegate);

// The empty page under a 44-high bar of a screen of these bounds: the network
// picture and the text below it. label, where given, receives the text's label.
std::shared_ptr<ui::View> makeEmptyView(const ui::Rect& bounds, const std::string& text,
                                        std::shared_ptr<ui::Label>* label = nullptr);

}  // namespace pxdscreen
