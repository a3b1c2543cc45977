/*
 * Shows one department level as a table and keeps the ticks of its rows in step with the
 * chosen-visitor bar. viewDidLoad builds the views, then puts up the progress view and loads: one
 * request for the roots, or two in a row for a department, sub-departments before users. loadStep
 * sends each request, has its answer judged and passes the parsed body on, and the lists are then
 * replaced on the main queue. Row numbers run through userArr_ first and depArr_ after it, so the
 * count, cells, taps and buttons all rest on those two lists.
 */
#include "common/sharing/VisitorTreeCore.h"

#include "common/views/PXDNavigationBar.h"
#include "common/helpers/PXDUtil.h"
#include "common/helpers/PXUtility.h"
#include "common/helpers/ScreenPicturesAndColours.h"
#include "common/request/BaseRequestCore.h"
#include "common/sharing/VisitorBarCore.h"
#include "common/sharing/VisitorPicking.h"
#include "common/sharing/VisitorPickingViews.h"
#include "common/transfer/JudgedReading.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/JSON.h"
#include "platform/uikit/Application.h"
#include "platform/uikit/Device.h"
#include "platform/uikit/Font.h"
#include "platform/uikit/ImageView.h"
#include "platform/uikit/NavigationController.h"
#include "platform/uikit/Screen.h"

namespace {

// The records of a list of the answer; anything else gives none.
ns::Array treeRecordsOf(const ns::Value& answer, std::string_view key) {
  ns::Array entries;
  // Entries that are not dictionaries are skipped, so the row code can read its records by key: a
  // list of one record and one null gives one row.
  for (const ns::Value& v : answer[key].array())
    if (v.isDictionary()) entries.push_back(v);
  return entries;
}

}  // namespace

double VisitorTreeCore::width() const { return ui::isPad() ? 321 : ui::Screen::mainScreen().bounds().width(); }

void VisitorTreeCore::viewDidLoad() {
  ui::ViewController::viewDidLoad();
  auto self = sharedAs<VisitorTreeCore>();
  const double W = width();
  view()->setBackgroundColor(ui::Color::whiteColor());
  if (auto stack = navigationController()) stack->setNavigationBarHidden(true);

  navigationBar_ = makeNavigationBar(W);
  auto back = PXUtility::creatButtonOnNavigationTitle_Image_isLeft_target_action_index(
      std::nullopt, bundleImageNamed("back"), true, self, &VisitorTreeCore::backTapped, 0, "backOriginalController");
  navigationBar_->setLeftBarButtonItems({back});
  // The title is read once, here, so setTitleString must be called before the view loads; a later
  // call changes only the stored text.
  navigationBar_->setTitleView(UtilOperations::customLabel_inNavigationBar(titleString_, titleBarFor(navigationBar_)));
  view()->addSubview(navigationBar_);

  // The table ends above the bar's band.
  const double top = ui::Application::sharedApplication().statusBarFrame().height() + kHeaderHeight;
  // kHeaderHeight stands for the navigation bar here and for the search header below. With a
  // status bar of 20 the table starts at 64, and a screen 667 high leaves it 603 less the bar's
  // creation height.
  tableView_ = ui::TableView::create(
      ui::RectMake(0, top, W, ui::Screen::mainScreen().bounds().height() - top - VisitorBarCore::creationHeight()),
      ui::TableViewStyle::Plain);
  tableView_->setSeparatorStyle(ui::TableViewCellSeparatorStyle::SingleLine);
  tableView_->setTableFooterView(ui::View::create());
  tableView_->setDataSource(std::weak_ptr<ui::TableViewDataSource>(self));
  tableView_->setDelegate(std::weak_ptr<ui::TableViewDelegate>(self));

  auto header = ui::View::create(ui::RectMake(0, 0, W, kHeaderHeight));
  header->setBackgroundColor(ui::Color::colorWithRed_green_blue_alpha(244 / 255.0, 243 / 255.0, 244 / 255.0, 1));
  // 7 above, 30 of field and 7 below fill the header's 44 points.
  searchBar_ = ui::TextField::create(ui::RectMake(10, 7, W - 20, 30));
  searchBar_->layer().cornerRadius = 5;
  searchBar_->setClipsToBounds(true);
  searchBar_->setFont(ui::Font::systemFontOfSize(14));
  searchBar_->setBackgroundColor(ui::Color::whiteColor());
  const std::string placeholder = localized("搜索");
  searchBar_->setPlaceholder(placeholder);
  ui::TextAttributes grey;
  grey.foregroundColor = ui::Color::colorWithWhite_alpha(0.6, 1);
  searchBar_->setAttributedPlaceholder(ui::AttributedString(placeholder, grey));
  auto icon = std::make_shared<ui::ImageView>(ui::RectMake(0, 0, 30, 30));
  icon->setImage(bundleImageNamed("搜索"));
  icon->setContentMode(ui::ContentMode::Center);
  searchBar_->setLeftView(icon);
  searchBar_->setLeftViewMode(ui::TextFieldViewMode::Always);
  // The delegate turns each touch into opening the search screen, so no text is typed into this
  // field.
  searchBar_->setDelegate(std::weak_ptr<ui::TextFieldDelegate>(self));
  header->addSubview(searchBar_);
  // As the table's header view the field scrolls away with the rows.
  tableView_->setTableHeaderView(header);
  view()->addSubview(tableView_);

  // The progress view goes up before the request is made, so that hideMyHud has something to hide
  // even when the step cannot be built. The block holds the screen until it has run.
  ns::DispatchQueue::main()->async([self] {
    self->hud_ = kit::ProgressHUD::showHUDAddedTo_animated(self->view(), true);
    self->hud_->setLabelText(self->localized("加载中..."));
    self->hud_->setDelegate(std::weak_ptr<kit::ProgressHUDDelegate>(self));
    // An empty id means the top level, so a level made for a department needs its id set before
    // this runs.
    if (self->isRootLevel())
      self->getRootInfo();
    else
      self->getSubDepWith(self->depID_);
  });
}

