// The comments of one document, both generations: the list (refreshed by a
// pull), an input bar whose field grows with its text, answers to another
// commenter (the answered user's id kept in the data store's answerID),
// swipe actions to delete one's own comment or answer, and copying a
// comment's text. Traits name the generation's store, requests, record,
// cell, bars, alert and notice, its texts, and where the two differ.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/foundation/NotificationCenter.h"
#include "platform/kits/hud/ProgressHUD.h"
#include "platform/uikit/Button.h"
#include "platform/uikit/GestureRecognizer.h"
#include "platform/uikit/Label.h"
#include "platform/uikit/RefreshControl.h"
#include "platform/uikit/TableView.h"
#include "platform/uikit/TextView.h"
#include "platform/uikit/ViewController.h"

// Puts the table's data source and delegate, the text view's delegate, the gesture filter and the
// overlay's delegate into one controller, so list, input bar and progress overlay all call back
// into the same object and share its fields. A derived class creates it and hands over the
// document through setDocument, because the constructor is protected and takes nothing. The rows
// come from commentsArr_, while the bar is held as separate pieces: the container, the text field,
// the number label and the placeholder. Outside code reads this state through the const accessors;
// the helpers that move the bar or leave answer mode are private.
template <class Traits>
class CommentScreen : public ui::ViewController,
                      public ui::TableViewDataSource,
                      public ui::TableViewDelegate,
                      public ui::TextViewDelegate,
                      public ui::GestureRecognizerDelegate,
                      public kit::ProgressHUDDelegate {
 public:
  using Record = typename Traits::Record;
  using NavigationBar = typename Traits::NavigationBar;
  // In points, like the field height below: a 34-point field in a 50-point bar leaves 16 points,
  // or 8 above and 8 below when centred.
  static constexpr double kBarHeight = 50;
  static constexpr double kFieldHeight = 34;

  // Declared here and defined elsewhere, as are most members, so the unit that instantiates the
  // template for a Traits must see the definitions.
  ~CommentScreen() override;

  void viewDidLoad() override;
  void touchesBegan_withEvent(const ui::TouchSet& touches, const ui::Event* event) override;

  // ---- loading, sending, deleting
  void refreshComment(const std::shared_ptr<ns::Object>& sender = nullptr);
  // On a worker thread: the read, waited for.
  void getNewComment();
  void sendOneComment(const std::string& text);
  void submitComment(const std::string& text);
  void deleteOneComment(const std::string& commentId);
  void deleteCommentWithID(const std::string& commentId);
  void answerOneCommentWithCommentor_AndID(const std::string& name, const std::string& userId);
  void resetTabView();
  void setNumberLabelText(const std::string& text);
  void backOriginalController(const std::shared_ptr<ui::Button>& sender = nullptr);

  // ---- list
  std::int64_t tableView_numberOfRowsInSection(ui::TableView& tableView, std::int64_t section) override;
  std::shared_ptr<ui::TableViewCell> tableView_cellForRowAtIndexPath(ui::TableView& tableView,
                                                                     const ui::IndexPath& indexPath) override;
  double tableView_heightForRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
  double tableView_heightForHeaderInSection(ui::TableView& tableView, std::int64_t section) override;
  std::shared_ptr<ui::View> tableView_viewForHeaderInSection(ui::TableView& tableView, std::int64_t section) override;
  void tableView_didSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
  bool tableView_canEditRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
  // Asked for a row that tableView_canEditRowAtIndexPath has allowed, so the two answers must
  // agree on which rows can be swiped.
  std::vector<ui::TableViewRowActionPtr> tableView_editActionsForRowAtIndexPath(ui::TableView& tableView,
                                                                                const ui::IndexPath& indexPath) override;
  // The edit menu: offered on every row, with Copy only.
  bool tableView_shouldShowMenuForRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
  // The edit menu needs this and its two neighbours together: one allows the menu, this one
  // filters the actions by selector name, the last carries out the chosen one.
  bool tableView_canPerformAction_forRowAtIndexPath_withSender(ui::TableView& tableView, const std::string& action,
                                                              const ui::IndexPath& indexPath,
                                                              const void* sender) override;
  void tableView_performAction_forRowAtIndexPath_withSender(ui::TableView& tableView, const std::string& action,
                                                           const ui::IndexPath& indexPath, const void* sender) override;

  // ---- input
  void textViewDidChange(ui::TextView& textView) override;
  // Called before the edit is applied, and returning false drops it; textViewDidChange follows an
  // accepted edit, so only there does the field hold the new text.
  bool textView_shouldChangeTextInRange_replacementText(ui::TextView& textView, ui::Range range,
                                                        const std::string& text) override;
  // Returning false keeps the touch from the recognizer and leaves it to the views below, which is
  // how a row can still be selected while a tap recognizer sits on the table.
  bool gestureRecognizer_shouldReceiveTouch(ui::GestureRecognizer& recognizer, const ui::Touch& touch) override;
  // A tap on the table outside the rows.
  void tapTableView(const std::shared_ptr<ui::GestureRecognizer>& recognizer = nullptr);
  void keyboardWillShow(const ns::Notification& note);
  void keyboardWillHide(const ns::Notification& note);
  void hudWasHidden(kit::ProgressHUD& hud) override;

  // ---- state
  const std::string& name() const { return name_; }
  const std::string& gns() const { return gns_; }
  // A reference to the live list, not a copy: a caller that keeps it across a refresh sees the
  // contents change, and must not outlive the screen with it.
  const std::vector<std::shared_ptr<Record>>& commentsArr() const { return commentsArr_; }
  std::shared_ptr<ui::TableView> tableView() const { return tableView_; }
  std::shared_ptr<ui::View> tabBar() const { return tabBar_; }
  std::shared_ptr<ui::TextView> txtView() const { return txtView_; }
  std::shared_ptr<ui::Label> numberLabel() const { return numberLabel_; }
  // Locks the weak reference, so the result is null once the label is gone or before it is made;
  // callers must test it.
  std::shared_ptr<ui::Label> placeHolder() const { return placeHolder_.lock(); }
  std::shared_ptr<ui::RefreshControl> refreshControl() const { return refreshControl_; }
  std::shared_ptr<ui::View> emptyView() const { return emptyView_; }
  std::shared_ptr<NavigationBar> navigationBar() const { return navigationBar_; }
  bool sendCommentSucceed() const { return sendCommentSucceed_; }

 protected:
  CommentScreen() = default;
  // Sets both values together, so name and gns describe the same document; until it is called both
  // are empty. The arguments are taken by value and moved in.
  void setDocument(std::string name, std::string gns) {
    name_ = std::move(name);
    gns_ = std::move(gns);
  }

 private:
  void creatTabBar();
  void showEmptyView();
  // The field's height changed by d: the bar keeps its bottom edge.
  void barFollowsField(double d);
  void endAnswerMode();
  double barRestingY() const;
  bool internetReachable() const;
  void toastOffline() const;

  std::string name_;
  std::string gns_;
  std::shared_ptr<NavigationBar> navigationBar_;
  std::shared_ptr<ui::TableView> tableView_;
  std::vector<std::shared_ptr<Record>> commentsArr_;
  std::shared_ptr<ui::View> tabBar_;
  std::shared_ptr<ui::TextView> txtView_;
  std::shared_ptr<ui::Label> numberLabel_;
  // Weak, unlike the other views here: this field does not keep the label alive, so some other
  // owner has to.
  std::weak_ptr<ui::Label> placeHolder_;
  std::shared_ptr<ui::RefreshControl> refreshControl_;
  std::shared_ptr<ui::View> emptyView_;
  std::shared_ptr<kit::ProgressHUD> hud_;
  bool sendCommentSucceed_ = false;
  bool deleteCommentSucceed_ = false;
  bool observing_ = false;
};
