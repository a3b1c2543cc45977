/*
 * Runs the internal-link screen of a document. For an owner it loads the document type, the link
 * template, the owners and the permission entries one after another, each step starting the next,
 * and then builds the visitor table; anyone else gets the link and a notice. The loaded entries
 * live in lists_, which adding, deleting and saving work on, while templateDic_ feeds new
 * visitors, the settings screen and the error texts. Layout and the save sequence are delegated to
 * InternalLinkCore. View changes that follow an answer are queued on the main queue.
 */
#include "PXDController/PXD_ShareModule/PXD_InternalLinkModule/Controller/PXDShareInternalLinkController.h"
#include "newgen/transfer/PXDTransferAnswers.h"
#include "common/transfer/JudgedReading.h"
#include "common/transfer/TransferAnswers.h"

#include <algorithm>

#include "PXDController/PXDScreenHelpers.h"
#include "PXDController/PXD_ShareModule/PXD_InternalLinkModule/Controller/PXDAddVisitorController.h"
#include "common/views/PXDSingleAlertView.h"
#include "common/helpers/PXDUtil.h"
#include "common/helpers/ScreenPicturesAndColours.h"
#include "common/sharing/InternalLinkHeader.h"
#include "common/sharing/InternalLinkLoadStep.h"
#include "common/views/SingleAlertView.h"
#include "common/model/FolderStructEntities.h"
#include "common/router/RouterObjects.h"
#include "newgen/request/PXDRequestManager.h"
#include "newgen/requests/entry/PXDGetDocTypeRequest.h"
#include "newgen/requests/sharing/PXDGetAuthorityRequest.h"
#include "newgen/requests/sharing/PXDGetInterLinkTemplateRequest.h"
#include "newgen/requests/sharing/PXDOwnerInfoRequset.h"
#include "newgen/requests/sharing/PXDSetInterLinkPermRequest.h"
#include "newgen/requests/sharing/PXDSetOwnerRequest.h"
#include "newgen/store/PXDData+Presentation.h"
#include "newgen/store/PXDData.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/Text.h"
#include "platform/uikit/Application.h"
#include "platform/uikit/Device.h"
#include "platform/uikit/NavigationController.h"
#include "platform/uikit/Pasteboard.h"
#include "platform/uikit/Screen.h"

namespace {

using pxdscreen::localized;

}  // namespace

// ---------------------------------------------------------------- creation

std::shared_ptr<PXDShareInternalLinkController> PXDShareInternalLinkController::initWithDic(const ns::Value& dic) {
  // Every key is optional: a missing one leaves the member at its default. The root folder type
  // and isMyDocument must pass isNumber, while isOwner takes whatever is not nil through
  // boolValue.
  auto screen = std::make_shared<PXDShareInternalLinkController>();
  const ns::Value& relation = dic["docRelation"];
  // The relation arrives boxed in a router record. A record of another kind makes the cast give
  // null, and docID() then answers an empty string.
  if (auto boxed = relation.objectAs<RouterRecord>())
    screen->relation_ = std::dynamic_pointer_cast<DocRelation>(boxed->record());
  if (dic["rootFolderType"].isNumber()) screen->rootFolderType_ = static_cast<std::int32_t>(dic["rootFolderType"].integerValue());
  if (!dic["isOwner"].isNil()) screen->isOwner_ = dic["isOwner"].boolValue();
  if (!dic["searchedLink"].isNil()) screen->searchedLink_ = dic["searchedLink"];
  if (dic["isMyDocument"].isNumber()) screen->isMyDocument_ = dic["isMyDocument"].boolValue();
  return screen;
}

// An empty result stands for both a missing relation and a relation without an id. The owner,
// permission and save steps test for it and stop before sending anything.
std::string PXDShareInternalLinkController::docID() const {
  return relation_ ? relation_->docID().value_or("") : std::string();
}

// ---------------------------------------------------------------- life cycle

