// The old function panel: which of its items each opening greys, the search
// form's five, the header's texts, and that a second opening while one shows
// or fades is ignored.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "oldgen/screens/panels/fileFunctionView.h"
#include "shell/AppDelegate.h"
#include "platform/uikit/TextView.h"
#include "tests/oldgen/panels/OldPanelsFixture.h"

namespace {

// Opens the old function panel with different settings and checks which items take a touch, what
// the header says and what the delegate hears. The tests share one panel object, so a test has to
// close it before another opening can count. The open() helper passes an Opening on, sets the
// delegate and finishes the animations, after which the grid is read cell by cell. Closing has a
// phase of its own: until its animation ends the panel still exists and turns new openings away.
class RecordingOldPanelDelegate : public fileFunctionViewDelegate {
 public:
  void didSelectedAtIndexPath_withBtn(std::int64_t index, const std::shared_ptr<ui::Button>&) override {
    heard.push_back("item " + std::to_string(index));
  }
  void didSelectedBtnToDoSomethingWithBtn_withCell(const std::shared_ptr<ui::Button>&,
                                                   const std::shared_ptr<yvCategoryCell>&) override {
    heard.push_back("closed");
  }
  std::vector<std::string> heard;
};

// `enabled` tells whether the cell takes touches; the colour of the item is not looked at.
struct OldShownItem {
  std::string title;
  bool enabled;
};

class OldFunctionPanelTest : public OldPanelsFixture {
 protected:
  void SetUp() override {
    OldPanelsFixture::SetUp();
    panel = fileFunctionView::shareManger();
    delegate = std::make_shared<RecordingOldPanelDelegate>();
  }
  void TearDown() override {
    // The panel outlives the test, so it is removed even if the test stopped while it was open.
    panel->removeFunctionView();
    OldPanelsFixture::TearDown();
  }
  // Filled by position in the tests, so the order of the fields matters: {false, 1, false, true,
  // false, 3} is three selected files, no folder, in personal documents. Fields left out describe
  // one file in such a folder.
  struct Opening {
    bool isRoot = false;
    std::int64_t rootType = 1;
    bool isSearch = false;
    bool muti = false;
    bool folders = false;
    std::uint64_t count = 1;
  };
  void open(const std::shared_ptr<DocRelation>& relation, const Opening& o) {
    panel->creatViewIn_WithRelation_WithButton_WithTableCell_WithCollectionCell_IsRoot_WithRootFolderType_IsSearch_isMutiSelected_isContainFolders_documentsCount(
        window, relation, nullptr, nullptr, nullptr, o.isRoot, o.rootType, o.isSearch, o.muti, o.folders, o.count);
    // Set after each opening, because closing makes the panel let go of its delegate.
    panel->setDelegate(delegate);
    ui::Automation::finishAnimations();
  }
  void close() {
    panel->removeFunctionView();
    ui::Automation::finishAnimations();
  }
  std::vector<OldShownItem> shown() {
    std::vector<OldShownItem> items;
    auto grid = panel->collectionView();
    for (std::int64_t i = 0; i < grid->numberOfItemsInSection(0); ++i) {
      auto cell = grid->cellForItemAtIndexPath({0, i});
      EXPECT_TRUE(cell) << i;
      if (!cell) continue;
      OldShownItem item{"", cell->isUserInteractionEnabled()};
      for (const auto& sub : cell->contentView()->subviews())
        if (auto text = std::dynamic_pointer_cast<ui::TextView>(sub)) item.title = text->text();
      items.push_back(item);
    }
    return items;
  }
  // One digit per item in grid order, 1 for an item that takes a touch. 110111111 therefore means
  // that just the third item, 内链共享, is grey.
  std::string flags() {
    std::string out;
    for (const auto& item : shown()) out += item.enabled ? '1' : '0';
    return out;
  }
  std::shared_ptr<DocRelation> file(const std::string& name, std::int64_t size) {
    return treerecords::node(context, "gns://A/" + name, name, size, nullptr);
  }

