// Sizes of a text as a label would show it.
#pragma once

#include <string>

#include "platform/uikit/Font.h"

// Height, rounded up to a whole point, of a label of the width showing the
// text on as many lines as needed.
double getHeightByWidth_title_font(double width, const std::string& title, const ui::FontPtr& font);
// Width, rounded up to a whole point, of a one-line label showing the text
// (fitted from a starting width of 1000 points).
double getWidthWithTitle_font(const std::string& title, const ui::FontPtr& font);
// Width (not rounded) of the text's bounding box in the system font of the
// size, within the height and an unbounded width.
double getWidthWithText_height_font(const std::string& text, double height, double fontSize);
