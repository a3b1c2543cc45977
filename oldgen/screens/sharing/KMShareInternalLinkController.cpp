/*
 * Shows a document's internal link and its visitors, and lets an owner change and save them. For
 * an owner, loading fetches the document type and the template, then the owners, then the
 * permission entries; the add row and the table are built only after that last answer. The owners
 * and entries fill lists_, which the table draws from and saving reads. Adding, deleting and
 * setting a visitor change the lists in memory, and the server hears of it only through
 * saveSettings. Anyone else gets a notice view and no loading.
 */
#include "oldgen/screens/sharing/KMShareInternalLinkController.h"
#include "common/transfer/JudgedReading.h"
#include "oldgen/transfer/KMTransferAnswers.h"

#include <algorithm>

#include "common/helpers/PXDUtil.h"
#include "common/helpers/ScreenPicturesAndColours.h"
#include "common/sharing/InternalLinkHeader.h"
#include "common/sharing/InternalLinkLoadStep.h"
#include "common/views/SingleAlertView.h"
#include "common/model/FolderStructEntities.h"
#include "oldgen/request/KMRequestManager.h"
#include "oldgen/requests/entries/KMGetDocTypeRequest.h"
#include "oldgen/requests/sharing/KMGetAuthorityRequest.h"
#include "common/sharing/LinkTemplateAnswers.h"
#include "oldgen/requests/sharing/KMGetInterLinkTemplateRequest.h"
#include "oldgen/requests/sharing/KMOwnerInfoRequset.h"
#include "oldgen/requests/sharing/KMSetInterLinkPermRequest.h"
#include "oldgen/requests/sharing/KMSetOwnerRequest.h"
#include "oldgen/screens/sharing/KMAddVisitorController.h"
#include "oldgen/screens/sharing/KMAddVisitorTool.h"
#include "oldgen/screens/sharing/KMInernalLinkPermSettingController.h"
#include "oldgen/store/KMData.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/JSON.h"
#include "platform/uikit/Application.h"
#include "platform/uikit/Device.h"
#include "platform/uikit/NavigationController.h"
#include "platform/uikit/Pasteboard.h"
#include "platform/uikit/Screen.h"
#include "platform/uikit/TextLayout.h"

namespace {

std::string linkText(std::string_view key) { return KMData::sharedInstance()->getLocalizableStringForKey_withTable(key); }

}  // namespace

std::shared_ptr<KMShareInternalLinkController> KMShareInternalLinkController::initWithDocRelation(
    std::shared_ptr<DocRelation> relation) {
  // Created as a shared_ptr because the screen passes self() on, strong or weak, to queues,
  // requests and views. The owner flag is not set here; it is read one main-queue turn after
  // viewDidLoad.
  auto screen = std::make_shared<KMShareInternalLinkController>();
  screen->relation_ = std::move(relation);
  return screen;
}

// An empty string stands both for no relation and for a relation without an id. The load steps and
// both saves test for it and stop before sending.
std::string KMShareInternalLinkController::docID() const {
  return relation_ ? relation_->docID().value_or("") : std::string();
}

// ---------------------------------------------------------------- life cycle

void KMShareInternalLinkController::viewDidLoad() {
  ui::ViewController::viewDidLoad();
  if (auto stack = navigationController()) {
    stack->navigationBar()->setBarTintColor(ui::Color::whiteColor());
    stack->navigationBar()->setTintColor(PXDMainColor());
    // The stack's own bar is hidden because setNavigation places one inside this view.
    stack->setNavigationBarHidden(true);
  }
  view()->setBackgroundColor(ui::Color::colorWithWhite_alpha(0.95, 1));
  setNavigation();
  // Has to come before the queued block below: the notice view, the add row and the table are all
  // placed by dereferencing linkTextView_, which is created here.
  setHeaderView();
  auto me = self();
  ns::DispatchQueue::main()->async([me] {
    if (me->isOwner_) {
      me->showHud("加载中...");
      me->getDocType();
      // Waits for its answer, unlike getDocType, so templateDic_ is filled before the owners and
      // entries are asked for and before a card is drawn with it.
      me->getInterLinkTemplate();
      me->getAuthInfo();
    } else {
      me->setNotOwnerView();
    }
  });
}