void VisitorTreeCore::backTapped(const std::shared_ptr<ui::Button>&) { goBack(); }

// ---------------------------------------------------------------- loading

void VisitorTreeCore::loadStep(
    const std::string& depID, const std::string& method,
    std::function<void(const std::shared_ptr<VisitorTreeCore>&, bool, const ns::Value&)> answered) {
  // One request of a level: answered is called unless the step is incomplete or the judging handed
  // the outcome to the request's check. Its flag tells whether there was a body.
  Step step = makeStep(depID, method);
  // With nothing to send, the progress view is still taken down, or it would stay over the table.
  if (!step.request || !step.built || !step.answers) return hideMyHud();
  // Held strongly, so the screen lives until its answer has come, even if it is popped before.
  auto self = sharedAs<VisitorTreeCore>();
  auto request = step.request;
  const TransferAnswers::Row* row = &step.answers->row(TransferAnswers::kDepartmentLevel);
  request->runDataTask(
      *step.built, std::nullopt,
      [self, request, answered, row](std::optional<ns::Data> data, ns::URLResponsePtr response, ns::ErrorPtr error) {
        // The arguments are moved into outcome, which the judging, the check and the parsing all
        // read.
        const RequestOutcome outcome{std::move(data), std::move(response), std::move(error)};
        const TransferAnswers::Reading reading =
            TransferAnswers::read(*row, outcome, [&self, &request](const RequestOutcome& failed) {
              // The progress view is told to go before the check deals with the failure.
              self->hideMyHud();
              request->checkDataException_withResponse_withError(failed.data, failed.response, failed.error);
            });
        if (reading.checked) return;
        // A level answered without a body keeps its lists; any other answer,
        // the server's error object too, is read for them (none: empty).
        ns::Value answer;
        // The body is dereferenced only behind answered(); one that does not parse leaves answer
        // null, which the callers read as empty lists.
        if (reading.answered())
          if (auto parsed = ns::JSONSerialization::JSONObjectWithData_options_error(*outcome.data)) answer = *parsed;
        // Called straight from the request's handler, so each caller moves its changes of the
        // lists to the main queue itself.
        answered(self, reading.answered(), answer);
      });
}

void VisitorTreeCore::getRootInfo() {
  loadStep("", "getroots", [](const std::shared_ptr<VisitorTreeCore>& self, bool hasBody, const ns::Value& answer) {
    self->hideMyHud();
    // The records are picked out before the block is posted, so it needs nothing from the answer,
    // which is gone by then. Without a body the old departments stay and are drawn again.
    ns::DispatchQueue::main()->async([self, hasBody, deps = treeRecordsOf(answer, "depinfos")] {
      if (hasBody) self->depArr_ = deps;
      self->tableView_->reloadData();
    });
  });
}

void VisitorTreeCore::getSubDepWith(const std::string& depID) {
  loadStep(depID, "getsubdeps",
           [depID](const std::shared_ptr<VisitorTreeCore>& self, bool hasBody, const ns::Value& answer) {
             // Without a body the level ends here: the users are not asked for, and both lists
             // keep what they had.
             if (!hasBody) return self->hideMyHud();
             // There is no reload here; it is left to the users' answer. This block is posted
             // before the users are asked for, so the departments are in place when that answer's
             // block runs.
             ns::DispatchQueue::main()->async(
                 [self, deps = treeRecordsOf(answer, "depinfos")] { self->depArr_ = deps; });
             // The progress view stays up across both requests and is hidden by the second.
             self->getSubUserWith(depID);
           });
}

void VisitorTreeCore::getSubUserWith(const std::string& depID) {
  loadStep(depID, "getsubusers", [](const std::shared_ptr<VisitorTreeCore>& self, bool hasBody, const ns::Value& answer) {
    self->hideMyHud();
    ns::DispatchQueue::main()->async([self, hasBody, users = treeRecordsOf(answer, "userinfos")] {
      if (hasBody) self->userArr_ = users;
      // Reloads even without a body, as the departments of the step before are still to be shown.
      self->tableView_->reloadData();
    });
  });
}

