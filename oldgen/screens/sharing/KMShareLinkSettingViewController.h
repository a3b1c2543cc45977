// The old settings of one document's external link: on or off, permission,
// expiry, access password and open-count limit, within the administrator's
// template. Works on a copy of the share screen's link information; "保存"
// closes the link, or refreshes the template and sets all settings (opening
// the link when the server has none), and only a saved answer goes back to
// the share screen.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "common/views/PXDNavigationBar.h"
#include "common/sharing/ExternalLinkDelegates.h"
#include "oldgen/screens/sharing/MyDefineInputAlertView.h"
#include "platform/foundation/Value.h"
#include "platform/kits/hud/ProgressHUD.h"
#include "platform/uikit/Button.h"
#include "platform/uikit/DatePicker.h"
#include "platform/uikit/Switch.h"
#include "platform/uikit/TableView.h"
#include "platform/uikit/ViewController.h"

// Only forward declarations: this header holds and passes these types through pointers, so code
// that calls their members has to include their own headers.
class DocRelation;
class yvShareViewController;

// One object answers for its table, the permission choice, the count input and the progress HUD,
// so each of them calls back into this screen. The share screen makes a new one for each tap on
// its first row and pushes it onto the navigation stack.
class KMShareLinkSettingViewController : public ui::ViewController,
                                         public ui::TableViewDataSource,
                                         public ui::TableViewDelegate,
                                         public yvshareAuthorizationViewControllerDelegate,
                                         public MyDefineInputAlertDelegate,
                                         public kit::ProgressHUDDelegate {
 public:
  // The share screen prepares linkInfo before calling this: with a link it adds "limittimes" -1
  // when the key is missing, and without one it fills in the defaults for a new link. The template
  // is the one it holds at the moment of the tap. The upper screen is kept weakly.
  static std::shared_ptr<KMShareLinkSettingViewController>
  initWithDocRelation_linkInfo_linkTemplateDictionary_withController(std::shared_ptr<DocRelation> relation,
                                                                     const ns::Dictionary& linkInfo,
                                                                     const ns::Dictionary& linkTemplate,
                                                                     const std::shared_ptr<yvShareViewController>& upper);
  std::string className() const override { return "KMShareLinkSettingViewController"; }

  // ---- properties
  std::shared_ptr<DocRelation> docRelation() const { return docRelation_; }
  // Gives a reference to the member, not a snapshot: later edits show through it, and it must not
  // be used after the screen is gone.
  const ns::Dictionary& linkInfo() const { return linkInfo_; }
  const ns::Dictionary& linkTemplateDic() const { return linkTemplateDic_; }
  // Locks the weak pointer, so the result is null once the share screen has been released. Test it
  // before each use, and do not store it for long, since it keeps that screen alive.
  std::shared_ptr<yvShareViewController> upperController() const { return upperController_.lock(); }
  std::shared_ptr<ui::Switch> externalLinkSharedSwitch() const { return externalLinkSharedSwitch_; }
  std::shared_ptr<ui::Switch> visitPasswordSwitch() const { return visitPasswordSwitch_; }
  std::shared_ptr<ui::Switch> openTimesSwitch() const { return openTimesSwitch_; }
  std::shared_ptr<ui::Button> saveBtn() const { return saveBtn_; }
  std::shared_ptr<ui::Button> cancelBtn() const { return cancelBtn_; }
  bool isDatePickerAppeared() const { return isDatePickerAppeared_; }
  std::shared_ptr<ui::DatePicker> datePicker() const { return datePicker_; }
  // Not the same button as cancelBtn(): that one is declared beside saveBtn_, this one beside
  // okButton_. Mixing up the two pairs still compiles, since they have the same type.
  std::shared_ptr<ui::Button> cancelButton() const { return cancelButton_; }
  std::shared_ptr<ui::Button> okButton() const { return okButton_; }
  std::shared_ptr<MyDefineInputAlertView> inputAlert() const { return inputAlert_; }
  std::shared_ptr<ui::TableView> tableView() const { return tableView_; }
  std::shared_ptr<KMNavigationBar> navigationBar() const { return navigationBar_; }

  // ---- life cycle
  void viewDidLoad() override;
  void backOriginalController(const std::shared_ptr<ui::Button>& sender);

  // ---- switches and editors
  void setExternalLinkStatus(const std::shared_ptr<ui::Switch>& sender);
  void setVisitPassword(const std::shared_ptr<ui::Switch>& sender);
  void setOpenTimes(const std::shared_ptr<ui::Switch>& sender);
  // Comes from the authorization delegate as a loose value, while the permission is a 64-bit
  // integer in Values and in permNames, so its kind matters on the way in.
  void setPerm(const ns::Value& perm) override;
  // The count arrives as text. The input view drops one leading "0" per change, so an entry "05"
  // stands as "5" after one change.
  void tappedOkMyDefineInputAlert(const std::string& text) override;
  void cancelSetEndTime(const std::shared_ptr<ui::Button>& sender);
  void setShareEndTime(const std::shared_ptr<ui::Button>& sender);
  void showNoticeFileNotAccessAuthorization();

  // ---- save
  void saveButtonItemTapped(const std::shared_ptr<ui::Button>& sender);
  // Unlike the method of the same name on the share screen, this one takes no argument and belongs
  // to the save path.
  void updateExternalLinkTemplate();
  void setSharedLink(const std::shared_ptr<DocRelation>& relation);
  void creatSharedLink_Button(const std::shared_ptr<DocRelation>& relation, const std::shared_ptr<ui::Button>& button);
  void closeSharedLink(const std::shared_ptr<DocRelation>& relation);
  void hudWasHidden(kit::ProgressHUD& hud) override;
  void showNoticeFileSubmittedForReview();
  void alertMessageShow(const std::string& text);

  // ---- table
  std::int64_t numberOfSectionsInTableView(ui::TableView& tableView) override;
  std::int64_t tableView_numberOfRowsInSection(ui::TableView& tableView, std::int64_t section) override;
  double tableView_heightForRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
  double tableView_heightForHeaderInSection(ui::TableView& tableView, std::int64_t section) override;
  std::shared_ptr<ui::TableViewCell> tableView_cellForRowAtIndexPath(ui::TableView& tableView,
                                                                     const ui::IndexPath& indexPath) override;
  void tableView_didSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;

  // The permission row's names of a mask ("" for masks without names).
  static std::string permNames(std::int64_t perm);

 private:
  // What a set or open sends, read on the main queue.
  struct Values {
    // Values holds its own strings, dictionary and shared relation, so a copy carried into a
    // request's block does not depend on what the user changes on the screen meanwhile.
    std::string docid;
    bool open = false;
    // An empty optional is a different state from any number: "limittimes" may be absent, or may
    // be -1, the value the share screen puts in when a link carries none.
    std::optional<std::int64_t> perm, endtime, limittimes;
    ns::Dictionary linkTemplate;
    std::shared_ptr<DocRelation> relation;
    // The screen's link when the save began.
    bool hadLink = false;
    // The older protocol with the table's four sections: the open's toasts.
    bool olderWithFullSettings = false;
  };
  // Const, so gathering the values cannot itself alter the screen's members.
  Values values(const std::shared_ptr<DocRelation>& relation) const;
  // The values come by reference and live only as long as the caller keeps them; work that
  // outlives the call needs its own copy. The same holds for sendOpen.
  void sendSet(const Values& v);
  void sendOpen(const Values& v);
  // A set or open answered a link or "result" 1 (on the main queue).
  void takeSaveAnswer(const std::optional<ns::Dictionary>& answer, bool isOpen, bool olderWithFullSettings);
  void relockSwitches();
  void popLater();

  std::shared_ptr<KMShareLinkSettingViewController> self() { return sharedAs<KMShareLinkSettingViewController>(); }
  bool isFile() const;
  bool hasLink() const;
  std::int32_t limitTimes() const;
  // The action is a member pointer taking the sending switch, the signature shared by
  // setExternalLinkStatus, setVisitPassword and setOpenTimes.
  std::shared_ptr<ui::Switch> makeSwitch(bool on, void (KMShareLinkSettingViewController::*action)(
                                                      const std::shared_ptr<ui::Switch>&));
  void buildDatePicker(ui::TableViewCell& cell);
  void reloadLater();

  std::shared_ptr<DocRelation> docRelation_;
  ns::Dictionary linkInfo_;
  ns::Dictionary linkTemplateDic_;
  // Weak, so that the settings screen does not keep alive the share screen that pushed it.
  std::weak_ptr<yvShareViewController> upperController_;
  std::shared_ptr<KMNavigationBar> navigationBar_;
  std::shared_ptr<ui::Button> cancelBtn_, saveBtn_;
  std::shared_ptr<ui::Switch> externalLinkSharedSwitch_, visitPasswordSwitch_, openTimesSwitch_;
  bool isDatePickerAppeared_ = false;
  std::shared_ptr<ui::DatePicker> datePicker_;
  std::shared_ptr<ui::Button> cancelButton_, okButton_;
  std::shared_ptr<MyDefineInputAlertView> inputAlert_;
  std::shared_ptr<ui::TableView> tableView_;
  std::shared_ptr<kit::ProgressHUD> hud_;
};