void KMShareInternalLinkController::viewWillAppear(bool animated) {
  ui::ViewController::viewWillAppear(animated);
  // Takes down the bar that addVisitors put up, whenever this screen comes back into view.
  KMAddVisitorTool::shareManger()->removeToolBar();
}

void KMShareInternalLinkController::viewDidAppear(bool animated) {
  ui::ViewController::viewDidAppear(animated);
  // Returning from the settings or the visitor tree may have changed entries, so the rows are
  // drawn again. While loading there is no table yet and the call does nothing.
  reloadLater();
}

// ---------------------------------------------------------------- layout

void KMShareInternalLinkController::setNavigation() {
  navigationBar_ = KMNavigationBar::initWithWidth(ui::isPad() ? 321 : ui::Screen::mainScreen().bounds().width());
  auto me = self();
  cancelBtn_ = KMData::creatButtonOnNavigationTitle_Image_isLeft_target_action_index(
      linkText("取消"), nullptr, true, me, &KMShareInternalLinkController::cancelAndQuit, 0, "cancelAndQuit:");
  saveBtn_ = KMData::creatButtonOnNavigationTitle_Image_isLeft_target_action_index(
      linkText("保存"), nullptr, false, me, &KMShareInternalLinkController::saveSettings, 0, "saveSettings:");
  InternalLinkCore::placeBar(*view(), navigationBar_, cancelBtn_, saveBtn_, linkText("内链共享"));
}

void KMShareInternalLinkController::setHeaderView() {
  linkTextView_ = InterLinkTxtView::initWithFrame(InternalLinkCore::fieldFrame(view()->frame().width()));
  linkCopyBtn_ = InternalLinkCore::addField(self(), *view(), *linkTextView_, linkText("复制内链"));
}

void KMShareInternalLinkController::setAddVisitorButton() {
  addVisitorBtn_ = InternalLinkCore::addVisitorRow(self(), *view(), *linkTextView_, 150);
}

void KMShareInternalLinkController::setTableView() {
  // Call setAddVisitorButton first, since the table is placed with that button. Source and
  // delegate are weak because the screen owns the table; strong ones would keep both alive for
  // good.
  tableView_ = InternalLinkCore::addVisitorTable(*view(), *linkTextView_, addVisitorBtn_.get(),
                                                 std::weak_ptr<ui::TableViewDataSource>(self()),
                                                 std::weak_ptr<ui::TableViewDelegate>(self()));
}

void KMShareInternalLinkController::setNotOwnerView() {
  // A data size of -1 marks a folder. With no relation or no detail the view is built as for a
  // file.
  const bool folder = relation_ && relation_->docDetail() && relation_->docDetail()->dataSize() == -1;
  whiteView_ = InternalLinkCore::addNotOwnerView(*this, *view(), *linkTextView_, folder);
}

std::string KMShareInternalLinkController::text(std::string_view key) const { return linkText(key); }

void KMShareInternalLinkController::showHud(const std::string& labelKey) {
  // The delegate is weak because the screen itself holds the overlay in hud_.
  hud_ = InternalLinkCore::showHud(*this, view(), labelKey, std::weak_ptr<kit::ProgressHUDDelegate>(self()));
}

void KMShareInternalLinkController::hideMyHud() {
  // Request callbacks call this too, so the UIKit work is moved to the main queue. Calling it when
  // no overlay was ever shown is harmless, as hud_ is then null.
  auto me = self();
  ns::DispatchQueue::main()->async([me] {
    if (me->hud_) me->hud_->hide_animated(true);
  });
}

// Hiding does not take the overlay out of the view tree; that happens here, once the hiding is
// over. hud_ keeps pointing to it until the next showHud.
void KMShareInternalLinkController::hudWasHidden(kit::ProgressHUD& hud) { hud.removeFromSuperview(); }

void KMShareInternalLinkController::reloadLater() {
  // The reload runs after the current event, not in the middle of a cell's own tap. The weak
  // pointer lets a screen that has been left go away without waiting for it.
  std::weak_ptr<KMShareInternalLinkController> weak = self();
  ns::DispatchQueue::main()->async([weak] {
    if (auto me = weak.lock(); me && me->tableView_) me->tableView_->reloadData();
  });
}

// ---------------------------------------------------------------- loading

