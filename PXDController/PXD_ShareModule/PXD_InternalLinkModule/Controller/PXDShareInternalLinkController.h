// The internal link of one document or folder: its link text with a copy
// button and, for an owner, the visitors (users and departments) who may
// reach the entry through it, with what each is allowed and denied and until
// when, and who the owners are. An owner adds, deletes and edits visitors and
// stores everything with Save: the permission entries first, then the
// owners. Anyone else sees the link and a notice instead of the table.
// The add row opens the visitor picker, whose shared bar hands the chosen
// records back through setPermWithSelected.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "PXDController/PXD_ShareModule/PXD_InternalLinkModule/Controller/PXDInernalLinkPermSettingController.h"
#include "PXDController/PXD_ShareModule/PXD_InternalLinkModule/Model/PXDShareInternalLinkModel.h"
#include "PXDController/PXD_ShareModule/PXD_InternalLinkModule/View/PXDAddVisitorTool.h"
#include "PXDController/PXD_ShareModule/PXD_InternalLinkModule/View/PXDInterLinkTxtView.h"
#include "PXDController/PXD_ShareModule/PXD_InternalLinkModule/View/PXDSharelnternalLinkCell.h"
#include "common/views/PXDNavigationBar.h"
#include "common/sharing/InternalLinkCore.h"
#include "common/sharing/InternalLinkHeader.h"
#include "common/sharing/InternalLinkRules.h"
#include "platform/kits/hud/ProgressHUD.h"
#include "platform/uikit/GestureRecognizer.h"
#include "platform/uikit/TableView.h"
#include "platform/uikit/ViewController.h"

class DocRelation;
struct RequestOutcome;
using PXDRequestOutcome = RequestOutcome;
class PXDSharingRequest;

