// The old download list under the hub's download button: the empty page,
// the section headers with the pause-all button, what a running row shows
// for each state, the row control's guard, a swipe removal and the clearing
// of every finished record.
#include "common/views/SingleAlertView.h"
#include "oldgen/screens/browser/yvCategoryCell.h"
#include "platform/foundation/Clock.h"
#include "platform/uikit/ActionSheet.h"
#include "platform/uikit/AlertView.h"
#include "platform/uikit/ListAutomation.h"
#include "platform/foundation/Text.h"
#include "platform/uikit/Label.h"
#include "tests/oldgen/transfer/OldTransferHubFixture.h"

namespace {

class OldDownloadListTest : public OldTransferHubFixture {
 protected:
  std::shared_ptr<DownloadViewController> list() const { return hub_->downloadController(); }
  std::shared_ptr<yvCategoryCell> rowAt(std::int64_t section, std::int64_t row) const {
    ui::Automation::settle();
    return std::dynamic_pointer_cast<yvCategoryCell>(
        list()->tableView()->cellForRowAtIndexPath(ui::IndexPath::indexPathForRow_inSection(row, section)));
  }
  std::shared_ptr<ui::Button> allButton() const {
    auto header = list()->getHeaderViewWithSection(0);
    return std::dynamic_pointer_cast<ui::Button>(header->viewWithTag(2000));
  }
  void clear() {
    for (const auto& object : inserted_)
      if (!object->isDeleted()) context_->deleteObject(object);
    context_->save();
    inserted_.clear();
    folderEntry_ = nullptr;
  }
};

TEST_F(OldDownloadListTest, TheEmptyPageCoversTheListUntilARecordIsQueued) {
  showHub();
  list()->refreshDataView();
  ASSERT_TRUE(list()->emptyView());
  EXPECT_EQ(list()->emptyView()->superview(), list()->view());
  EXPECT_TRUE(ui::Automation::findOrNull(ui::ViewQuery::text("您还没下载记录哦")));
  EXPECT_DOUBLE_EQ(list()->tableView_heightForHeaderInSection(*list()->tableView(), 0), 0);
  EXPECT_DOUBLE_EQ(list()->tableView_heightForHeaderInSection(*list()->tableView(), 1), 0);

  download("a.pdf", DocDownloadStatus::Paused);
  list()->refreshDataView();
  EXPECT_FALSE(list()->emptyView()->superview());
  EXPECT_DOUBLE_EQ(list()->tableView_heightForHeaderInSection(*list()->tableView(), 0), 30);
  EXPECT_DOUBLE_EQ(list()->tableView_heightForHeaderInSection(*list()->tableView(), 1), 0);
}

TEST_F(OldDownloadListTest, TheRunningHeaderOffersPauseAllWhileAnythingMayRun) {
  using S = DocDownloadStatus;
  struct Case {
    std::vector<S> running;
    bool button;
    bool selected;
  };
  const std::vector<Case> cases = {
      {{S::Failed}, false, false},
      {{S::Paused, S::Failed}, true, true},
      {{S::Waiting}, true, false},
      {{S::Paused, S::WaitingForWiFi}, true, false},
      {{S::Paused, S::WaitingForNetwork}, true, false},
  };
  showHub();
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.running.size() << " running, first " << statusValue(c.running[0]));
    for (std::size_t i = 0; i < c.running.size(); ++i) download("r" + std::to_string(i) + ".pdf", c.running[i]);
    list()->refreshDataView();
    auto header = list()->getHeaderViewWithSection(0);
    auto title = std::dynamic_pointer_cast<ui::Label>(header->subviews().at(0));
    ASSERT_TRUE(title);
    EXPECT_EQ(title->text(), "正在下载(" + std::to_string(c.running.size()) + ")");
    auto button = allButton();
    ASSERT_EQ(button != nullptr, c.button);
    if (button) {
      EXPECT_EQ(button->isSelected(), c.selected);
      EXPECT_EQ(button->currentTitle(), c.selected ? "全部开始" : "全部暂停");
    }
    clear();
  }
}