void VisitorTreeCore::hideMyHud() {
  auto self = sharedAs<VisitorTreeCore>();
  // The request handlers call this too, so the hiding is moved to the main queue. Once the
  // progress view has gone hud_ is null, and a further call does nothing.
  ns::DispatchQueue::main()->async([self] {
    if (self->hud_) self->hud_->hide_animated(true);
  });
}

void VisitorTreeCore::hudWasHidden(kit::ProgressHUD& hud) {
  hud.removeFromSuperview();
  // Only the view that reports is let go, so a newer one in hud_ is kept. This comes last, as the
  // reset may free the object hud refers to.
  if (hud_.get() == &hud) hud_.reset();
}

// ---------------------------------------------------------------- rows

std::int64_t VisitorTreeCore::tableView_numberOfRowsInSection(ui::TableView&, std::int64_t) {
  return static_cast<std::int64_t>(userArr_.size() + depArr_.size());
}

double VisitorTreeCore::tableView_heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) { return kRowHeight; }

const ns::Value& VisitorTreeCore::entryAt(std::int64_t row) const {
  // With 3 users and 2 departments, row 2 is the last user, row 3 is depArr_[0] and row 4
  // depArr_[1]. The row is not checked here; callers must pass one below the sum of both sizes.
  if (isUserRow(row)) return userArr_[static_cast<std::size_t>(row)];
  return depArr_[static_cast<std::size_t>(row) - userArr_.size()];
}

ns::Dictionary VisitorTreeCore::chosenRecordAt(std::int64_t row) const {
  const ns::Value& entry = entryAt(row);
  // Both kinds of record carry their id under "depid", by which the bar is asked about a row and
  // told to drop it.
  return isUserRow(row) ? VisitorPicking::chosenFromUser(entry) : VisitorPicking::chosenFromDepartment(entry);
}

std::shared_ptr<ui::TableViewCell> VisitorTreeCore::tableView_cellForRowAtIndexPath(ui::TableView&,
                                                                                   const ui::IndexPath& indexPath) {
  VisitorPickingViews::TreeRow shown;
  shown.row = indexPath.row();
  // Points into the list itself, so it holds only until the lists are next replaced and must be
  // used up while the cell is built.
  shown.entry = &entryAt(shown.row);
  shown.user = isUserRow(shown.row);
  shown.topLevel = isRootLevel();
  auto chosenBar = bar();
  // The tick is asked of the bar each time a cell is made, so the screen keeps no selection of its
  // own; without a bar the row shows as not chosen.
  shown.chosen = chosenBar && chosenBar->isVisitorChoosed(chosenRecordAt(shown.row)["depid"].stringValue());
  shown.width = width();
  // The screen owns the table and so its cells; a strong pointer in the button's action would keep
  // them all alive in a ring.
  std::weak_ptr<VisitorTreeCore> weak = sharedAs<VisitorTreeCore>();
  return VisitorPickingViews::treeCell(shown, [weak](const std::shared_ptr<ui::Button>& button) {
    if (auto self = weak.lock()) self->clickBtn(button);
  });
}

void VisitorTreeCore::tableView_didSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) {
  const std::int64_t row = indexPath.row();
  // The range is tested before entryAt, which does not test it. A user's row opens nothing and
  // only loses its highlight.
  if (row >= 0 && row < tableView_numberOfRowsInSection(tableView, 0) && !isUserRow(row)) {
    const ns::Value& department = entryAt(row);
    auto level = makeLevel(department["depid"].stringValue());
    // Set before the push, because the new level reads its title when its view loads.
    level->setTitleString(department["name"].stringValue());
    if (auto stack = navigationController()) stack->pushViewController_animated(level, true);
  }
  tableView.deselectRowAtIndexPath_animated(indexPath, true);
}

void VisitorTreeCore::clickBtn(const std::shared_ptr<ui::Button>& button) {
  if (!button) return;
  const std::int64_t row = button->tag();
  // The state the tap asks for: a ticked button gives false here, which ends in dChooseOneVisitor.
  const bool tick = !button->isSelected();
  // The tag dates from when the cell was made, and the lists may have shrunk since: with 3 rows
  // left a tag of 4 has no record, so the bar is left alone.
  if (row < 0 || row >= static_cast<std::int64_t>(userArr_.size() + depArr_.size())) {
    if (orphanButtonFlips()) button->setSelected(tick);
    return;
  }
  button->setSelected(tick);
  auto chosenBar = bar();
  if (!chosenBar) return;
  const ns::Dictionary record = chosenRecordAt(row);
  if (tick)
    chosenBar->chooseOneVisitor(record);
  else
    chosenBar->dChooseOneVisitor(record["depid"].stringValue());
}

bool VisitorTreeCore::textFieldShouldBeginEditing(ui::TextField&) {
  if (auto stack = navigationController()) stack->pushViewController_animated(makeSearch(), false);
  // Refusing the edit keeps the keyboard down here; the typing is done on the screen just pushed.
  return false;
}