void PXDShareInternalLinkController::viewDidLoad() {
  ui::ViewController::viewDidLoad();
  if (auto stack = navigationController()) {
    stack->navigationBar()->setBarTintColor(ui::Color::whiteColor());
    stack->navigationBar()->setTintColor(PXDMainColor());
    // The screen places a navigation bar of its own in setNavigation, so the stack's bar is hidden
    // to avoid showing two.
    stack->setNavigationBarHidden(true);
  }
  view()->setBackgroundColor(ui::Color::colorWithWhite_alpha(0.95, 1));
  setAutomaticallyAdjustsScrollViewInsets(false);
  setNavigation();
  setHeaderView();
  auto me = self();
  // Runs on a later turn of the main queue, after setHeaderView has created the link field.
  // setNotOwnerView dereferences that field, so the header has to come first. The block holds the
  // screen strongly until it has run.
  ns::DispatchQueue::main()->async([me] {
    if (me->isOwner_) {
      me->showHud("加载中...");
      me->getDocType();
    } else {
      me->setNotOwnerView();
    }
  });
}

void PXDShareInternalLinkController::viewWillAppear(bool animated) {
  ui::ViewController::viewWillAppear(animated);
  if (auto stack = navigationController()) {
    if (auto pop = stack->interactivePopGestureRecognizer()) {
      // With the stack's bar hidden, UIKit's own delegate normally refuses the swipe back. Taking
      // over as delegate brings the swipe back, and gestureRecognizerShouldBegin then decides when
      // it may start. It is set again on each appearance because the recognizer belongs to the
      // stack, not to this screen.
      pop->setDelegate(std::weak_ptr<ui::GestureRecognizerDelegate>(self()));
      pop->setEnabled(true);
    }
  }
  // The visitor bar is a shared object that addVisitors puts up for the picker. Without this call
  // it would still be there after returning from the picker.
  PXDAddVisitorTool::shareManger()->removeToolBar();
}

void PXDShareInternalLinkController::viewDidAppear(bool animated) {
  ui::ViewController::viewDidAppear(animated);
  // Coming back from the settings screen or the picker, the rows may have changed, so the table
  // reads them again.
  reloadLater();
}

// ---------------------------------------------------------------- layout

void PXDShareInternalLinkController::setNavigation() {
  navigationBar_ = PXDNavigationBar::initWithWidth(ui::isPad() ? 321 : ui::Screen::mainScreen().bounds().width());
  auto me = self();
  cancelBtn_ = PXDData::creatButtonOnNavigationTitle_Image_isLeft_target_action_index(
      localized("取消"), nullptr, true, me, &PXDShareInternalLinkController::cancelAndQuit, 0, "cancelAndQuit:");
  saveBtn_ = PXDData::creatButtonOnNavigationTitle_Image_isLeft_target_action_index(
      localized("保存"), nullptr, false, me, &PXDShareInternalLinkController::saveSettings, 0, "saveSettings:");
  InternalLinkCore::placeBar(*view(), navigationBar_, cancelBtn_, saveBtn_, localized("共享"));
}

void PXDShareInternalLinkController::setHeaderView() {
  // Has to run before the not-owner view, the add button and the table are made, since those three
  // dereference linkTextView_ to place themselves.
  linkTextView_ = PXDInterLinkTxtView::initWithFrame(InternalLinkCore::fieldFrame(view()->frame().width()));
  linkCopyBtn_ = InternalLinkCore::addField(self(), *view(), *linkTextView_, localized("复制链接"));
}

void PXDShareInternalLinkController::setAddVisitorButton() {
  addVisitorBtn_ = InternalLinkCore::addVisitorRow(self(), *view(), *linkTextView_, 100);
}

void PXDShareInternalLinkController::setTableView() {
  // The add button is passed as a raw pointer that may be null, so setAddVisitorButton must run
  // first for the table to take it into account. The table gets weak references to the screen: the
  // screen owns the table, and strong ones would form a cycle.
  tableView_ = InternalLinkCore::addVisitorTable(*view(), *linkTextView_, addVisitorBtn_.get(),
                                                 std::weak_ptr<ui::TableViewDataSource>(self()),
                                                 std::weak_ptr<ui::TableViewDelegate>(self()));
}

void PXDShareInternalLinkController::setNotOwnerView() {
  // A data size of -1 marks a folder, so an empty file with size 0 still counts as a file. A
  // missing relation or detail is treated as a file too.
  const bool folder = relation_ && relation_->docDetail() && relation_->docDetail()->dataSize() == -1;
  whiteView_ = InternalLinkCore::addNotOwnerView(*this, *view(), *linkTextView_, folder);
}

