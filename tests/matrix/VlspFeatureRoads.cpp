// The file service's features a person uses from a folder of the documents
// tab, for the fault matrix: rename, delete, copy, move and the properties of
// an entry, favourites, the recycle bin, search, links, tags, comments and
// watermarks. Each road walks to alice's "Documents" as a person does, then
// takes the feature's steps on the generation's own screens; a step waits
// for what it needs on screen, and a road whose next step cannot come (its
// screen never shows, nothing is left in flight) ends there, to be judged
// by what it told.
#include <algorithm>
#include <functional>

#include "PXDController/PXD_DocumentModule/PXDCategoryCell.h"
#include "PXDController/PXD_DocumentModule/PXDDestinationTableViewController.h"
#include "PXDController/PXD_DocumentModule/PXDfileFunctionView.h"
#include "common/browser/EntryActions.h"
#include "common/views/MyDefineRenameView.h"
#include "oldgen/screens/comments/CommentViewController.h"
#include "PXDController/PXD_CommentModule/PXDCommentViewController.h"
#include "PXDController/PXD_PropertyModule/PXDPropertyViewController.h"
#include "common/views/PXDMyDefineRenameView.h"
#include "common/chooser/MoveCopyChooser.h"
#include "oldgen/request/KMRequestManager.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/Text.h"
#include "platform/foundation/URLSessionTask.h"
#include "platform/uikit/Label.h"
#include "platform/uikit/ListAutomation.h"
#include "tests/PXDController/browser/EntryActionsFixture.h"
#include "tests/matrix/Roads.h"
#include "tests/oldgen/screens/browser/OldActionsFixture.h"
#include "tests/PXDController/recycle/RecycleScreenFixture.h"
#include "tests/PXDController/recent/FavoriteActionsFixture.h"
#include "PXDController/PXD_DocumentModule/PXDCategorySearchViewController.h"
#include "PXDController/PXD_DocumentModule/PXDTags/PXDAddDocumentTagsViewController.h"

namespace corvane::test {

// Named, so that nothing here meets the other roads' files in one unit.
namespace vlspfeatures {

void collectTexts(const ui::ViewPtr& view, std::vector<std::string>& out) {
  if (!view || !ui::Automation::isShown(*view)) return;
  if (auto label = std::dynamic_pointer_cast<ui::Label>(view); label && !label->text().empty())
    out.push_back(label->text());
  for (const auto& sub : view->subviews()) collectTexts(sub, out);
}

class NewWorld : public browsertest::EntryActionsFixture {
 public:
  NewWorld() { SetUp(); }
  ~NewWorld() override {
    auto panel = PXDfileFunctionView::shareManger();
    if (panel->isExist()) {
      panel->removeFunctionView();
      ui::Automation::finishAnimations();
    }
    TearDown();
  }
  void TestBody() override {}
  using Screen = PXDCategoryTableViewController;
  using EntryActionsFixture::docid;
  using EntryActionsFixture::names;
  using EntryActionsFixture::notices;
  using EntryActionsFixture::openTopLevel;
  using EntryActionsFixture::org;
  using EntryActionsFixture::reports;
  using EntryActionsFixture::server;
  using EntryActionsFixture::store;
  using EntryActionsFixture::tab;
  using EntryActionsFixture::top;
  using EntryActionsFixture::tapPanelItem;
  static std::string text(const char* key) { return PXDData::sharedInstance()->getLocalizableStringForKey_withTable(key); }
  static bool requestsInFlight() { return !PXDRequestManager::sharedManager()->requests().empty(); }
  using Comments = PXDCommentViewController;
  static constexpr auto kCommentRow = browser::PanelRow::Comment;
  static std::shared_ptr<ui::Button> rowButton(const std::shared_ptr<Screen>& screen, const std::string& name) {
    const auto& rows = screen->fetchedResultsArray();
    for (std::size_t i = 0; i < rows.size(); ++i)
      if (rows[i]->docDetail()->docName() == name) {
        auto cell = std::dynamic_pointer_cast<PXDCategoryCell>(
            screen->tableView()->cellForRowAtIndexPath({0, static_cast<std::int64_t>(i)}));
        return cell ? cell->moreButton() : nullptr;
      }
    return nullptr;
  }
};

class OldWorld : public oldbrowsertest::OldActionsFixture {
 public:
  // The old server keeps comments as the new one does.
  OldWorld() {
    SetUp();
    server().addMetadataResources();
  }
  ~OldWorld() override { TearDown(); }
  void TestBody() override {}
  using Screen = yvCategoryTableViewController;
  using OldActionsFixture::docid;
  using OldActionsFixture::names;
  using OldActionsFixture::notices;
  using OldActionsFixture::openTopLevel;
  using OldActionsFixture::org;
  using OldActionsFixture::reports;
  using OldActionsFixture::server;
  using OldActionsFixture::store;
  using OldActionsFixture::tab;
  using OldActionsFixture::top;
  static std::string text(const char* key) { return KMData::sharedInstance()->getLocalizableStringForKey_withTable(key); }
  static bool requestsInFlight() { return !KMRequestManager::sharedManager()->requests().empty(); }
  using Comments = CommentViewController;
  static constexpr std::int64_t kCommentRow = static_cast<std::int64_t>(browser::OldPanelRow::Comment);
  static std::shared_ptr<ui::Button> rowButton(const std::shared_ptr<Screen>& screen, const std::string& name) {
    auto path = pathOf(screen, name);
    if (!path) return nullptr;
    auto cell = std::dynamic_pointer_cast<yvCategoryCell>(screen->tableView()->cellForRowAtIndexPath(*path));
    return cell ? cell->moreButton() : nullptr;
  }
};

void debugOutcome(const RoadOutcome& out) {
  if (!std::getenv("Q17K_DEBUG")) return;
  std::fprintf(stderr, "OUTCOME done=%d identical=%d state=%s\n", out.toldDone, out.identical, out.state.c_str());
  for (const auto& t : out.texts) std::fprintf(stderr, "  TEXT %s\n", t.c_str());
}

// The view is there for a finger: nothing lies over it.
bool free(const ui::ViewPtr& view) { return view && !ui::Automation::coveringView(view); }

// One step of a road: taken once what it needs is there.
struct Step {
  const char* name;
  std::function<bool()> ready;
  std::function<void()> take;
};

// A road's steps, taken in turn.
class Steps {
 public:
  void set(std::vector<Step> steps) { steps_ = std::move(steps); }
  // At rest: every step taken and the road's end come (or nothing left in
  // flight), or a step whose need cannot come any more.
  bool settle(const std::function<bool()>& quiet, const std::function<bool()>& ended) {
    if (next_ < steps_.size()) {
      Step& step = steps_[next_];
      if (!step.ready()) {
        if (!quiet()) {
          quietSince_ = -1;
          return false;
        }
        if (cameLater(step.ready, quiet)) return false;
        stuck_ = step.name;
        return true;
      }
      step.take();
      ++next_;
      quietSince_ = -1;
      ui::Automation::finishAnimations();
      return false;
    }
    if (ended()) return true;
    if (!quiet()) {
      quietSince_ = -1;
      return false;
    }
    return !cameLater(ended, quiet);
  }
  bool allTaken() const { return next_ == steps_.size(); }
  // Some answers are waited for on a queue of the program's own, out of
  // the main queue's sight: what still runs may bring the need, and the run
  // loop knows when nothing can.
  bool cameLater(const std::function<bool()>& need, const std::function<bool()>& quiet) {
    // A timer still to come may bring it too: a while of virtual time is
    // given to it.
    if (ns::Clock::nextDeadline() >= 0) {
      if (quietSince_ < 0) quietSince_ = ns::Clock::now();
      return ns::Clock::now() - quietSince_ < kQuietGrace;
    }
    try {
      ns::RunLoop::main().runUntil([&] {
        ui::Automation::settle();
        return need() || !quiet();
      });
    } catch (const ns::DispatchError&) {
      return false;
    }
    return true;
  }
  std::string state() const {
    return std::to_string(next_) + "/" + std::to_string(steps_.size()) + " steps" +
           (stuck_.empty() ? "" : ", waited for " + stuck_);
  }