void KMShareInternalLinkController::getDocType() {
  auto request = KMGetDocTypeRequest::initWithGNS(docID());
  auto built = request->sendRequestNativeSync();
  // If the request cannot be built, isMyDocument_ stays as it was.
  if (!built) return;
  // The answer may arrive after the screen has been left; it is then dropped.
  std::weak_ptr<KMShareInternalLinkController> weak = self();
  request->useDefineDataTaskWithRequest_handleType_preventViewType_completionHandler(
      *built, std::nullopt, std::nullopt,
      [weak](std::optional<ns::Data> data, ns::URLResponsePtr response, ns::ErrorPtr error) {
        // Whatever else came leaves the flag the screen was given, nothing
        // told; a type that is not "userdoc" is no document of the user's.
        const TransferAnswers::Reading reading = TransferAnswers::read(
            KMTransferAnswers::table().row(TransferAnswers::kOldDocType), RequestOutcome{data, response, error}, nullptr);
        if (!reading.answered() || !reading.object) return;
        const ns::Value* doctype = reading.object->find("doctype");
        if (!doctype || doctype->isNilOrNull()) return;
        const bool mine = doctype->isString() && doctype->string() == "userdoc";
        // The flag is written on the main queue, where taps read it for the settings screen.
        // "userdoc" gives true; another string, or a value that is no string, gives false.
        ns::DispatchQueue::main()->async([weak, mine] {
          if (auto me = weak.lock()) me->isMyDocument_ = mine;
        });
      });
}

void KMShareInternalLinkController::getInterLinkTemplate() {
  auto request = KMGetInterLinkTemplateRequest::init();
  auto built = request->sendRequestNativeSync();
  if (!built) {
    // Both ways out of this method leave templateDic_ set, here with the default template.
    templateDic_ = InternalLinkRules::fallbackTemplate();
    return;
  }
  // The call below waits for the answer, so this limit is what bounds the wait.
  built->setTimeoutInterval(kTemplateTimeout);
  // An answer that is no template leaves the screen the default one.
  templateDic_ = LinkTemplateAnswers::internalTemplateIn(request->sendRequestAndWait(*built))
                     .value_or(InternalLinkRules::fallbackTemplate());
}

// Starts a chain, not two parallel requests: the permission entries are requested from within the
// owners' answer, so lists_ receives the owners first.
void KMShareInternalLinkController::getAuthInfo() { senfGetOwnerRequest(); }

// One load step (InternalLinkLoadStep): a failure, or an answer that is not
// the step's, hides the overlay and is told by the request's own check.
void KMShareInternalLinkController::runLoadStep(const std::shared_ptr<KMBaseRequest>& request,
                                                RequestAnswer::ActionProof proof,
                                                std::function<void(const ns::Value&)> onAnswer) {
  // A strong reference: the screen lives until the step is over, even if it is left meanwhile.
  auto me = self();
  InternalLinkLoadStep::run(request, request->sendRequestNativeSync(), proof, [me] { me->hideMyHud(); },
                            std::move(onAnswer));
}

void KMShareInternalLinkController::senfGetOwnerRequest() {
  // Without an id the chain ends here: the overlay goes, and neither the add row nor the table is
  // built.
  if (docID().empty()) return hideMyHud();
  auto me = self();
  // Any body is the owners' answer (none listed, none shown); the
  // permission entries are read all the same.
  auto request = KMOwnerInfoRequset::initWithGNS_AndMethod(docID(), "get");
  // Calls the step directly because its answer is judged by a table row, where runLoadStep takes a
  // proof function.
  InternalLinkLoadStep::run(request, request->sendRequestNativeSync(),
                            KMTransferAnswers::table().row(TransferAnswers::kOwnerList), [me] { me->hideMyHud(); },
                            [me](const ns::Value& answer) {
                              const ns::Value& owners = answer["ownerinfos"];
                              // A missing list, or one that is no array, is taken as no owners.
                              me->setOwnerDataArrWith(owners.isArray() ? owners.array() : ns::Array{});
                              // The overlay stays up across both requests; the permission step
                              // takes it down.
                              me->sendGetAuthorityRequest();
                            });
}

