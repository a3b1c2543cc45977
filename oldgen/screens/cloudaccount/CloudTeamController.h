// The hint for a cloud-edition account that belongs to no enterprise: under
// the title "云盘" a picture, the notice and three numbered steps (sign in to
// the account web site, create or join an enterprise there, sign in again).
// Laid out for a screen in a navigation controller within a tab bar (on a pad
// a column 321 wide); it offers no action.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/uikit/Geometry.h"
#include "platform/uikit/ImageView.h"
#include "platform/uikit/Label.h"
#include "platform/uikit/TableView.h"
#include "platform/uikit/TableViewCell.h"
#include "platform/uikit/ViewController.h"

class CloudTeamController : public ui::ViewController,
                            public ui::TableViewDataSource,
                            public ui::TableViewDelegate {
 public:
  static constexpr double kPadWidth = 321;
  static constexpr double kRowHeight = 50;
  static constexpr const char* kCellIdentifier = "identifire";

  // Loads the view at the platform's default size, then gives it `frame`.
  static std::shared_ptr<CloudTeamController> initWithFrame(ui::Rect frame);
  std::string className() const override { return "CloudTeamController"; }

  void viewDidLoad() override;
  void didReceiveMemoryWarning() override { ui::ViewController::didReceiveMemoryWarning(); }
  void addTbaleView();

  std::int64_t tableView_numberOfRowsInSection(ui::TableView& tableView, std::int64_t section) override;
  double tableView_heightForRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
  std::shared_ptr<ui::TableViewCell> tableView_cellForRowAtIndexPath(ui::TableView& tableView,
                                                                     const ui::IndexPath& indexPath) override;

  // The three steps' texts, looked up.
  static std::string stepText(std::int64_t row);

  ui::Rect frame() const { return frame_; }
  std::shared_ptr<ui::ImageView> imageView() const { return imageView_; }
  std::shared_ptr<ui::Label> tipLableLong() const { return tipLableLong_; }
  std::shared_ptr<ui::View> numView() const { return numView_; }
  std::shared_ptr<ui::TableView> tableView() const { return tableView_; }
  std::shared_ptr<ui::Label> numLable() const { return numLable_; }
  std::shared_ptr<ui::Label> desclable() const { return desclable_; }
  double widith() const { return widith_; }

  // Declared and never shown.
  std::shared_ptr<ui::ImageView> buttomImageVivew;
  std::shared_ptr<ui::Label> tipLable;

 private:
  ui::Rect frame_{};
  std::shared_ptr<ui::ImageView> imageView_;
  std::shared_ptr<ui::Label> tipLableLong_;
  std::shared_ptr<ui::View> numView_;
  std::shared_ptr<ui::TableView> tableView_;
  std::shared_ptr<ui::Label> numLable_;
  std::shared_ptr<ui::Label> desclable_;
  double widith_ = 0;
};
