// The properties screen: what the caller gathered about one entry (its
// location, size, creator and creation time, last editor and modification
// time, locker, owning site and tags), or the total size and counts of a
// selection, read-only. A tag opens the tag search for it.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "common/views/PXDNavigationBar.h"
#include "platform/foundation/Value.h"
#include "platform/uikit/Button.h"
#include "platform/uikit/TableView.h"
#include "platform/uikit/ViewController.h"

class DocRelation;

class PXDPropertyViewController : public ui::ViewController,
                                  public ui::TableViewDataSource,
                                  public ui::TableViewDelegate {
 public:
  static constexpr double kPadWidth = 321;
  static std::shared_ptr<PXDPropertyViewController> initWithDictionary(ns::Dictionary dictionary);
  std::string className() const override { return "PXDPropertyViewController"; }

  const ns::Dictionary& dicProperties() const { return dicProperties_; }
  // The eight labels, then the eight values.
  const std::vector<std::vector<std::string>>& detailArray() const { return detailArray_; }
  std::shared_ptr<ui::View> detailLabel() const { return detailLabel_; }
  double detailMaxHeight() const { return detailMaxHeight_; }
  std::shared_ptr<ui::TableView> tableView() const { return tableView_; }
  std::shared_ptr<PXDNavigationBar> navigationBar() const { return navigationBar_; }

  void viewDidLoad() override;
  void backOriginalController(const std::shared_ptr<ui::Button>& sender);
  void clickTagBtn(const std::shared_ptr<ui::Button>& sender);

  // ---- the values (also for the tests of their rules)
  // "0 B", "%lld B" up to 1023, else the 1024-based byte count.
  static std::string sizeText(std::int64_t totalsize);
  // The names from below the top-most ancestor down to the entry, joined
  // by "/"; without a parent the stored path after "://"; else "--".
  static std::string locationOf(const std::shared_ptr<DocRelation>& entry);
  // The flowed height of the tags row for an available width.
  static double tagsRowHeight(const std::vector<std::string>& tags, double available);

  std::int64_t numberOfSectionsInTableView(ui::TableView& tableView) override;
  std::int64_t tableView_numberOfRowsInSection(ui::TableView& tableView, std::int64_t section) override;
  std::shared_ptr<ui::TableViewCell> tableView_cellForRowAtIndexPath(ui::TableView& tableView,
                                                                    const ui::IndexPath& indexPath) override;
  double tableView_heightForRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
  double tableView_heightForHeaderInSection(ui::TableView& tableView, std::int64_t section) override;
  std::shared_ptr<ui::View> tableView_viewForHeaderInSection(ui::TableView& tableView, std::int64_t section) override;
  void tableView_didSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;

 private:
  double workingWidth() const;
  std::shared_ptr<DocRelation> entry() const;
  std::vector<std::string> tags() const;
  std::string firstRowText() const;
  bool showsIcon() const;
  void openSearch(const ns::Value& parent, const std::string& tag);

  ns::Dictionary dicProperties_;
  std::vector<std::vector<std::string>> detailArray_;
  std::shared_ptr<PXDNavigationBar> navigationBar_;
  std::shared_ptr<ui::Button> backButton_;
  std::shared_ptr<ui::View> detailLabel_;
  double detailMaxHeight_ = 0;
  std::shared_ptr<ui::TableView> tableView_;
};