void KMShareInternalLinkController::sendGetAuthorityRequest() {
  if (docID().empty()) return hideMyHud();
  auto me = self();
  runLoadStep(KMGetAuthorityRequest::initWithGNS(docID()), InternalLinkLoadStep::namesPermissions, [me](const ns::Value& answer) {
    const ns::Value& perms = answer["perminfos"];
    // The list is filled before the table exists, so the table's first load already finds its
    // rows.
    me->setPermDataArrWith(perms.isArray() ? perms.array() : ns::Array{});
    me->hideMyHud();
    ns::DispatchQueue::main()->async([me] {
      // Keep this order: the table is laid out with the button made here.
      me->setAddVisitorButton();
      me->setTableView();
    });
  });
}

// ---------------------------------------------------------------- the visitor list

InternalLinkRules::ListContext KMShareInternalLinkController::listContext() const {
  // Built anew for each call, so a change of relation or user id is picked up the next time a list
  // is filled.
  InternalLinkRules::ListContext context;
  context.docID = docID();
  context.prefix = KMData::makeInternalLinkPrefix();
  context.linkText = makeInterLink();
  context.userID = KMRequestManager::sharedManager()->userID();
  context.ownerRows = InternalLinkRules::ListContext::OwnerRows::OnePerEntry;
  return context;
}

void KMShareInternalLinkController::setOwnerDataArrWith(const ns::Array& owners) {
  lists_.setOwnerDataArrWith(owners, listContext());
}

void KMShareInternalLinkController::setPermDataArrWith(const ns::Array& perms) {
  lists_.setPermDataArrWith(perms, listContext());
}

void KMShareInternalLinkController::setPermWithSelected(const ns::Array& chosen) {
  // A screen without a template works with an empty dictionary here and does not store a fallback.
  const ns::Dictionary linkTemplate = templateDic_.value_or(ns::Dictionary{});
  // The old rule: the allowed days from now in whole seconds, no 23:59.
  const std::int64_t expiry = InternalLinkRules::newVisitorExpiry(linkTemplate, ns::Date::date(), std::nullopt);
  // The list call must stay the first operand. It does the adding, and && would skip it if a
  // missing button were tested before it. Save is enabled only when the call returns true.
  if (lists_.setPermWithSelected(chosen, linkTemplate, expiry, listContext()) && saveBtn_) saveBtn_->setEnabled(true);
  std::weak_ptr<KMShareInternalLinkController> weak = self();
  // The scroll to the top comes 0.6 seconds later and is skipped if the screen or its table is
  // gone by then. Nothing is reloaded here; viewDidAppear does that on the way back.
  ns::dispatchAfter(0.6, ns::DispatchQueue::main(), [weak] {
    if (auto me = weak.lock(); me && me->tableView_) me->tableView_->setContentOffset_animated({0, 0}, true);
  });
}

void KMShareInternalLinkController::addVisitors() {
  auto tree = KMAddVisitorController::initWithDepId("");
  tree->setTitleString(linkText("添加访问者"));
  if (auto stack = navigationController()) stack->pushViewController_animated(tree, true);
  auto bar = KMAddVisitorTool::shareManger();
  // The bar belongs to a shared tool, not to the tree, so it is created on each visit and told
  // which screen to work for. viewWillAppear removes it on return.
  bar->creatToolBar();
  bar->setRootVC(self());
}

void KMShareInternalLinkController::deleteVisitorWithIndex(const std::shared_ptr<KMSharelnternalLinkCell>& cell) {
  if (!cell) return;
  // Removes the entry from the lists only; the deletion is sent when the user saves, hence the
  // enabled button.
  lists_.removeShown(cell->model());
  if (saveBtn_) saveBtn_->setEnabled(true);
  // Deferred because the request to delete comes from a cell of the very table being reloaded.
  reloadLater();
}

// Not a plain getter: a missing template is stored as well as returned, so later readers of
// templateDic_ see the fallback too. The result refers to the member and must not be kept past a
// new assignment. After getInterLinkTemplate has run, the template is set and this branch is not
// taken.
const ns::Dictionary& KMShareInternalLinkController::templateOrFallback() {
  if (!templateDic_) {
    // The settings' own fallback: the two bit values as texts.
    ns::Dictionary fallback = InternalLinkRules::fallbackTemplate();
    fallback.set("allowperm", "127");
    // 71 is 64+4+2+1, four of the seven bits; 127 above is all of them.
    fallback.set("defaultperm", "71");
    templateDic_ = fallback;
  }
  return *templateDic_;
}

