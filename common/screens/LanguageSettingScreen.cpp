/*
 * Lets a person pick one of three interface languages, held as the numbers 1 to 3, where a table
 * row is the number less one. Loading settles the starting number, taps change it in memory only,
 * and saving writes it to both generations' stores and the user defaults. Whether someone is
 * signed in decides the layout, how the screen is left and what follows a save: the sign-in screen
 * or a rebuilt main interface.
 */
#include "common/screens/LanguageSettingScreen.h"

#include "common/views/PXDNavigationBar.h"
#include "common/helpers/PXDUtil.h"
#include "common/helpers/PXUtility.h"
#include "common/store/DataStoreCore.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/uikit/Application.h"
#include "platform/uikit/Device.h"
#include "platform/uikit/NavigationController.h"
#include "platform/uikit/Screen.h"
#include "platform/uikit/TableViewCell.h"

namespace {

constexpr double kLanguagePadWidth = 321;
constexpr double kSignedOutPadWidth = 350;
constexpr const char* kLanguageNames[] = {"简体中文", "繁體中文", "English"};

}  // namespace

std::string LanguageSettingScreen::localized(std::string_view key) const {
  return store().getLocalizableStringForKey_withTable(key);
}

// A number outside 1 to 3, such as 0 or 4, gets the first name instead of reading past the array.
const char* LanguageSettingScreen::languageName(std::uint64_t index) {
  return index >= 1 && index <= 3 ? kLanguageNames[index - 1] : kLanguageNames[0];
}

// Matches whole strings; any other localization, "fr" for instance, becomes 1.
std::uint64_t LanguageSettingScreen::indexOfLocalization(const std::string& localization) {
  if (localization == "zh-Hant") return 2;
  if (localization == "en") return 3;
  return 1;
}

void LanguageSettingScreen::viewDidLoad() {
  ui::ViewController::viewDidLoad();
  auto self = sharedAs<LanguageSettingScreen>();
  DataStoreCore& data = store();
  const auto stored = data.languageType();
  // A generation that keeps the stored number skips the range check: a stored 7 stays 7 and no row
  // gets a checkmark. Otherwise 7 is treated like a missing value and the preferred language
  // decides.
  if (stored && (keepsStoredNumberAsIs() || (*stored >= 1 && *stored <= 3)))
    currentLanguage_ = static_cast<std::uint64_t>(*stored);
  else
    currentLanguage_ = indexOfLocalization(DataStoreCore::getPreferredLanguage());
  // Kept as the reference for the save button, which is enabled only while the choice differs from
  // it.
  originLanguage_ = currentLanguage_;
  view()->setBackgroundColor(ui::Color::whiteColor());

  const bool signedIn = data.sFlagIsLogin();
  const double screenWidth = ui::Screen::mainScreen().bounds().width();
  const bool pad = ui::isPad();
  // Signed in on a pad, bar and table share the narrow width. Signed out on a pad, the bar spans
  // the screen and the table is centred: on a 768-point screen it starts at (768 - 350) / 2 = 209.
  // A phone uses the full width for both.
  const double barWidth = signedIn && pad ? kLanguagePadWidth : screenWidth;
  double tableX = 0;
  double tableWidth = barWidth;
  if (!signedIn && pad) {
    tableWidth = kSignedOutPadWidth;
    tableX = (screenWidth - kSignedOutPadWidth) / 2;
  }
  const double top = ui::Application::sharedApplication().statusBarFrame().height() + PXDNavigationBar::kContentHeight;
  tableView_ = ui::TableView::create(
      ui::RectMake(tableX, top, tableWidth, ui::Screen::mainScreen().bounds().height() - top), ui::TableViewStyle::Plain);
  tableView_->setDelegate(std::weak_ptr<ui::TableViewDelegate>(self));
  tableView_->setDataSource(std::weak_ptr<ui::TableViewDataSource>(self));
  // An empty footer stops a plain table from drawing separator lines for empty rows below the last
  // language.
  tableView_->setTableFooterView(ui::View::create());
  view()->addSubview(tableView_);

  if (auto stack = navigationController()) stack->setNavigationBarHidden(true);
  navigationBar_ = makeNavigationBar(barWidth);
  navigationBar_->setTitleView(UtilOperations::customLabel_inNavigationBar(localized("语言设置"), navigationBar_));
  cancelButton_ = PXUtility::creatButtonOnNavigationTitle_Image_isLeft_target_action_index(
      localized("取消"), nullptr, true, self, &LanguageSettingScreen::backOriginalController, 0,
      "backOriginalController:");
  okButton_ = PXUtility::creatButtonOnNavigationTitle_Image_isLeft_target_action_index(
      localized("保存"), nullptr, false, self, &LanguageSettingScreen::okButtonItemTapped, 0,
      "okButtonItemTapped:");
  okButton_->setEnabled(false);
  navigationBar_->setLeftBarButtonItems({cancelButton_});
  navigationBar_->setRightBarButtonItems({okButton_});
  view()->addSubview(navigationBar_);
}

