// What the old settings screen's cache row ("当前缓存") says, for the suites
// that check it against what the transfer rows keep.
#pragma once

#include <cstdint>
#include <string>

#include "common/errors/TextPlaceholders.h"
#include "oldgen/screens/settings/yvSettingController.h"
#include "oldgen/store/KMData.h"
#include "platform/foundation/RunLoop.h"
#include "platform/uikit/Label.h"
#include "platform/uikit/TableView.h"

namespace oldtransfertest {

// The cache row, drawn afresh as the end of the screen's refresh builds it.
inline std::string cacheShown() {
  auto screen = yvSettingController::init();
  screen->loadViewIfNeeded();
  screen->fillData();
  ns::RunLoop::main().drain();
  auto table = ui::TableView::create();
  auto cell = screen->tableView_cellForRowAtIndexPath(*table, ui::IndexPath::indexPathForRow_inSection(0, 1));
  return cell->detailTextLabel()->text();
}

// The row's text for that many bytes kept.
inline std::string cacheTextOf(std::uintmax_t bytes) {
  return fillTextPlaceholders(KMData::sharedInstance()->getLocalizableStringForKey_withTable("当前缓存%@"),
                              {yvSettingController::cacheSizeText(bytes)});
}

}  // namespace oldtransfertest
