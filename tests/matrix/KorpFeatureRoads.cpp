// The access-control service's feature roads for the fault matrix, through
// the screens as a person takes them: the message centre's "mark all read",
// a file's lock taken and given back from its action panel, a folder
// shared with one more visitor (found by the picker's search) on its
// internal-link screen, and the me tab's quota.
#include <algorithm>
#include <set>

#include "PXDController/PXD_DocumentModule/PXDfileFunctionView.h"
#include "PXDController/PXD_ShareModule/PXD_InternalLinkModule/Controller/PXDAddVisitorController.h"
#include "PXDController/PXD_ShareModule/PXD_InternalLinkModule/Controller/PXDSearchVisitorController.h"
#include "PXDController/PXD_ShareModule/PXD_InternalLinkModule/Controller/PXDShareInternalLinkController.h"
#include "common/router/ModuleRouter.h"
#include "common/router/RouterObjects.h"
#include "common/views/PXDSingleAlertView.h"
#include "shell/Target_InternalLinkModule.h"
#include "PXDController/PXD_ShareModule/PXD_InternalLinkModule/View/PXDAddVisitorTool.h"
#include "common/browser/EntryActions.h"
#include "common/views/SingleAlertView.h"
#include "oldgen/screens/messages/KMMessageNotificationController.h"
#include "platform/uikit/Label.h"
#include "platform/uikit/ListAutomation.h"
#include "tests/PXDController/browser/EntryMarksFixture.h"
#include "tests/PXDController/commentsandmessages/MetadataScreenFixture.h"
#include "tests/PXDController/sharing/SharingScreenTest.h"
#include "tests/common/errors/RecordingPerformer.h"
#include "tests/newgen/StoreOnTestServer.h"
#include "newgen/requests/PXDRequestTableCheck.h"
#include "platform/kits/reachability/Reachability.h"
#include "tests/newgen/signout/SignOutFixture.h"
#include "tests/oldgen/settings/OldSettingsFixture.h"
#include "tests/common/views/ViewFixture.h"
#include "tests/matrix/InternalLinkWorld.h"
#include "tests/matrix/Roads.h"
#include "tests/oldgen/metadata/OldMetadataFixture.h"