// Leaves without storing anything. The sign-in state picks the way out: popped from the navigation
// stack when signed in, dismissed when signed out.
void LanguageSettingScreen::backOriginalController(const std::shared_ptr<ui::Button>&) {
  if (store().sFlagIsLogin()) {
    if (auto stack = navigationController()) stack->popViewControllerAnimated(true);
    return;
  }
  dismissViewControllerAnimated_completion(true, nullptr);
}

std::int64_t LanguageSettingScreen::tableView_numberOfRowsInSection(ui::TableView&, std::int64_t) { return 3; }

std::shared_ptr<ui::TableViewCell> LanguageSettingScreen::tableView_cellForRowAtIndexPath(
    ui::TableView&, const ui::IndexPath& indexPath) {
  auto cell = makeCell();
  cell->textLabel()->setText(languageName(static_cast<std::uint64_t>(indexPath.row()) + 1));
  // The mark is derived from the current number, so a cell built after a tap also shows the right
  // state.
  cell->setAccessoryType(static_cast<std::uint64_t>(indexPath.row()) + 1 == currentLanguage_
                             ? ui::TableViewCellAccessoryType::Checkmark
                             : ui::TableViewCellAccessoryType::None);
  return cell;
}

void LanguageSettingScreen::tableView_didSelectRowAtIndexPath(ui::TableView& tableView,
                                                                     const ui::IndexPath& indexPath) {
  tableView.deselectRowAtIndexPath_animated(indexPath, true);
  const auto chosen = static_cast<std::uint64_t>(indexPath.row()) + 1;
  // Tapping the marked row changes nothing, so the marks and the save button stay as they are.
  if (chosen == currentLanguage_) return;
  for (const auto& cell : tableView.visibleCells())
    if (cell->accessoryType() == ui::TableViewCellAccessoryType::Checkmark)
      cell->setAccessoryType(ui::TableViewCellAccessoryType::None);
  // The table has no cell to give for a row that is off screen, hence the check.
  if (auto tapped = tableView.cellForRowAtIndexPath(indexPath))
    tapped->setAccessoryType(ui::TableViewCellAccessoryType::Checkmark);
  currentLanguage_ = chosen;
  // Going back to the starting language disables saving again: from 1, tapping 3 enables it and
  // tapping 1 turns it off.
  okButton_->setEnabled(currentLanguage_ != originLanguage_);
}

void LanguageSettingScreen::okButtonItemTapped(const std::shared_ptr<ui::Button>&) {
  const auto index = static_cast<std::int64_t>(currentLanguage_);
  // Both stores get the number whichever generation shows the screen, so the two agree on the
  // language.
  DataStoreCore::forGeneration(StoreGeneration::Old).setLanguageType(index);
  DataStoreCore::forGeneration(StoreGeneration::New).setLanguageType(index);
  ns::UserDefaults::standardUserDefaults()->setObject_forKey(ns::Value(index), "LanguageType");

  if (!store().sFlagIsLogin()) {
    std::weak_ptr<LanguageSettingScreen> weak = sharedAs<LanguageSettingScreen>();
    // Sign-in is presented from the completion, once the dismissal has ended, since UIKit does not
    // reliably present during a running transition. The weak pointer keeps the block from
    // prolonging the screen's life; if the screen is gone by then, nothing is presented.
    dismissViewControllerAnimated_completion(true, [weak] {
      if (auto self = weak.lock()) self->presentSignInScreen();
    });
    return;
  }
  // On a pad the detail pane is closed before the main interface is rebuilt.
  if (ui::isPad()) closeDetailPane();
  rebuildMainInterface();
}
