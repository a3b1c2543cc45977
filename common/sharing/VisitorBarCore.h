// The chosen-visitor bar both generations' visitor picking shares: at the
// bottom of the window while visitors are picked for an internal link, it
// keeps the users and departments chosen in the picker's levels and the
// search (one record per "depid", in the order chosen), offers Cancel and
// OK, and on OK hands the list to the screen that opened the picker and
// returns to it. Each generation's bar is one shared instance and names its
// texts and the view it stands in.
#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "common/sharing/VisitorPicking.h"
#include "platform/foundation/Value.h"
#include "platform/uikit/Button.h"
#include "platform/uikit/View.h"
#include "platform/uikit/ViewController.h"

// What the screen that opens the picker offers the bar: it takes the chosen
// records ({"depid", "name", "type"}) and reads all of them before it
// returns, because the bar empties that list right after.
class VisitorReceiver {
 public:
  virtual ~VisitorReceiver() = default;
  virtual void setPermWithSelected(const ns::Array& chosen) = 0;
};

class VisitorBarCore : public ui::View {
 public:
  static constexpr double kBarHeight = 49;
  static constexpr double kTallBarHeight = 83;
  static constexpr double kAnimation = 0.5;

  // The bar's height when it is built: 83 points under a status bar taller
  // than 20, else 49. The picker leaves this much room under its table.
  static double creationHeight();

  // A new bar at the bottom edge of the view the generation names, OK
  // disabled; the list and rootVC stay as they are.
  void creatToolBar();
  // The screen that receives the list (a VisitorReceiver) and is popped back
  // to; kept until the next call.
  void setRootVC(std::shared_ptr<ui::ViewController> rootVC) { rootVC_ = std::move(rootVC); }
  std::shared_ptr<ui::ViewController> rootVC() const { return rootVC_; }
  void showToolBar();
  void hideToolBar();
  // The bar off its window; the list emptied and dropped.
  void removeToolBar();

  bool isVisitorChoosed(const std::string& depid) const { return chosen_.isChosen(depid); }
  // Appends the record unless its "depid" is listed already.
  void chooseOneVisitor(const ns::Dictionary& visitor);
  // Removes the first record of that "depid", if any.
  void dChooseOneVisitor(const std::string& depid);
  void setOKBtnText();
  void cancelAdd(const std::shared_ptr<ui::Button>& sender = nullptr);
  void addVisitor(const std::shared_ptr<ui::Button>& sender = nullptr);

  std::shared_ptr<ui::View> toolbarView() const { return toolbarView_; }
  std::shared_ptr<ui::Button> okBtn() const { return okBtn_; }
  std::shared_ptr<ui::Button> cancelBtn() const { return cancelBtn_; }
  // Absent before the first choice and after removeToolBar.
  const std::optional<ns::Array>& addedVisitors() const { return chosen_.list(); }

 protected:
  virtual std::string localized(std::string_view key) const = 0;
  // The view the bar floats in.
  virtual std::shared_ptr<ui::View> hostView() const = 0;

 private:
  void moveBarTo(double y);
  void popToRoot();

  std::shared_ptr<ui::View> toolbarView_;
  std::shared_ptr<ui::Button> okBtn_;
  std::shared_ptr<ui::Button> cancelBtn_;
  VisitorPicking::ChosenVisitors chosen_;
  std::shared_ptr<ui::ViewController> rootVC_;
};