std::string PXDShareInternalLinkController::text(std::string_view key) const { return localized(key); }

void PXDShareInternalLinkController::showHud(const std::string& labelKey) {
  // The screen is the overlay's delegate, so hudWasHidden can take the overlay out of the view
  // tree once it has been hidden.
  hud_ = InternalLinkCore::showHud(*this, view(), labelKey, std::weak_ptr<kit::ProgressHUDDelegate>(self()));
}

// The common end of the loading paths, whether they succeed or fail. It may run before any overlay
// or table exists: the overlay is tested here, the table in reloadLater.
void PXDShareInternalLinkController::hideMyHud() {
  if (hud_) hud_->hide_animated(true);
  reloadLater();
}

void PXDShareInternalLinkController::hudWasHidden(kit::ProgressHUD& hud) { hud.removeFromSuperview(); }

void PXDShareInternalLinkController::reloadLater() {
  // The weak reference keeps a queued reload from prolonging the life of a closed screen. The
  // table is null for a visitor who is no owner, and for an owner until the permissions have
  // arrived, in which case nothing happens.
  std::weak_ptr<PXDShareInternalLinkController> weak = self();
  ns::DispatchQueue::main()->async([weak] {
    if (auto me = weak.lock(); me && me->tableView_) me->tableView_->reloadData();
  });
}

// ---------------------------------------------------------------- loading

void PXDShareInternalLinkController::getDocType() {
  auto me = self();
  // Each way out of this step ends in next, so a request that cannot be built, a failed answer or
  // an unknown type does not stop the loading chain.
  auto next = [me] { ns::DispatchQueue::main()->async([me] { me->getInterLinkTemplate(); }); };
  auto request = PXDGetDocTypeRequest::initWithGNS(docID());
  auto built = request->sendRequestNativeSync();
  if (!built) return next();
  // The handler captures the request as well, which keeps it alive until the answer has been
  // judged.
  request->useDefineDataTaskWithRequest_handleType_preventViewType_completionHandler(
      *built, std::nullopt, std::nullopt,
      [me, next, request](std::optional<ns::Data> data, ns::URLResponsePtr response, ns::ErrorPtr error) {
        // Whatever is no 200's object, the server's error object too, leaves
        // the values the screen was opened with, and nothing is told.
        const TransferAnswers::Reading reading = TransferAnswers::read(
            PXDTransferAnswers::table().row(TransferAnswers::kDocType), PXDRequestOutcome{data, response, error},
            [&request](const RequestOutcome& failed) {
              request->checkDataException_withResponse_withError(failed.data, failed.response, failed.error);
            });
        const std::optional<ns::Value> answer =
            reading.succeeded() && reading.object ? std::optional<ns::Value>(*reading.object) : std::nullopt;
        // The members are written on the main queue, where the views read them, and before next
        // queues the template step, which depends on rootFolderType_.
        ns::DispatchQueue::main()->async([me, answer, next] {
          if (answer && (*answer)["doctype"].isString()) {
            const std::string type = (*answer)["doctype"].string();
            // Any type given as a string overwrites isMyDocument_: "userdoc" makes it true,
            // "archivedoc" makes it false and sets the root folder type to 5. Another type makes
            // it false and leaves the root folder type the screen was opened with.
            me->isMyDocument_ = type == "userdoc";
            if (type == "archivedoc") me->rootFolderType_ = 5;
          }
          next();
        });
      });
}

void PXDShareInternalLinkController::getInterLinkTemplate() {
  auto request = PXDGetInterLinkTemplateRequest::init();
  auto built = request->sendRequestNativeSync();
  // If no request can be built, the built-in template is used, so the chain goes on in both cases.
  ns::Dictionary linkTemplate = built ? PXDGetInterLinkTemplateRequest::templateOf(request->sendRequestAndWait(*built))
                                      : PXDGetInterLinkTemplateRequest::builtInTemplate();
  // Applied after the template has been chosen, so the archive default reaches the server's
  // template and the built-in one alike. It relies on getDocType having finished, since that step
  // may set the 5.
  if (rootFolderType_ == 5) linkTemplate = PXDGetInterLinkTemplateRequest::withArchiveDefaultPerm(linkTemplate);
  templateDic_ = linkTemplate;
  auto me = self();
  ns::DispatchQueue::main()->async([me] { me->getAuthInfo(); });
}

