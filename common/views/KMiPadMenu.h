// A one-section menu screen of titles with icons that a delegate supplies;
// it reports the chosen row, or a cancel, back to the delegate once it has
// been dismissed.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/uikit/BarButtonItem.h"
#include "platform/uikit/TableViewController.h"

class KMiPadMenu;

class KMiPadMenuDelegate {
 public:
  virtual ~KMiPadMenuDelegate() = default;
  virtual std::vector<std::string> titlesForKMiPadMenu(KMiPadMenu& menu) = 0;
  // One image name for each title.
  virtual std::vector<std::string> imageNamesForKMiPadMenu(KMiPadMenu& menu) = 0;
  virtual void titleclickInKMiPadMenu_withTitle_withIndex(KMiPadMenu& menu, const std::string& title,
                                                          std::int64_t index) = 0;
  virtual void cancelClickInKMiPadMenu(KMiPadMenu& menu) = 0;
};

class KMiPadMenu : public ui::TableViewController {
 public:
  static constexpr const char* kCellIdentifier = "iPadMenu";

  std::vector<std::string> titlesArr() const { return titlesArr_; }
  void setTitlesArr(std::vector<std::string> v) { titlesArr_ = std::move(v); }
  std::vector<std::string> imageNamesArr() const { return imageNamesArr_; }
  void setImageNamesArr(std::vector<std::string> v) { imageNamesArr_ = std::move(v); }
  std::weak_ptr<KMiPadMenuDelegate> iPadMenuDelegate() const { return iPadMenuDelegate_; }
  void setIPadMenuDelegate(std::weak_ptr<KMiPadMenuDelegate> d) { iPadMenuDelegate_ = std::move(d); }

  void cancelButtonItemTapped(const std::shared_ptr<ui::BarButtonItem>& sender);

  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  std::int64_t tableView_numberOfRowsInSection(ui::TableView& tableView, std::int64_t section) override;
  // A row past the image names shows its title without an icon.
  std::shared_ptr<ui::TableViewCell> tableView_cellForRowAtIndexPath(ui::TableView& tableView,
                                                                     const ui::IndexPath& indexPath) override;
  void tableView_didSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;

 private:
  std::vector<std::string> titlesArr_;
  std::vector<std::string> imageNamesArr_;
  std::weak_ptr<KMiPadMenuDelegate> iPadMenuDelegate_;
};
