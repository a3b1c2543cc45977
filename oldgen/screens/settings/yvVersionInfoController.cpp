/*
 * Fills a single-row table with the fixed version text, built from constants alone, with no store
 * or request behind it.
 */
#include "oldgen/screens/settings/yvVersionInfoController.h"

#include "common/errors/TextPlaceholders.h"
#include "platform/uikit/TableViewCell.h"

std::int64_t yvVersionInfoController::numberOfSectionsInTableView(ui::TableView&) { return 1; }

std::int64_t yvVersionInfoController::tableView_numberOfRowsInSection(ui::TableView&, std::int64_t) { return 1; }

double yvVersionInfoController::tableView_heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) {
  return kRowHeight;
}

std::shared_ptr<ui::TableViewCell> yvVersionInfoController::tableView_cellForRowAtIndexPath(ui::TableView&,
                                                                                         const ui::IndexPath&) {
  // A new cell is made on each call instead of asking the table for a used one; with one row in
  // one section there is next to nothing to reuse.
  auto cell = ui::TableViewCell::initWithStyle_reuseIdentifier(ui::TableViewCellStyle::Subtitle, "Cell");
  // Not looked up: the row reads the same in every language.
  cell->textLabel()->setText(fillTextPlaceholders("当前版本号:%@", {kVersion}));
  return cell;
}

void yvVersionInfoController::tableView_didSelectRowAtIndexPath(ui::TableView&, const ui::IndexPath&) {}