namespace corvane::test {

namespace {

constexpr std::int64_t kMessageTime = 1'700'000'000'000'000;

// What a person is told, besides the alert on screen: the store's toasts and
// what the requests' checks showed, from `fromNotice`/`fromCall` on.
std::vector<std::string> toldSince(const std::vector<std::string>& notices, std::size_t fromNotice,
                                   const std::vector<std::string>& calls, std::size_t fromCall) {
  std::vector<std::string> out;
  for (std::size_t i = fromNotice; i < notices.size(); ++i) out.push_back("notice:" + notices[i]);
  for (std::size_t i = fromCall; i < calls.size(); ++i)
    if (calls[i].rfind("alert:", 0) == 0 || calls[i].rfind("notice:", 0) == 0) out.push_back(calls[i]);
  return out;
}

// ---------------------------------------------------------------- messages

class NewMessagesWorld : public metadatascreens::MetadataScreenFixture {
 public:
  NewMessagesWorld() { SetUp(); }
  ~NewMessagesWorld() override { TearDown(); }
  void TestBody() override {}
  using MetadataScreenFixture::org;
  using MetadataScreenFixture::server;
  using MetadataScreenFixture::userId;
  std::vector<std::string> noticesNow() { return notices(); }
  std::vector<std::string> callsNow() { return performer->calls; }
  std::size_t unreadCount() const { return store->msgNotReadNumber(); }
  static void rest() { idle(); }
  std::shared_ptr<PXDMessageNotificationController> open() {
    return push(PXDMessageNotificationController::initWithNotificationDictionary(std::nullopt));
  }
  static void confirm() { ui::ListAutomation::pickAlertButton("确定"); }
  static bool confirming() {
    const auto buttons = ui::ListAutomation::alertButtonTitles();
    return std::find(buttons.begin(), buttons.end(), "确定") != buttons.end();
  }
  static bool unreadShown(const std::shared_ptr<PXDMessageNotificationController>& screen) {
    for (const auto& record : screen->messageArray())
      if (record->isUnread()) return true;
    return false;
  }
  static bool requestsInFlight() { return !PXDRequestManager::sharedManager()->requests().empty(); }
  static std::string text(const char* key) { return PXDData::sharedInstance()->getLocalizableStringForKey_withTable(key); }
};

class OldMessagesWorld : public OldMetadataFixture {
 public:
  OldMessagesWorld() {
    SetUp();
    viewtest::usePhone();
    window_ = ui::Window::create();
    window_->setRootViewController(std::make_shared<ui::ViewController>());
    window_->makeKeyAndVisible();
    services_ = std::make_shared<viewtest::Services>();
    services_->window = window_;
    AppServices::registerServices(services_);
    store().setMsgNotReadNumber(0);
    store().setUserMessage(ns::Dictionary{{"name", "Alice"}, {"account", "alice"}});
    rest();
  }
  ~OldMessagesWorld() override {
    ui::Automation::finishAnimations();
    SingleAlertView::sharedAlertView()->dismiss();
    KMRequestManager::sharedManager()->cancelAllRequests();
    rest();
    stack_.reset();
    window_->setHidden(true);
    AppServices::registerServices(nullptr);
    TearDown();
  }
  void TestBody() override {}
  Organisation& org() { return corvane().organisation(); }
  TestCorvane& server() { return corvane(); }
  std::string userId(const std::string& account) { return org().userByAccount(account)->id; }
  std::vector<std::string> noticesNow() { return notices(); }
  std::vector<std::string> callsNow() { return performer().recorded(); }
  std::size_t unreadCount() { return store().msgNotReadNumber(); }
  // Until no request is in flight and the main queue is empty, the virtual
  // clock a second further each round (the old centre sends its marks 0.6 s
  // after the confirmation).
  static void rest() {
    int quiet = 0;
    for (int pass = 0; pass < 40 && quiet < 2; ++pass) {
      const std::size_t ran = ns::RunLoop::main().runUntilIdle();
      ns::Clock::advance(1);
      ui::Automation::settle();
      ui::Automation::finishAnimations();
      const bool still = ran == 0 && ns::RunLoop::main().runUntilIdle() == 0;
      quiet = still ? quiet + 1 : 0;
    }
  }
  std::shared_ptr<KMMessageNotificationController> open() {
    stack_ = ui::NavigationController::initWithRootViewController(std::make_shared<ui::ViewController>());
    window_->setRootViewController(stack_);
    ui::Automation::settle();
    auto screen = KMMessageNotificationController::init();
    stack_->pushViewController_animated(screen, false);
    rest();
    return screen;
  }
  // The confirmation tapped alone: its animations would move the clock on.
  static void confirm() {
    if (auto alert = SingleAlertView::sharedAlertView()->alert()) alert->tapButtonAtIndex(1);
    ns::RunLoop::main().drain();
  }
  static bool confirming() {
    const auto buttons = ui::ListAutomation::alertButtonTitles();
    return std::find(buttons.begin(), buttons.end(), "确定") != buttons.end();
  }
  static bool unreadShown(const std::shared_ptr<KMMessageNotificationController>& screen) {
    for (const auto& record : screen->messageArray())
      if (record->isUnread()) return true;
    return false;
  }
  static bool requestsInFlight() { return !KMRequestManager::sharedManager()->requests().empty(); }
  static std::string text(const char* key) { return KMData::sharedInstance()->getLocalizableStringForKey_withTable(key); }