 private:
  static constexpr double kQuietGrace = 30;
  std::vector<Step> steps_;
  std::size_t next_ = 0;
  std::string stuck_;
  double quietSince_ = -1;
};

// Nothing of the program is left that could bring the next step: no
// request in flight, no transfer, no work it asked to do later.
template <class World>
bool quiet() {
  return !World::requestsInFlight() && ns::ActivityToken::liveCount() == 0 && ns::Clock::nextWorkDeadline() < 0;
}

// The walk to alice's "Documents", then the feature's steps, then its end.
template <class World>
class FeatureRoad : public MatrixRoad {
 public:
  using Screen = typename World::Screen;
  std::vector<MatrixService> services() override {
    TestCorvane& c = w_.server();
    return {{"korp", &c.korp()}, {"vlsp", &c.vlsp()}};
  }
  void start() override {
    screen_ = w_.openTopLevel();
    steps_.set(steps());
  }
  bool settled() override {
    ui::Automation::finishAnimations();
    ui::Automation::settle();
    if (!walked()) return ended_;
    return steps_.settle(quiet<World>, [this] { return ended(); });
  }
  RoadOutcome outcome() override {
    ui::Automation::settleTransfers();
    ui::Automation::finishAnimations();
    ui::Automation::settle();
    RoadOutcome out;
    out.texts = w_.notices();
    for (const auto& r : w_.reports()) out.texts.push_back(r);
    std::vector<std::string> shown;
    collectTexts(ui::Automation::findOrNull(ui::ViewQuery::className("AlertView")), shown);
    for (const auto& t : shown) out.texts.push_back("alert:" + t);
    for (const auto& t : cover_) out.texts.push_back("cover:" + t);
    if (screen_ && screen_->emptyView() && screen_->emptyView()->superview()) {
      std::vector<std::string> page;
      collectTexts(screen_->emptyView(), page);
      for (const auto& t : page)
        if (t != World::text("文件夹是空的")) out.texts.push_back("page:" + t);
    }
    const bool allTaken = walkedAll_ && steps_.allTaken();
    out.toldDone = allTaken && toldDone(out.texts);
    out.identical = allTaken && held();
    out.state = (walkedAll_ ? std::string("in Documents") : "after " + std::to_string(taps_) + " taps") + ", " +
                steps_.state() + (blocked_.empty() ? "" : ", " + blocked_) + state();
    debugOutcome(out);
    return out;
  }

