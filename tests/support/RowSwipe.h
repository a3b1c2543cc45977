// A person's swipe on a table row: the finger swipes the row's cell to the
// left, wherever it is on the cell, and taps the button the swipe uncovered
// that bears `choice` (none with an empty choice). The titles uncovered, in
// their order; a choice the row does not offer fails the test.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/uikit/Automation.h"
#include "platform/uikit/Button.h"
#include "platform/uikit/TableView.h"
#include "platform/uikit/TableViewCell.h"

namespace corvane::test {

inline std::vector<std::string> swipeRowAndChoose(const std::shared_ptr<ui::TableView>& table, const ui::IndexPath& row,
                                                  const std::string& choice) {
  std::vector<std::string> titles;
  auto cell = table ? table->cellForRowAtIndexPath(row) : nullptr;
  if (!cell) {
    ADD_FAILURE() << "no cell on screen for row " << row.description();
    return titles;
  }
  ui::Automation::swipe(cell, ui::SwipeGestureRecognizerDirection::Left);
  std::shared_ptr<ui::Button> chosen;
  for (const auto& button : cell->swipeActionButtons()) {
    titles.push_back(button->currentTitle());
    if (!chosen && button->currentTitle() == choice) chosen = button;
  }
  if (choice.empty()) return titles;
  if (!chosen) {
    ADD_FAILURE() << "row " << row.description() << " uncovered no \"" << choice << "\"";
    return titles;
  }
  ui::Automation::tap(chosen);
  ui::Automation::finishAnimations();
  return titles;
}

}  // namespace corvane::test