void PXDShareInternalLinkController::getAuthInfo() { senfGetOwnerRequest(); }

// One load step (InternalLinkLoadStep): a failure, or an answer that is not
// the step's, hides the overlay and is told by the request's own table.
void PXDShareInternalLinkController::runLoadStep(const std::shared_ptr<PXDSharingRequest>& request,
                                                 RequestAnswer::ActionProof proof,
                                                 std::function<void(const ns::Value& answer)> onAnswer) {
  auto me = self();
  InternalLinkLoadStep::run(request, request->sendRequestNativeSync(), proof, [me] { me->hideMyHud(); },
                            std::move(onAnswer));
}

void PXDShareInternalLinkController::senfGetOwnerRequest() {
  // Without an id the chain ends here: the overlay goes away, and neither the add button nor the
  // table is created.
  if (docID().empty()) return hideMyHud();
  auto me = self();
  // Any body is the owners' answer (none listed, none shown); the
  // permission entries are read all the same.
  auto request = PXDOwnerInfoRequset::initWithGNS_AndMethod(docID(), "get");
  // Judged by a row of the answers table instead of an action proof, which is why runLoadStep is
  // not used here.
  InternalLinkLoadStep::run(request, request->sendRequestNativeSync(),
                            PXDTransferAnswers::table().row(TransferAnswers::kOwnerList), [me] { me->hideMyHud(); },
                            [me](const ns::Value& answer) {
                              const ns::Value& owners = answer["ownerinfos"];
                              // A missing or wrongly typed list becomes an empty one, so the
                              // stored owners are replaced in any case.
                              me->setOwnerDataArrWith(owners.isArray() ? owners.array() : ns::Array{});
                              // Started from the owners' answer and not beside it, so the owners
                              // are in lists_ before the permission entries are added.
                              me->sendGetAuthorityRequest();
                            });
}

void PXDShareInternalLinkController::sendGetAuthorityRequest() {
  if (docID().empty()) return hideMyHud();
  auto me = self();
  runLoadStep(PXDGetAuthorityRequest::initWithGNS(docID()), InternalLinkLoadStep::namesPermissions, [me](const ns::Value& answer) {
    me->inherit_ = answer["inherit"].boolValue();
    // Records whether the key is present, not its value: an answer with "inherit" set to false
    // gives isNewPort_ true and inherit_ false. It must be set before setPermDataArrWith, which
    // passes it on through listContext.
    me->isNewPort_ = answer.isDictionary() && answer.dictionary().contains("inherit");
    const ns::Value& perms = answer["perminfos"];
    me->setPermDataArrWith(perms.isArray() ? perms.array() : ns::Array{});
    me->hideMyHud();
    // The views are built once the entries are stored, and the button comes before the table
    // because the table's layout is given the button. If this step fails, neither exists, so other
    // methods test tableView_ before use.
    ns::DispatchQueue::main()->async([me] {
      me->setAddVisitorButton();
      me->setTableView();
    });
  });
}

// ---------------------------------------------------------------- the visitor list

InternalLinkRules::ListContext PXDShareInternalLinkController::listContext() const {
  // Built anew on each call, so it reflects the members at that moment. The link text comes from
  // the field if there is one, and is otherwise worked out from the relation.
  InternalLinkRules::ListContext context;
  context.docID = docID();
  context.prefix = PXDData::makeInternalLinkPrefix();
  context.linkText = linkTextView_ ? linkTextView_->text() : makeInterLink();
  context.userID = PXDRequestManager::sharedManager()->userID();
  context.isNewPort = isNewPort_;
  return context;
}

void PXDShareInternalLinkController::setOwnerDataArrWith(const ns::Array& owners) {
  lists_.setOwnerDataArrWith(owners, listContext());
}

void PXDShareInternalLinkController::setPermDataArrWith(const ns::Array& perms) {
  lists_.setPermDataArrWith(perms, listContext());
}