 private:
  std::shared_ptr<ui::Window> window_;
  std::shared_ptr<viewtest::Services> services_;
  std::shared_ptr<ui::NavigationController> stack_;
};

// The message centre opened on two unread messages and one read, its "mark
// all read" tapped and confirmed: done once every message is read on the
// server, none shows unread and the unread count is 0.
template <class World>
class MarkAllRead : public MatrixRoad {
 public:
  MarkAllRead() {
    for (auto [type, read, at] : {std::tuple{1, false, 3}, std::tuple{2, true, 2}, std::tuple{28, false, 1}}) {
      OrgMessage m;
      m.type = type;
      m.isRead = read;
      m.time = kMessageTime + at;
      m.sender = "Bob";
      m.accessorName = "alice";
      m.url = "Alice/a.txt";
      w_.org().addMessage(w_.userId("alice"), m);
    }
  }
  std::vector<MatrixService> services() override {
    return {{"korp", &w_.server().korp()}, {"vlsp", &w_.server().vlsp()}};
  }
  void start() override {
    notices_ = w_.noticesNow().size();
    calls_ = w_.callsNow().size();
    screen_ = w_.open();
  }
  bool settled() override {
    World::rest();
    if (!screen_) return true;
    if (!tapped_) {
      // A centre that lists nothing unread leaves the person nothing to mark.
      if (!World::unreadShown(screen_) || !screen_->rightButton()->isEnabled()) return true;
      ui::Automation::tap(screen_->rightButton());
      ns::RunLoop::main().drain();
      tapped_ = true;
      return false;
    }
    if (!confirmed_) {
      if (!World::confirming()) return true;
      World::confirm();
      confirmed_ = true;
      return false;
    }
    return !World::requestsInFlight();
  }
  RoadOutcome outcome() override {
    World::rest();
    RoadOutcome out;
    bool allRead = true;
    for (const auto& m : w_.org().messagesOf(w_.userId("alice"))) allRead = allRead && m.isRead;
    const bool shownRead = screen_ && !World::unreadShown(screen_) && !screen_->messageArray().empty();
    out.toldDone = confirmed_ && shownRead && w_.unreadCount() == 0;
    out.identical = out.toldDone && allRead;
    out.texts = toldSince(w_.noticesNow(), notices_, w_.callsNow(), calls_);
    addShownAlertTexts(out.texts);
    // The page in place of a list that could not be had says why; that of
    // an empty list tells of no failure.
    if (screen_ && screen_->exceptionView() && screen_->exceptionView()->superview())
      for (const auto& label : ui::Automation::findAll(ui::ViewQuery::className("Label")))
        if (auto l = std::dynamic_pointer_cast<ui::Label>(label);
            l && !l->text().empty() && ui::Automation::isShown(*l) &&
            l->isDescendantOfView(screen_->exceptionView().get()) && l->text() != World::text("暂无消息"))
          out.texts.push_back("page:" + l->text());
    out.state = std::string(tapped_ ? "tapped" : "not tapped") + (confirmed_ ? ", confirmed" : "") +
                (allRead ? ", all read on the server" : "") + (shownRead ? ", shown read" : "") + ", " +
                std::to_string(w_.unreadCount()) + " unread counted";
    return out;
  }

 private:
  World w_;
  decltype(w_.open()) screen_;
  std::size_t notices_ = 0, calls_ = 0;
  bool tapped_ = false, confirmed_ = false;
};

// ---------------------------------------------------------------- locks

class NewLockWorld : public browsertest::EntryMarksFixture {
 public:
  NewLockWorld() { SetUp(); }
  ~NewLockWorld() override { TearDown(); }
  void TestBody() override {}
  using EntryMarksFixture::docid;
  using EntryMarksFixture::noticesNow;
  using EntryMarksFixture::openDocuments;
  using EntryMarksFixture::org;
  using EntryMarksFixture::panelFor;
  using EntryMarksFixture::reports;
  using EntryMarksFixture::server;
  using EntryMarksFixture::settleAll;
  using EntryMarksFixture::tapPanelItem;
  using EntryMarksFixture::userId;
};

// In alice's open "Documents" folder, readme.txt locked from its row's
// action panel once the panel knows the lock is free, then the panel
// opened again and the lock given back once it knows she holds it: done once each step told its success
// and the server holds no lock; the same as held once each told state was
// the server's.
class NewLockAndUnlock : public MatrixRoad {
 public:
  // The folder is open before the road starts: the listing's own roads
  // meet its faults.
  NewLockAndUnlock() { documents_ = w_.openDocuments(); }
  std::vector<MatrixService> services() override {
    return {{"korp", &w_.server().korp()}, {"vlsp", &w_.server().vlsp()}};
  }
  void start() override {
    notices_ = w_.noticesNow().size();
    reports_ = w_.reports().size();
  }
  bool settled() override {
    w_.settleAll();
    if (!documents_) return true;
    auto panel = PXDfileFunctionView::shareManger();
    if (step_ < 2) {
      if (!panel->isExist()) {
        // The row's option button: the panel asks the lock state.
        if (!w_.panelFor(documents_, kName)) return true;
        w_.settleAll();
        return false;
      }
      const std::uint64_t expected = step_ == 0 ? 1 : 2;
      // Without the state the lock row stays greyed: nothing to tap.
      if (panel->lockType() != expected) {
        seenStates_.push_back(panel->lockType());
        return true;
      }
      w_.tapPanelItem(kLockRow);
      ++step_;
      w_.settleAll();
      if (step_ == 1) lockedOnServer_ = w_.org().lockHolder(w_.docid(kPath)) == w_.userId("alice");
      return false;
    }
    return true;
  }
  RoadOutcome outcome() override {
    w_.settleAll();
    RoadOutcome out;
    const auto notices = w_.noticesNow();
    std::vector<std::string> toasts(notices.begin() + static_cast<std::ptrdiff_t>(std::min(notices_, notices.size())),
                                    notices.end());
    const bool locked = std::find(toasts.begin(), toasts.end(), "锁定成功|哭脸") != toasts.end();
    const bool unlocked = std::find(toasts.begin(), toasts.end(), "取消锁定 |哭脸") != toasts.end();
    const bool free = !w_.org().lockHolder(w_.docid(kPath));
    out.toldDone = step_ == 2 && locked && unlocked;
    out.identical = out.toldDone && free && lockedOnServer_;
    // The lock's toasts wear the failure face, the successes too: those
    // two tell of no failure.
    for (const auto& t : toasts)
      if (t != "锁定成功|哭脸" && t != "取消锁定 |哭脸") out.texts.push_back("notice:" + t);
    const auto reports = w_.reports();
    for (std::size_t i = reports_; i < reports.size(); ++i) out.texts.push_back(reports[i]);
    addShownAlertTexts(out.texts);
    out.state = "after " + std::to_string(step_) + " lock taps" + (locked ? ", told locked" : "") +
                (unlocked ? ", told unlocked" : "") + (free ? ", free on the server" : ", locked on the server");
    for (auto s : seenStates_) out.state += ", panel state " + std::to_string(s);
    return out;
  }
  ~NewLockAndUnlock() override {
    auto panel = PXDfileFunctionView::shareManger();
    if (panel->isExist()) panel->removeFunctionView();
    ui::Automation::finishAnimations();
  }

