// The download tab's list on a phone and a pad: its frame, the placeholder,
// the two sections and their headers, the pause-all / start-all header of
// the running list, the rows and their size texts, taps and the
// multi-select selection, swipe deletion, and live progress of a real
// download of the local Corvane in the summary row.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "common/transfer/TransferRun.h"
#include "PXDController/PXD_TransferModule/PXDDownloadingController.h"
#include "platform/foundation/Text.h"
#include "platform/kits/router/Router.h"
#include "platform/uikit/Application.h"
#include "platform/uikit/Button.h"
#include "platform/uikit/Device.h"
#include "platform/uikit/Label.h"
#include "platform/uikit/Screen.h"
#include "tests/PXDController/downloadlist/DownloadListFixture.h"
#include "tests/newgen/transfer/HeldAnswers.h"
#include "tests/support/RowSwipe.h"
#include "tests/support/GoingRun.h"
#include "tests/support/LateTransferEvents.h"

namespace downloadlisttest {
namespace {

// The document open module as far as the list reaches it: closing the
// preview beside the list.
std::vector<ns::Value>* gDownloadListPreviewCloses = nullptr;
// The router makes the target through a factory, so a test has no object to ask for its calls.
// They go through the global pointer instead, and while that is null the action still answers but
// records nothing.
class DownloadListOpenTarget : public kit::RouterTarget {
 public:
  DownloadListOpenTarget() {
    addAction("Action_CloseCurrentPreview_PXDPhoneNewDetailViewController", [](const ns::Value& params) {
      if (gDownloadListPreviewCloses) gDownloadListPreviewCloses->push_back(params);
      return ns::Value();
    });
  }
};

class DownloadListTest : public DownloadListFixture {
 protected:
  // Looks at visibility as well as presence, since the placeholder stays in existence once made
  // and a hidden label may still be found.
  bool placeholderShown() {
    auto label = ui::Automation::findOrNull(ui::ViewQuery::text("您还没下载记录哦"));
    return label && ui::Automation::isShown(*label);
  }
  // A file in the record's cache place.
  std::string giveCopy(const std::shared_ptr<DocDownload>& d, std::size_t size = 16) {
    // The path is stored first because cacheFileOf reads it back from the record. Needs a record
    // with a name and an id, as record() makes them. The 16 bytes do not match the record's size,
    // which is enough for tests that look only at whether the file exists.
    d->setCachePath(PXDData::creatFileCachePathFromFileName_docID_cacheType(*d->docName(), *d->docID(), "downloadCache"));
    context_->save();
    const std::string path = cacheFileOf(d);
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << std::string(size, 'x');
    return path;
  }
  std::shared_ptr<ui::Button> allButtonOf(const std::shared_ptr<ui::View>& header) {
    // Null when the header has no such button, which is how the tests see a header that offers
    // neither action.
    return std::dynamic_pointer_cast<ui::Button>(header->viewWithTag(PXDDownloadViewController::kAllHandleButtonTag));
  }
  std::string headerText(const std::shared_ptr<ui::View>& header) {
    for (const auto& v : header->subviews())
      if (auto label = std::dynamic_pointer_cast<ui::Label>(v)) return label->text();
    return "<none>";
  }
  double screenWidth() const { return ui::Screen::mainScreen().bounds().width(); }
};

// Each TEST_P below runs once as a phone and once as a pad; where the two differ, the expected
// value is chosen by GetParam().pad.
INSTANTIATE_TEST_SUITE_P(Devices, DownloadListTest, testing::Values(kPhone, kPad), deviceName);

TEST_P(DownloadListTest, TheListSitsBelowTheTabStripAboveTheTabBar) {
  const double status = ui::Application::sharedApplication().statusBarFrame().height();
  const double bar = navigation_->navigationBar()->frame().height();
  // As the hub lays it out under its tab strip, outside a navigation stack.
  auto list = PXDDownloadViewController::init();
  const auto frame = list->view()->frame();
  EXPECT_EQ(frame.origin.x, 0);
  EXPECT_EQ(frame.origin.y, status + bar + 44);
  EXPECT_EQ(frame.width(), GetParam().pad ? 321 : screenWidth());
  // What is left between the tab strip and the tab bar, which is taken as 83 high under a tall
  // status bar and 49 otherwise. With a screen of 667, a status bar of 20 and a navigation bar of
  // 44, the list starts at 108 and is 510 high, and 108 + 510 + 49 = 667.
  EXPECT_EQ(frame.height(), ui::Screen::mainScreen().bounds().height() - 44 - status - bar - (status > 20 ? 83 : 49));
  EXPECT_EQ(list->tableView()->frame().size, frame.size);
  EXPECT_TRUE(list->tableView()->allowsMultipleSelectionDuringEditing());
}

TEST_P(DownloadListTest, ThePlaceholderShowsWithoutDownloadsAndGoesWithTheFirst) {
  refresh();
  EXPECT_TRUE(placeholderShown());
  auto empty = list_->emptyView();
  ASSERT_TRUE(empty);
  EXPECT_EQ(empty->superview(), list_->view());
  std::shared_ptr<ui::View> image;
  // Finds the picture by its type, as it has no tag to ask for. The label is then expected to
  // begin exactly where the picture ends.
  for (const auto& v : empty->subviews())
    if (std::dynamic_pointer_cast<ui::ImageView>(v)) image = v;
  ASSERT_TRUE(image);
  EXPECT_EQ(image->frame().size, ui::SizeMake(155, 155));
  auto label = ui::Automation::findAs<ui::Label>(ui::ViewQuery::text("您还没下载记录哦"));
  EXPECT_EQ(label->frame().origin.y, image->frame().maxY());
  EXPECT_EQ(label->frame().height(), 120);

  record("gns://LIB/A", "a.txt", S::Waiting, 1);
  refresh();
  EXPECT_FALSE(placeholderShown());
  // The same pointer as before the first download: the placeholder is hidden and kept, not built
  // again on each refresh.
  EXPECT_EQ(list_->emptyView(), empty) << "made once";
  EXPECT_EQ(rows(0), 1);
  EXPECT_EQ(rows(1), 0);
}

TEST_P(DownloadListTest, UnfinishedDownloadsAreOneSummaryRowAndFinishedOnesHaveTheirHeader) {
  record("gns://LIB/A", "a.txt", S::Waiting, 1);
  record("gns://LIB/B", "b.txt", S::Paused, 2);
  refresh();
  auto table = list_->tableView();
  // Two unfinished records and still one row, since section 0 sums them up. Section 1 has a row
  // for each finished record.
  EXPECT_EQ(rows(0), 1);
  EXPECT_EQ(table->rectForHeaderInSection(0).height(), 0);
  EXPECT_EQ(table->rectForHeaderInSection(1).height(), 0) << "no finished downloads, no header";
  EXPECT_FALSE(ui::Automation::findOrNull(ui::ViewQuery::text("下载完成(0)")));

  record("gns://LIB/C", "c.txt", S::Finished, 3);
  record("gns://LIB/D", "d.txt", S::Finished, 4);
  refresh();
  EXPECT_EQ(rows(1), 2);
  EXPECT_EQ(table->rectForHeaderInSection(1).height(), 30);
  EXPECT_TRUE(ui::Automation::findOrNull(ui::ViewQuery::text("下载完成(2)")));
  // The record dated 4 stands above the one dated 3.
  EXPECT_EQ(cellAt(1, 0)->mainTextLabel()->text(), "d.txt") << "newest first";
  EXPECT_EQ(table->rectForRowAtIndexPath({1, 0}).height(), 68);
}

TEST_P(DownloadListTest, TheRunningListsHeaderOffersPauseAllOrStartAllOrNothing) {
  struct Case {
    const char* name;
    std::vector<S> unfinished;
    bool hasButton;
    bool selected;  // offers start all
  };
  // One record that is waiting or running, for whatever reason, is enough to offer pause all.
  // Failing that, one paused record offers start all. Failed records alone, or none, give no
  // button, since neither action would touch them.
  const Case cases[] = {
      {"one waiting", {S::Paused, S::Waiting}, true, false},
      {"one downloading", {S::Downloading, S::Failed}, true, false},
      {"one waiting for Wi-Fi", {S::WaitingForWiFi}, true, false},
      {"one waiting for the network", {S::Failed, S::WaitingForNetwork}, true, false},
      {"all paused", {S::Paused, S::Paused}, true, true},
      {"paused and failed", {S::Failed, S::Paused}, true, true},
      {"all failed", {S::Failed, S::Failed}, false, false},
      {"none", {}, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::shared_ptr<DocDownload>> made;
    // The index serves as id and as date, so the records of one case are distinct and have a fixed
    // order.
    for (std::size_t i = 0; i < c.unfinished.size(); ++i)
      made.push_back(record("gns://LIB/R" + std::to_string(i), "r.txt", c.unfinished[i], static_cast<double>(i)));
    // The lists are read again first, so that the header counts this case's records and not those
    // of the case before.
    list_->getDownloadList();
    // The second argument picks the header: 2 gives the running list's, with the count and the
    // button, and 1, used at the end of this test, the download tab's own.
    auto header = list_->getHeaderViewWithSection_type(0, 2);
    EXPECT_EQ(header->frame().size, ui::SizeMake(GetParam().pad ? 321 : screenWidth(), 30));
    EXPECT_EQ(headerText(header), "正在下载(" + std::to_string(c.unfinished.size()) + ")");
    auto button = allButtonOf(header);
    ASSERT_EQ(button != nullptr, c.hasButton);
    if (button) {
      EXPECT_EQ(button->isSelected(), c.selected);
      EXPECT_EQ(button->currentTitle(), c.selected ? "全部开始" : "全部暂停");
      // Flush with the right edge: 321 - 120 = 201 on the pad and, for a screen 375 wide, 255 on
      // the phone.
      EXPECT_EQ(button->frame(), ui::RectMake(GetParam().pad ? 201 : screenWidth() - 120, 0, 120, 30));
      const double w = ui::sizeWithFont(button->currentTitle(), ui::Font::systemFontOfSize(16)).width;
      // Equal and opposite insets move the title and the image without resizing them, by an amount
      // that depends on the title's width. A title 64 wide gives an inset of 28, so the title
      // moves 8 to the right and the image 3.
      const double inset = (120 - w) / 2;
      EXPECT_EQ(button->titleEdgeInsets(), ui::EdgeInsetsMake(0, inset - 20, 0, -(inset - 20)));
      EXPECT_EQ(button->imageEdgeInsets(), ui::EdgeInsetsMake(0, inset - 25, 0, -(inset - 25)));
    }
    // All cases share one context, so records left here would be counted in the next case's
    // header.
    for (const auto& d : made) context_->deleteObject(d);
    context_->save();
  }
  // The download tab's own header of section 0 is grey and empty.
  auto plain = list_->getHeaderViewWithSection_type(0, 1);
  EXPECT_EQ(headerText(plain), "");
  EXPECT_FALSE(allButtonOf(plain));
  EXPECT_EQ(plain->backgroundColor(), ui::Color::colorWithWhite_alpha(0.95, 1));
}

TEST_P(DownloadListTest, TappingStartAllRequeuesThePausedAndTheHeaderThenOffersPauseAll) {
  auto a = record("gns://LIB/A", "a.txt", S::Paused, 1);
  auto b = record("gns://LIB/B", "b.txt", S::Failed, 2);
  list_->getDownloadList();
  auto header = list_->getHeaderViewWithSection_type(0, 2);
  // getHeaderViewWithSection_type only returns the header, so it is put on the screen here for the
  // tap to reach its button.
  list_->view()->addSubview(header);
  ui::Automation::settle();
  auto button = allButtonOf(header);
  ASSERT_TRUE(button && button->isSelected());
  ui::Automation::tap(button);
  EXPECT_FALSE(button->isSelected());
  // Only the paused record goes back to waiting. The failed one keeps its status through this tap
  // and the next.
  EXPECT_EQ(statusOf(a), statusValue(S::Waiting));
  EXPECT_EQ(statusOf(b), statusValue(S::Failed));
  list_->getDownloadList();
  // A new header takes its state from the records and not from the button just tapped, so both
  // ways must agree on pause all.
  auto again = allButtonOf(list_->getHeaderViewWithSection_type(0, 2));
  ASSERT_TRUE(again);
  EXPECT_FALSE(again->isSelected());
  EXPECT_EQ(again->currentTitle(), "全部暂停");

  // The first header's button is still in use and has switched its own state, so the second tap on
  // it does the opposite of the first.
  ui::Automation::tap(button);
  EXPECT_TRUE(button->isSelected());
  EXPECT_EQ(statusOf(a), statusValue(S::Paused)) << "pause all";
  EXPECT_EQ(statusOf(b), statusValue(S::Failed));
}

TEST_P(DownloadListTest, SizeTextsAreBytesBelow1024AndTheByteCountFromThere) {
  struct Case {
    std::int64_t done;
    std::int64_t total;
    std::string text;
  };
  // Done and total are formatted each on its own, so the middle case has plain bytes on the left
  // and a formatted count on the right. 1023 is the last value shown as bytes.
  const Case cases[] = {
      {0, 1023, "0 B/1023 B"},
      {1023, 1024, "1023 B/" + ns::formatByteCount(1024)},
      {1024, 1536, ns::formatByteCount(1024) + "/" + ns::formatByteCount(1536)},
  };
  EXPECT_EQ(ns::formatByteCount(1024), "1 KB");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    auto d = record("gns://LIB/S", "s.bin", S::Paused, 1, c.total);
    d->setDownloadedSize(c.done);
    d->setProgress(static_cast<double>(c.done) / static_cast<double>(c.total));
    context_->save();
    refresh();
    auto cell = cellAt(0, 0);
    ASSERT_TRUE(cell);
    EXPECT_EQ(cell->subStoreLabel()->text(), c.text);
    EXPECT_FLOAT_EQ(cell->progressView()->progress(), static_cast<float>(c.done) / static_cast<float>(c.total));
    // The row stands for one record, so the old one has to go before the next case reuses its id.
    context_->deleteObject(d);
    context_->save();
  }
  // The total comes in already formatted and only the done count is turned into text here, so the
  // total can be formatted once and reused.
  EXPECT_EQ(PXDDownloadViewController::progressText(1023, "1 KB"), "1023 B/1 KB");
  EXPECT_EQ(PXDDownloadViewController::transferSizeText(1024), "1 KB");
}

TEST_P(DownloadListTest, TheSummaryRowStandsForTheDownloadingRecordAndHidesItsRingWhenFailed) {
  record("gns://LIB/A", "first.txt", S::Failed, 1);
  refresh();
  // With nothing but a failed download there is nothing to pause or start, so the ring, which is
  // also the control, is hidden.
  EXPECT_TRUE(cellAt(0, 0)->progressView()->isHidden());
  EXPECT_EQ(list_->currentCell(), cellAt(0, 0));

  record("gns://LIB/B", "second.txt", S::Paused, 2);
  // The newest of the three by date, yet the row shows it: a running record goes before older
  // failed and paused ones.
  auto running = record("gns://LIB/C", "running.txt", S::Downloading, 3);
  running->setDownloadedSize(2048);
  context_->save();
  refresh();
  auto cell = cellAt(0, 0);
  EXPECT_FALSE(cell->progressView()->isHidden());
  EXPECT_EQ(cell->subStoreLabel()->text(), "2 KB/4 KB") << "the downloading record's bytes";
  EXPECT_EQ(rows(0), 1);
}

TEST_P(DownloadListTest, AFileRenamedOnTheServerShowsItsNewNameAndRowsFollowTheHubsTouchSwitch) {
  auto d = record("gns://LIB/A", "old.txt", S::Finished, 1);
  // Only the entry gets the new name, as after a rename on the server. The record keeps the old
  // one until the list brings it up to date.
  d->docRelation()->docDetail()->setDocName("new.txt");
  context_->save();
  PXDTransferViewController::sharedManager()->setIsCellAllowedClicked(false);
  refresh();
  EXPECT_EQ(d->docName(), "new.txt");
  // The refresh has saved the name it copied, not just changed the record in memory.
  EXPECT_FALSE(d->hasChanges());
  EXPECT_EQ(cellAt(1, 0)->mainTextLabel()->text(), "new.txt");
  EXPECT_FALSE(cellAt(1, 0)->isUserInteractionEnabled());
  EXPECT_EQ(cellAt(1, 0)->subTextLable()->textColor(), ui::Color(155 / 255.0, 155 / 255.0, 155 / 255.0, 1));

  PXDTransferViewController::sharedManager()->setIsCellAllowedClicked(true);
  // The switch is read when a row is built, so a change of it reaches rows on screen only with the
  // next refresh.
  EXPECT_FALSE(cellAt(1, 0)->isUserInteractionEnabled()) << "until it is built again";
  refresh();
  EXPECT_TRUE(cellAt(1, 0)->isUserInteractionEnabled());
}

TEST_P(DownloadListTest, ARowFollowsARenameAtOnceAndTheStoreIsSavedOnlyAfterTheRowsAreDrawn) {
  auto d = record("gns://LIB/A", "old.txt", S::Finished, 1);
  refresh();
  d->docRelation()->docDetail()->setDocName("new.txt");
  context_->save();
  // The row is asked for directly, with no settling after it, so that the state between drawing
  // the row and saving the store can be seen.
  auto row = list_->tableView_cellForRowAtIndexPath(*list_->tableView(), {1, 0});
  EXPECT_EQ(std::dynamic_pointer_cast<PXDCategoryCell>(row)->mainTextLabel()->text(), "new.txt");
  EXPECT_EQ(d->docName(), "new.txt");
  EXPECT_TRUE(context_->hasChanges()) << "no save from inside the table's drawing";
  ui::Automation::settle();
  // The save was left to the main loop. Once that has run, the new name is stored.
  EXPECT_FALSE(context_->hasChanges());
  EXPECT_EQ(d->docName(), "new.txt");
}

TEST_P(DownloadListTest, TappingTheSummaryRowOpensTheRunningListAndAFinishedRowOpensTheFile) {
  record("gns://LIB/A", "a.txt", S::Paused, 1);
  auto done = record("gns://LIB/B", "b.txt", S::Finished, 2);
  // Gives the finished record a real file, since a tap on its row is meant to open one.
  giveCopy(done);
  refresh();
  ASSERT_TRUE(list_->tableView()->tapRowAtIndexPath({0, 0}));
  ui::Automation::finishAnimations();
  auto running = list_->downloadingController();
  ASSERT_TRUE(running);
  EXPECT_EQ(navigation_->topViewController(), running);
  EXPECT_TRUE(running->hidesBottomBarWhenPushed());
  // Back to the list, so that the next tap falls on it and not behind the running list.
  navigation_->popViewControllerAnimated(false);
  ui::Automation::finishAnimations();

  ASSERT_TRUE(list_->tableView()->tapRowAtIndexPath({1, 0}));
  auto hub = PXDTransferViewController::sharedManager();
  EXPECT_EQ(hub->categoryType(), "download");
  ASSERT_EQ(hub->categoryArray().size(), 2u);
  // The tapped record is the second of the two entries handed to the hub.
  EXPECT_EQ(hub->categoryArray()[1], done);
  EXPECT_TRUE(list_->tableView()->indexPathsForSelectedRows().empty()) << "deselected";
}

// The summary row as a person aims at it: a finger on its ring pauses every
// download and opens nothing; a finger on the row itself opens the running
// downloads and stops or starts nothing.
TEST_P(DownloadListTest, AFingerOnTheSummaryRingPausesAllAndOnTheRowOpensTheRunningList) {
  auto waiting = record("gns://LIB/A", "a.txt", S::Waiting, 1);
  refresh();
  ui::Automation::tap(cellAt(0, 0)->progressView());
  EXPECT_EQ(statusOf(waiting), statusValue(S::Paused));
  // The controller of the running list is still null, so the tap on the ring did not also count as
  // a tap on the row around it.
  EXPECT_FALSE(list_->downloadingController());

  ns::Clock::advance(1);
  ns::RunLoop::main().drain();
  refresh();
  ui::Automation::tap(cellAt(0, 0));
  ui::Automation::finishAnimations();
  auto running = list_->downloadingController();
  ASSERT_TRUE(running);
  EXPECT_EQ(navigation_->topViewController(), running);
  // The pause from the first tap still stands: opening the running list started nothing.
  EXPECT_EQ(statusOf(waiting), statusValue(S::Paused));
}

TEST_P(DownloadListTest, WhileEditingTapsCollectTheFinishedRecordsAndTheUnfinishedListItself) {
  record("gns://LIB/A", "a.txt", S::Paused, 1);
  auto done = record("gns://LIB/B", "b.txt", S::Finished, 2);
  refresh();
  auto table = list_->tableView();
  table->setEditing_animated(true, false);
  ui::Automation::settle();
  EXPECT_EQ(list_->tableView_editingStyleForRowAtIndexPath(*table, {1, 0}),
            static_cast<ui::TableViewCellEditingStyle>(3));

  table->tapRowAtIndexPath({0, 0});
  table->tapRowAtIndexPath({1, 0});
  const auto& selection = list_->selectedDownloadIndexPath();
  ASSERT_EQ(selection.size(), 2u);
  // The summary row is selected as the unfinished list object itself, not as its records. That
  // object is refilled in place, so the entry still matches after a refresh, even if the records
  // in it have changed.
  EXPECT_EQ(selection[0], PXDDownloadViewController::SelectionEntry(list_->loadArr()));
  EXPECT_EQ(selection[1], PXDDownloadViewController::SelectionEntry(done));

  refresh();
  EXPECT_TRUE(cellAt(0, 0)->isSelected()) << "the list refilled in place stays selected";
  EXPECT_TRUE(cellAt(1, 0)->isSelected());

  // A tap on a row already selected takes it out again and leaves the other entry alone.
  table->tapRowAtIndexPath({0, 0});
  ASSERT_EQ(list_->selectedDownloadIndexPath().size(), 1u);
  EXPECT_EQ(list_->selectedDownloadIndexPath()[0], PXDDownloadViewController::SelectionEntry(done));
  table->setEditing_animated(false, false);
  // Outside editing the style is plain delete, which the swipe tests below rely on.
  EXPECT_EQ(list_->tableView_editingStyleForRowAtIndexPath(*table, {1, 0}), ui::TableViewCellEditingStyle::Delete);
}

TEST_P(DownloadListTest, SwipingTheSummaryRowDeletesEveryUnfinishedDownloadWithItsFile) {
  auto a = record("gns://LIB/A", "a.txt", S::Paused, 1);
  auto b = record("gns://LIB/B", "b.txt", S::Failed, 2);
  auto c = record("gns://LIB/C", "c.txt", S::Waiting, 3);
  auto done = record("gns://LIB/D", "d.txt", S::Finished, 4);
  // A file for an unfinished and one for a finished record: the swipe must take the first and
  // leave the second.
  const std::string partial = giveCopy(a);
  const std::string copy = giveCopy(done);
  // Record B is let past the Wi-Fi limit. Deleting the download has to drop its id from that list
  // too, or the mark would outlive the record.
  PXDData::addNoWifiLimitTask("gns://LIB/B");
  refresh();
  auto table = list_->tableView();
  // The helper's result is compared with a single title, so the row must offer this one action and
  // no other.
  ASSERT_EQ(corvane::test::swipeRowAndChoose(table, {0, 0}, "清除"), std::vector<std::string>{"清除"});
  ui::Automation::settle();
  EXPECT_TRUE(a->isDeleted() && b->isDeleted() && c->isDeleted());
  EXPECT_FALSE(std::filesystem::exists(partial));
  EXPECT_FALSE(PXDData::isContainNoWifiLimitTask("gns://LIB/B"));
  EXPECT_FALSE(done->isDeleted());
  EXPECT_TRUE(std::filesystem::exists(copy));
  EXPECT_EQ(rows(0), 0);
  EXPECT_EQ(rows(1), 1);
}

TEST_P(DownloadListTest, SwipingAFinishedRowDeletesItsCopyAndMarksItsFolder) {
  auto waiting = record("gns://LIB/W", "w.txt", S::Paused, 1);
  auto done = record("gns://LIB/F/D", "d.txt", S::Finished, 2);
  // The folder's own entry, set as the file's parent below. Its id is what the store is to be told
  // to show afresh.
  auto folder = corvane::test::entryRow(context_, "gns://LIB/F");
  done->docRelation()->setParent(folder);
  auto other = record("gns://LIB/E", "e.txt", S::Finished, 3);
  const std::string copy = giveCopy(done);
  refresh();
  // Guards the swipe: the file dated 3 takes the first row, so the one dated 2 must be in the
  // second.
  ASSERT_EQ(cellAt(1, 1)->mainTextLabel()->text(), "d.txt");
  auto table = list_->tableView();
  ASSERT_EQ(corvane::test::swipeRowAndChoose(table, {1, 1}, "清除"), std::vector<std::string>{"清除"});
  ui::Automation::settle();
  EXPECT_TRUE(done->isDeleted());
  EXPECT_FALSE(std::filesystem::exists(copy));
  // Exactly one folder is marked, and by its id, not by that of the deleted file.
  EXPECT_EQ(store_->viewShouldUpdateArr(), ns::Array{ns::Value(std::string("gns://LIB/F"))});
  EXPECT_FALSE(other->isDeleted());
  EXPECT_EQ(statusOf(waiting), statusValue(S::Paused));
  EXPECT_EQ(rows(1), 1);
}

TEST_P(DownloadListTest, SwipingAwayTheFileShownInThePadsPreviewClosesThatPreview) {
  std::vector<ns::Value> closes;
  gDownloadListPreviewCloses = &closes;
  kit::Router::sharedInstance().registerTargetClass("Target_DocumentOpenModule",
                                                    [] { return std::make_shared<DownloadListOpenTarget>(); });
  auto shown = record("gns://LIB/S", "shown.txt", S::Finished, 1);
  auto other = record("gns://LIB/O", "other.txt", S::Finished, 2);
  // Makes the first file the one open beside the list. Its date is the older, so it sits in the
  // second row until the other is gone.
  store_->setOpenDocRelation(corvane::test::entryRow(context_, "gns://LIB/S"));
  refresh();
  auto table = list_->tableView();
  ASSERT_EQ(cellAt(1, 0)->mainTextLabel()->text(), "other.txt");
  ASSERT_EQ(corvane::test::swipeRowAndChoose(table, {1, 0}, "清除"), std::vector<std::string>{"清除"});
  ui::Automation::settle();
  EXPECT_TRUE(other->isDeleted());
  EXPECT_TRUE(closes.empty()) << "another file's row";

  // The same index path as before, but a different file: the shown one has moved up.
  ASSERT_EQ(corvane::test::swipeRowAndChoose(table, {1, 0}, "清除"), std::vector<std::string>{"清除"});
  ui::Automation::settle();
  EXPECT_TRUE(shown->isDeleted());
  EXPECT_EQ(closes.size(), GetParam().pad ? 1u : 0u) << "only the pad shows a preview beside the list";

  kit::Router::sharedInstance().unregisterTargetClass("Target_DocumentOpenModule");
  // The list of calls is a local of this test, so the global must not go on pointing at it.
  gDownloadListPreviewCloses = nullptr;
}

TEST_P(DownloadListTest, RowsAskedForAfterTheListsWereReadAgainButBeforeTheReloadAreEmpty) {
  auto a = record("gns://LIB/A", "a.txt", S::Finished, 1);
  record("gns://LIB/B", "b.txt", S::Finished, 2);
  auto waiting = record("gns://LIB/W", "w.txt", S::Paused, 3);
  refresh();
  ASSERT_EQ(rows(1), 2);
  context_->deleteObject(a);
  context_->deleteObject(waiting);
  context_->save();
  // Refills the lists without reloading the table. The table still counts one summary row and two
  // finished rows, while the lists now hold no unfinished and one finished record.
  list_->getDownloadList();  // as the hub reads the lists
  auto table = list_->tableView();
  // Row 1 of section 1 no longer has a record. The list has to answer with an empty cell here, as
  // an index past the end would otherwise be read.
  auto stale = list_->tableView_cellForRowAtIndexPath(*table, {1, 1});
  ASSERT_TRUE(stale);
  EXPECT_FALSE(std::dynamic_pointer_cast<PXDCategoryCell>(stale));
  EXPECT_FALSE(std::dynamic_pointer_cast<PXDCategoryCell>(list_->tableView_cellForRowAtIndexPath(*table, {0, 0})));
  // A tap on such a row must do nothing, whether it would open a file or, with editing on just
  // below, add to the selection.
  list_->tableView_didSelectRowAtIndexPath(*table, {1, 1});
  table->setEditing_animated(true, false);
  list_->tableView_didSelectRowAtIndexPath(*table, {1, 1});
  EXPECT_TRUE(list_->selectedDownloadIndexPath().empty());
  table->setEditing_animated(false, false);
  refresh();
  EXPECT_EQ(rows(0), 0);
  EXPECT_EQ(rows(1), 1);
}

TEST_P(DownloadListTest, TheSummaryRowsControlPausesAllThenStartsAll) {
  auto a = record("gns://LIB/A", "a.txt", S::Waiting, 1);
  auto b = record("gns://LIB/B", "b.txt", S::Failed, 2);
  refresh();
  auto cell = cellAt(0, 0);
  // Called as the cell's control would call it, with no button. One record is waiting, so this
  // call pauses; the next finds only paused and failed ones and starts.
  list_->didSelectedBtnToControlProgressWithBtn_withCell(nullptr, *cell);
  EXPECT_EQ(statusOf(a), statusValue(S::Paused));
  refresh();
  list_->didSelectedBtnToControlProgressWithBtn_withCell(nullptr, *cell);
  EXPECT_EQ(statusOf(a), statusValue(S::Waiting));
  EXPECT_EQ(statusOf(b), statusValue(S::Failed));
  // With the paused record gone only the failed one is left, the case in which the running list's
  // header has no button either.
  context_->deleteObject(a);
  context_->save();
  refresh();
  list_->didSelectedBtnToControlProgressWithBtn_withCell(nullptr, *cell);
  EXPECT_EQ(statusOf(b), statusValue(S::Failed)) << "all failed: nothing";
}

// The same control tapped as a person taps it on the list shown, while a
// download runs: it pauses them all and opens nothing; the next tap starts
// them, and the download goes on to a byte-exact copy.
TEST_P(DownloadListTest, ATapOnTheSummaryRowsControlPausesAllAndStartsAllWithoutOpeningTheRunningList) {
  const std::int64_t size = 600 * 1024;
  auto d = hostedRecord("tapped.bin", static_cast<std::uint64_t>(size), S::Waiting, 1);
  auto w = record("gns://LIB/W", "w.txt", S::Waiting, 2);
  refresh();
  // The server stops after 100 KiB of the 600, so the download is sure to be still running when
  // the control is tapped. Kept in an optional so that reset() can let the rest go in the middle
  // of the test.
  std::optional<corvane::test::TestServer::Hold> held(corvane_.holdStorage(*d->docID(), 100 * 1024));
  list_->startDownload();
  runStartDelays();
  ASSERT_TRUE(corvane::test::runMainUntilHeld(*held, 1));
  auto task = store_->downloadingTask();
  ASSERT_TRUE(task);
  refresh();
  auto navigation = list_->navigationController();
  const std::size_t screens = navigation ? navigation->viewControllers().size() : 0;
  ui::Automation::tap(cellAt(0, 0)->progressView());
  // The statuses are checked only once the task has really ended, so that its end cannot change
  // them after the check.
  ns::RunLoop::main().runUntil([&] { return task->state() == ns::NSURLSessionTaskStateCompleted; });
  ui::Automation::settle();
  EXPECT_EQ(statusOf(d), statusValue(S::Paused));
  EXPECT_EQ(statusOf(w), statusValue(S::Paused));
  EXPECT_FALSE(list_->downloadingController());
  if (navigation) EXPECT_EQ(navigation->viewControllers().size(), screens);
  held.reset();
  // This record was made without a file on the server. It is removed so that start all takes up
  // the hosted one alone.
  context_->deleteObject(w);
  context_->save();

  ns::Clock::advance(1);
  ns::RunLoop::main().drain();
  refresh();
  ui::Automation::tap(cellAt(0, 0)->progressView());
  ui::Automation::settle();
  EXPECT_FALSE(list_->downloadingController());
  ASSERT_EQ(statusOf(d), statusValue(S::Waiting));
  runStartDelays();
  runStartDelays();
  ns::RunLoop::main().runUntil([&] { return statusOf(d) == statusValue(S::Finished); });
  ns::RunLoop::main().drain();
  // The copy is made of the part from before the pause and the rest from after it, so comparing
  // the content shows that the two were joined without a gap or an overlap.
  EXPECT_TRUE(corvane_.matchesHostedContent(*d->docID(), cacheFileOf(d)));
}

TEST_P(DownloadListTest, ATransferTakenUpAfterARelaunchShowsItsTotalInTheSummaryRow) {
  auto d = record("gns://LIB/C", "running.txt", S::Downloading, 1, 600 * 1024);
  refresh();
  // As the session takes up a task of the earlier run: the record runs, the
  // list never started it.
  store_->setDocDownload_downloading(d);
  // No downloader of the list's own exists, so the 600 KB below can only come from elsewhere, such
  // as the record's size.
  ASSERT_FALSE(list_->downloader());
  // The two figures do not agree: 2048 of 614400 bytes is about 0.3 per cent, not 25. The checks
  // therefore show that the ring takes the reported fraction as it is and the text the byte count.
  list_->progressUpdated_downloadedLen(0.25f, 2048, corvane::test::aRunGoingOn());
  ns::RunLoop::main().drain();
  ui::Automation::settle();
  auto cell = list_->currentCell();
  ASSERT_TRUE(cell);
  EXPECT_FLOAT_EQ(cell->progressView()->progress(), 0.25f);
  EXPECT_EQ(cell->subStoreLabel()->text(), "2 KB/600 KB");
}

// A report whose run stopped before the main queue took it draws nothing:
// the stop has drawn the row since.
TEST_P(DownloadListTest, AReportWhoseRunStoppedBeforeTheMainQueueTookItIsNotDrawn) {
  auto d = record("gns://LIB/C", "running.txt", S::Downloading, 1, 600 * 1024);
  refresh();
  store_->setDocDownload_downloading(d);
  auto goes = std::make_shared<bool>(true);
  // The report is made while the run still goes, and the flag falls before the main queue is
  // drained. Whether the run goes on must therefore be asked when the report is drawn, not when it
  // comes in.
  list_->progressUpdated_downloadedLen(0.25f, 2048, TransferRun::judgedBy([goes] { return *goes; }));
  *goes = false;
  ns::RunLoop::main().drain();
  ui::Automation::settle();
  auto cell = list_->currentCell();
  ASSERT_TRUE(cell);
  EXPECT_NE(cell->progressView()->progress(), 0.25f);
  EXPECT_NE(cell->subStoreLabel()->text(), "2 KB/600 KB");
}

TEST_P(DownloadListTest, ARealDownloadMovesTheSummaryRowsProgressToTheEnd) {
  auto d = hostedRecord("movie.bin", 600 * 1024, S::Waiting, 1);
  refresh();
  list_->startDownload();
  // The record counts as downloading at once, although its request has yet to be sent.
  EXPECT_EQ(statusOf(d), statusValue(S::Downloading));
  // The start request waits 0.2 s; the transfer then runs on real time.
  runStartDelays();
  // Waits for a change of status of any kind, so a failed download ends the wait and is reported
  // by the next check.
  ns::RunLoop::main().runUntil([&] { return statusOf(d) != statusValue(S::Downloading); });
  ASSERT_EQ(statusOf(d), statusValue(S::Finished));
  ui::Automation::settle();
  // The ring may still be moving towards its end, so the animation is finished before its value is
  // read.
  ui::Automation::finishAnimations();
  EXPECT_TRUE(corvane_.matchesHostedContent(*d->docID(), cacheFileOf(d)));
  auto cell = list_->currentCell();
  ASSERT_TRUE(cell);
  EXPECT_FLOAT_EQ(cell->progressView()->progress(), 1.0f);
  EXPECT_EQ(cell->subStoreLabel()->text(), "600 KB/600 KB");
}

// Write events of a download paused through the summary row's control,
// handed to the session before the pause is drawn and after it: the summary
// row keeps what the paused record says, and the control's next tap takes
// the download on to a byte-exact copy.
TEST_P(DownloadListTest, APausedDownloadsLateProgressLeavesTheSummaryRowAndTheDownloadGoesOnWhole) {
  const std::int64_t size = 600 * 1024;
  auto d = hostedRecord("late.bin", static_cast<std::uint64_t>(size), S::Waiting, 1);
  refresh();
  std::optional<corvane::test::TestServer::Hold> held(corvane_.holdStorage(*d->docID(), 100 * 1024));
  list_->startDownload();
  runStartDelays();
  ASSERT_TRUE(corvane::test::runMainUntilHeld(*held, 1));
  auto task = store_->downloadingTask();
  auto session = store_->backgroundSession();
  ASSERT_TRUE(task && session);
  // Drawn afresh, the summary row shows what the engine has received, not
  // the record's saved count. Every byte sent before the hold is in first, so
  // the count cannot move between the drawing and the check.
  ns::RunLoop::main().runUntil([&] { return store_->totalLenDownloaded() >= 100 * 1024; });
  refresh();
  ASSERT_TRUE(list_->currentCell());
  // Makes sure that the engine's count and the record's saved one differ, or the text check below
  // would pass whichever of the two was drawn.
  EXPECT_NE(store_->totalLenDownloaded(), d->downloadedSize().value_or(0));
  EXPECT_EQ(list_->currentCell()->subStoreLabel()->text(),
            PXDDownloadViewController::progressText(store_->totalLenDownloaded(),
                                                    PXDDownloadViewController::transferSizeText(size)));

  // Events made before the pause wait on the main queue behind the tap;
  // more come while the pause waits for the task's resume state.
  ASSERT_TRUE(corvane::test::deliverLateWriteEvents(session, task, 20, 1024, size));
  auto cell = cellAt(0, 0);
  ASSERT_TRUE(cell);
  // The main loop has not been drained since the first events were handed in, so the pause is
  // asked for while they are still to be handled.
  list_->didSelectedBtnToControlProgressWithBtn_withCell(nullptr, *cell);
  ASSERT_TRUE(corvane::test::deliverLateWriteEvents(session, task, 20, 4096, size));
  ns::RunLoop::main().drain();
  ns::RunLoop::main().runUntil([&] { return task->state() == ns::NSURLSessionTaskStateCompleted; });
  ns::RunLoop::main().drain();
  ASSERT_EQ(statusOf(d), statusValue(S::Paused));
  ui::Automation::finishAnimations();
  auto shown = list_->currentCell();
  ASSERT_TRUE(shown);
  // Taken before the list is read again. The refresh that follows draws the row from the paused
  // record, and the two must match: a late event that got through would have left other figures
  // here.
  const std::string textAfterStop = shown->subStoreLabel()->text();
  const float ringAfterStop = shown->progressView()->progress();
  // What the paused record draws.
  refresh();
  ui::Automation::finishAnimations();
  auto summary = list_->currentCell();
  ASSERT_TRUE(summary);
  const std::string pausedText = summary->subStoreLabel()->text();
  const float pausedRing = summary->progressView()->progress();
  EXPECT_EQ(textAfterStop, pausedText);
  EXPECT_FLOAT_EQ(ringAfterStop, pausedRing);

  // After the pause: nothing is drawn.
  ASSERT_TRUE(corvane::test::deliverLateWriteEvents(session, task, 40, 4096, size));
  ns::RunLoop::main().drain();
  ui::Automation::finishAnimations();
  // The same cell object as above with no refresh in between, so a stray drawing would show in it.
  EXPECT_EQ(summary->subStoreLabel()->text(), pausedText);
  EXPECT_FLOAT_EQ(summary->progressView()->progress(), pausedRing);
  // Lets the server send what it held back. The paused record must stay paused even then.
  held.reset();
  ns::RunLoop::main().drain();
  EXPECT_EQ(statusOf(d), statusValue(S::Paused));

  // The control's next tap, a moment later: on from the pause to the whole file.
  ns::Clock::advance(1);
  ns::RunLoop::main().drain();
  refresh();
  // The row is looked up afresh after the refresh, not taken from the cell kept above.
  list_->didSelectedBtnToControlProgressWithBtn_withCell(nullptr, *cellAt(0, 0));
  ASSERT_EQ(statusOf(d), statusValue(S::Waiting));
  runStartDelays();
  runStartDelays();
  ns::RunLoop::main().runUntil([&] { return statusOf(d) == statusValue(S::Finished); });
  ns::RunLoop::main().drain();
  // None of the extra events may have been counted as received data: if one had moved the point
  // from which the download goes on, the finished copy would differ from the hosted file.
  EXPECT_TRUE(corvane_.matchesHostedContent(*d->docID(), cacheFileOf(d)));
}

}  // namespace
}  // namespace downloadlisttest
