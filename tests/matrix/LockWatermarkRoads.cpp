// The lock and watermark roads of the fault matrix, through the new
// folder screen as a person takes them: a file's watermark set from its
// action panel (the switch, the ownership, the settings read, then saved on
// the settings screen), and a folder deleted from the tool bar (its locks
// asked first).
#include <algorithm>
#include <string>
#include <vector>

#include "PXDController/PXD_DocumentModule/PXDWaterMark/PXDSetWaterMarkViewController.h"
#include "PXDController/PXD_DocumentModule/PXDfileFunctionView.h"
#include "common/router/RouterObjects.h"
#include "platform/uikit/Label.h"
#include "platform/uikit/ListAutomation.h"
#include "platform/uikit/NavigationController.h"
#include "platform/uikit/Switch.h"
#include "tests/PXDController/browser/EntryMarksFixture.h"
#include "tests/matrix/Roads.h"

namespace corvane::test {

namespace lockwatermarkroads {

class MarksWorld : public browsertest::EntryMarksFixture {
 public:
  MarksWorld() { SetUp(); }
  ~MarksWorld() override {
    auto panel = PXDfileFunctionView::shareManger();
    if (panel->isExist()) panel->removeFunctionView();
    ui::Automation::finishAnimations();
    TearDown();
  }
  void TestBody() override {}
  using EntryMarksFixture::choose;
  using EntryMarksFixture::docid;
  using EntryMarksFixture::names;
  using EntryMarksFixture::noticesNow;
  using EntryMarksFixture::openDocuments;
  using EntryMarksFixture::opened;
  using EntryMarksFixture::org;
  using EntryMarksFixture::panelFor;
  using EntryMarksFixture::reports;
  using EntryMarksFixture::server;
  using EntryMarksFixture::settleAll;
  using EntryMarksFixture::store;
  using EntryMarksFixture::tapPanelItem;
};

// The open panel's item of this title, or -1.
std::int64_t panelItem(const std::string& titleKey) {
  const auto items = PXDfileFunctionView::shareManger()->currentItems();
  for (std::size_t i = 0; i < items.size(); ++i)
    if (items[i].titleKey == titleKey) return static_cast<std::int64_t>(i);
  return -1;
}

// A road taken step by step in the folder screen: each step once the one
// before has come to rest; told what the screens and the checks said.
class PanelRoad : public MatrixRoad {
 public:
  // The folder is open before the road starts (with `folder` made in it
  // first): the listing's own roads meet its faults.
  explicit PanelRoad(const char* folder = nullptr) {
    if (folder) w_.org().addFolder(w_.docid("Alice/Documents"), folder);
    documents_ = w_.openDocuments();
  }
  ~PanelRoad() override {
    ui::Automation::finishAnimations();
    ui::Automation::settle();
  }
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
    return !step();
  }
  RoadOutcome outcome() override {
    w_.settleAll();
    RoadOutcome out;
    const auto notices = w_.noticesNow();
    for (std::size_t i = std::min(notices_, notices.size()); i < notices.size(); ++i)
      out.texts.push_back("notice:" + notices[i]);
    const auto reports = w_.reports();
    for (std::size_t i = std::min(reports_, reports.size()); i < reports.size(); ++i) out.texts.push_back(reports[i]);
    addShownAlertTexts(out.texts);
    out.toldDone = toldDone();
    out.identical = out.toldDone && held();
    out.state = "after step " + std::to_string(step_) + state();
    return out;
  }

 protected:
  // Takes the next step; false once none is left or the one due cannot be
  // taken (what it needs did not come).
  virtual bool step() = 0;
  virtual bool toldDone() = 0;
  virtual bool held() = 0;
  virtual std::string state() { return {}; }

  MarksWorld w_;
  std::shared_ptr<PXDCategoryTableViewController> documents_;
  int step_ = 0;

 private:
  std::size_t notices_ = 0, reports_ = 0;
};

// readme.txt's (or a folder's) watermark: the panel's watermark item (the server's switch,
// then alice's ownership, then the settings), the settings screen opened on
// what they handed, the user-name mark switched over and saved: done once
// the screen has gone on its save and the server holds the mark.
class NewWatermarkSettings : public PanelRoad {
 public:
  // `folder`: the folder "Plans"'s watermark instead.
  explicit NewWatermarkSettings(bool folder)
      : PanelRoad(folder ? kFolder : nullptr), name_(folder ? kFolder : kFile), folder_(folder) {
    w_.server().setServerConfigChanges(ns::Dictionary{{"enable_user_custom_watermark", true}});
    w_.store->setIsEnableWaterMark(true);
  }