TEST_F(OldDownloadListTest, ARunningRowShowsItsStateAndTheFinishedRowsNoRing) {
  using S = DocDownloadStatus;
  struct Case {
    S status;
    const char* text;
    bool ringShown;
  };
  const std::vector<Case> cases = {
      {S::Waiting, "正在等待...", true},     {S::Downloading, "正在下载...", true},
      {S::Paused, "已暂停", true},           {S::WaitingForWiFi, "等待Wi-Fi", true},
      {S::WaitingForNetwork, "等待网络...", true}, {S::Failed, "下载失败", false},
  };
  showHub();
  for (const Case& c : cases) {
    SCOPED_TRACE(statusValue(c.status));
    auto record = download("row.pdf", c.status);
    record->setDownloadedSize(1023);
    record->setDataSize(1024);
    download("done.pdf", S::Finished);
    list()->refreshDataView();
    auto row = rowAt(0, 0);
    ASSERT_TRUE(row);
    EXPECT_EQ(row->subTextLable()->text(), c.text);
    EXPECT_EQ(row->progressView()->isHidden(), !c.ringShown);
    if (c.ringShown) {
      EXPECT_EQ(row->subStoreLabel()->text(), "1023 B/" + ns::formatByteCount(1024));
    } else {
      EXPECT_EQ(row->subStoreLabel()->text(), "");
    }
    EXPECT_EQ(list()->currentCell() == row, c.status == S::Downloading);
    auto finished = rowAt(1, 0);
    ASSERT_TRUE(finished);
    EXPECT_TRUE(finished->progressView()->isHidden());
    clear();
  }
}

TEST_F(OldDownloadListTest, ASecondTapOnARowControlWithinFourTenthsOfASecondIsIgnored) {
  // Offline: a paused row that is tapped waits for a network.
  kit::Reachability::setDeviceNetwork(ns::NetworkKind::None);
  showHub();
  auto first = download("a.pdf", DocDownloadStatus::Paused);
  auto second = download("b.pdf", DocDownloadStatus::Paused);
  list()->refreshDataView();

  ui::Automation::tap(rowAt(0, 0)->controlProgressBtn());
  EXPECT_EQ(first->status(), statusValue(DocDownloadStatus::WaitingForNetwork));
  EXPECT_FALSE(hub_->isCellAllowedClicked());
  list()->didSelectedBtnToControlProgressWithBtn_withCell(nullptr, *rowAt(0, 1));
  EXPECT_EQ(second->status(), statusValue(DocDownloadStatus::Paused));

  ns::Clock::advance(0.4);
  ns::RunLoop::main().drain();
  EXPECT_TRUE(hub_->isCellAllowedClicked());
  list()->refreshDataView();
  const auto& running = list()->downloadArr()[0];
  const auto row = static_cast<std::int64_t>(std::find(running.begin(), running.end(), second) - running.begin());
  list()->didSelectedBtnToControlProgressWithBtn_withCell(nullptr, *rowAt(0, row));
  EXPECT_EQ(second->status(), statusValue(DocDownloadStatus::WaitingForNetwork));
}

TEST_F(OldDownloadListTest, SwipingAFinishedRowRemovesItsRecordAndCopyAndMarksItsFolder) {
  showHub();
  auto done = download("done.pdf", DocDownloadStatus::Finished);
  done->setCachePath(cachedCopy("done.pdf"));
  context_->save();
  list()->refreshDataView();
  ui::Automation::settle();

  list()->tableView_commitEditingStyle_forRowAtIndexPath(*list()->tableView(), ui::TableViewCellEditingStyle::Delete,
                                                         ui::IndexPath::indexPathForRow_inSection(0, 1));
  ns::RunLoop::main().drain();
  EXPECT_TRUE(done->isDeleted());
  EXPECT_FALSE(cachedExists("downloadCache/done.pdf"));
  const ns::Array marks = store().viewShouldUpdateArr();
  ASSERT_EQ(marks.size(), 1u);
  EXPECT_EQ(marks[0].string(), folder_);
  EXPECT_TRUE(list()->downloadArr()[1].empty());
  EXPECT_EQ(list()->emptyView()->superview(), list()->view());
}

