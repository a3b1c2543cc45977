// Where a person's finger may go on a transfer list's running section: the
// first row's ring, the row itself (while the list is editing or not), the
// section's title, and the button of the header the table shows.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>

#include "platform/uikit/Automation.h"
#include "platform/uikit/TableView.h"

namespace corvane::test {

enum class RunningAim { Ring, Row, RowWhileEditing, Title, AllButton };

inline const char* aimName(RunningAim aim) {
  switch (aim) {
    case RunningAim::Ring: return "the ring";
    case RunningAim::Row: return "the row";
    case RunningAim::RowWhileEditing: return "the row while editing";
    case RunningAim::Title: return "the section's title";
    case RunningAim::AllButton: return "the header's button";
  }
  return "?";
}

// Puts the finger there on the table's first running row (a `Cell` with its
// `progressView()` ring) or its section's header, whose button bears
// `allButtonTag`. The list is put into editing mode first for
// RowWhileEditing; the caller ends it.
template <class Cell>
void aimAtTheRunningSection(const std::shared_ptr<ui::TableView>& table, RunningAim aim, std::int64_t allButtonTag) {
  ASSERT_TRUE(table);
  if (aim == RunningAim::RowWhileEditing) table->setEditing(true);
  ui::Automation::settle();
  auto row = std::dynamic_pointer_cast<Cell>(table->cellForRowAtIndexPath({0, 0}));
  ASSERT_TRUE(row);
  auto header = table->headerViewForSection(0);
  ASSERT_TRUE(header);
  switch (aim) {
    case RunningAim::Ring: ui::Automation::tap(row->progressView()); break;
    case RunningAim::Row:
    case RunningAim::RowWhileEditing: ui::Automation::tap(row); break;
    case RunningAim::Title: ui::Automation::tap(header->subviews().front()); break;
    case RunningAim::AllButton: {
      auto button = header->viewWithTag(allButtonTag);
      ASSERT_TRUE(button);
      ui::Automation::tap(button);
      break;
    }
  }
}

}  // namespace corvane::test
