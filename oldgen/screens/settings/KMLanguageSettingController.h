// The old generation's "语言设置" (common/screens/LanguageSettingScreen.h): made with
// init, pushed from the settings while signed in, presented full screen from
// the old sign-in screen otherwise. A stored number outside 1 to 3 is kept,
// with no row marked. Saving while signed in builds the main interface anew
// on its "我的" tab, the transfer screen with it.
#pragma once

#include <memory>
#include <string>

#include "common/screens/LanguageSettingScreen.h"

class KMLanguageSettingController : public LanguageSettingScreen {
 public:
  static std::shared_ptr<KMLanguageSettingController> init() { return std::make_shared<KMLanguageSettingController>(); }
  std::string className() const override { return "KMLanguageSettingController"; }

 protected:
  DataStoreCore& store() const override;
  std::shared_ptr<NavigationBarCore> makeNavigationBar(double width) const override;
  bool keepsStoredNumberAsIs() const override { return true; }
  std::shared_ptr<ui::TableViewCell> makeCell() const override;
  void closeDetailPane() override;
  void rebuildMainInterface() override;
  void presentSignInScreen() override;
};
