// "语言设置" both generations share (PXDLanguageSettingController,
// KMLanguageSettingController): Simplified Chinese, Traditional Chinese or
// English, stored for both generations and applied at once by rebuilding the
// screens. Pushed from the settings while signed in (saving rebuilds the main
// interface); presented from the sign-in screen otherwise (saving rebuilds
// the sign-in screen). "取消" stores nothing. The sign-in flag, not the way
// the screen was opened, chooses the road. A generation gives its store, bar,
// cells and rebuilding.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "platform/uikit/Button.h"
#include "platform/uikit/TableView.h"
#include "platform/uikit/ViewController.h"

class DataStoreCore;
class NavigationBarCore;

class LanguageSettingScreen : public ui::ViewController,
                              public ui::TableViewDataSource,
                              public ui::TableViewDelegate {
 public:
  // The row texts, by index - 1 (shown as they are, in every language).
  static const char* languageName(std::uint64_t index);
  // The index of a localisation: "zh-Hans" 1, "zh-Hant" 2, "en" 3, else 1.
  static std::uint64_t indexOfLocalization(const std::string& localization);

  void viewDidLoad() override;
  void backOriginalController(const std::shared_ptr<ui::Button>& sender = nullptr);
  void okButtonItemTapped(const std::shared_ptr<ui::Button>& sender = nullptr);

  std::int64_t tableView_numberOfRowsInSection(ui::TableView& tableView, std::int64_t section) override;
  std::shared_ptr<ui::TableViewCell> tableView_cellForRowAtIndexPath(ui::TableView& tableView,
                                                                     const ui::IndexPath& indexPath) override;
  void tableView_didSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;

  std::uint64_t currentLanguage() const { return currentLanguage_; }
  std::uint64_t originLanguage() const { return originLanguage_; }
  std::shared_ptr<ui::Button> cancelButton() const { return cancelButton_; }
  std::shared_ptr<ui::Button> okButton() const { return okButton_; }
  std::shared_ptr<ui::TableView> tableView() const { return tableView_; }
  std::shared_ptr<NavigationBarCore> navigationBar() const { return navigationBar_; }

 protected:
  static constexpr std::int64_t kMeTab = 3;

  // ---- the generation
  virtual DataStoreCore& store() const = 0;
  virtual std::shared_ptr<NavigationBarCore> makeNavigationBar(double width) const = 0;
  // A stored number outside 1 to 3 is taken as it is (no row marked), or
  // replaced by the preferred localisation's.
  virtual bool keepsStoredNumberAsIs() const = 0;
  virtual std::shared_ptr<ui::TableViewCell> makeCell() const = 0;
  // What the pad's detail pane shows is closed before the rebuild.
  virtual void closeDetailPane() = 0;
  // The main interface built anew on its "我的" tab.
  virtual void rebuildMainInterface() = 0;
  // A new sign-in screen, without animation, its details shown.
  virtual void presentSignInScreen() = 0;

 private:
  std::string localized(std::string_view key) const;

  std::uint64_t currentLanguage_ = 1;
  std::uint64_t originLanguage_ = 1;
  std::shared_ptr<NavigationBarCore> navigationBar_;
  std::shared_ptr<ui::Button> cancelButton_;
  std::shared_ptr<ui::Button> okButton_;
  std::shared_ptr<ui::TableView> tableView_;
};