 protected:
  virtual std::vector<Step> steps() = 0;
  // The feature's own end has come (its screen shows what it did).
  virtual bool ended() { return false; }
  // What the person sees says the feature did what was asked (`told`: the
  // texts on screen since the road started).
  virtual bool toldDone(const std::vector<std::string>& told) = 0;
  // What the server holds is what was asked.
  virtual bool held() = 0;
  virtual std::string state() { return {}; }

  // A tap as a person makes it; false when something covers the view.
  bool tap(const ui::ViewPtr& view) {
    if (!view) return false;
    try {
      ui::Automation::tap(view);
    } catch (const std::exception& covered) {
      blocked_ = covered.what();
      collectTexts(ui::Automation::coveringView(view), cover_);
      return false;
    }
    ui::Automation::finishAnimations();
    return true;
  }
  static bool shows(const std::string& text) { return ui::Automation::findOrNull(ui::ViewQuery::text(text)) != nullptr; }
  bool lists(const std::string& name) {
    const auto rows = World::names(screen_);
    return std::find(rows.begin(), rows.end(), name) != rows.end();
  }
  bool atRest() { return screen_ && screen_->isViewLoaded() && screen_->isNotRefresh(); }
  static constexpr bool kNew = std::is_same_v<World, NewWorld>;

  // The option button of the row showing `name`, then the panel's item
  // (the new panel once it knows the entry's lock state).
  std::vector<Step> panelSteps(const std::string& name, browser::PanelRow newRow, std::int64_t oldItem,
                               bool folder = false) {
    std::vector<Step> out;
    out.push_back({"the row's option button", [this, name] { return atRest() && free(World::rowButton(screen_, name)); },
                   [this, name] { tap(World::rowButton(screen_, name)); }});
    if constexpr (kNew) {
      out.push_back({"the panel with the lock state",
                     [folder] {
                       auto panel = PXDfileFunctionView::shareManger();
                       // A folder's has none to wait for.
                       return panel->isExist() && (panel->lockType() != 0 || (folder && !World::requestsInFlight()));
                     },
                     [newRow] { World::tapPanelItem(static_cast<std::int64_t>(newRow)); }});
    } else {
      out.push_back({"the panel", [] { return fileFunctionView::shareManger()->isShown(); },
                     [oldItem] {
                       fileFunctionView::shareManger()->selectItemAtIndex(oldItem);
                       ui::Automation::finishAnimations();
                     }});
    }
    return out;
  }
  // The chooser of a move or a copy walked to alice's "Photos", then its
  // move or copy item.
  std::vector<Step> chooserSteps(bool move) {
    std::vector<Step> out;
    for (const char* folder : {"Alice", "Photos"})
      out.push_back({folder, [this, folder] {
                       auto level = chooserLevel();
                       if (!level) return false;
                       // The personal group opens first.
                       auto table = level->tableView();
                       if (table && table->numberOfSections() > 0 && table->numberOfRowsInSection(0) == 0)
                         if (auto header = std::dynamic_pointer_cast<ui::Button>(table->headerViewForSection(0)))
                           ui::Automation::tap(header);
                       return ui::Automation::findOrNull(ui::ViewQuery::text(folder)) != nullptr;
                     },
                     [folder] {
                       ui::ListAutomation::selectCellShowing(folder);
                       ui::Automation::finishAnimations();
                     }});
    out.push_back({"the chooser's item", [this] { return chooserLevel() != nullptr; },
                   [this, move] {
                     auto level = chooserLevel();
                     ui::Automation::tapBarButtonItem(move ? level->moveItem() : level->copyItem());
                     ui::Automation::finishAnimations();
                   }});
    return out;
  }
  // The front level of the chooser, once listed.
  std::shared_ptr<MoveCopyChooserLevel> chooserLevel() {
    auto chooser = std::dynamic_pointer_cast<ui::NavigationController>(w_.tab ? w_.tab->presentedViewController() : nullptr);
    if (!chooser && screen_) chooser = std::dynamic_pointer_cast<ui::NavigationController>(screen_->presentedViewController());
    auto level = chooser ? std::dynamic_pointer_cast<MoveCopyChooserLevel>(chooser->topViewController()) : nullptr;
    if (!level || !level->isViewLoaded()) return nullptr;
    for (const auto& v : level->view()->subviews())
      if (std::dynamic_pointer_cast<kit::ProgressHUD>(v)) return nullptr;
    return level;
  }

  World w_;
  std::shared_ptr<Screen> screen_;
  std::string docs_ = w_.docid("Alice/Documents");

