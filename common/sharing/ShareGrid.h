// The two rows of both generations' share screens: the row that opens the
// link's settings with its on/off state, and the channels' grid (a title, a
// framed box and a logo per channel, scaled to the row's width from a
// 414-point design). Each screen names its texts, its box and its channels.
#pragma once

#include <functional>
#include <memory>
#include <span>
#include <string>

#include "platform/uikit/Image.h"
#include "platform/uikit/TableView.h"

namespace ShareGrid {

// A channel's button: its index (1 to 8 share), its picture's name (also
// its caption's text key), the row's top and the column.
struct Logo {
  int index;
  const char* picture;
  double top;
  int column;
};

// An empty row of either kind.
std::shared_ptr<ui::TableViewCell> rowCell();
// The settings row: the title, the state beside it and the disclosure mark.
void fillSettingsRow(ui::TableViewCell& cell, const std::string& title, const std::string& state);
// The grid row of this width: the title, the box the screen makes for its
// frame, and each logo placed and sized, handed to `addLogo` with its frame
// and caption font size.
void fillChannels(ui::TableViewCell& cell, double width, const std::string& title,
                  const std::function<std::shared_ptr<ui::View>(ui::Rect frame)>& box, std::span<const Logo> logos,
                  const std::function<void(const Logo& logo, ui::Rect frame, double fontSize)>& addLogo);
// One logo: the picture as a button that shows the touch, the caption
// centred below it; a tap on a sharing index runs `tapped` with it.
void addLogo(ui::View& container, const ui::ImagePtr& picture, const std::string& caption, ui::Rect frame, int index,
             double fontSize, std::function<void(int index)> tapped);

}  // namespace ShareGrid
