// The same-name dialog of a move or copy, as both generations' dialogs run
// it: its box and check box, and what each answer records in the store and
// does next. Choices and apply-to-all are held apart for files and folders;
// the entry's kind is the store's isNotFileType.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "platform/uikit/Button.h"
#include "platform/uikit/ImageView.h"
#include "platform/uikit/View.h"

class StoreWorkingState;

namespace samename {

using Localizer = std::function<std::string(std::string_view key)>;

// The answers as the store keeps them (chooseAlertStatus and its folder twin).
enum class Choice : std::int64_t { KeepBoth = 1, ReplaceOrMerge = 2, Skip = 3 };

// The check box: flips apply-to-all of the entry's kind at once, before any
// answer; the new value.
bool toggleApplyToAll(StoreWorkingState& store);

// What follows an answer.
struct Step {
  enum class Kind { Resend, NextEntry, Notice };
  Kind kind = Kind::NextEntry;
  // Resend: "2" keep both, "3" replace or merge.
  std::string ondup;
  // Notice: the message's text key ("%@" the entry's name); "不再提示" sets
  // the do-not-warn flag, "我知道了" clears it; either way the next entry.
  std::string noticeFormatKey;
  void (StoreWorkingState::*setDoNotWarn)(bool) = nullptr;
};

// Records the answer for the entry's kind and tells what follows. A replace
// or merge also marks a re-send under way; where a 403040 or 403041 mark
// stands it is cleared and refused by notice (silently under do-not-warn).
// Both marks at once: the other-kind notice, and the batch goes on.
Step answer(StoreWorkingState& store, Choice choice);

// The dialog's box over the host: the cover, the box centred on the screen,
// the title, the second line, the name in its quotes, the check box (its
// button still without an action) and the line above the answer buttons.
struct Box {
  std::shared_ptr<ui::View> box;
  std::shared_ptr<ui::ImageView> chooseImgView;
  std::shared_ptr<ui::Button> chooseButton;
};
Box buildBox(ui::View& host, std::int64_t coverTag, std::int64_t boxTag, double boxHeight, const std::string& title,
             const std::string& second, const std::string& name, const Localizer& localized);
// A full-width answer button at y, 50 high, bordered; the caller gives it its
// action.
std::shared_ptr<ui::Button> addAnswerButton(ui::View& box, double y, const std::string& title);
// The check box's picture for apply-to-all on or off.
const char* checkBoxPicture(bool on);

}  // namespace samename
