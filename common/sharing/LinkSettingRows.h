// The rows both generations' link settings screens build alike: their
// switches, the cell, the switch, permission, expiry, password and
// open-count rows, and the switches locked again after a refused save.
// Each screen passes its own texts and the values it shows.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "platform/foundation/Value.h"
#include "platform/uikit/Button.h"
#include "platform/uikit/Switch.h"
#include "platform/uikit/TableView.h"

namespace LinkSettingRows {

// A switch in this state whose change runs the screen's action while the
// screen lives.
template <class Screen>
std::shared_ptr<ui::Switch> makeSwitch(const std::shared_ptr<Screen>& screen, bool on,
                                       void (Screen::*action)(const std::shared_ptr<ui::Switch>&)) {
  auto control = ui::Switch::create();
  control->setOn(on);
  std::weak_ptr<Screen> weak = screen;
  control->addAction_forControlEvents(
      [weak, action](const std::shared_ptr<ui::Control>& sender) {
        if (auto me = weak.lock()) ((*me).*action)(std::static_pointer_cast<ui::Switch>(sender));
      },
      ui::ControlEvents::ValueChanged);
  return control;
}

// The names of the mask's rights in the screen's texts, joined by "/".
std::string permNames(std::int64_t perm, const std::function<std::string(std::string_view)>& text);

// A row's cell with its title in 18 points.
std::shared_ptr<ui::TableViewCell> cell();
void fillSwitchRow(ui::TableViewCell& cell, const std::string& title, const std::shared_ptr<ui::Switch>& control);
// The permission row: the names in 18 points and the disclosure mark.
void fillPermRow(ui::TableViewCell& cell, const std::string& title, const std::string& names);
// The expiry row: its title and, right-aligned in the link blue, the date.
void addExpiry(ui::TableViewCell& cell, double rowWidth, const std::string& title, const std::string& date);
// The password row: the password in black.
void fillPasswordRow(ui::TableViewCell& cell, const std::string& title, const std::string& password);
// The open-count row: the count in the link blue.
void fillCountRow(ui::TableViewCell& cell, const std::string& title, const std::string& count);

// After a refused save: the switches the template requires lock again, and
// Save is enabled for another try.
void relock(const ns::Dictionary& linkTemplate, ui::Switch& password, ui::Switch& openTimes, ui::Button& save);

}  // namespace LinkSettingRows