void PXDShareInternalLinkController::setPermWithSelected(const ns::Array& chosen) {
  // The expiry is worked out once, from the template and the current time, so all visitors added
  // in one go are given the same value.
  const std::int64_t expiry =
      InternalLinkRules::newVisitorExpiry(templateDic_, ns::Date::date(), localized("yyyy-MM-dd HH:mm"));
  // The list is changed first and the button tested second. With the two swapped, a missing button
  // would skip adding the visitors. Saving is enabled only if the list reports a change.
  if (lists_.setPermWithSelected(chosen, templateDic_, expiry, listContext()) && saveBtn_) saveBtn_->setEnabled(true);
  std::weak_ptr<PXDShareInternalLinkController> weak = self();
  // Scrolls back to the top after a short delay. The screen is held weakly, so closing it within
  // the 0.6 seconds makes this a no-op.
  ns::dispatchAfter(0.6, ns::DispatchQueue::main(), [weak] {
    if (auto me = weak.lock(); me && me->tableView_) me->tableView_->setContentOffset_animated({0, 0}, true);
  });
}

void PXDShareInternalLinkController::setPermWithIndex(const std::shared_ptr<PXDSharelnternalLinkCell>& cell) {
  if (!cell || !cell->model()) return;
  // The fallback is stored and not just passed on, so later steps that read the template, such as
  // the expiry of new visitors and the error texts, work from the same one.
  if (templateDic_.empty()) templateDic_ = InternalLinkRules::fallbackTemplate();
  // The settings screen is given the very object the cell shows. Replacing it with a copy would
  // cut its changes off from this list.
  auto settings = PXDInernalLinkPermSettingController::initWithModel_AndTemplate_rootFolderType(
      cell->model(), templateDic_, rootFolderType_);
  settings->setIsMyDocument(isMyDocument_);
  settings->setDelegate(std::static_pointer_cast<kmInternalLinkSetDelegate>(self()));
  if (auto stack = navigationController()) stack->pushViewController_animated(settings, true);
}

// The cell is not needed: a reload makes the table ask for heights again, and those are read from
// each row's cellHeight.
void PXDShareInternalLinkController::clickShowInheritPath(const std::shared_ptr<PXDSharelnternalLinkCell>&) {
  reloadLater();
}

void PXDShareInternalLinkController::setNavBtn() {
  if (saveBtn_) saveBtn_->setEnabled(true);
}

void PXDShareInternalLinkController::deleteNoAuthorityModel(
    const std::shared_ptr<InternalLinkRules::VisitorFields>& model) {
  // Compares object identity and not content, so another row with equal fields stays. The original
  // list is left alone. No reload is queued here; the one in viewDidAppear drops the row from the
  // table when the settings screen closes.
  std::erase_if(lists_.visitorArr, [&model](const auto& row) { return row.get() == model.get(); });
}

std::string PXDShareInternalLinkController::getPermErrorString() const {
  return InternalLinkRules::permErrorString(templateDic_, [](std::string_view key) { return localized(key); });
}

std::string PXDShareInternalLinkController::makeInterLink() const {
  return InternalLinkRules::linkText(relation_, PXDData::makeInternalLinkPrefix());
}

// ---------------------------------------------------------------- actions

void PXDShareInternalLinkController::pop() {
  if (auto stack = navigationController()) stack->popViewControllerAnimated(true);
}

void PXDShareInternalLinkController::cancelAndQuit(const std::shared_ptr<ui::Button>&) { pop(); }

void PXDShareInternalLinkController::copyLink() {
  ui::Pasteboard& pasteboard = ui::Pasteboard::generalPasteboard();
  // The link is worked out afresh and not taken from the field, so what the field displays has no
  // influence on what is copied.
  pasteboard.setString(makeInterLink());
  PXDData::sharedInstance()->createMyDefineViewWithTitle_image("SharedLink已复制", "笑脸");
  if (linkTextView_) linkTextView_->resignFirstResponder();
  // Read after setString, because writing to the pasteboard raises its change count. Read earlier,
  // the stored number would belong to the previous content and not to this link.
  PXDData::sharedInstance()->setSInternalLinkPasteChangeCount(ns::Value(pasteboard.changeCount()));
}

void PXDShareInternalLinkController::addVisitors() {
  auto picker = PXDAddVisitorController::initWithDepId("");
  picker->setTitleString(localized("添加访问者"));
  if (auto stack = navigationController()) stack->pushViewController_animated(picker, true);
  // The picker itself is given no reference to this screen; the shared bar is, through setRootVC.
  // viewWillAppear takes the bar down again on the way back.
  auto bar = PXDAddVisitorTool::shareManger();
  bar->creatToolBar();
  bar->setRootVC(self());
}

