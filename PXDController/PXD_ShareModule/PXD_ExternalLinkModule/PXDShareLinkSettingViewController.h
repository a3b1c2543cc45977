// The settings of one document's external link: on or off, permission,
// expiry, access password, open-count limit and watermarks, within the
// administrator's template. Works on a copy of the share screen's settings;
// "保存" closes the link, or refreshes the template and sets all settings
// (creating the link when it does not exist), and only a saved answer goes
// back to the share screen.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "PXDController/PXD_DocumentModule/PXDWaterMark/PXDDefineWaterMarkController.h"
#include "PXDController/PXD_ShareModule/PXD_ExternalLinkModule/PXDshareAuthorizationViewController.h"
#include "PXDController/PXD_ShareModule/View/PXDDatePickerView.h"
#include "PXDController/PXD_ShareModule/View/PXDMyDefineInputAlertView.h"
#include "common/views/PXDNavigationBar.h"
#include "newgen/request/PXDBaseRequest.h"
#include "platform/foundation/Value.h"
#include "platform/kits/hud/ProgressHUD.h"
#include "platform/uikit/Button.h"
#include "platform/uikit/Switch.h"
#include "platform/uikit/TableView.h"
#include "platform/uikit/ViewController.h"

// Forward declarations are enough here because the header only names these three types through
// shared or weak pointers. Code that calls their members must include their own headers.
class DocRelation;
class PXDShareViewController;
class PXDCreateSharedLinkRequest;

