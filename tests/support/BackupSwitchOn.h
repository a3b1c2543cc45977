// Album backup switched on from a generation's backup settings as a person
// does it, kept on screen or left while "正在开启..." shows, and the upload
// list's header read as it stands and as the list lays it out: for both
// generations' switching-on suites.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "common/store/SettingsFile.h"
#include "platform/foundation/Clock.h"
#include "platform/kits/hud/ProgressHUD.h"
#include "platform/uikit/Automation.h"
#include "platform/uikit/Label.h"
#include "platform/uikit/ListAutomation.h"
#include "platform/uikit/NavigationController.h"
#include "platform/uikit/Switch.h"
#include "platform/uikit/TableView.h"
#include "platform/uikit/TableViewCell.h"
#include "tests/support/TestServer.h"

namespace corvane::test {

// What the person does with the settings screen while the backup folder is
// prepared: stays, or goes back at once.
enum class SettingsVisit { Kept, Left };
struct SettingsVisitRow {
  const char* name;
  SettingsVisit visit;
};
inline constexpr SettingsVisitRow kSettingsVisits[] = {{"kept", SettingsVisit::Kept}, {"left", SettingsVisit::Left}};
inline void PrintTo(const SettingsVisitRow& row, std::ostream* os) { *os << row.name; }

// The settings pushed, the photo switch turned on and `confirm` picked; a
// left screen is swiped back from while "正在开启..." shows (the library's
// lookup on `vlsp` is held meanwhile, so that the preparation cannot have
// ended by then, however fast the server answers). Then, before the
// preparation can have answered, the upload list lays its header out (as
// its first showing or a scan does). Returns once `ended` (the
// preparation's end as the engine holds it) or after two minutes; the
// screen while it is kept, null once it is left.
template <class Screen, class List>
std::shared_ptr<Screen> switchPhotosOnThen(TestServer& vlsp, const std::shared_ptr<ui::NavigationController>& navigation,
                                           const std::string& confirm, SettingsVisit visit, List& list,
                                           const std::function<bool()>& ended) {
  auto screen = Screen::init();
  navigation->pushViewController_animated(screen, false);
  ui::Automation::settle();
  ui::Automation::toggle(screen->openPhotoSwitch());
  ui::Automation::settle();
  auto library = vlsp.hold("/file", "getinfobypath", std::nullopt,
                           [](const ServerRequest& in) { return in.json["namepath"].stringValue().find('/') == std::string::npos; });
  ui::ListAutomation::pickAlertButton(confirm);
  if (!screen->hud() || !screen->hud()->superview())
    throw std::runtime_error(std::string("\"正在开启...\" is not shown: ") + (screen->hud() ? "hidden" : "never made") +
                             ", the switch " + (screen->openPhotoSwitch()->isOn() ? "on" : "off"));
  if (visit == SettingsVisit::Left) {
    ui::Automation::goBack();
    if (navigation->topViewController() == screen) throw std::runtime_error("the settings screen was not left");
    screen = nullptr;
  }
  library.release();
  list.showAutoSaveHeaderView();
  ui::Automation::settle();
  for (int second = 0; second < 120; ++second) {
    ui::Automation::settleTransfers();
    if (ended()) break;
    ns::Clock::advance(1);
  }
  // The notices the preparation puts up 0.1 s after an answer.
  ns::Clock::advance(1);
  ui::Automation::settle();
  return screen;
}

// Whether the signed-in user's photo-info file holds photo backup on.
template <class PathManager>
bool photoBackupInTheFile() {
  return settingsfile::readDictionary(PathManager::getUserPhotoSaveInfoURL().path())
      .get("isAutoSavePhotoOpen")
      .boolValue();
}

// The photo switch of the settings as a next visit shows it: pushed, its
// row drawn, read, and gone back from.
template <class Screen>
bool photoSwitchOnTheNextVisit(const std::shared_ptr<ui::NavigationController>& navigation) {
  auto screen = Screen::init();
  navigation->pushViewController_animated(screen, false);
  ui::Automation::settle();
  auto cell = screen->tableView()->cellForRowAtIndexPath({0, 0});
  auto control = cell ? std::dynamic_pointer_cast<ui::Switch>(cell->accessoryView()) : nullptr;
  if (!control) throw std::runtime_error("the settings show no photo switch");
  const bool on = control->isOn();
  ui::Automation::goBack();
  return on;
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

// The header as the list shows it now: there, and saying the backup is done.
template <class List>
bool backupHeaderShowsDone(List& list) {
  ui::Automation::settle();
  auto header = list.tableView()->tableHeaderView();
  if (!header || header->frame().height() <= 0) return false;
  return list.autoTitleLabel() && list.autoTitleLabel()->text() == "自动备份完成";
}

// The header as the list lays it out anew (as its first showing or a scan
// does): shown, and saying the backup is done.
template <class List>
bool backupHeaderSaysDone(List& list) {
  list.showAutoSaveHeaderView();
  return backupHeaderShowsDone(list);
}

// After a failed switching-on: the settings gone back from if they were
// kept; the header neither as it stands nor as laid out anew says the
// backup is done, and the next visit shows the photo switch off.
template <class Screen, class List>
void expectNoBackupShownAfter(std::shared_ptr<Screen> screen, const std::shared_ptr<ui::NavigationController>& navigation,
                              List& list) {
  if (screen) {
    screen = nullptr;
    ui::Automation::goBack();
  }
  EXPECT_FALSE(backupHeaderShowsDone(list)) << "done over a picture never sent";
  EXPECT_FALSE(backupHeaderSaysDone(list)) << "done over a picture never sent, laid out again";
  EXPECT_FALSE(photoSwitchOnTheNextVisit<Screen>(navigation));
}

}  // namespace corvane::test