void PXDShareInternalLinkController::deleteVisitorWithIndex(const std::shared_ptr<PXDSharelnternalLinkCell>& cell) {
  if (!cell) return;
  // The row leaves the list before the reload is queued, so the table counts the shorter list.
  // Nothing is sent to the server here; the deletion waits for a save.
  lists_.removeShown(cell->model());
  if (saveBtn_) saveBtn_->setEnabled(true);
  reloadLater();
}

// ---------------------------------------------------------------- the link text

void PXDShareInternalLinkController::changeTxtViewLineSpace(double spacing) {
  if (linkTextView_) InternalLinkHeader::setLinkText(*linkTextView_, makeInterLink(), spacing);
}

bool PXDShareInternalLinkController::textViewShouldBeginEditing(ui::TextView& textView) {
  // Measures the whole link at the field's present width with no height limit, so the field can
  // grow to fit the text before editing begins.
  const double h = textView.sizeThatFits({textView.frame().width(), ui::kTextUnlimited}).height;
  editTxtView(InternalLinkRules::expandedLinkFieldHeight(h));
  return true;
}

InternalLinkHeader::Views PXDShareInternalLinkController::linkViews() {
  // Filled by position, so the order must match the members of Views. Several entries are buttons,
  // and swapping two of those would still compile. Entries may be null: an owner has no
  // whiteView_, others have no add button or table.
  return {view(), linkTextView_, linkCopyBtn_, addVisitorBtn_, tableView_, whiteView_, tableFrontView_, navFrontView_};
}

void PXDShareInternalLinkController::setFrontButtons(std::shared_ptr<ui::Button> table,
                                                    std::shared_ptr<ui::Button> nav) {
  // Kept as members so that linkViews can hand them out again when the field is collapsed.
  tableFrontView_ = std::move(table);
  navFrontView_ = std::move(nav);
}

void PXDShareInternalLinkController::editTxtView(double height) { InternalLinkHeader::expand(self(), height); }

void PXDShareInternalLinkController::removeFrontView(const std::shared_ptr<ns::Object>&) {
  InternalLinkHeader::collapse(self());
}

// ---------------------------------------------------------------- saving

void PXDShareInternalLinkController::saveSettings(const std::shared_ptr<ui::Button>&) { InternalLinkCore::save(self()); }

// The pointers do not own the rows. They stay valid just as long as lists_ keeps those rows, so
// they must not be stored past a change of the list.
std::vector<InternalLinkRules::VisitorFields*> PXDShareInternalLinkController::savedRows() {
  std::vector<InternalLinkRules::VisitorFields*> visitors;
  for (const auto& row : lists_.visitorArr) visitors.push_back(row.get());
  return visitors;
}

std::shared_ptr<SingleAlertViewCore> PXDShareInternalLinkController::reviewAlert() {
  return PXDSingleAlertView::sharedAlertView();
}

// Shared by both saves, which differ in the request and in the table row that judges the answer. A
// conflict is shown by showConflict, and the need for a review comes back through the reference
// parameter, apart from the returned success.
bool PXDShareInternalLinkController::storeWith(const std::shared_ptr<PXDSharingRequest>& request,
                                               std::string_view judgeRow, bool& review) {
  auto me = self();
  return InternalLinkCore::store(
      request, request->sendRequestNativeSync(), PXDTransferAnswers::table().row(judgeRow), [me] { me->hideMyHud(); },
      [me](const ns::Value& answer) { me->showConflict(answer); }, review);
}

bool PXDShareInternalLinkController::savePermSettingWithPermArr(const ns::Array& permArr) {
  // Without an id nothing is sent, and the save counts as failed. The overlay is hidden here
  // because no answer will arrive to do it.
  if (docID().empty()) {
    hideMyHud();
    return false;
  }
  // inherit_ is sent back as it was loaded, since this screen offers no way to change it in
  // between.
  auto request = PXDSetInterLinkPermRequest::initWithArray_AndGns_AndInherit(permArr, docID(), inherit_);
  // Both texts have to be set before the request is sent, so that a refusal can be told with the
  // limits of the current template.
  request->setPermErrorString(getPermErrorString());
  request->setTimeErrorString(templateDic_["allowexpiredays"]);
  bool review = false;
  const bool stored = storeWith(request, TransferAnswers::kPermissionsSave, review);
  // A plain assignment, which clears what an earlier save left behind. The owners' save only
  // raises the flag: if the permissions need a review and the owners do not, it stays true. This
  // depends on the permissions being saved before the owners.
  isNeedReview_ = review;
  return stored;
}