void KMShareInternalLinkController::setPermWithIndex(const std::shared_ptr<KMSharelnternalLinkCell>& cell) {
  if (!cell || !cell->model()) return;
  // Gets the cell's own entry, which is what the settings write back into, so no result has to be
  // returned to this screen.
  auto settings = KMInernalLinkPermSettingController::initWithModel_AndTemplate(cell->model(), templateOrFallback());
  // The flag and the delegate have to be in place before the push, which can load the settings'
  // view.
  settings->setIsMyDocument(isMyDocument_);
  settings->setDelegate(std::static_pointer_cast<kmInternalLinkSetDelegate>(self()));
  if (auto stack = navigationController()) stack->pushViewController_animated(settings, true);
}

void KMShareInternalLinkController::clickShowInheritPath(const std::shared_ptr<KMSharelnternalLinkCell>&) {
  // Makes the table ask again for the row's height, which is read from cellHeight.
  reloadLater();
}

void KMShareInternalLinkController::setNavBtn() {
  if (saveBtn_) saveBtn_->setEnabled(true);
}

void KMShareInternalLinkController::deleteNoAuthorityModel(
    const std::shared_ptr<InternalLinkRules::VisitorFields>& model) {
  // Compares addresses, not contents: of two entries with equal fields only the one passed in is
  // dropped, and an entry not in the list changes nothing.
  std::erase_if(lists_.visitorArr, [&model](const auto& row) { return row.get() == model.get(); });
}

std::string KMShareInternalLinkController::getPermErrorString() const {
  return InternalLinkRules::permErrorString(templateDic_.value_or(ns::Dictionary{}),
                                            [](std::string_view key) { return linkText(key); });
}

// ---------------------------------------------------------------- saving

void KMShareInternalLinkController::saveSettings(const std::shared_ptr<ui::Button>&) { InternalLinkCore::save(self()); }

// Borrowed pointers in list order. They hold only while lists_ keeps the entries, so do not store
// them or delete rows while using them.
std::vector<InternalLinkRules::VisitorFields*> KMShareInternalLinkController::savedRows() {
  std::vector<InternalLinkRules::VisitorFields*> visitors;
  for (const auto& row : lists_.visitorArr) visitors.push_back(row.get());
  return visitors;
}

std::shared_ptr<SingleAlertViewCore> KMShareInternalLinkController::reviewAlert() {
  return SingleAlertView::sharedAlertView();
}

// Gives back two results: the return value says whether the change was stored, and review is
// filled in separately. judgeRow picks the table row by which the answer is judged.
bool KMShareInternalLinkController::storeWith(const std::shared_ptr<KMBaseRequest>& request, std::string_view judgeRow,
                                              bool& review) {
  auto me = self();
  return InternalLinkCore::store(request, request->sendRequestNativeSync(), KMTransferAnswers::table().row(judgeRow),
                                 [me] { me->hideMyHud(); }, nullptr, review);
}

bool KMShareInternalLinkController::savePermSettingWithPermArr(const ns::Array& permArr) {
  // Without an id nothing is sent: the overlay goes, the save counts as not stored and
  // isNeedReview_ keeps its value.
  if (docID().empty()) {
    hideMyHud();
    return false;
  }
  auto request = KMSetInterLinkPermRequest::initWithArray_AndGns(permArr, docID());
  // Both error texts have to be set before the request is sent, as its answer is judged during
  // storeWith.
  request->setPermErrorString(getPermErrorString());
  // The dictionary from value_or is a temporary that ends with this statement, so do not bind the
  // value read from it to a reference for later use.
  request->setTimeErrorString(templateDic_.value_or(ns::Dictionary{})["allowexpiredays"]);
  bool review = false;
  const bool stored = storeWith(request, TransferAnswers::kPermissionsSave, review);
  // Assigned, not merged, so each permission save starts the flag afresh.
  isNeedReview_ = review;
  return stored;
}