// One object is the table's data source and delegate and also the receiver for the permission,
// input, watermark text and HUD callbacks. Each editor therefore reports back into the same
// settings, and no separate coordinator has to be kept in step.
class PXDShareLinkSettingViewController : public ui::ViewController,
                                          public ui::TableViewDataSource,
                                          public ui::TableViewDelegate,
                                          public yvshareAuthorizationViewControllerDelegate,
                                          public MyDefineInputAlertDelegate,
                                          public textWaterMarkSetDelegate,
                                          public kit::ProgressHUDDelegate {
 public:
  // Returns a shared pointer because the class hands out shared pointers to itself through self().
  // The share screen arrives as a strong pointer but is kept only as a weak one, so passing it
  // here does not extend its life beyond the call.
  static std::shared_ptr<PXDShareLinkSettingViewController>
  initWithDocRelation_linkInfo_linkTemplateDictionary_withController(std::shared_ptr<DocRelation> relation,
                                                                     const ns::Dictionary& linkInfo,
                                                                     const ns::Dictionary& linkTemplate,
                                                                     const std::shared_ptr<PXDShareViewController>& upper);
  // The literal repeats the class name by hand, so renaming the class means changing this string
  // too.
  std::string className() const override { return "PXDShareLinkSettingViewController"; }

  // ---- fields
  std::shared_ptr<DocRelation> docRelation() const { return docRelation_; }
  // The dictionary getters return references to the members, so a caller sees later edits and must
  // not keep the reference after this screen is destroyed. Take a copy to hold a snapshot.
  const ns::Dictionary& linkInfo() const { return linkInfo_; }
  const ns::Dictionary& oldLinkInfo() const { return oldLinkInfo_; }
  const ns::Dictionary& linkTemplateDic() const { return linkTemplateDic_; }
  // The control getters return null until the control has been created, since the members behind
  // them start empty.
  std::shared_ptr<ui::Switch> externalLinkSharedSwitch() const { return externalLinkSharedSwitch_; }
  std::shared_ptr<ui::Switch> visitPasswordSwitch() const { return visitPasswordSwitch_; }
  std::shared_ptr<ui::Switch> openTimesSwitch() const { return openTimesSwitch_; }
  std::shared_ptr<ui::Switch> uNameWaterMarkSwitch() const { return uNameWaterMarkSwitch_; }
  std::shared_ptr<ui::Switch> timeWaterMarkSwitch() const { return timeWaterMarkSwitch_; }
  std::shared_ptr<ui::Switch> textWaterMarkSwitch() const { return textWaterMarkSwitch_; }
  std::shared_ptr<ui::Button> saveBtn() const { return saveBtn_; }
  std::shared_ptr<ui::Button> cancelBtn() const { return cancelBtn_; }
  std::shared_ptr<ui::TableView> tableView() const { return tableView_; }
  bool isDatePickerAppeared() const { return isDatePickerAppeared_; }
  std::shared_ptr<PXDMyDefineInputAlertView> inputAlert() const { return inputAlert_; }

  // ---- life cycle
  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;

  // ---- switches
  void setExternalLinkStatus(const std::shared_ptr<ui::Switch>& sender);
  // The switch handlers share one signature, which is the one makeSwitch takes as its action. A
  // handler with other parameters could not be passed to it.
  void setVisitPassword(const std::shared_ptr<ui::Switch>& sender);
  void setOpenTimes(const std::shared_ptr<ui::Switch>& sender);
  void setUNameWaterMark(const std::shared_ptr<ui::Switch>& sender);
  void setTimeWaterMark(const std::shared_ptr<ui::Switch>& sender);
  void setTextWaterMark(const std::shared_ptr<ui::Switch>& sender);

  // ---- editor results
  void setPerm(const ns::Value& perm) override;
  // The callback brings only the text and not the alert it came from, so nothing in the arguments
  // tells two open input alerts apart.
  void tappedOkMyDefineInputAlert(const std::string& text) override;
  void setTextWaterMarkMessage(const std::string& text) override;

  // ---- bar and save
  void backOriginalController(const std::shared_ptr<ui::Button>& sender);
  void saveButtonItemTapped(const std::shared_ptr<ui::Button>& sender);
  // Takes no relation and returns nothing, unlike the set, create and close calls beside it, so
  // its outcome can reach the caller only through the screen's state or a later step.
  void updateExternalLinkTemplate();
  void setSharedLink(const std::shared_ptr<DocRelation>& relation);
  void creatSharedLink_Button(const std::shared_ptr<DocRelation>& relation, const std::shared_ptr<ui::Button>& button);
  void closeSharedLink(const std::shared_ptr<DocRelation>& relation);

  // ---- notices
  void showNoticeFileNotAccessAuthorization();
  void showNoticeFileSubmittedForReview();
  void alertMessageShow(const std::string& text);
  // The HUD comes by reference, without ownership; hud_ is this screen's owning pointer.
  void hudWasHidden(kit::ProgressHUD& hud) override;

  // ---- table and editors
  std::int64_t numberOfSectionsInTableView(ui::TableView& tableView) override;
  // Row counts, heights, cells and selection are answered by separate methods for the same index
  // paths. A row added, removed or moved in one must be changed in all of them, or a tap or height
  // will apply to the wrong setting.
  std::int64_t tableView_numberOfRowsInSection(ui::TableView& tableView, std::int64_t section) override;
  double tableView_heightForRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
  double tableView_heightForHeaderInSection(ui::TableView& tableView, std::int64_t section) override;
  std::shared_ptr<ui::TableViewCell> tableView_cellForRowAtIndexPath(ui::TableView& tableView,
                                                                     const ui::IndexPath& indexPath) override;
  void tableView_didSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
  std::shared_ptr<PXDDatePickerView> pick();
  std::shared_ptr<ui::Button> backShadow();
  void cancelBackShadow();

  // The permission row's names for a mask ("" for masks without names).
  static std::string permNames(std::int64_t perm);
  // The expiry row's date of "endtime".
  static std::string expiryText(std::int64_t endtime);

 private:
  // Gives a strong pointer to this screen, so it needs an object already owned by a shared pointer
  // and is no use in a constructor. A callback that stores the result keeps the screen alive, and
  // if the screen also owns that callback the two never get freed.
  std::shared_ptr<PXDShareLinkSettingViewController> self() { return sharedAs<PXDShareLinkSettingViewController>(); }
  // No field stores this answer or the next one, so there is no flag to update when the relation
  // or the link settings change.
  bool isFile() const;
  bool hasLink() const;
  std::string docName() const;
  // The action is a pointer to a member function, for example makeSwitch(true,
  // &PXDShareLinkSettingViewController::setOpenTimes) for a switch that starts on.
  std::shared_ptr<ui::Switch> makeSwitch(bool on, void (PXDShareLinkSettingViewController::*action)(
                                                      const std::shared_ptr<ui::Switch>&));
  void reloadLater();
  void enableSaveLater();
  // The share screen, when it is still there.
  std::shared_ptr<PXDShareViewController> upper() const { return upperController_.lock(); }
  // Step after a failed set or create: the template's locks on switches
  // left on, and Save again.
  void lockSwitchesAndEnableSave();
  void showApprovalConflict();
  // The answer merged with this screen's watermark configuration and
  // handed to the share screen.
  void handBack(ns::Dictionary answer);
  // The optional keeps "no number" apart from zero. A result holding 0 still tests true in an if,
  // so compare the contained value when zero matters.
  std::optional<std::int64_t> number(std::string_view key) const;
  // An empty optional means there is no configuration, which differs from a configuration with no
  // entries; check it before dereferencing.
  std::optional<ns::Dictionary> watermarkConfig() const;
  void setWatermarkEnabled(const char* part, bool on);
  // Setting and creating share this path, with isCreate telling them apart. The caller passes the
  // URL request already built, so changes to the settings made after building are not in it.
  void runSave(const std::shared_ptr<PXDCreateSharedLinkRequest>& request, const ns::URLRequest& built,
               bool isCreate);

  std::shared_ptr<DocRelation> docRelation_;
  ns::Dictionary linkInfo_;
  ns::Dictionary oldLinkInfo_;
  ns::Dictionary linkTemplateDic_;
  // Weak, so this screen never keeps the share screen alive and cannot form an ownership cycle
  // with it. Go through upper() and check for null each time, because the share screen may have
  // gone while a request was running.
  std::weak_ptr<PXDShareViewController> upperController_;
  // Held here as well as in the view tree, so a switch and its on or off state can outlast the
  // table cell that shows it.
  std::shared_ptr<ui::Switch> externalLinkSharedSwitch_, visitPasswordSwitch_, openTimesSwitch_;
  std::shared_ptr<ui::Switch> uNameWaterMarkSwitch_, timeWaterMarkSwitch_, textWaterMarkSwitch_;
  std::shared_ptr<ui::Button> saveBtn_, cancelBtn_;
  std::shared_ptr<PXDNavigationBar> navigationBar_;
  std::shared_ptr<ui::TableView> tableView_;
  // The explicit false matters: a plain bool has no default value of its own, while the pointers
  // around it start as null.
  bool isDatePickerAppeared_ = false;
  std::shared_ptr<PXDDatePickerView> pick_;
  std::shared_ptr<ui::Button> backShadow_;
  std::shared_ptr<PXDMyDefineInputAlertView> inputAlert_;
  std::shared_ptr<kit::ProgressHUD> hud_;
};