 private:
  // The walk: each folder's row tapped once its listing has ended.
  bool walked() {
    if (walkedAll_) return true;
    if (!atRest()) return false;
    if (taps_ == kPath.size()) {
      walkedAll_ = true;
      return true;
    }
    auto row = ui::Automation::findOrNull(ui::ViewQuery::text(kPath[taps_]));
    if (!row || !tap(row)) {
      ended_ = true;
      return false;
    }
    ++taps_;
    auto next = w_.top();
    if (!next || next == screen_) {
      ended_ = true;
      return false;
    }
    screen_ = next;
    return false;
  }
  static inline const std::vector<std::string> kPath = {"Alice", "Documents"};
  Steps steps_;
  std::size_t taps_ = 0;
  bool walkedAll_ = false, ended_ = false;
  std::string blocked_;
  std::vector<std::string> cover_;
};

// ---- rename, delete, copy, move and properties

// "readme.txt" renamed from its panel to "renamed.txt": done once the
// dialog has gone and the list shows the new name.
template <class World>
class RenameRoad : public FeatureRoad<World> {
  using Base = FeatureRoad<World>;
  using Base::screen_;
  using Base::w_;

 protected:
  std::vector<Step> steps() override {
    auto out = Base::panelSteps(kOld, browser::PanelRow::Rename, 6);
    out.push_back({"the rename dialog", [this] { return dialogShown(); },
                   [this] {
                     auto field = screen_->renameView()->tf();
                     field->becomeFirstResponder();
                     field->clearText();
                     field->insertText(kNew);
                     Base::tap(ui::Automation::findOrNull(ui::ViewQuery::text("确认")));
                   }});
    return out;
  }
  bool ended() override { return !dialogShown() && Base::atRest() && Base::lists(kNew); }
  bool toldDone(const std::vector<std::string>&) override { return !dialogShown() && Base::lists(kNew) && !Base::lists(kOld); }
  bool held() override {
    return w_.org().entryAtNamePath(std::string("Alice/Documents/") + kNew).has_value() &&
           !w_.org().entryAtNamePath(std::string("Alice/Documents/") + kOld);
  }
  std::string state() override { return dialogShown() ? ", dialog shown" : ""; }

 private:
  static constexpr const char* kOld = "readme.txt";
  static constexpr const char* kNew = "renamed.txt";
  bool dialogShown() {
    auto dialog = screen_ ? screen_->renameView() : nullptr;
    return dialog && dialog->whiteView() && dialog->whiteView()->superview();
  }
};

// "readme.txt" deleted from its panel, the question confirmed: done once
// its row has gone.
template <class World>
class DeleteRoad : public FeatureRoad<World> {
  using Base = FeatureRoad<World>;
  using Base::w_;

 protected:
  std::vector<Step> steps() override {
    auto out = Base::panelSteps(kName, browser::PanelRow::Delete, 7);
    out.push_back({"the question", [] { return !ui::ListAutomation::alertButtonTitles().empty(); },
                   [] { ui::ListAutomation::pickAlertButton("确认删除"); }});
    return out;
  }
  bool ended() override { return Base::atRest() && !Base::lists(kName); }
  bool toldDone(const std::vector<std::string>&) override { return !Base::lists(kName); }
  bool held() override { return !w_.org().entryAtNamePath(std::string("Alice/Documents/") + kName); }

 private:
  static constexpr const char* kName = "readme.txt";
};

// "readme.txt" copied or moved from its panel into alice's "Photos"
// through the chooser: done once the chooser has gone and the list shows
// what the server holds.
template <class World, bool Move>
class PlacementRoad : public FeatureRoad<World> {
  using Base = FeatureRoad<World>;
  using Base::w_;

 protected:
  std::vector<Step> steps() override {
    auto out = Base::panelSteps(kName, Move ? browser::PanelRow::MoveTo : browser::PanelRow::CopyTo, Move ? 5 : 4);
    for (Step& s : Base::chooserSteps(Move)) out.push_back(std::move(s));
    return out;
  }
  bool ended() override { return !Base::chooserLevel() && Base::atRest() && Base::lists(kName) != Move; }
  // A copy tells nothing when it worked: the chooser has gone and nothing
  // was said against it.
  bool toldDone(const std::vector<std::string>& told) override {
    return !Base::chooserLevel() && Base::lists(kName) != Move && told.empty();
  }
  bool held() override {
    const bool inPhotos = w_.org().entryAtNamePath(std::string("Alice/Photos/") + kName).has_value();
    const bool inDocuments = w_.org().entryAtNamePath(std::string("Alice/Documents/") + kName).has_value();
    return inPhotos && inDocuments != Move;
  }

 private:
  static constexpr const char* kName = "readme.txt";
};

// The properties of the folder "Plans" from its panel: its attributes, its
// lock state, its size, then the properties screen. Done once the screen
// shows.
class FolderPropertiesRoad : public FeatureRoad<NewWorld> {
 public:
  FolderPropertiesRoad() {
    const std::string folder = w_.org().addFolder(docs_, kFolder).docid;
    w_.org().addFile(folder, "inside.txt", "twelve bytes");
  }

 protected:
  std::vector<Step> steps() override {
    return panelSteps(kFolder, browser::PanelRow::WatermarkOrProperties, 0, true);
  }
  bool ended() override { return shown() != nullptr; }
  bool toldDone(const std::vector<std::string>&) override { return shown() != nullptr; }
  // The size shown, in the screen's own words, is what the folder holds.
  bool held() override { return shown() && shows(PXDPropertyViewController::sizeText(12)); }