 private:
  static constexpr const char* kName = "readme.txt";
  static constexpr const char* kPath = "Alice/Documents/readme.txt";
  static constexpr std::int64_t kLockRow = static_cast<std::int64_t>(browser::PanelRow::Lock);
  NewLockWorld w_;
  std::shared_ptr<PXDCategoryTableViewController> documents_;
  std::size_t notices_ = 0, reports_ = 0;
  int step_ = 0;
  bool lockedOnServer_ = false;
  std::vector<std::uint64_t> seenStates_;
};

// ---------------------------------------------------------------- internal link

// Alice's folder "Shared", hers alone, opened on its internal-link screen
// as the browser's share row opens it; a visitor added by the picker's
// search for Bob; then saved: done once the screen has closed on its save
// and the server holds Bob's entry and Alice as the owner.
class NewInternalLinkShare : public MatrixRoad {
 public:
  NewInternalLinkShare() {
    alice_ = w_.org().userByAccount("alice")->id;
    bob_ = w_.org().userByAccount("bob")->id;
    const std::string library = w_.org().entryAtNamePath("Alice/Documents")->parentDocid;
    folder_ = w_.org().addFolder(library, "Shared").docid;
    w_.org().setOwners(folder_, {{alice_, ""}});
  }
  std::vector<MatrixService> services() override {
    return {{"korp", &w_.server().korp()}, {"vlsp", &w_.server().vlsp()}};
  }
  void start() override {
    notices_ = w_.notices().size();
    auto top = w_.fixture.node("gns://", "records", -1);
    auto record = w_.fixture.node(folder_, "Shared", -1, w_.fixture.node(folder_.substr(0, folder_.rfind('/')), "Alice", -1, top));
    screen_ = std::dynamic_pointer_cast<PXDShareInternalLinkController>(
        ModuleRouter::sharedInstance().Action_PXDShareInternalLinkController(
            ns::Dictionary{{"docRelation", ns::Value(std::make_shared<RouterRecord>(record))},
                           {"rootFolderType", 1},
                           {"isOwner", true},
                           {"isMyDocument", 0}}));
    if (screen_) w_.stack->pushViewController_animated(screen_, true);
    w_.settle();
  }
  bool settled() override {
    w_.settle();
    if (!screen_) return true;
    // The screen loads its owners, entries and template behind its overlay.
    if (screen_->hud() && screen_->hud()->superview()) return false;
    if (PXDRequestManager::sharedManager()->requests().size() > 0) return false;
    switch (step_) {
      case 0: {
        if (!screen_->addVisitorBtn() || !onStack()) return true;
        ui::Automation::tap(screen_->addVisitorBtn());
        w_.settle();
        picker_ = std::dynamic_pointer_cast<PXDAddVisitorController>(w_.stack->topViewController());
        if (!picker_) return true;
        ++step_;
        return false;
      }
      case 1: {
        if (picker_->hud()) return false;
        ui::Automation::tap(picker_->searchBar());
        w_.settle();
        search_ = std::dynamic_pointer_cast<PXDSearchVisitorController>(w_.stack->topViewController());
        if (!search_) return true;
        ui::Automation::typeText(search_->searchBar(), "Bob");
        ++step_;
        return false;
      }
      case 2: {
        if (!search_->tableView() || search_->tableView()->numberOfRowsInSection(0) == 0) return true;
        bool found = false;
        for (std::int64_t i = 0; i < search_->tableView()->numberOfRowsInSection(0); ++i)
          if (auto cell = search_->tableView()->cellForRowAtIndexPath({0, i}); cell && showsText(cell, "Bob(bob)")) {
            ui::ListAutomation::selectRow(search_->tableView(), {0, i});
            found = true;
            break;
          }
        if (!found) return true;
        w_.settle();
        ui::Automation::tap(PXDAddVisitorTool::shareManger()->okBtn());
        w_.settle();
        ++step_;
        return false;
      }
      case 3: {
        if (w_.stack->topViewController() != screen_ || !screen_->saveBtn()->isEnabled()) return true;
        ui::Automation::tap(screen_->saveBtn());
        ns::RunLoop::main().drain();
        ns::Clock::advance(0.6);
        w_.settle();
        ++step_;
        return false;
      }
    }
    return true;
  }
  RoadOutcome outcome() override {
    w_.settle();
    RoadOutcome out;
    bool bobHeld = false;
    for (const auto& p : w_.org().permissions(folder_)) bobHeld = bobHeld || p.accessorid == bob_;
    out.toldDone = step_ == 4 && !onStack();
    out.identical = out.toldDone && bobHeld;
    out.texts = toldSince(w_.notices(), notices_, w_.performer->calls, 0);
    addShownAlertTexts(out.texts);
    out.state = "after step " + std::to_string(step_) + (onStack() ? ", screen shown" : ", screen closed") +
                (bobHeld ? ", bob's entry held" : "");
    return out;
  }

