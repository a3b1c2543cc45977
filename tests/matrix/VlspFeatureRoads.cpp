// The file service's features a person uses from a folder of the documents
// tab, for the fault matrix: rename, delete, copy, move and the properties of
// an entry, favourites, the recycle bin, search, links, tags, comments and
// watermarks. Each road walks to alice's "Documents" as a person does, then
// takes the feature's steps on the generation's own screens; a step waits
// for what it needs on screen, and a road whose next step cannot come (its
// screen never shows, nothing is left in flight) ends there, to be judged
// by what it told.
#include "tests/matrix/FeatureRoad.h"

namespace corvane::test {

// Named, so that nothing here meets the other roads' files in one unit.
namespace vlspfeatures {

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