 private:
  static constexpr const char* kFolder = "Plans";
  std::shared_ptr<PXDPropertyViewController> shown() {
    auto top = std::dynamic_pointer_cast<PXDPropertyViewController>(w_.tab ? w_.tab->topViewController() : nullptr);
    return top && top->isViewLoaded() ? top : nullptr;
  }
};

// ---- favourites and search

// "readme.txt" made a favourite from its panel: done once its row shows the
// mark.
class FavouriteAddRoad : public FeatureRoad<NewWorld> {
  using Base = FeatureRoad<NewWorld>;

 protected:
  std::vector<Step> steps() override { return panelSteps(kName, browser::PanelRow::Favorite, 0); }
  bool ended() override { return toldDone({}); }
  bool toldDone(const std::vector<std::string>&) override {
    auto row = cell();
    return row && row->favoriteIcon() && !row->favoriteIcon()->isHidden();
  }
  bool held() override {
    const auto marked = w_.org().favouritesOf(w_.org().userByAccount("alice")->id);
    return marked == std::vector<std::string>{w_.docid(std::string("Alice/Documents/") + kName)};
  }

 private:
  static constexpr const char* kName = "readme.txt";
  std::shared_ptr<PXDCategoryCell> cell() {
    const auto& rows = screen_->fetchedResultsArray();
    for (std::size_t i = 0; i < rows.size(); ++i)
      if (rows[i]->docDetail()->docName() == kName)
        return std::dynamic_pointer_cast<PXDCategoryCell>(
            screen_->tableView()->cellForRowAtIndexPath({0, static_cast<std::int64_t>(i)}));
    return nullptr;
  }
};

// The folder's search field tapped, a name typed: done once the hits list
// the file of that name.
class SearchRoad : public FeatureRoad<NewWorld> {
 protected:
  std::vector<Step> steps() override {
    return {
        {"the search field", [this] { return atRest() && free(screen_->searchTableBar()); },
         [this] { tap(screen_->searchTableBar()); }},
        {"the search screen", [this] { return search() != nullptr; },
         [this] {
           ui::Automation::typeText(search()->searchTextField(), "readme");
           ns::RunLoop::main().drain();
         }},
    };
  }
  bool ended() override { return toldDone({}); }
  bool toldDone(const std::vector<std::string>&) override {
    auto screen = search();
    if (!screen) return false;
    for (const auto& hit : screen->searchResult())
      if (hit->docDetail()->docName() == std::optional<std::string>("readme.txt")) return true;
    return false;
  }
  bool held() override { return toldDone({}) && w_.org().entryAtNamePath("Alice/Documents/readme.txt").has_value(); }

 private:
  std::shared_ptr<PXDCategorySearchViewController> search() {
    return std::dynamic_pointer_cast<PXDCategorySearchViewController>(w_.tab ? w_.tab->topViewController() : nullptr);
  }
};

class FavouritesWorld : public favoritetest::FavoriteActionsFixture {
 public:
  FavouritesWorld() {
    SetUp();
    favour({"Alice/Documents/readme.txt"});
  }
  ~FavouritesWorld() override { TearDown(); }
  void TestBody() override {}
  using FavoriteActionsFixture::notices;
  using FavoriteActionsFixture::org;
  using FavoriteActionsFixture::reports;
  using FavoriteActionsFixture::server;
  using FavoriteActionsFixture::tab;
  using FavoriteActionsFixture::tapPanelItem;
  using FavoriteActionsFixture::updates;
  using FavoriteActionsFixture::userId;
  // The frequently-used tab as the main tab bar makes it, its favourites
  // page chosen as a person chooses it.
  std::shared_ptr<PXDFavoriteController> open() {
    updates = ModuleRouter::sharedInstance().PXDUpdates_VC().objectAs<PXDUpdatesController>();
    if (!updates) return nullptr;
    tab = std::make_shared<PXDMainNavigationController>();
    tab->pushViewController_animated(updates, false);
    showWindow(tab);
    ui::Automation::settle();
    ui::Automation::tap(updates->favouriteButton());
    return std::dynamic_pointer_cast<PXDFavoriteController>(updates->favoriteController());
  }
};

// The favourites page listed, then the favourite "readme.txt" taken off
// from its row's panel: done once the page lists it no more.
class FavouriteRemoveRoad : public MatrixRoad {
 public:
  std::vector<MatrixService> services() override {
    return {{"korp", &w_.server().korp()}, {"vlsp", &w_.server().vlsp()}};
  }
  void start() override {
    page_ = w_.open();
    steps_.set({
        {"the favourite's row", [this] { return free(button()); },
         [this] {
           ui::Automation::tap(button());
           ui::Automation::finishAnimations();
         }},
        {"the panel with the lock state",
         [] {
           auto panel = PXDfileFunctionView::shareManger();
           return panel->isExist() && panel->lockType() != 0;
         },
         [] { FavouritesWorld::tapPanelItem(static_cast<std::int64_t>(browser::PanelRow::Favorite)); }},
    });
  }
  bool settled() override {
    ui::Automation::finishAnimations();
    ui::Automation::settle();
    return steps_.settle(quiet<NewWorld>, [this] { return steps_.allTaken() && !lists(); });
  }
  RoadOutcome outcome() override {
    ui::Automation::settleTransfers();
    ui::Automation::finishAnimations();
    ui::Automation::settle();
    RoadOutcome out;
    out.texts = w_.notices();
    for (const auto& r : w_.reports()) out.texts.push_back(r);
    std::vector<std::string> shown;
    collectTexts(ui::Automation::findOrNull(ui::ViewQuery::className("AlertView")), shown);
    if (page_) collectTexts(page_->view(), shown);
    for (const auto& t : shown)
      if (t != "readme.txt") out.texts.push_back("shown:" + t);
    const bool taken = steps_.allTaken();
    out.toldDone = taken && !lists();
    out.identical = taken && w_.org().favouritesOf(w_.userId("alice")).empty();
    out.state = steps_.state() + (lists() ? ", listed" : "");
    return out;
  }