 private:
  bool onStack() const {
    if (!screen_) return false;
    auto shown = w_.stack->viewControllers();
    return std::find(shown.begin(), shown.end(), screen_) != shown.end();
  }
  static bool showsText(const std::shared_ptr<ui::View>& view, const std::string& text) {
    if (auto label = std::dynamic_pointer_cast<ui::Label>(view); label && label->text() == text) return true;
    for (const auto& sub : view->subviews())
      if (showsText(sub, text)) return true;
    return false;
  }
  NewInternalLinkWorld w_;
  std::string alice_, bob_, folder_;
  std::shared_ptr<PXDShareInternalLinkController> screen_;
  std::shared_ptr<PXDAddVisitorController> picker_;
  std::shared_ptr<PXDSearchVisitorController> search_;
  std::size_t notices_ = 0;
  int step_ = 0;
};

// ---------------------------------------------------------------- quota

class NewMeTabWorld : public SignOutFixture {
 public:
  NewMeTabWorld() { SetUp(); }
  ~NewMeTabWorld() override { TearDown(); }
  void TestBody() override {}
  using SignOutFixture::notices;
  using SignOutFixture::server;
  void setQuotas(std::vector<std::pair<std::int64_t, std::int64_t>> entries) {
    std::vector<TestCorvane::QuotaInfo> infos;
    for (auto [quota, used] : entries) infos.push_back({quota, used});
    server().addQuotaResources(infos);
  }
  // A new me tab on its own stack in the tab bar, shown, as the tab is
  // opened.
  std::shared_ptr<PXDSettingController> show() {
    auto screen = PXDSettingController::init();
    stack_ = ui::NavigationController::initWithRootViewController(screen);
    tabs_->setViewControllers({stack_});
    ui::Automation::settle();
    return screen;
  }
  bool refreshed() { return store().requestIsFinishForMyView(); }
  // The checks show what they tell on screen here.
  std::vector<std::string> callsNow() { return {}; }
  static std::string quotaText(PXDSettingController& screen) {
    auto cell = screen.tableView()->cellForRowAtIndexPath(ui::IndexPath(0, 1));
    return cell && cell->detailTextLabel() ? cell->detailTextLabel()->text() : std::string();
  }