TEST_F(OldDownloadListTest, TheClearButtonAsksThenClearsEveryFinishedRecordWithItsCopy) {
  struct Case {
    const char* what;
    bool pad;
    const char* answer;
    bool withRunning;
    bool cleared;
  } cases[] = {
      {"phone, confirmed", false, "确定", true, true},
      {"phone, cancelled", false, "取消", true, false},
      {"pad, confirmed, nothing left", true, "确定", false, true},
      {"pad, cancelled", true, "取消", false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    clear();
    showHub(c.pad, c.pad ? 768 : 375, c.pad ? 1024 : 667);
    auto first = download("first.pdf", DocDownloadStatus::Finished);
    first->setCachePath(cachedCopy("first.pdf"));
    auto second = download("second.pdf", DocDownloadStatus::Finished);
    second->setCachePath(cachedCopy("second.pdf"));
    auto running = c.withRunning ? download("running.pdf", DocDownloadStatus::Paused) : nullptr;
    context_->save();
    list()->refreshDataView();
    ui::Automation::settle();

    list()->creatDeleteButton();
    auto button = list()->deleteButton();
    ASSERT_TRUE(button);
    EXPECT_EQ(button->frame(), ui::RectMake(list()->view()->bounds().width() - 60, 0, 60, 30));
    EXPECT_EQ(button->currentTitle(), "清除");
    EXPECT_EQ(button->titleColorForState(ui::ControlState::Normal),
              std::optional<ui::Color>(ui::Color(221 / 255.0, 51 / 255.0, 51 / 255.0, 1)))
        << "the package's main colour";
    list()->view()->addSubview(button);
    ui::Automation::tap(button);
    ns::RunLoop::main().drain();
    if (c.pad) {
      auto alert = SingleAlertView::sharedAlertView()->alert();
      ASSERT_TRUE(alert);
      EXPECT_EQ(alert->title(), std::optional<std::string>("删除"));
      EXPECT_EQ(alert->message(), std::optional<std::string>("确定清除已完成的任务?"));
      EXPECT_EQ(ui::ListAutomation::alertButtonTitles(), (std::vector<std::string>{"取消", "确定"}));
    } else {
      auto sheet = SingleAlertView::sharedAlertView()->actionSheet();
      ASSERT_TRUE(sheet);
      EXPECT_EQ(sheet->title(), std::optional<std::string>("确定清除已完成的任务?"));
    }
    ui::ListAutomation::pickAlertButton(c.answer);
    ns::RunLoop::main().drain();
    EXPECT_FALSE(first->isDeleted()) << "nothing goes before half a second";
    ns::Clock::advance(0.5);
    ns::RunLoop::main().drain();
    for (const auto& done : {first, second}) EXPECT_EQ(done->isDeleted(), c.cleared);
    EXPECT_EQ(cachedExists("downloadCache/first.pdf"), !c.cleared);
    EXPECT_EQ(cachedExists("downloadCache/second.pdf"), !c.cleared);
    if (running) {
      EXPECT_FALSE(running->isDeleted()) << "unfinished records stay";
    }
    EXPECT_EQ(list()->downloadArr()[1].empty(), c.cleared);
    const bool emptyShown = list()->emptyView() && list()->emptyView()->superview();
    EXPECT_EQ(emptyShown, c.cleared && !c.withRunning);
    if (c.cleared) {
      auto left = KMData::getFetchResultWithFetchName_withFetchVariables("FETCH_DOCDOWNLOAD_LOADEDARR", std::nullopt);
      EXPECT_TRUE(left.empty()) << "the clearing was saved";
    }
  }
}

}  // namespace