class PXDShareInternalLinkController : public ui::ViewController,
                                       public ui::TableViewDataSource,
                                       public ui::TableViewDelegate,
                                       public kmInternalLinkSetDelegate,
                                       public kit::ProgressHUDDelegate,
                                       public InternalLinkCore::Host,
                                       public ui::GestureRecognizerDelegate,
                                       public PXDVisitorReceiver {
 public:
  using Lists = InternalLinkRules::VisitorLists<PXDShareInternalLinkModel>;
  using Row = std::shared_ptr<PXDShareInternalLinkModel>;

  // "docRelation", "rootFolderType" (number), "isOwner", "searchedLink",
  // "isMyDocument" (number); a key is applied only when it holds a value.
  static std::shared_ptr<PXDShareInternalLinkController> initWithDic(const ns::Value& dic);
  std::string className() const override { return "PXDShareInternalLinkController"; }

  // ---- state
  std::shared_ptr<DocRelation> relation() const { return relation_; }
  std::int32_t rootFolderType() const { return rootFolderType_; }
  bool isOwner() const { return isOwner_; }
  const ns::Value& searchedLink() const { return searchedLink_; }
  bool isMyDocument() const { return isMyDocument_; }
  bool isNeedReview() const override { return isNeedReview_; }
  bool inherit() const { return inherit_; }
  bool isNewPort() const override { return isNewPort_; }
  const ns::Dictionary& templateDic() const { return templateDic_; }
  const std::vector<Row>& visitorArr() const { return lists_.visitorArr; }
  const std::vector<Row>& originalVisitorArr() const { return lists_.originalVisitorArr; }
  std::shared_ptr<kit::ProgressHUD> hud() const { return hud_; }
  std::shared_ptr<PXDNavigationBar> navigationBar() const { return navigationBar_; }
  std::shared_ptr<ui::Button> cancelBtn() const { return cancelBtn_; }
  std::shared_ptr<ui::Button> saveBtn() const { return saveBtn_; }
  std::shared_ptr<PXDInterLinkTxtView> linkTextView() const { return linkTextView_; }
  std::shared_ptr<ui::Button> linkCopyBtn() const { return linkCopyBtn_; }
  std::shared_ptr<ui::Button> addVisitorBtn() const { return addVisitorBtn_; }
  std::shared_ptr<ui::View> whiteView() const { return whiteView_; }
  std::shared_ptr<ui::Button> tableFrontView() const { return tableFrontView_; }
  std::shared_ptr<ui::Button> navFrontView() const { return navFrontView_; }
  std::shared_ptr<ui::TableView> tableView() const { return tableView_; }

  // ---- life cycle
  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void viewDidAppear(bool animated) override;

  // ---- layout
  void setNavigation();
  void setHeaderView();
  void setAddVisitorButton();
  void setTableView();
  void setNotOwnerView();

  // ---- loading, one step after another
  void getDocType();
  void getInterLinkTemplate();
  void getAuthInfo();
  void senfGetOwnerRequest();
  void sendGetAuthorityRequest();
  void hideMyHud() override;

  // ---- saving
  void saveSettings(const std::shared_ptr<ui::Button>& sender);
  // Each returns once the server has answered (or the wait's bound passed).
  bool savePermSettingWithPermArr(const ns::Array& permArr) override;
  bool saveOwnerSettingWithOwnerArr(const ns::Array& ownerArr) override;

  // ---- actions
  void cancelAndQuit(const std::shared_ptr<ui::Button>& sender);
  void copyLink() override;
  void addVisitors() override;
  void deleteVisitorWithIndex(const std::shared_ptr<PXDSharelnternalLinkCell>& cell);

  // ---- the link text
  bool textViewShouldBeginEditing(ui::TextView& textView) override;
  void editTxtView(double height);
  InternalLinkHeader::Views linkViews() override;
  void setFrontButtons(std::shared_ptr<ui::Button> table, std::shared_ptr<ui::Button> nav) override;
  void removeFrontView(const std::shared_ptr<ns::Object>& sender) override;
  void changeTxtViewLineSpace(double spacing) override;

  // ---- the visitor list
  void setOwnerDataArrWith(const ns::Array& owners);
  void setPermDataArrWith(const ns::Array& perms);
  void setPermWithSelected(const ns::Array& chosen) override;
  void setPermWithIndex(const std::shared_ptr<PXDSharelnternalLinkCell>& cell);
  void clickShowInheritPath(const std::shared_ptr<PXDSharelnternalLinkCell>& cell);
  void setNavBtn() override;
  void deleteNoAuthorityModel(const std::shared_ptr<InternalLinkRules::VisitorFields>& model) override;
  std::string getPermErrorString() const;
  std::string makeInterLink() const;

  // ---- table
  std::int64_t tableView_numberOfRowsInSection(ui::TableView& tableView, std::int64_t section) override;
  double tableView_heightForRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
  std::shared_ptr<ui::TableViewCell> tableView_cellForRowAtIndexPath(ui::TableView& tableView,
                                                                     const ui::IndexPath& indexPath) override;

  // ---- others
  void hudWasHidden(kit::ProgressHUD& hud) override;
  bool gestureRecognizerShouldBegin(ui::GestureRecognizer& recognizer) override;

 private:
  void runLoadStep(const std::shared_ptr<PXDSharingRequest>& request, bool (*proof)(const ns::Dictionary&),
                   std::function<void(const ns::Value& answer)> onAnswer);
  std::shared_ptr<PXDShareInternalLinkController> self() { return sharedAs<PXDShareInternalLinkController>(); }
  std::string docID() const;
  InternalLinkRules::ListContext listContext() const;
  std::string text(std::string_view key) const override;
  void showHud(const std::string& labelKey) override;
  std::vector<InternalLinkRules::VisitorFields*> savedRows() override;
  std::shared_ptr<SingleAlertViewCore> reviewAlert() override;
  void reloadLater();
  // The shared store step; a refusal naming a pending review is told here.
  // `judgeRow`: the save's row of the generation's judge (TransferAnswers).
  bool storeWith(const std::shared_ptr<PXDSharingRequest>& request, std::string_view judgeRow, bool& review);
  void showConflict(const ns::Value& answer);
  void pop() override;

  std::shared_ptr<DocRelation> relation_;
  std::int32_t rootFolderType_ = 0;
  bool isOwner_ = false;
  ns::Value searchedLink_;
  bool isMyDocument_ = false;
  std::shared_ptr<kit::ProgressHUD> hud_;
  std::shared_ptr<PXDNavigationBar> navigationBar_;
  std::shared_ptr<ui::Button> cancelBtn_, saveBtn_;
  std::shared_ptr<PXDInterLinkTxtView> linkTextView_;
  std::shared_ptr<ui::Button> linkCopyBtn_;
  std::shared_ptr<ui::Button> addVisitorBtn_;
  std::shared_ptr<ui::View> whiteView_;
  ns::Dictionary templateDic_;
  bool isNeedReview_ = false;
  std::shared_ptr<ui::Button> tableFrontView_, navFrontView_;
  std::shared_ptr<ui::TableView> tableView_;
  Lists lists_;
  bool inherit_ = false;
  bool isNewPort_ = false;
};
