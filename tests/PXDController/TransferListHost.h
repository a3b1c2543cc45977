// What the transfer lists' suites share: the two devices they run on, and a
// list shown as the transfers tab (index 2, selected) of a tab bar the
// store knows.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <ostream>
#include <string>

#include "PXDController/PXD_DocumentModule/PXDCategoryCell.h"
#include "newgen/store/PXDData.h"
#include "platform/uikit/NavigationController.h"
#include "platform/uikit/TabBarController.h"
#include "platform/uikit/TableView.h"
#include "platform/uikit/ViewController.h"
#include "tests/common/views/ViewFixture.h"

namespace transferlisttest {

struct Device {
  const char* name;
  bool pad;
};

inline std::string deviceName(const testing::TestParamInfo<Device>& info) { return info.param.name; }
inline void PrintTo(const Device& device, std::ostream* out) { *out << device.name; }
inline const Device kPhone{"Phone", false};
inline const Device kPad{"Pad", true};

inline void useDevice(bool pad) {
  // The rows pin their ring where the first one drew it, for the program.
  openSwipeTableViewCell::resetPinnedProgressPositions();
  if (pad)
    viewtest::usePad();
  else
    viewtest::usePhone();
}

struct TransfersTab {
  std::shared_ptr<ui::NavigationController> navigation;
  std::shared_ptr<ui::TabBarController> tabs;
};

// The list in a navigation controller as the selected transfers tab.
inline TransfersTab hostInTransfersTab(const std::shared_ptr<ui::ViewController>& list, PXDData& store) {
  TransfersTab host;
  host.navigation = ui::NavigationController::initWithRootViewController(list);
  host.tabs = std::make_shared<ui::TabBarController>();
  host.tabs->setViewControllers(
      {std::make_shared<ui::ViewController>(), std::make_shared<ui::ViewController>(), host.navigation});
  host.tabs->setSelectedIndex(2);
  store.setTabBarController(host.tabs);
  return host;
}

// Rows of a section as the table shows them; -1 when it has no such section.
inline std::int64_t rowsIn(ui::TableView& table, std::int64_t section) {
  if (section >= table.numberOfSections()) return -1;
  return table.numberOfRowsInSection(section);
}
inline std::shared_ptr<PXDCategoryCell> categoryCellAt(ui::TableView& table, std::int64_t section, std::int64_t row) {
  return std::dynamic_pointer_cast<PXDCategoryCell>(table.cellForRowAtIndexPath({section, row}));
}

}  // namespace transferlisttest