  std::shared_ptr<fileFunctionView> panel;
  std::shared_ptr<RecordingOldPanelDelegate> delegate;
};

// Level, selection and root type combine with the link switches. Several files give 010011010,
// leaving 下载, 复制到, 移动到 and 删除; a folder among them takes 下载 away too. The switches matter for root
// types 1 and 2, while 3 and 5 keep both link items with all switches off.
TEST_F(OldFunctionPanelTest, ItemsAreGreyedByLevelSelectionRootTypeAndTheLinkSwitches) {
  // Items: 打开 下载 内链共享 外链分享 复制到 移动到 重命名 删除 评论.
  struct Case {
    const char* what;
    Opening opening;
    bool userSwitches, groupInner, groupOut;
    const char* flags;
  } cases[] = {
      {"one file in a folder", {false, 1}, true, true, true, "111111111"},
      {"the top level", {true, 3, false, false, true}, true, true, true, "101110000"},
      {"several files in a folder", {false, 1, false, true, false, 3}, true, true, true, "010011010"},
      {"several with a folder", {false, 1, false, true, true, 2}, true, true, true, "000011010"},
      {"group documents, group inner links off", {false, 2}, true, false, true, "110111111"},
      {"group documents, group outer links off", {false, 2}, true, true, false, "111011111"},
      {"personal documents, personal links off", {false, 1}, false, true, true, "110011111"},
      {"document library, every link switch off", {false, 3}, false, false, false, "111111111"},
      {"archive, every link switch off", {false, 5}, false, false, false, "111111111"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // One value drives both personal switches, whereas the group ones are set apart to show that
    // each greys its own item.
    store->setEnable_user_doc_inner_link_share(c.userSwitches);
    store->setEnable_user_doc_out_link_share(c.userSwitches);
    store->setEnable_group_doc_inner_link_share(c.groupInner);
    store->setEnable_group_doc_out_link_share(c.groupOut);
    open(file("a.docx", 10), c.opening);
    EXPECT_EQ(flags(), c.flags);
    close();
  }
  open(file("a.docx", 10), {});
  std::vector<std::string> titles;
  for (const auto& item : shown()) titles.push_back(item.title);
  EXPECT_EQ(titles, (std::vector<std::string>{"打开", "下载", "内链共享", "外链分享", "复制到", "移动到", "重命名", "删除",
                                              "评论"}));
}

TEST_F(OldFunctionPanelTest, TheSearchFormHasFiveItemsInTwoRowsNoneGreyed) {
  for (auto set : {&KMData::setEnable_user_doc_inner_link_share, &KMData::setEnable_group_doc_inner_link_share,
                    &KMData::setEnable_user_doc_out_link_share, &KMData::setEnable_group_doc_out_link_share})
    ((*store).*set)(false);
  // Opened as a root and with all four switches off, either of which would grey items in the usual
  // form.
  open(file("a.docx", 10), {true, 0, true});
  std::vector<std::string> titles;
  for (const auto& item : shown()) {
    titles.push_back(item.title);
    EXPECT_TRUE(item.enabled) << item.title;
  }
  EXPECT_EQ(titles, (std::vector<std::string>{"打开", "下载", "内链共享", "外链分享", "删除"}));
  const double W = 375;
  // Two rows of a quarter of the width plus 15 each: 2 * (93.75 + 15) = 217.5.
  EXPECT_DOUBLE_EQ(panel->collectionView()->frame().height(), 2 * (W / 4 + 15));
}

TEST_F(OldFunctionPanelTest, TheHeaderNamesTheEntryOrCountsTheSelection) {
  // A selection of several needs no entry, so the relation may be null; the header then has a
  // count and no title.
  open(nullptr, {false, 1, false, true, false, 4});
  ASSERT_TRUE(panel->countLabel());
  EXPECT_EQ(panel->countLabel()->text(), "4个文件");
  EXPECT_FALSE(panel->title());
  close();

  auto e = file("季度\n报告.docx", 512);
  open(e, {});
  EXPECT_FALSE(panel->countLabel());
  // The line break in the name is written out as its code, so the title stays on one line.
  EXPECT_EQ(panel->title()->text(), "季度<U+000A>报告.docx");
  EXPECT_EQ(panel->fileSize()->text(), "512 B");
}

TEST_F(OldFunctionPanelTest, SizeTextsFollowTheByteCount) {
  struct Case {
    // A size of -1 gives no text, while an empty file still reads 0 B. The unit changes exactly at
    // 1024.
    std::int64_t size;
    const char* text;
  } cases[] = {{-1, ""}, {0, "0 B"}, {512, "512 B"}, {1023, "1023 B"}, {1024, "1 KB"}};
  for (const auto& c : cases) EXPECT_EQ(fileFunctionView::setSizeTextWithSize(c.size), c.text) << c.size;
}

TEST_F(OldFunctionPanelTest, ASecondOpeningWhileShownOrFadingIsIgnored) {
  auto first = file("a.docx", 10);
  auto second = file("b.docx", 10);
  open(first, {});
  // Other settings and another entry are passed, yet the first opening's record and title must
  // remain.
  open(second, {true, 3});
  EXPECT_EQ(panel->opening()->relation, first);
  EXPECT_EQ(panel->title()->text(), "a.docx");

  // Still fading out: ignored too.
  panel->removeFunctionView();
  // Removing only starts the fade, so the panel still counts as existing until the animations are
  // finished.
  EXPECT_TRUE(panel->isExist());
  // Called directly and not through open(), which would finish the animations and close the very
  // gap being tested.
  panel->creatViewIn_WithRelation_WithButton_WithTableCell_WithCollectionCell_IsRoot_WithRootFolderType_IsSearch_isMutiSelected_isContainFolders_documentsCount(
      window, second, nullptr, nullptr, nullptr, false, 1, false, false, false, 1);
  ui::Automation::finishAnimations();
  EXPECT_FALSE(panel->isExist());
  EXPECT_EQ(panel->opening()->relation, first);
  // A single entry: the ignored openings caused no further report.
  EXPECT_EQ(delegate->heard, (std::vector<std::string>{"closed"}));

  open(second, {});
  EXPECT_EQ(panel->opening()->relation, second);
  EXPECT_EQ(panel->title()->text(), "b.docx");
}

TEST_F(OldFunctionPanelTest, AnItemsIconClosesThePanelThenReportsIt) {
  open(file("a.docx", 10), {});
  // Counted from zero, item 4 is 复制到, the fifth title.
  auto cell = panel->collectionView()->cellForItemAtIndexPath({0, 4});
  std::shared_ptr<ui::Button> icon;
  for (const auto& sub : cell->contentView()->subviews())
    if (auto b = std::dynamic_pointer_cast<ui::Button>(sub)) icon = b;
  ASSERT_TRUE(icon);
  ui::Automation::tap(icon);
  ui::Automation::finishAnimations();
  // The choice is heard before the closing, so the delegate learns of the item while it is still
  // attached.
  EXPECT_EQ(delegate->heard, (std::vector<std::string>{"item 4", "closed"}));
  EXPECT_FALSE(panel->grayView()->superview());
  EXPECT_FALSE(panel->mainView()->superview());
  EXPECT_FALSE(panel->delegate());
}

TEST_F(OldFunctionPanelTest, TidyingTheOldInterfaceClosesAnOpenPanel) {
  open(file("a.docx", 10), {});
  ASSERT_TRUE(panel->isExist());
  std::make_shared<AppDelegate>()->OldVersionInitAppCurrentInterface();
  ui::Automation::finishAnimations();
  EXPECT_FALSE(panel->isExist());
  EXPECT_FALSE(panel->mainView()->superview());
  // A search from position 0 finds the prefix "item " alone, so a report of the closing is allowed
  // here and a chosen item is not.
  for (const auto& heard : delegate->heard) EXPECT_EQ(heard.rfind("item ", 0), std::string::npos) << "no item chosen";
}

}  // namespace