 private:
  bool lists() {
    if (!page_) return false;
    for (const auto& e : page_->filsArray())
      if (browser::nameOf(e) == "readme.txt") return true;
    return false;
  }
  // The favourite's option button, once no shield lies over the page.
  std::shared_ptr<ui::Button> button() {
    if (!page_ || page_->isPviewAppear()) return nullptr;
    auto shield = PXDData::sharedInstance()->preventView();
    if (shield && shield->superview()) return nullptr;
    const auto& entries = page_->filsArray();
    for (std::size_t i = 0; i < entries.size(); ++i)
      if (browser::nameOf(entries[i]) == "readme.txt") {
        auto cell = std::dynamic_pointer_cast<PXDCategoryCell>(
            page_->tableView()->cellForRowAtIndexPath({0, static_cast<std::int64_t>(i)}));
        return cell ? cell->moreButton() : nullptr;
      }
    return nullptr;
  }
  FavouritesWorld w_;
  std::shared_ptr<PXDFavoriteController> page_;
  Steps steps_;
};

// ---- tags

// The tags screen of one entry from its panel ("readme.txt", or the
// folder "Plans"): a tag typed (the suggestions asked as it is typed),
// added, then taken off again by its chip's badge; or of the two chosen
// together, the tag added to both by Save. Done once the screen shows the
// tags as asked (for the two: once it has closed).
class TagsRoad : public FeatureRoad<NewWorld> {
 public:
  explicit TagsRoad(std::vector<std::string> names) : names_(std::move(names)) {
    w_.org().addFolder(docs_, kFolder);
  }

 protected:
  std::vector<Step> steps() override {
    std::vector<Step> out;
    if (names_.size() == 1) {
      out = panelSteps(names_[0], browser::PanelRow::Tags, 0, names_[0] == kFolder);
    } else {
      out.push_back({"the rows to choose", [this] { return atRest() && lists(names_[0]) && lists(names_[1]); },
                     [this] {
                       screen_->multiSelectButtonItemTapped(nullptr);
                       ui::Automation::settle();
                       for (const auto& name : names_) ui::ListAutomation::selectCellShowing(name);
                       tap(screen_->moreButton());
                     }});
      out.push_back({"the panel", [] { return PXDfileFunctionView::shareManger()->isExist(); },
                     [] { NewWorld::tapPanelItem(static_cast<std::int64_t>(browser::PanelRow::Tags)); }});
    }
    out.push_back({"the tags screen", [this] { return tags() != nullptr; },
                   [this] { ui::Automation::typeText(tags()->textfield(), kTag); }});
    // Each keystroke asks for suggestions; the tag is added once none is
    // asked any more.
    out.push_back({"the suggestions", [] { return !NewWorld::requestsInFlight(); },
                   [this] {
                     tap(tags()->addBtn());
                     if (names_.size() > 1) {
                       tap(tags()->rightButton());
                       added_ = true;
                     }
                   }});
    if (names_.size() == 1)
      out.push_back({"the tag added", [this] { return tags() && hasTag(); },
                     [this] {
                       added_ = true;
                       const auto& list = tags()->singleTagsArr();
                       const auto at = std::find(list.begin(), list.end(), kTag) - list.begin();
                       tap(ui::Automation::findOrNull(ui::ViewQuery::withTag(PXDAddDocumentTagsViewController::kBadgeTagBase + at)));
                     }});
    return out;
  }
  bool ended() override { return added_ && (names_.size() > 1 ? !tags() : tags() && !hasTag()); }
  bool toldDone(const std::vector<std::string>& told) override {
    if (!added_) return false;
    // The two's screen closes after its run, whatever each entry's answer.
    if (names_.size() > 1) return !tags() && told.empty();
    return tags() && !hasTag();
  }
  bool held() override {
    for (const auto& name : names_) {
      const auto has = w_.org().tags(w_.docid("Alice/Documents/" + name));
      const bool tagged = std::find(has.begin(), has.end(), kTag) != has.end();
      if (tagged != (names_.size() > 1)) return false;
    }
    return true;
  }

 private:
  static constexpr const char* kFolder = "Plans";
  static constexpr const char* kTag = "季度";
  std::shared_ptr<PXDAddDocumentTagsViewController> tags() {
    auto screen = std::dynamic_pointer_cast<PXDAddDocumentTagsViewController>(w_.tab ? w_.tab->topViewController() : nullptr);
    return screen && screen->isViewLoaded() ? screen : nullptr;
  }
  bool hasTag() {
    const auto& list = tags()->singleTagsArr();
    return std::find(list.begin(), list.end(), kTag) != list.end();
  }
  const std::vector<std::string> names_;
  bool added_ = false;
};

// ---- comments

// The comment screen of "readme.txt" from its panel, a comment typed and
// sent: done once the screen lists it.
template <class World>
class CommentRoad : public FeatureRoad<World> {
  using Base = FeatureRoad<World>;
  using Base::w_;