bool PXDShareInternalLinkController::saveOwnerSettingWithOwnerArr(const ns::Array& ownerArr) {
  if (docID().empty()) {
    hideMyHud();
    return false;
  }
  bool review = false;
  const bool stored = storeWith(PXDSetOwnerRequest::initWithArray_AndGns(ownerArr, docID()), TransferAnswers::kOwnersSave, review);
  if (review) isNeedReview_ = true;
  return stored;
}

void PXDShareInternalLinkController::showConflict(const ns::Value& answer) {
  std::vector<const InternalLinkRules::VisitorFields*> visitors;
  // Names are looked up in the original list, not the shown one, because a visitor dropped from
  // the shown list can still be part of a conflict.
  for (const auto& row : lists_.originalVisitorArr) visitors.push_back(row.get());
  const std::string names = InternalLinkRules::conflictNames(visitors, InternalLinkRules::conflictAccessorIds(answer));
  // The text's own placeholder is filled; nothing else in it is read as a format.
  std::string message = localized("共享配置失败，“%@”访问权限的申请已处于待审核状态");
  // Replaces the first placeholder once, two characters long. A name that itself contains "%@" is
  // therefore inserted as it is, and a translation without the placeholder is shown unchanged.
  if (auto at = message.find("%@"); at != std::string::npos) message.replace(at, 2, names);
  auto alert = SingleAlertView::sharedAlertView();
  // The alert is a shared object that may outlive this screen, so its block holds the screen
  // weakly and skips the pop if the screen is gone.
  std::weak_ptr<PXDShareInternalLinkController> weak = self();
  alert->createAlertTitle_message_cancelButtonTitle_otherButtonTitle_block(
      localized("提示"), message, localized("好"), std::nullopt,
      [weak](const std::shared_ptr<ui::AlertView>&, std::int64_t) {
        // Closing the alert and leaving the screen wait for the next turn of the main queue, so
        // the alert is not dismissed from within its own button callback.
        ns::DispatchQueue::main()->async([weak] {
          SingleAlertView::sharedAlertView()->dismiss();
          if (auto screen = weak.lock()) screen->pop();
        });
      });
  ns::DispatchQueue::main()->async([alert] { alert->show(); });
}

// ---------------------------------------------------------------- table

std::int64_t PXDShareInternalLinkController::tableView_numberOfRowsInSection(ui::TableView&, std::int64_t) {
  return static_cast<std::int64_t>(lists_.visitorArr.size());
}

double PXDShareInternalLinkController::tableView_heightForRowAtIndexPath(ui::TableView&,
                                                                         const ui::IndexPath& indexPath) {
  const auto row = static_cast<std::size_t>(indexPath.row());
  // The list can be shorter than the table believes, for example after deleteNoAuthorityModel and
  // before the next reload. Such a row gets height 0 instead of reading past the end.
  if (row >= lists_.visitorArr.size()) return 0;
  // A row without any right has no height of its own; its card is a 156 one.
  const float height = lists_.visitorArr[row]->cellHeight;
  return height > 0 ? height : 176;
}

std::shared_ptr<ui::TableViewCell> PXDShareInternalLinkController::tableView_cellForRowAtIndexPath(
    ui::TableView&, const ui::IndexPath& indexPath) {
  return InternalLinkCore::visitorCard<PXDSharelnternalLinkCell>(self(), templateDic_, lists_.visitorArr,
                                                                static_cast<std::size_t>(indexPath.row()));
}

// ---------------------------------------------------------------- others

bool PXDShareInternalLinkController::gestureRecognizerShouldBegin(ui::GestureRecognizer&) {
  // Allows the swipe back just when there is a screen to return to: with two screens and the
  // second one visible it begins, with the root alone it does not. Letting it begin on the root
  // can leave a UIKit navigation stack unresponsive.
  auto stack = navigationController();
  if (!stack) return false;
  auto controllers = stack->viewControllers();
  return controllers.size() >= 2 && stack->visibleViewController() != controllers.front();
}