 protected:
  bool step() override {
    switch (step_) {
      case 0:
        if (!w_.panelFor(documents_, name_)) return false;
        w_.settleAll();
        ++step_;
        return true;
      case 1: {
        const std::int64_t item = panelItem("水印");
        if (item < 0) return false;
        w_.tapPanelItem(item);
        ++step_;
        return true;
      }
      case 2: {
        const browsertest::RouterCall* call = w_.opened("PXDSetWaterMarkViewController");
        if (!call) return false;
        const ns::Dictionary& params = call->params.dictionary();
        settings_ = PXDSetWaterMarkViewController::initWithDocRelation_linkInfo_isFolder(
            routerRecordOf<DocRelation>(params.get("docRelation")), params.get("linkInfo").dictionary(), folder_);
        auto stack = documents_->navigationController();
        if (!settings_ || !stack) return false;
        stack->pushViewController_animated(settings_, false);
        w_.settleAll();
        ++step_;
        return true;
      }
      case 3: {
        auto mark = settings_->uNameWaterMarkSwitch();
        if (!mark) return false;
        markOn_ = !mark->isOn();
        ui::Automation::toggle(mark);
        if (!settings_->saveBtn()->isEnabled()) return false;
        ui::Automation::tap(settings_->saveBtn());
        ++step_;
        return true;
      }
    }
    return false;
  }
  bool toldDone() override { return step_ == 4 && !shown(); }
  bool held() override {
    const auto saved = w_.org().watermarkSettings(w_.docid(std::string("Alice/Documents/") + name_));
    return saved && saved->get("user")["enabled"].boolValue() == markOn_;
  }
  std::string state() override { return shown() ? ", settings shown" : ""; }

 private:
  static constexpr const char* kFile = "readme.txt";
  static constexpr const char* kFolder = "Plans";
  const char* name_;
  bool folder_;
  bool shown() const {
    auto stack = documents_ ? documents_->navigationController() : nullptr;
    if (!stack || !settings_) return false;
    const auto screens = stack->viewControllers();
    return std::find(screens.begin(), screens.end(), settings_) != screens.end();
  }
  std::shared_ptr<PXDSetWaterMarkViewController> settings_;
  bool markOn_ = false;
};

// The folder "Plans" chosen and deleted from the tool bar, every question
// confirmed: the folder's locks are asked before it goes. Done once its row
// has gone.
class NewFolderDelete : public PanelRoad {
 public:
  NewFolderDelete() : PanelRoad(kName) {}

 protected:
  bool step() override {
    switch (step_) {
      case 0:
        // Chosen in the list, then the tool bar's delete.
        w_.choose(documents_, {kName});
        documents_->deleteButtonItemTapped();
        ui::Automation::settle();
        step_ += 2;
        return true;
      default: {
        const auto buttons = ui::ListAutomation::alertButtonTitles();
        if (buttons.empty() || ++answered_ > kMostQuestions) return false;
        const auto confirm = std::find(buttons.begin(), buttons.end(), "确认删除");
        if (confirm == buttons.end()) return false;
        ui::ListAutomation::pickAlertButton(*confirm);
        ++step_;
        return true;
      }
    }
  }
  bool toldDone() override { return step_ >= 3 && !lists() && ui::ListAutomation::alertButtonTitles().empty(); }
  bool held() override { return !w_.org().entryAtNamePath(std::string("Alice/Documents/") + kName); }
  std::string state() override { return lists() ? ", listed" : ", not listed"; }

 private:
  static constexpr const char* kName = "Plans";
  static constexpr int kMostQuestions = 3;
  bool lists() const {
    const auto rows = MarksWorld::names(documents_);
    return std::find(rows.begin(), rows.end(), kName) != rows.end();
  }
  int answered_ = 0;
};

}  // namespace lockwatermarkroads

std::vector<RoadKind> lockWatermarkRoads() {
  using namespace lockwatermarkroads;
  return {
      {"new-watermark-settings", [] { return std::make_unique<NewWatermarkSettings>(false); }},
      {"new-folder-watermark-settings", [] { return std::make_unique<NewWatermarkSettings>(true); }},
      {"new-folder-delete", [] { return std::make_unique<NewFolderDelete>(); }},
  };
}

}  // namespace corvane::test