 protected:
  std::vector<Step> steps() override {
    auto out = Base::panelSteps(kName, browser::PanelRow::Comment, static_cast<std::int64_t>(World::kCommentRow));
    out.push_back({"the comment screen", [this] { return screen() && !World::requestsInFlight(); },
                   [this] {
                     auto field = screen()->txtView();
                     ui::Automation::typeText(field, kText);
                     ui::Automation::pressReturn(field);
                   }});
    return out;
  }
  bool ended() override { return toldDone({}); }
  bool toldDone(const std::vector<std::string>&) override {
    auto shown = screen();
    if (!shown) return false;
    for (const auto& c : shown->commentsArr())
      if (c->comment == std::optional<std::string>(kText)) return true;
    return false;
  }
  bool held() override {
    for (const auto& c : w_.org().commentsOn(w_.docid(std::string("Alice/Documents/") + kName)))
      if (c.comment == kText) return true;
    return false;
  }

 private:
  static constexpr const char* kName = "readme.txt";
  static constexpr const char* kText = "looks right";
  std::shared_ptr<typename World::Comments> screen() {
    auto top = std::dynamic_pointer_cast<typename World::Comments>(w_.tab ? w_.tab->topViewController() : nullptr);
    return top && top->isViewLoaded() ? top : nullptr;
  }
};

// ---- the recycle bin

class RecycleWorld : public recycletest::RecycleScreenFixture {
 public:
  RecycleWorld() {
    SetUp();
    // Deleted an hour before the server's clock, its name taken again since.
    recycle("Alice/Documents/readme.txt");
    org().addFile(docid("Alice/Documents"), "readme.txt", "new");
  }
  ~RecycleWorld() override { TearDown(); }
  void TestBody() override {}
  using RecycleScreenFixture::notices;
  using RecycleScreenFixture::openTopLevel;
  using RecycleScreenFixture::org;
  using RecycleScreenFixture::reports;
  using RecycleScreenFixture::server;
  using RecycleScreenFixture::top;
};

// The bin's top level opened, alice's library tapped, then the deleted
// "readme.txt" restored, deleted for good, or its properties read, from
// its row's panel.
class RecycleRoad : public MatrixRoad {
 public:
  enum class Act { Restore, Delete, Properties };
  explicit RecycleRoad(Act act) : act_(act) {}
  std::vector<MatrixService> services() override {
    return {{"korp", &w_.server().korp()}, {"vlsp", &w_.server().vlsp()}};
  }
  void start() override {
    w_.openTopLevel();
    std::vector<Step> steps = {
        {"the library's row",
         [this] { return listed(w_.top()) && free(ui::Automation::findOrNull(ui::ViewQuery::text("Alice"))); },
         [] { ui::Automation::tap(ui::ViewQuery::text("Alice")); }},
        {"the entry's row", [this] { return level() && free(button()); },
         [this] {
           ui::Automation::tap(button());
           ui::Automation::finishAnimations();
         }},
        {"the panel", [] { return PXDfileFunctionView::shareManger()->isExist(); },
         [this] {
           auto panel = PXDfileFunctionView::shareManger();
           auto cell = panel->collectionView()->cellForItemAtIndexPath({0, static_cast<std::int64_t>(act_)});
           if (!cell) return;
           for (const auto& sub : cell->contentView()->subviews())
             if (auto b = std::dynamic_pointer_cast<ui::Button>(sub)) ui::Automation::tap(b);
           ui::Automation::finishAnimations();
         }},
    };
    if (act_ == Act::Restore)
      steps.push_back({"the clash dialog", [] { return shows("原路径已存在同名文档"); },
                       [] { ui::Automation::tap(ui::ViewQuery::text("确定")); }});
    if (act_ == Act::Delete)
      steps.push_back({"the question", [] { return !ui::ListAutomation::alertButtonTitles().empty(); },
                       [] { ui::ListAutomation::pickAlertButton("确定"); }});
    steps_.set(std::move(steps));
  }
  bool settled() override {
    ui::Automation::finishAnimations();
    ui::Automation::settle();
    return steps_.settle(quiet<NewWorld>, [this] { return ended(); });
  }
  RoadOutcome outcome() override {
    ui::Automation::settleTransfers();
    ui::Automation::finishAnimations();
    ui::Automation::settle();
    RoadOutcome out;
    out.texts = w_.notices();
    for (const auto& r : w_.reports()) out.texts.push_back(r);
    std::vector<std::string> shown;
    collectTexts(ui::Automation::findOrNull(ui::ViewQuery::className("AlertView")), shown);
    for (const auto& t : shown)
      if (!properties(t)) out.texts.push_back("alert:" + t);
    if (auto screen = w_.top(); screen && screen->emptyView() && screen->emptyView()->superview()) {
      std::vector<std::string> page;
      collectTexts(screen->emptyView(), page);
      for (const auto& t : page) out.texts.push_back("page:" + t);
    }
    const bool taken = steps_.allTaken();
    const bool gone = level() && !button();
    auto& org = w_.org();
    const bool restored = org.entryAtNamePath("Alice/Documents/readme(2).txt").has_value();
    switch (act_) {
      case Act::Restore:
        out.toldDone = taken && gone;
        out.identical = taken && restored && org.recycledIn(library()).empty();
        break;
      case Act::Delete:
        out.toldDone = taken && gone;
        out.identical = taken && !restored && org.recycledIn(library()).empty();
        break;
      case Act::Properties:
        out.toldDone = taken && shows("保留天数：") && shows(kDaysLeft);
        out.identical = out.toldDone;
        break;
    }
    out.state = steps_.state() + (level() ? ", in the library's bin" : "") + (button() ? ", entry listed" : "");
    if (auto screen = w_.top())
      for (const auto& r : screen->fetchedResultsArray()) out.state += " [" + r->docName().value_or("?") + "]";
    debugOutcome(out);
    return out;
  }

