// The old internal-link screen of one document or folder: its link text with
// a copy button and, for an owner, the owners and visitors (users and
// departments) with what each is allowed and denied and until when. An
// owner adds, deletes and edits rows and stores them with Save: the
// permission entries first, then the owners, then the review notice when
// the server holds the change for review. Anyone else sees the link and a
// notice. The rows, their merges and saved forms are the shared ones
// (common/sharing/InternalLinkRules.h); the old road differs in its
// requests, its expiry rule (whole seconds, no 23:59) and its texts.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "common/views/PXDNavigationBar.h"
#include "common/sharing/InternalLinkCore.h"
#include "common/sharing/InternalLinkHeader.h"
#include "common/sharing/InternalLinkRules.h"
#include "common/sharing/InternalLinkSetDelegate.h"
#include "common/sharing/VisitorBarCore.h"
#include "oldgen/screens/sharing/InterLinkTxtView.h"
#include "oldgen/screens/sharing/KMShareInternalLinkModel.h"
#include "oldgen/screens/sharing/KMSharelnternalLinkCell.h"
#include "platform/kits/hud/ProgressHUD.h"
#include "platform/uikit/TableView.h"
#include "platform/uikit/ViewController.h"

class DocRelation;
class KMBaseRequest;

class KMShareInternalLinkController : public ui::ViewController,
                                      public ui::TableViewDataSource,
                                      public ui::TableViewDelegate,
                                      public kmInternalLinkSetDelegate,
                                      public kit::ProgressHUDDelegate,
                                      public InternalLinkCore::Host,
                                      public VisitorReceiver {
 public:
  using Lists = InternalLinkRules::VisitorLists<KMShareInternalLinkModel>;
  using Row = std::shared_ptr<KMShareInternalLinkModel>;
  // The template's wait on the main thread while the screen loads.
  static constexpr double kTemplateTimeout = 7;

  static std::shared_ptr<KMShareInternalLinkController> initWithDocRelation(std::shared_ptr<DocRelation> relation);
  std::string className() const override { return "KMShareInternalLinkController"; }

  // ---- state
  std::shared_ptr<DocRelation> relation() const { return relation_; }
  bool isOwner() const { return isOwner_; }
  void setIsOwner(bool v) { isOwner_ = v; }
  bool isMyDocument() const { return isMyDocument_; }
  void setIsMyDocument(bool v) { isMyDocument_ = v; }
  bool isNeedReview() const override { return isNeedReview_; }
  // Nothing while no template was read (an answer that is no JSON).
  const std::optional<ns::Dictionary>& templateDic() const { return templateDic_; }
  const std::vector<Row>& visitorArr() const { return lists_.visitorArr; }
  std::shared_ptr<kit::ProgressHUD> hud() const { return hud_; }
  std::shared_ptr<KMNavigationBar> navigationBar() const { return navigationBar_; }
  std::shared_ptr<ui::Button> cancelBtn() const { return cancelBtn_; }
  std::shared_ptr<ui::Button> saveBtn() const { return saveBtn_; }
  std::shared_ptr<InterLinkTxtView> linkTextView() const { return linkTextView_; }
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

  // ---- the visitor list
  void setOwnerDataArrWith(const ns::Array& owners);
  void setPermDataArrWith(const ns::Array& perms);
  // The chosen records ({"depid", "name", "type"}), newest on top.
  void setPermWithSelected(const ns::Array& chosen) override;
  // Opens the department tree's top level with the shared bar.
  void addVisitors() override;
  void deleteVisitorWithIndex(const std::shared_ptr<KMSharelnternalLinkCell>& cell);
  void setPermWithIndex(const std::shared_ptr<KMSharelnternalLinkCell>& cell);
  void clickShowInheritPath(const std::shared_ptr<KMSharelnternalLinkCell>& cell);
  void setNavBtn() override;
  void deleteNoAuthorityModel(const std::shared_ptr<InternalLinkRules::VisitorFields>& model) override;

  // ---- saving
  void saveSettings(const std::shared_ptr<ui::Button>& sender);
  // Each returns once the server has answered (or the wait's bound passed).
  bool savePermSettingWithPermArr(const ns::Array& permArr) override;
  bool saveOwnerSettingWithOwnerArr(const ns::Array& ownerArr) override;
  std::string getPermErrorString() const;

  // ---- the link
  std::string makeInterLink() const;
  void copyLink() override;
  void changeTxtViewLineSpace(double spacing) override;
  bool textViewShouldBeginEditing(ui::TextView& textView) override;
  void editTxtView(double height);
  InternalLinkHeader::Views linkViews() override;
  void setFrontButtons(std::shared_ptr<ui::Button> table, std::shared_ptr<ui::Button> nav) override;
  void removeFrontView(const std::shared_ptr<ns::Object>& sender) override;
  void cancelAndQuit(const std::shared_ptr<ui::Button>& sender);

  // ---- table
  std::int64_t tableView_numberOfRowsInSection(ui::TableView& tableView, std::int64_t section) override;
  double tableView_heightForRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
  std::shared_ptr<ui::TableViewCell> tableView_cellForRowAtIndexPath(ui::TableView& tableView,
                                                                     const ui::IndexPath& indexPath) override;
  void hudWasHidden(kit::ProgressHUD& hud) override;

 private:
  std::shared_ptr<KMShareInternalLinkController> self() { return sharedAs<KMShareInternalLinkController>(); }
  std::string docID() const;
  InternalLinkRules::ListContext listContext() const;
  const ns::Dictionary& templateOrFallback();
  std::string text(std::string_view key) const override;
  void showHud(const std::string& labelKey) override;
  // The old save reads the template again before it stores.
  void beforeSave() override { getInterLinkTemplate(); }
  bool isNewPort() const override { return false; }
  std::vector<InternalLinkRules::VisitorFields*> savedRows() override;
  std::shared_ptr<SingleAlertViewCore> reviewAlert() override;
  void reloadLater();
  void runLoadStep(const std::shared_ptr<KMBaseRequest>& request, bool (*proof)(const ns::Dictionary&),
                   std::function<void(const ns::Value&)> onAnswer);
  // `judgeRow`: the save's row of the generation's judge (TransferAnswers).
  bool storeWith(const std::shared_ptr<KMBaseRequest>& request, std::string_view judgeRow, bool& review);
  void pop() override;

  std::shared_ptr<DocRelation> relation_;
  bool isOwner_ = false;
  bool isMyDocument_ = false;
  bool isNeedReview_ = false;
  std::optional<ns::Dictionary> templateDic_;
  Lists lists_;
  std::shared_ptr<kit::ProgressHUD> hud_;
  std::shared_ptr<KMNavigationBar> navigationBar_;
  std::shared_ptr<ui::Button> cancelBtn_, saveBtn_;
  std::shared_ptr<InterLinkTxtView> linkTextView_;
  std::shared_ptr<ui::Button> linkCopyBtn_, addVisitorBtn_;
  std::shared_ptr<ui::View> whiteView_;
  std::shared_ptr<ui::Button> tableFrontView_, navFrontView_;
  std::shared_ptr<ui::TableView> tableView_;
};