bool KMShareInternalLinkController::saveOwnerSettingWithOwnerArr(const ns::Array& ownerArr) {
  if (docID().empty()) {
    hideMyHud();
    return false;
  }
  bool review = false;
  const bool stored = storeWith(KMSetOwnerRequest::initWithArray_AndGns(ownerArr, docID()), TransferAnswers::kOwnersSave, review);
  // Only ever raises the flag. If an earlier permission save set it to true and this one reports
  // false, it stays true. With the two saves in the other order, the assignment in
  // savePermSettingWithPermArr would overwrite the owners' result.
  if (review) isNeedReview_ = true;
  return stored;
}

// ---------------------------------------------------------------- the link

std::string KMShareInternalLinkController::makeInterLink() const {
  // Worked out from the relation at each call and not stored, so the field, the copy and the list
  // context cannot drift apart.
  return InternalLinkRules::oldScreenLinkText(relation_, KMData::makeInternalLinkPrefix());
}

void KMShareInternalLinkController::pop() {
  if (auto stack = navigationController()) stack->popViewControllerAnimated(true);
}

// Leaves without saving; changes held in lists_ are not sent.
void KMShareInternalLinkController::cancelAndQuit(const std::shared_ptr<ui::Button>&) { pop(); }

void KMShareInternalLinkController::copyLink() {
  // Copies a freshly made link, not the field's text, so whatever the field shows has no effect on
  // it.
  ui::Pasteboard::generalPasteboard().setString(makeInterLink());
  KMData::sharedInstance()->createMyDefineViewWithTitle_image("内链地址已复制", "笑脸");
  if (linkTextView_) linkTextView_->resignFirstResponder();
}

void KMShareInternalLinkController::changeTxtViewLineSpace(double spacing) {
  if (linkTextView_) InternalLinkHeader::setLinkText(*linkTextView_, makeInterLink(), spacing);
}

bool KMShareInternalLinkController::textViewShouldBeginEditing(ui::TextView& textView) {
  // Measured at the field's present width with no height limit, so a link of several lines counts
  // in full. The field is then expanded before editing begins.
  const double h = textView.sizeThatFits({textView.frame().width(), ui::kTextUnlimited}).height;
  editTxtView(InternalLinkRules::expandedLinkFieldHeight(h));
  return true;
}

InternalLinkHeader::Views KMShareInternalLinkController::linkViews() {
  // Filled by position, so the order must match the members of Views. Some entries can be null:
  // whiteView_ exists only for a non-owner, the add button and table only after an owner's
  // loading.
  return {view(), linkTextView_, linkCopyBtn_, addVisitorBtn_, tableView_, whiteView_, tableFrontView_, navFrontView_};
}

void KMShareInternalLinkController::setFrontButtons(std::shared_ptr<ui::Button> table,
                                                   std::shared_ptr<ui::Button> nav) {
  // Keeps the two buttons so that linkViews can hand them out again on the next call.
  tableFrontView_ = std::move(table);
  navFrontView_ = std::move(nav);
}

void KMShareInternalLinkController::editTxtView(double height) { InternalLinkHeader::expand(self(), height); }

void KMShareInternalLinkController::removeFrontView(const std::shared_ptr<ns::Object>&) {
  InternalLinkHeader::collapse(self());
}

// ---------------------------------------------------------------- table

std::int64_t KMShareInternalLinkController::tableView_numberOfRowsInSection(ui::TableView&, std::int64_t) {
  return static_cast<std::int64_t>(lists_.visitorArr.size());
}

double KMShareInternalLinkController::tableView_heightForRowAtIndexPath(ui::TableView&,
                                                                        const ui::IndexPath& indexPath) {
  // A negative row turns into a huge unsigned number and fails the test below. The test also
  // covers a list shortened before its queued reload: with three rows drawn and two left, row 2
  // gets height 0 and the list is not read out of range.
  const auto row = static_cast<std::size_t>(indexPath.row());
  return row < lists_.visitorArr.size() ? lists_.visitorArr[row]->cellHeight : 0;
}

std::shared_ptr<ui::TableViewCell> KMShareInternalLinkController::tableView_cellForRowAtIndexPath(
    ui::TableView&, const ui::IndexPath& indexPath) {
  // A missing template reaches the card as an empty dictionary; drawing never stores a fallback.
  return InternalLinkCore::visitorCard<KMSharelnternalLinkCell>(self(), templateDic_.value_or(ns::Dictionary{}),
                                                               lists_.visitorArr,
                                                               static_cast<std::size_t>(indexPath.row()));
}