 private:
  // An hour old at 30 days' keeping, as the server keeps it by default.
  static constexpr const char* kDaysLeft = "29天";
  static bool shows(const std::string& text) { return ui::Automation::findOrNull(ui::ViewQuery::text(text)) != nullptr; }
  // A line of the properties dialog is no failure told.
  static bool properties(const std::string& t) {
    for (const char* row : {"原位置：", "大小：", "删除者：", "删除时间：", "保留天数：", "属性", "确定", kDaysLeft})
      if (t == row) return true;
    return false;
  }
  static bool listed(const std::shared_ptr<PXDRecyclePlatformController>& screen) {
    return screen && screen->isViewLoaded();
  }
  std::string library() {
    for (const auto& lib : w_.org().librariesOf(w_.org().userByAccount("alice")->id))
      if (lib.name == "Alice") return lib.docid;
    return {};
  }
  // The library's level, once listed.
  std::shared_ptr<PXDRecyclePlatformController> level() {
    auto screen = w_.top();
    return listed(screen) && screen->docRecycleParent() ? screen : nullptr;
  }
  // The option button of the deleted entry's row.
  std::shared_ptr<ui::Button> button() {
    auto screen = level();
    if (!screen) return nullptr;
    const auto& rows = screen->fetchedResultsArray();
    for (std::size_t i = 0; i < rows.size(); ++i)
      if (rows[i]->docName() == std::optional<std::string>("readme.txt")) {
        auto cell = std::dynamic_pointer_cast<PXDCategoryCell>(
            screen->tableView()->cellForRowAtIndexPath({0, static_cast<std::int64_t>(i)}));
        return cell ? cell->moreButton() : nullptr;
      }
    return nullptr;
  }
  bool ended() {
    if (act_ == Act::Properties) return shows("保留天数：");
    return level() && !button() && !PXDRequestManager::sharedManager()->requests().size();
  }

  const Act act_;
  RecycleWorld w_;
  Steps steps_;
};

std::vector<RoadKind> roads() {
  return {
      {"new-rename", [] { return std::make_unique<RenameRoad<NewWorld>>(); }},
      {"old-rename", [] { return std::make_unique<RenameRoad<OldWorld>>(); }},
      {"new-delete", [] { return std::make_unique<DeleteRoad<NewWorld>>(); }},
      {"old-delete", [] { return std::make_unique<DeleteRoad<OldWorld>>(); }},
      {"new-copy", [] { return std::make_unique<PlacementRoad<NewWorld, false>>(); }},
      {"old-copy", [] { return std::make_unique<PlacementRoad<OldWorld, false>>(); }},
      {"new-move", [] { return std::make_unique<PlacementRoad<NewWorld, true>>(); }},
      {"old-move", [] { return std::make_unique<PlacementRoad<OldWorld, true>>(); }},
      {"new-folder-properties", [] { return std::make_unique<FolderPropertiesRoad>(); }},
      {"new-comments", [] { return std::make_unique<CommentRoad<NewWorld>>(); }},
      {"old-comments", [] { return std::make_unique<CommentRoad<OldWorld>>(); }},
      {"new-favourite-add", [] { return std::make_unique<FavouriteAddRoad>(); }},
      {"new-favourites", [] { return std::make_unique<FavouriteRemoveRoad>(); }},
      {"new-search", [] { return std::make_unique<SearchRoad>(); }},
      {"new-file-tags", [] { return std::make_unique<TagsRoad>(std::vector<std::string>{"readme.txt"}); }},
      {"new-folder-tags", [] { return std::make_unique<TagsRoad>(std::vector<std::string>{"Plans"}); }},
      {"new-tags-of-two", [] { return std::make_unique<TagsRoad>(std::vector<std::string>{"readme.txt", "Plans"}); }},
      {"new-recycle-restore", [] { return std::make_unique<RecycleRoad>(RecycleRoad::Act::Restore); }},
      {"new-recycle-delete", [] { return std::make_unique<RecycleRoad>(RecycleRoad::Act::Delete); }},
      {"new-recycle-properties", [] { return std::make_unique<RecycleRoad>(RecycleRoad::Act::Properties); }},
  };
}

}  // namespace vlspfeatures

std::vector<RoadKind> vlspFeatureRoads() { return vlspfeatures::roads(); }

}  // namespace corvane::test
