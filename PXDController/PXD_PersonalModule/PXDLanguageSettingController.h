// "语言设置": Simplified Chinese, Traditional Chinese or English for the new
// generation, applied at once by rebuilding the screens. Pushed from the
// settings list while signed in (saving rebuilds the main interface and lands
// on a new settings list); presented from the sign-in screen otherwise
// (saving rebuilds the sign-in screen). "取消" stores nothing.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/uikit/Button.h"
#include "platform/uikit/TableView.h"
#include "platform/uikit/ViewController.h"

class PXDNavigationBar;

class PXDLanguageSettingController : public ui::ViewController,
                                     public ui::TableViewDataSource,
                                     public ui::TableViewDelegate {
 public:
  PXDLanguageSettingController() = default;
  static std::shared_ptr<PXDLanguageSettingController> init() {
    return std::make_shared<PXDLanguageSettingController>();
  }
  std::string className() const override { return "PXDLanguageSettingController"; }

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
  double tableView_heightForRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
  double tableView_estimatedHeightForRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
  void tableView_didSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;

  std::uint64_t currentLanguage() const { return currentLanguage_; }
  std::uint64_t originLanguage() const { return originLanguage_; }
  std::shared_ptr<ui::Button> cancelButton() const { return cancelButton_; }
  std::shared_ptr<ui::Button> okButton() const { return okButton_; }
  std::shared_ptr<ui::TableView> tableView() const { return tableView_; }
  std::shared_ptr<PXDNavigationBar> navigationBar() const { return navigationBar_; }

 private:
  // What the pad's detail pane shows is closed before the rebuild.
  static void closeDetailPane();
  static void rebuildMainInterface();

  std::uint64_t currentLanguage_ = 1;
  std::uint64_t originLanguage_ = 1;
  std::shared_ptr<PXDNavigationBar> navigationBar_;
  std::shared_ptr<ui::Button> cancelButton_;
  std::shared_ptr<ui::Button> okButton_;
  std::shared_ptr<ui::TableView> tableView_;
};
