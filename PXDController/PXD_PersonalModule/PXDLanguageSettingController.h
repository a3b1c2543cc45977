// The new generation's "语言设置" (common/screens/LanguageSettingScreen.h): its rows
// 50 points high in an 18-point font; a stored number outside 1 to 3 gives
// way to the preferred localisation. Saving while signed in lands on a new
// settings list.
#pragma once

#include <memory>
#include <string>

#include "common/screens/LanguageSettingScreen.h"

class PXDLanguageSettingController : public LanguageSettingScreen {
 public:
  PXDLanguageSettingController() = default;
  static std::shared_ptr<PXDLanguageSettingController> init() {
    return std::make_shared<PXDLanguageSettingController>();
  }
  std::string className() const override { return "PXDLanguageSettingController"; }

  double tableView_heightForRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
  double tableView_estimatedHeightForRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;

 protected:
  DataStoreCore& store() const override;
  std::shared_ptr<NavigationBarCore> makeNavigationBar(double width) const override;
  bool keepsStoredNumberAsIs() const override { return false; }
  std::shared_ptr<ui::TableViewCell> makeCell() const override;
  void closeDetailPane() override;
  void rebuildMainInterface() override;
  void presentSignInScreen() override;
};
