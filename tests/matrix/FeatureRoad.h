// The walk a person takes to alice's "Documents" of the documents tab, and
// the steps a feature road of the file service then takes on the
// generation's own screens (VlspFeatureRoads.cpp, LinkRoads.cpp): a step
// waits for what it needs on screen, and a road whose next step cannot come
// (its screen never shows, nothing is left in flight) ends there, to be
// judged by what it told.
#pragma once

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

namespace vlspfeatures {

inline void collectTexts(const ui::ViewPtr& view, std::vector<std::string>& out) {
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

inline void debugOutcome(const RoadOutcome& out) {
  if (!std::getenv("Q17K_DEBUG")) return;
  std::fprintf(stderr, "OUTCOME done=%d identical=%d state=%s\n", out.toldDone, out.identical, out.state.c_str());
  for (const auto& t : out.texts) std::fprintf(stderr, "  TEXT %s\n", t.c_str());
}

// The view is there for a finger: nothing lies over it.
inline bool free(const ui::ViewPtr& view) { return view && !ui::Automation::coveringView(view); }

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
  // the main queue's sight: what still runs may bring the need. The road is
  // quiet here (no request, transfer or work to come), so once the queues
  // have run dry nothing of the program can; the run loop's deadlock watch
  // would say the same, seconds later.
  bool cameLater(const std::function<bool()>& need, const std::function<bool()>& quiet) {
    // A timer still to come may bring it too: a while of virtual time is
    // given to it.
    if (ns::Clock::nextDeadline() >= 0) {
      if (quietSince_ < 0) quietSince_ = ns::Clock::now();
      return ns::Clock::now() - quietSince_ < kQuietGrace;
    }
    for (;;) {
      const std::size_t ran = ns::RunLoop::main().runUntilIdle();
      ui::Automation::settle();
      if (need() || !quiet() || ns::Clock::nextDeadline() >= 0) return true;
      if (ran == 0) return false;
    }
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

}  // namespace vlspfeatures

}  // namespace corvane::test