 private:
  std::shared_ptr<ui::NavigationController> stack_;
};

class OldMeTabWorld : public OldSettingsFixture {
 public:
  OldMeTabWorld() { SetUp(); }
  ~OldMeTabWorld() override { TearDown(); }
  void TestBody() override {}
  using OldSettingsFixture::notices;
  TestCorvane& server() { return corvane(); }
  void setQuotas(std::vector<std::pair<std::int64_t, std::int64_t>> entries) {
    answerQuota(200, quotaInfos(std::move(entries)));
  }
  std::shared_ptr<yvSettingController> show() {
    settings_ = yvSettingController::init();
    auto stack = std::make_shared<ui::NavigationController>(settings_);
    tabs_ = std::make_shared<ui::TabBarController>();
    tabs_->setViewControllers({std::make_shared<ui::ViewController>(), std::make_shared<ui::ViewController>(),
                               std::make_shared<ui::ViewController>(), stack});
    tabs_->setSelectedIndex(3);
    window_->setRootViewController(tabs_);
    window_->makeKeyAndVisible();
    ui::Automation::settle();
    return settings_;
  }
  bool refreshed() { return store().requestIsFinishForMyView(); }
  std::vector<std::string> callsNow() { return performer().recorded(); }
  std::string quotaText(yvSettingController&) {
    auto row = cell(0, 1);
    return row && row->detailTextLabel() ? row->detailTextLabel()->text() : std::string();
  }
};

// The me tab opened after the server's quotas changed: done once the
// quota row shows the server's sums.
template <class World>
class MeTabQuota : public MatrixRoad {
 public:
  MeTabQuota() { w_.setQuotas({{4096, 1024}, {4096, 0}}); }
  std::vector<MatrixService> services() override {
    return {{"korp", &w_.server().korp()}, {"vlsp", &w_.server().vlsp()}};
  }
  void start() override {
    notices_ = w_.notices().size();
    calls_ = w_.callsNow().size();
    screen_ = w_.show();
  }
  bool settled() override {
    ns::RunLoop::main().drain();
    ui::Automation::settle();
    return !screen_ || w_.refreshed();
  }
  RoadOutcome outcome() override {
    ns::RunLoop::main().drain();
    ui::Automation::finishAnimations();
    ui::Automation::settle();
    RoadOutcome out;
    const std::string expected = "配额空间：" + ns::formatByteCount(1024) + "/" + ns::formatByteCount(8192);
    const std::string shown = screen_ ? w_.quotaText(*screen_) : std::string();
    out.toldDone = screen_ && w_.refreshed() && screen_->quota() == 8192 && screen_->used() == 1024;
    out.identical = out.toldDone && shown == expected;
    out.texts = toldSince(w_.notices(), notices_, w_.callsNow(), calls_);
    addShownAlertTexts(out.texts);
    out.state = "quota row \"" + shown + "\"" + (w_.refreshed() ? "" : ", refreshing");
    return out;
  }

 private:
  World w_;
  decltype(w_.show()) screen_;
  std::size_t notices_ = 0, calls_ = 0;
};

}  // namespace

std::vector<RoadKind> korpFeatureRoads() {
  return {
      {"new-messages-all-read", [] { return std::make_unique<MarkAllRead<NewMessagesWorld>>(); }},
      {"old-messages-all-read", [] { return std::make_unique<MarkAllRead<OldMessagesWorld>>(); }},
      {"new-lock-and-unlock", [] { return std::make_unique<NewLockAndUnlock>(); }},
      {"new-internal-link-share", [] { return std::make_unique<NewInternalLinkShare>(); }},
      {"new-me-tab-quota", [] { return std::make_unique<MeTabQuota<NewMeTabWorld>>(); }},
      {"old-me-tab-quota", [] { return std::make_unique<MeTabQuota<OldMeTabWorld>>(); }},
  };
}

void addShownAlertTexts(std::vector<std::string>& out, const std::string& prefix) {
  for (const auto& view : ui::Automation::findAll(ui::ViewQuery::className("AlertView")))
    for (const auto& label : ui::Automation::findAll(ui::ViewQuery::className("Label")))
      if (auto l = std::dynamic_pointer_cast<ui::Label>(label);
          l && !l->text().empty() && ui::Automation::isShown(*l) && l->isDescendantOfView(view.get()))
        out.push_back(prefix + l->text());
}

}  // namespace corvane::test
