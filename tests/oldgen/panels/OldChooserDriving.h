// Driving the old folder choosers' levels as a person does: waiting for a
// level's listing, opening a group or a row, reading what the rows and the
// error view show, typing a new folder's name.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "common/views/SingleAlertView.h"
#include "common/chooser/DestinationChooserLevel.h"
#include "oldgen/screens/browser/yvCategoryCell.h"
#include "platform/foundation/RunLoop.h"
#include "platform/kits/hud/ProgressHUD.h"
#include "platform/uikit/AlertView.h"
#include "platform/uikit/Automation.h"
#include "platform/uikit/Label.h"
#include "platform/uikit/ListAutomation.h"
#include "platform/uikit/TextField.h"

namespace oldchoosertest {

using LevelOnTop = std::function<std::shared_ptr<DestinationChooserLevel>()>;

// Until the level on top has loaded and its overlay has gone (its listing
// merged).
inline void waitForLevel(const LevelOnTop& top) {
  ns::RunLoop::main().runUntil([&] {
    auto shown = top();
    if (!shown || !shown->isViewLoaded()) return false;
    for (const auto& v : shown->view()->subviews())
      if (std::dynamic_pointer_cast<kit::ProgressHUD>(v)) return false;
    return true;
  });
  ui::Automation::settle();
}

inline void expandGroup(const std::shared_ptr<DestinationChooserLevel>& level, std::int64_t section) {
  auto header = std::dynamic_pointer_cast<ui::Button>(level->tableView()->headerViewForSection(section));
  ASSERT_TRUE(header);
  ui::Automation::tap(header);
}

// Taps the row showing the name and waits for the next level.
inline void openRow(const std::string& name, const LevelOnTop& top) {
  ui::ListAutomation::selectCellShowing(name);
  ui::Automation::finishAnimations();
  waitForLevel(top);
}

// The rows' texts in order; with `markGrey` a row that takes no touch is
// marked " (grey)" (and its title must be grey, every other one black).
inline std::vector<std::string> rowTexts(const std::shared_ptr<DestinationChooserLevel>& level, bool markGrey) {
  std::vector<std::string> out;
  auto table = level->tableView();
  for (std::int64_t s = 0; s < table->numberOfSections(); ++s)
    for (std::int64_t r = 0; r < table->numberOfRowsInSection(s); ++r) {
      auto cell = table->cellForRowAtIndexPath({s, r});
      auto row = std::dynamic_pointer_cast<yvCategoryCell>(cell);
      if (!row) {
        out.push_back(cell ? cell->textLabel()->text() : "");
        continue;
      }
      std::string text = row->mainTextLabel()->text();
      if (markGrey) {
        const bool enabled = row->isUserInteractionEnabled();
        EXPECT_EQ(row->mainTextLabel()->textColor(), enabled ? ui::Color::blackColor() : ui::Color::grayColor());
        EXPECT_TRUE(row->moreButton()->isHidden());
        if (!enabled) text += " (grey)";
      }
      out.push_back(text);
    }
  return out;
}

// The error view's text while it shows; empty otherwise.
inline std::string errorText(const std::shared_ptr<DestinationChooserLevel>& level) {
  auto empty = level->emptyView();
  if (!empty || !empty->superview()) return "";
  for (const auto& v : empty->subviews())
    if (auto label = std::dynamic_pointer_cast<ui::Label>(v)) return label->text();
  return "";
}

// "新建文件夹" tapped, the name typed into the alert and "新建" picked.
inline void createFolderNamed(const std::shared_ptr<DestinationChooserLevel>& level, const std::string& name) {
  ui::Automation::tapBarButtonItem(level->createFolderItem());
  ns::RunLoop::main().drain();
  auto alert = SingleAlertView::sharedAlertView()->alert();
  ASSERT_TRUE(alert);
  EXPECT_EQ(alert->title(), std::optional<std::string>("新建文件夹"));
  ASSERT_EQ(alert->alertViewStyle(), ui::AlertViewStyle::PlainTextInput);
  alert->textFieldAtIndex(0)->setText(name);
  ui::ListAutomation::pickAlertButton("新建");
}

}  // namespace oldchoosertest
