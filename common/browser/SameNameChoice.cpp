/*
 * Turns a tap in the same-name dialog into store flags and a Step that tells the caller how to go
 * on, and builds the views the dialog consists of. The flow is buildBox and addAnswerButton for
 * the views, toggleApplyToAll for the check box, then answer once a choice is made. State lives in
 * StoreWorkingState alone, where isNotFileType picks the folder or the file member of each pair,
 * so it must describe the current entry before any of the store calls here.
 */
#include "common/browser/SameNameChoice.h"

#include "common/helpers/NameTexts.h"
#include "common/views/AlertLook.h"
#include "common/helpers/ScreenPicturesAndColours.h"
#include "common/errors/TextPlaceholders.h"
#include "common/store/StoreWorkingState.h"
#include "platform/uikit/Font.h"
#include "platform/uikit/Label.h"
#include "platform/uikit/Screen.h"

namespace samename {

// Only the flag of the current kind is flipped; the value returned can go straight to
// checkBoxPicture.
bool toggleApplyToAll(StoreWorkingState& store) {
  if (store.isNotFileType()) {
    const bool on = !store.isSelectRememberForFolder();
    store.setIsSelectRememberForFolder(on);
    return on;
  }
  const bool on = !store.isSelectRemember();
  store.setIsSelectRemember(on);
  return on;
}

namespace {

// `flag` is a pointer to a store setter and is only carried along here: nothing is written until
// the caller invokes it with the user's reply.
Step notice(const char* key, void (StoreWorkingState::*flag)(bool)) {
  Step step;
  step.kind = Step::Kind::Notice;
  step.noticeFormatKey = key;
  step.setDoNotWarn = flag;
  return step;
}

// Sends the request again only when neither mark stands; otherwise the outcome is a notice or,
// under do-not-warn, a default Step, whose kind is NextEntry.
Step replaceOrMerge(StoreWorkingState& store) {
  const bool noChange = store.appearSameFileNoChangeException();
  const bool otherType = store.appearDifferentTypeSameNameException();
  const bool folder = store.isNotFileType();
  if (!noChange && !otherType) return Step{Step::Kind::Resend, "3", {}, nullptr};
  // Both marks were read into locals above, so clearing them loses nothing here and keeps them
  // from being taken for the next entry's conflict.
  store.setAppearSameFileNoChangeException(false);
  store.setAppearDifferentTypeSameNameException(false);
  // The other kind decides when both stand: nothing can replace the entry.
  if (otherType) {
    const bool notWarn = folder ? store.notWarnFolderWithDifferentTypeSameNameAuthorization()
                                : store.notWarnDifferentTypeSameNameAuthorization();
    if (notWarn) return {};
    return folder ? notice("无法执行合并操作，与当前文件夹\"%@\"同名是一个文件",
                           &StoreWorkingState::setNotWarnFolderWithDifferentTypeSameNameAuthorization)
                  : notice("无法执行替换操作，与当前文件\"%@\"同名是一个文件夹",
                           &StoreWorkingState::setNotWarnDifferentTypeSameNameAuthorization);
  }
  const bool notWarn =
      folder ? store.notWarnSameNameNoChangeAuthorizationForFolder() : store.notWarnSameNameNoChangeAuthorization();
  if (notWarn) return {};
  return folder ? notice("无法执行合并操作，您对同名文件夹\"%@\"没有修改权限",
                         &StoreWorkingState::setNotWarnSameNameNoChangeAuthorizationForFolder)
                : notice("无法执行替换操作，您对同名文件\"%@\"没有修改权限",
                         &StoreWorkingState::setNotWarnSameNameNoChangeAuthorization);
}

}  // namespace

// The choice is stored as its number, so Skip on a folder sets chooseAlertStatusForFolder to 3 and
// leaves the file status as it was.
Step answer(StoreWorkingState& store, Choice choice) {
  const auto status = static_cast<std::int64_t>(choice);
  if (store.isNotFileType())
    store.setChooseAlertStatusForFolder(status);
  else
    store.setChooseAlertStatus(status);
  switch (choice) {
    case Choice::KeepBoth: return Step{Step::Kind::Resend, "2", {}, nullptr};
    case Choice::Skip: return {};
    case Choice::ReplaceOrMerge:
      // Set before the marks are looked at, so it stands even when the step that comes back is a
      // notice or the next entry.
      store.setDoingReplaceOrMerge(true);
      return replaceOrMerge(store);
  }
  // Reached only by a number outside the enum, which then goes on to the next entry.
  return {};
}

const char* checkBoxPicture(bool on) { return on ? "选中" : "没有选中"; }

// Lays the content out at fixed heights down to the line at 160, so boxHeight has to leave room
// below that for the answer buttons. The tags let the cover and the box be found again in the
// host.
Box buildBox(ui::View& host, std::int64_t coverTag, std::int64_t boxTag, double boxHeight, const std::string& title,
             const std::string& second, const std::string& name, const Localizer& localized) {
  auto cover = alertlook::makeCover(host);
  cover->setTag(coverTag);
  // Added before the box, so that it lies beneath it.
  host.addSubview(cover);

  const double w = alertlook::boxWidthForHost(host);
  const double screenWidth = ui::Screen::mainScreen().bounds().width();
  Box parts;
  // The width comes from the host but the centring from the screen: a box 275 wide on a screen 375
  // wide starts at x = 50.
  parts.box = alertlook::makeBox(ui::RectMake((screenWidth - w) / 2, alertlook::boxTopForHost(host, 135), w, boxHeight), 8);
  parts.box->setTag(boxTag);
  host.addSubview(parts.box);

  auto titleLabel = alertlook::createLabel(ui::RectMake(0, 15, w, 40), localized(title), ui::TextAlignment::Center,
                                           ui::Color::redColor());
  titleLabel->setFont(ui::Font::systemFontOfSize(18));
  auto secondLabel = alertlook::createLabel(ui::RectMake(0, 50, w, 40), localized(second), ui::TextAlignment::Center,
                                            ui::Color::blackColor());
  secondLabel->setFont(ui::Font::systemFontOfSize(16));
  auto nameLabel = alertlook::createLabel(ui::RectMake(0, 73, w, 40),
                                          nametexts::quoting(nametexts::Place::Alert, localized("   \"%@\"   "), {name}),
                                          ui::TextAlignment::Center, ui::Color::blackColor());
  nameLabel->setFont(ui::Font::systemFontOfSize(16));
  // Cutting in the middle keeps both the start of a long name and its extension readable.
  nameLabel->setLineBreakMode(ui::LineBreakMode::ByTruncatingMiddle);

  // On screens up to 320 points the picture and its text move 10 points left and the text has one
  // leading space less, to gain room for the sentence.
  const bool narrow = screenWidth <= 320;
  parts.chooseImgView = std::make_shared<ui::ImageView>(ui::RectMake(narrow ? 13 : 23, 120, 20, 20));
  parts.chooseImgView->setImage(imageForScreenScale(checkBoxPicture(false)));
  // The 70 by 70 button covers the 20 by 20 picture on either screen width, giving a larger touch
  // area; its clear background lets the picture show through.
  parts.chooseButton = alertlook::createButton(ui::ButtonType::System, ui::RectMake(0, 90, 70, 70), std::nullopt);
  parts.chooseButton->setBackgroundColor(ui::Color::clearColor());
  auto chooseLabel = alertlook::createLabel(
      ui::RectMake(narrow ? 27 : 37, 110, w - 35, 40),
      localized(narrow ? "  之后所有相同的冲突执行此操作" : "   之后所有相同的冲突执行此操作"), ui::TextAlignment::Left,
      ui::Color::blackColor());
  chooseLabel->setFont(ui::Font::systemFontOfSize(16));

  // Order matters: the button comes after the picture and the label, so it lies above them and
  // receives the touch.
  for (const auto& v : std::initializer_list<std::shared_ptr<ui::View>>{
           titleLabel, secondLabel, nameLabel, parts.chooseImgView, chooseLabel, parts.chooseButton,
           alertlook::makeLine(ui::RectMake(-1, 160, w + 2, 1))})
    parts.box->addSubview(v);
  return parts;
}

// Starting at -1 and 2 points wider than the box, the button has its side borders just outside the
// box's edges. The box needs its final width before this call, as w is read from its frame.
std::shared_ptr<ui::Button> addAnswerButton(ui::View& box, double y, const std::string& title) {
  const double w = box.frame().width();
  auto button = alertlook::createButton(ui::ButtonType::System, ui::RectMake(-1, y, w + 2, 50), title);
  button->titleLabel()->setFont(ui::Font::systemFontOfSize(17));
  alertlook::giveBorder(*button);
  box.addSubview(button);
  return button;
}

}  // namespace samename
