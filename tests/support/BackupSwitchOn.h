// Album backup switched on from a generation's backup settings as a person
// does it, and the upload list's header read as the list lays it out: for
// both generations' switching-on suites.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/foundation/Clock.h"
#include "platform/uikit/Automation.h"
#include "platform/uikit/Label.h"
#include "platform/uikit/ListAutomation.h"
#include "platform/uikit/NavigationController.h"
#include "platform/uikit/TableView.h"

namespace corvane::test {

// The settings screen pushed, its photo switch turned on and the
// confirmation's `confirm` picked; returns once the preparation has ended
// the switching-on either way: the switch off again, or `prepared` (the
// engine holds the folder).
template <class Screen>
std::shared_ptr<Screen> switchPhotosOnInTheSettings(const std::shared_ptr<ui::NavigationController>& navigation,
                                                   const std::string& confirm, const std::function<bool()>& prepared) {
  auto screen = Screen::init();
  navigation->pushViewController_animated(screen, false);
  ui::Automation::settle();
  ui::Automation::toggle(screen->openPhotoSwitch());
  ui::Automation::settle();
  ui::ListAutomation::pickAlertButton(confirm);
  for (int second = 0; second < 120; ++second) {
    ui::Automation::settleTransfers();
    if (!screen->openPhotoSwitch()->isOn() || prepared()) break;
    ns::Clock::advance(1);
  }
  // The notices the preparation puts up 0.1 s after an answer.
  ns::Clock::advance(1);
  ui::Automation::settle();
  return screen;
}

// The lines of the alerts on screen ("alert:<line>"), message first; the
// front one is answered with its first button.
inline std::vector<std::string> answerShownAlerts() {
  std::vector<std::string> out;
  for (const auto& view : ui::Automation::findAll(ui::ViewQuery::className("AlertView")))
    for (const auto& label : ui::Automation::findAll(ui::ViewQuery::className("Label")))
      if (auto l = std::dynamic_pointer_cast<ui::Label>(label);
          l && !l->text().empty() && ui::Automation::isShown(*l) && l->isDescendantOfView(view.get()))
        out.push_back("alert:" + l->text());
  if (const auto buttons = ui::ListAutomation::alertButtonTitles(); !buttons.empty()) {
    ui::ListAutomation::pickAlertButton(buttons.front());
    ui::Automation::settle();
  }
  return out;
}

// The header as the list lays it out: shown, and saying the backup is done.
template <class List>
bool backupHeaderSaysDone(List& list) {
  list.showAutoSaveHeaderView();
  ui::Automation::settle();
  auto header = list.tableView()->tableHeaderView();
  if (!header || header->frame().height() <= 0) return false;
  return list.autoTitleLabel() && list.autoTitleLabel()->text() == "自动备份完成";
}

}  // namespace corvane::test
