// The entry action panel through the screen: the item sets and their enable
// rules, the header, the geometry on phones and the pad, and the order in
// which the opening screen hears of a choice or a closing.
#include <gtest/gtest.h>

#include "PXDController/PXD_DocumentModule/PXDCategoryCell.h"
#include "PXDController/PXD_DocumentModule/PXDfileFunctionView.h"
#include "platform/uikit/ListAutomation.h"
#include "platform/uikit/TextView.h"
#include "tests/PXDController/panels/PanelsFixture.h"

namespace {

// Writes the panel's callbacks as text into one list, so that a single comparison checks which
// calls came, with what arguments and in what order. A choice of item 8 under lock type 1, for
// example, leaves "chose 8 lock 1" followed by an entry that starts with "closed".
class RecordingPanelDelegate : public PXDfileFunctionViewDelegate {
 public:
  void didSelectedAtIndexPath_withBtn_lockType(std::int64_t index, const std::shared_ptr<ui::Button>& button,
                                               std::uint64_t lockType) override {
    heard.push_back("chose " + std::to_string(index) + (button ? " with a button" : "") + " lock " +
                    std::to_string(lockType));
  }
  void didSelectedBtnToDoSomethingWithBtn_withCell(const std::shared_ptr<ui::Button>& button,
                                                   const std::shared_ptr<PXDCategoryCell>& cell) override {
    // The button is read at the moment of the call, so " deselected" shows that its selection had
    // been cleared before the screen was told. Without a button or a row the entry is plain
    // "closed".
    heard.push_back(std::string("closed") + (button ? (button->isSelected() ? " selected" : " deselected") : "") +
                    (cell ? " with the row" : ""));
  }
  std::vector<std::string> heard;
};

// What the grid shows: each item's title and whether it takes touches.
struct ShownItem {
  std::string title;
  bool enabled;
};

// Opens the one shared panel with a chosen set of arguments and reads back what its grid shows.
// SetUp turns the four link switches on, so an item greyed by a switch comes from a test that
// turned it off.
class ActionPanelTest : public PanelsFixture {
 protected:
  void SetUp() override {
    PanelsFixture::SetUp();
    store->setEnable_user_doc_inner_link_share(true);
    store->setEnable_user_doc_out_link_share(true);
    store->setEnable_group_doc_inner_link_share(true);
    store->setEnable_group_doc_out_link_share(true);
    panel = PXDfileFunctionView::shareManger();
    delegate = std::make_shared<RecordingPanelDelegate>();
  }
  // The panel is one for the process: a test that ends with it open does not
  // hand it on so.
  void TearDown() override {
    panel->removeFunctionView();
    ui::Automation::finishAnimations();
    PanelsFixture::TearDown();
  }

  // The arguments of an opening, by default one file outside a root in a library of type 1, with
  // no selection, lock or watermark. The tables below fill it by position, so a field added in the
  // middle or moved would shift the values of those cases.
  struct Opening {
    bool isRoot = false;
    std::int64_t rootType = 1;
    bool isSearch = false;
    bool muti = false;
    bool folders = false;
    bool files = false;
    std::uint64_t count = 1;
    bool fromFavourites = false;
    std::uint64_t lockType = 0;
    bool watermark = false;
  };
  void open(const std::shared_ptr<DocRelation>& relation, const Opening& o,
            const std::shared_ptr<ui::Button>& button = nullptr, const std::shared_ptr<PXDCategoryCell>& row = nullptr) {
    panel->creatViewIn_WithRelation_WithButton_WithTableCell_WithCollectionCell_IsRoot_WithRootFolderType_IsSearch_isMutiSelected_isContainFolders_isContainFiles_documentsCount_isFavorite_LockType_isEnableWaterMark(
        window, relation, button, row, nullptr, o.isRoot, o.rootType, o.isSearch, o.muti, o.folders, o.files, o.count,
        o.fromFavourites, o.lockType, o.watermark);
    // The panel lets go of its delegate when it closes, so it has to be given again after an
    // opening. The delegate also plays no part in building the items.
    panel->setDelegate(delegate);
    ui::Automation::finishAnimations();
  }
  // Opens the recycle form of the panel. The flags for a search and for contained folders are
  // fixed to false and the one for contained files to true, since the recycle tests vary only the
  // root, the selection and the count.
  void openRecycle(const std::shared_ptr<DocRecycle>& record, bool isRoot, bool muti, std::uint64_t count) {
    panel->creatViewForRecycleIn_WithRecycle_WithButton_WithTableCell_WithCollectionCell_IsRoot_IsSearch_isMutiSelected_isContainFolders_isContainFiles_documentsCount_Identifier(
        window, record, nullptr, nullptr, nullptr, isRoot, false, muti, false, true, count, "recycleIdentifier");
    panel->setDelegate(delegate);
    ui::Automation::finishAnimations();
  }
  // Reads the grid cell by cell. A missing cell fails the test and is left out, which makes the
  // result shorter than the grid and shifts the items after it. The title comes from the text view
  // in the cell's content view and stays empty if there is none.
  std::vector<ShownItem> shown() {
    std::vector<ShownItem> items;
    auto grid = panel->collectionView();
    for (std::int64_t i = 0; i < grid->numberOfItemsInSection(0); ++i) {
      auto cell = grid->cellForItemAtIndexPath({0, i});
      EXPECT_TRUE(cell) << i;
      if (!cell) continue;
      ShownItem item{"", cell->isUserInteractionEnabled()};
      for (const auto& sub : cell->contentView()->subviews())
        if (auto text = std::dynamic_pointer_cast<ui::TextView>(sub)) item.title = text->text();
      items.push_back(item);
    }
    return items;
  }
  // One character for an item, 1 for enabled and 0 for greyed, in grid order. "01" means that the
  // first item is greyed and the second takes touches.
  std::string flags() {
    std::string out;
    for (const auto& item : shown()) out += item.enabled ? '1' : '0';
    return out;
  }
  // The first button in the item's cell, or null if it has none. The cell itself is not checked,
  // so the index must be one that the grid shows.
  std::shared_ptr<ui::Button> iconOf(std::int64_t index) {
    auto cell = panel->collectionView()->cellForItemAtIndexPath({0, index});
    for (const auto& sub : cell->contentView()->subviews())
      if (auto button = std::dynamic_pointer_cast<ui::Button>(sub)) return button;
    return nullptr;
  }

  std::shared_ptr<PXDfileFunctionView> panel;
  std::shared_ptr<RecordingPanelDelegate> delegate;
};

// Opens the panel once for each row of the table and compares the whole row of enable flags, then
// the titles that vary. In "two files" the flags 010000001101101 enable items 1, 8, 9, 11, 12 and
// 14 and grey the rest, counted from 0.
TEST_F(ActionPanelTest, TheDocumentSetEnablesByTheEntryTheLibraryAndTheSwitches) {
  struct Case {
    const char* what;
    Opening opening;
    // A folder entry is made with size -1, a file with size 10.
    bool folder;
    bool favourite;
    // Switches turned off for the case: user/group x inner/outer.
    bool userInnerOff, userOutOff, groupInnerOff, groupOutOff;
    // The length counts as well: 15 characters when the opening enables the watermark, 14 when it
    // does not. With inner links off for the library's own kind, character 3 turns to 0; with
    // outer links off, character 4 does.
    const char* flags;
    const char* favouriteTitle;
    // Follows the lock type of the opening: 0 and 1 give 锁定, 2 gives 取消锁定 and 3 gives 抢锁.
    const char* lockTitle;
    // The title at index 13, counted from 0. The watermark item takes this place when it is
    // enabled and pushes 属性 on to index 14; otherwise 属性 stands here itself.
    const char* thirteenth;
  } cases[] = {
      {"two files", {false, 1, false, true, false, true, 2, false, 0, true}, false, false, false, false, false, false,
       "010000001101101", "添加常用", "锁定", "水印"},
      {"a selection with a folder", {false, 1, false, true, true, true, 3, false, 0, false}, false, false, false, false,
       false, false, "00000000110111", "添加常用", "锁定", "属性"},
      {"one folder in a personal library", {false, 1, false, false, true, false, 1, false, 0, true}, true, false, false,
       false, false, false, "101110101111111", "添加常用", "锁定", "水印"},
      {"a root", {true, 1, false, false, true, false, 1, false, 0, true}, true, false, false, false, false, false,
       "101110101000001", "添加常用", "锁定", "水印"},
      {"an archive library", {false, 5, false, false, false, false, 1, false, 2, false}, false, false, false, false,
       false, false, "11111110100001", "添加常用", "取消锁定", "属性"},
      {"from favourites", {false, 100, false, false, false, false, 1, true, 1, false}, false, true, false, false, false,
       false, "11111111100011", "移出常用", "锁定", "属性"},
      {"group library, inner links off", {false, 2, false, false, false, false, 1, false, 1, false}, false, false,
       false, false, true, false, "11101111111111", "添加常用", "锁定", "属性"},
      {"group library, outer links off", {false, 2, false, false, false, false, 1, false, 1, false}, false, false,
       false, false, false, true, "11110111111111", "添加常用", "锁定", "属性"},
      {"personal library, inner links off", {false, 1, false, false, false, false, 1, false, 3, false}, false, false,
       true, false, false, false, "11101111111111", "添加常用", "抢锁", "属性"},
      {"personal library, outer links off", {false, 1, false, false, false, false, 1, false, 1, false}, false, false,
       false, true, false, false, "11110111111111", "添加常用", "锁定", "属性"},
      {"group library, personal switches off", {false, 2, false, false, false, false, 1, false, 1, false}, false, false,
       true, true, false, false, "11111111111111", "添加常用", "锁定", "属性"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // All four switches are written on each pass, so one turned off by the previous case does not
    // carry over.
    store->setEnable_user_doc_inner_link_share(!c.userInnerOff);
    store->setEnable_user_doc_out_link_share(!c.userOutOff);
    store->setEnable_group_doc_inner_link_share(!c.groupInnerOff);
    store->setEnable_group_doc_out_link_share(!c.groupOutOff);
    auto e = entry("gns://A/B", c.folder ? "folder" : "a.docx", c.folder ? -1 : 10);
    e->docDetail()->setIsFavorite(c.favourite);
    open(e, c.opening);
    EXPECT_EQ(flags(), c.flags);
    auto items = shown();
    // Stops the test on a wrong count, because the lines below index up to 13 without a check of
    // their own.
    ASSERT_EQ(items.size(), std::string(c.flags).size());
    EXPECT_EQ(items[0].title, "打开");
    EXPECT_EQ(items[2].title, "分享SharedLink");
    EXPECT_EQ(items[6].title, c.favouriteTitle);
    EXPECT_EQ(items[7].title, c.lockTitle);
    EXPECT_EQ(items[12].title, "标签");
    EXPECT_EQ(items[13].title, c.thirteenth);
    if (items.size() == 15) {
      EXPECT_EQ(items[14].title, "属性");
    }
    // The panel must be gone before the next pass: an opening while it shows is ignored, and the
    // next case would read this case's items.
    panel->removeFunctionView();
    ui::Automation::finishAnimations();
  }
}

// A search result and the recycle bin replace the document set with shorter sets of their own. The
// same checks on titles and flags cover a folder and a file in the search, then a library
// selection and a single file in the bin.
TEST_F(ActionPanelTest, TheSearchAndRecycleSetsHaveTheirOwnItems) {
  Opening search;
  search.isSearch = true;
  // Marked as a root on purpose: the document set greys several items for a root, while the search
  // set leaves all of its items enabled.
  search.isRoot = true;
  search.folders = true;
  open(entry("gns://A/F", "folder", -1), search);
  auto items = shown();
  std::vector<std::string> titles;
  for (const auto& i : items) titles.push_back(i.title);
  EXPECT_EQ(titles, (std::vector<std::string>{"打开", "分享SharedLink", "共享", "HTTP共享", "添加常用", "云端删除"}));
  EXPECT_EQ(flags(), "111111");
  panel->removeFunctionView();
  ui::Automation::finishAnimations();

  // Only the folder flag and the entry change. A file gains 下载 in second place, which makes seven
  // items instead of six.
  search.folders = false;
  open(entry("gns://A/G", "a.docx", 10), search);
  titles.clear();
  for (const auto& i : shown()) titles.push_back(i.title);
  EXPECT_EQ(titles,
            (std::vector<std::string>{"打开", "下载", "分享SharedLink", "共享", "HTTP共享", "添加常用", "云端删除"}));
  EXPECT_EQ(flags(), "1111111");
  panel->removeFunctionView();
  ui::Automation::finishAnimations();

  openRecycle(recycled("个人文档", -1), true, true, 2);
  titles.clear();
  for (const auto& i : shown()) titles.push_back(i.title);
  EXPECT_EQ(titles, (std::vector<std::string>{"清空", "属性"}));
  EXPECT_EQ(flags(), "01") << "emptying is for one library at a time";
  panel->removeFunctionView();
  ui::Automation::finishAnimations();

  openRecycle(recycled("a.docx", 10), false, false, 1);
  titles.clear();
  for (const auto& i : shown()) titles.push_back(i.title);
  EXPECT_EQ(titles, (std::vector<std::string>{"还原", "永久删除", "属性"}));
  EXPECT_EQ(flags(), "111");
}

// The lock type may change while the panel is open. The new type must reach the title, the enabled
// state and the value reported with the choice, all after the grid has loaded its cells again.
TEST_F(ActionPanelTest, TheLockItemFollowsTheLockTypeOnceTheGridReloads) {
  Opening o;
  o.lockType = 0;
  open(entry("gns://A/H", "a.docx", 10), o);
  EXPECT_EQ(shown()[7].title, "锁定");
  EXPECT_FALSE(shown()[7].enabled);
  panel->setLockType(2);
  panel->collectionView()->reloadData();
  ui::Automation::settle();
  EXPECT_EQ(shown()[7].title, "取消锁定");
  EXPECT_TRUE(shown()[7].enabled);
  // No cover of the greyed item stays over it.
  auto cell = panel->collectionView()->cellForItemAtIndexPath({0, 7});
  // The two are the icon button and the title. A third view would be something left over from the
  // greyed state.
  EXPECT_EQ(cell->contentView()->subviews().size(), 2u);
  ui::Automation::tap(iconOf(7));
  ui::Automation::finishAnimations();
  // The choice reports lock 2, the type set later, and not the 0 of the opening. No button or row
  // was passed to open, so "closed" has nothing after it.
  EXPECT_EQ(delegate->heard, (std::vector<std::string>{"chose 7 lock 2", "closed"}));
}

TEST_F(ActionPanelTest, TheHeaderDescribesTheEntryOrTheSelection) {
  // Both kinds in a selection are counted as 文档, folders alone as 文件夹 and files alone as 文件.
  struct Case {
    bool folders, files;
    std::uint64_t count;
    const char* text;
  } selections[] = {{true, true, 5, "5个文档"}, {true, false, 2, "2个文件夹"}, {false, true, 2, "2个文件"}};
  for (const auto& c : selections) {
    Opening o;
    o.muti = true;
    o.folders = c.folders;
    o.files = c.files;
    o.count = c.count;
    open(entry("gns://A/I", "a.docx", 10), o);
    EXPECT_EQ(panel->countLabel()->text(), c.text);
    // On the 375 wide phone this is x 30, width 337.5 and height 44.5.
    EXPECT_EQ(panel->countLabel()->frame(), ui::RectMake(0.08 * 375, 0, 0.9 * 375, 45 - 0.5));
    EXPECT_FALSE(panel->title());
    panel->removeFunctionView();
    ui::Automation::finishAnimations();
  }

  // A single file: the row's icon, the name with its line break as a mark, its date and size.
  auto e = entry("gns://A/J", "季度\n报告.docx", 1024);
  e->docDetail()->setModified(ns::Date::dateWithTimeIntervalSince1970(kSomeTime));
  // Built from the same entry, so that its left icon is the picture the header has to show.
  auto row = PXDCategoryCell::initWithObject_stateFlag(e, PXDCategoryCell::identifier());
  open(e, Opening{}, nullptr, row);
  EXPECT_EQ(panel->fileImg()->image(), row->leftImageView()->image());
  EXPECT_NEAR(panel->fileImg()->frame().minX(), 0.07 * 375, 1e-9);
  EXPECT_EQ(panel->fileImg()->frame().size, (ui::Size{34, 34}));
  EXPECT_EQ(panel->title()->text(), "季度<U+000A>报告.docx");
  // The name starts at 26.25 + 39 = 65.25, which is 5 beyond the right edge of the 34 wide icon.
  EXPECT_NEAR(panel->title()->frame().minX(), 0.07 * 375 + 39, 1e-9);
  EXPECT_EQ(panel->title()->frame().size, (ui::Size{210, 22}));
  EXPECT_EQ(panel->fileTime()->text(), kSomeTimeText);
  EXPECT_NEAR(panel->fileTime()->frame().minY(), 25, 1e-9);
  EXPECT_EQ(panel->fileSize()->text(), "1 KB");
  panel->removeFunctionView();
  ui::Automation::finishAnimations();

  // A root the listing no longer reports: the name alone, lower.
  auto fake = insert<RootFolderDetail>();
  fake->setIsFake(true);
  e->docDetail()->setRootFolderDetail(fake);
  open(e, Opening{});
  EXPECT_EQ(panel->title()->frame().minY(), 11);
  EXPECT_FALSE(panel->fileTime());
  panel->removeFunctionView();
  ui::Automation::finishAnimations();

  // The recycle bin: a root shows its library's type name, other entries
  // their time and, for files, their size.
  auto library = recycled("Alice", -1);
  library->setTypename(std::string("个人文档库"));
  openRecycle(library, true, false, 1);
  EXPECT_EQ(panel->fileTime()->text(), "个人文档库");
  EXPECT_FALSE(panel->fileSize());
  panel->removeFunctionView();
  ui::Automation::finishAnimations();
  auto file = recycled("b.txt", 1023);
  // The recycle record keeps its time in microseconds, while the document above takes a date made
  // from seconds. Both must end in the same text. The cast comes first so that the product is
  // formed in 64 bits.
  file->setModified(static_cast<std::int64_t>(kSomeTime) * 1000000);
  openRecycle(file, false, false, 1);
  EXPECT_EQ(panel->fileTime()->text(), kSomeTimeText);
  EXPECT_EQ(panel->fileSize()->text(), "1023 B");
}

// Needs no open panel. A size of -1 gives no text, sizes below 1024 stay in bytes, and kilobytes
// have no decimals: 1536 / 1024 = 1.5 is shown as "2 KB".
TEST_F(ActionPanelTest, SizeTextsFollowTheByteCount) {
  struct Case {
    std::int64_t size;
    std::string text;
  } cases[] = {{-1, ""}, {0, "0 B"}, {1023, "1023 B"}, {1024, "1 KB"}, {1536, "2 KB"}};
  for (const auto& c : cases) EXPECT_EQ(panel->setSizeTextWithSize(c.size), c.text) << c.size;
}

// The expected heights are the rows of items plus 115, and the sheet is 44 taller than the part in
// view. On the 375 phone 3 x 115 + 115 = 460 shows, the sheet is 504 high, and its last 44 lie
// below the screen's edge. On the pad 14 items take three rows (427), the 7 of a search two (323)
// and the 3 of the recycle bin one (219).
TEST_F(ActionPanelTest, TheSheetSlidesToItsPlaceOnPhonesAndThePad) {
  struct Case {
    bool pad;
    double width;
    double height;
    Opening opening;
    bool recycle;
    ui::Rect sheet;
    // Compared only for the document and search sets. The recycle items carry no attributed text,
    // so both sizes go unread there.
    double titleSize;
    double sharedLinkSize;
  } cases[] = {
      // Phone 375: items 72 x 115, three rows; the word in 11.
      {false, 375, 667, {}, false, ui::RectMake(0, 667 - 460, 375, 504), 12, 11},
      // Phone 320: items 61.44 x 104; titles in 10, the word in 9.
      {false, 320, 568, {}, false, ui::RectMake(0, 568 - (3 * 104 + 115), 320, 3 * 104 + 115 + 44), 10, 9},
      // The pad: 321 wide at the left edge; its grid (311.37) is narrow.
      {true, 1024, 768, {}, false, ui::RectMake(0, 768 - 427, 321, 471), 10, 9},
      {true, 1024, 768, {true, 1, true}, false, ui::RectMake(0, 768 - 323, 321, 367), 10, 9},
      {true, 1024, 768, {}, true, ui::RectMake(0, 768 - 219, 321, 263), 12, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.width);
    if (c.pad)
      viewtest::usePad(c.width, c.height);
    else
      viewtest::usePhone(c.width, c.height);
    // A new window after the change of device, since the sheet and the grey view are measured
    // against the window's size.
    showWindow(std::make_shared<ui::ViewController>());
    if (c.recycle)
      openRecycle(recycled("a.docx", 1), false, false, 1);
    else
      open(entry("gns://A/K", "a.docx", 1), c.opening);
    EXPECT_EQ(panel->mainView()->frame(), c.sheet);
    EXPECT_DOUBLE_EQ(panel->grayView()->alpha(), 0.2);
    EXPECT_EQ(panel->grayView()->frame(), window->frame());
    EXPECT_EQ(panel->cancelBtn()->frame().height(), 50);
    EXPECT_EQ(panel->cancelBtn()->currentTitle(), "取消");
    auto cell = panel->collectionView()->cellForItemAtIndexPath({0, 0});
    auto textOf = [&](std::int64_t i) {
      auto item = panel->collectionView()->cellForItemAtIndexPath({0, i});
      for (const auto& sub : item->contentView()->subviews())
        if (auto text = std::dynamic_pointer_cast<ui::TextView>(sub)) return text;
      // Typed, not a bare nullptr, because both returns of the lambda must have the same type.
      return std::shared_ptr<ui::TextView>();
    };
    if (!c.recycle) {
      auto plain = textOf(0)->attributedText();
      ASSERT_TRUE(plain);
      EXPECT_EQ(plain->attributesAtIndex(0).font->pointSize(), c.titleSize);
      // Item 2 mixes two sizes in one title: its first character has the size of the other titles,
      // its last one belongs to SharedLink and has the smaller size.
      auto shared = textOf(2)->attributedText();
      ASSERT_TRUE(shared);
      EXPECT_EQ(shared->attributesAtIndex(0).font->pointSize(), c.titleSize);
      EXPECT_EQ(shared->attributesAtIndex(shared->length() - 1).font->pointSize(), c.sharedLinkSize);
    } else {
      EXPECT_FALSE(textOf(0)->attributedText());
    }
    // The icon: a square 0.6 x (h - 15) wide, centred, 2 from the top.
    auto icon = iconOf(0);
    const ui::Rect item = cell->bounds();
    // With items 115 high the side is 0.6 x 100 = 60, which leaves 6 on either side of a 72 wide
    // item. With 104 it is 53.4.
    const double side = 0.6 * (item.height() - 15);
    EXPECT_NEAR(icon->frame().width(), side, 1e-9);
    EXPECT_NEAR(icon->frame().minX(), (item.width() - side) / 2, 1e-9);
    panel->removeFunctionView();
    ui::Automation::finishAnimations();
  }
}

TEST_F(ActionPanelTest, AChoiceClosesThePanelThenTellsTheScreenTwiceInOrder) {
  auto e = entry("gns://A/L", "a.docx", 10);
  auto row = PXDCategoryCell::initWithObject_stateFlag(e, PXDCategoryCell::identifier());
  auto more = row->moreButton();
  // Selected beforehand, so that "deselected" in the record below proves the panel cleared it.
  more->setSelected(true);
  Opening o;
  o.lockType = 1;
  open(e, o, more, row);
  EXPECT_TRUE(panel->isExist());
  // Kept to compare by identity after the second opening and to look at its superview after the
  // closing.
  auto sheet = panel->mainView();

  // A second opening while it shows changes nothing.
  open(entry("gns://A/M", "other.docx", 10), Opening{});
  EXPECT_EQ(panel->mainView(), sheet);
  EXPECT_EQ(panel->title()->text(), "a.docx");

  // A tap beside the icon does nothing.
  ui::ListAutomation::selectItem(panel->collectionView(), {0, 8});
  ui::Automation::finishAnimations();
  EXPECT_TRUE(panel->isExist());
  EXPECT_TRUE(delegate->heard.empty());

  ui::Automation::tap(iconOf(8));
  EXPECT_TRUE(delegate->heard.empty()) << "the screen hears once the panel has gone";
  ui::Automation::finishAnimations();
  // The choice is told before the closing, and the button and row given at the opening come back
  // with the closing.
  EXPECT_EQ(delegate->heard, (std::vector<std::string>{"chose 8 lock 1", "closed deselected with the row"}));
  EXPECT_FALSE(panel->isExist());
  EXPECT_FALSE(sheet->superview());
  EXPECT_FALSE(panel->grayView()->superview());
  EXPECT_FALSE(panel->delegate());
}

// The cancel button, the grey view and a direct call must end alike: one "closed", no choice
// before it, and a panel that no longer exists.
TEST_F(ActionPanelTest, CancelAndTheDimmedAreaCloseWithoutAChoice) {
  for (int way = 0; way < 3; ++way) {
    SCOPED_TRACE(way);
    delegate->heard.clear();
    open(entry("gns://A/N", "a.docx", 10), Opening{});
    if (way == 0) ui::Automation::tap(panel->cancelBtn());
    if (way == 1) ui::Automation::tap(panel->grayView());
    if (way == 2) panel->removeFunctionView();
    ui::Automation::finishAnimations();
    EXPECT_EQ(delegate->heard, std::vector<std::string>{"closed"});
    EXPECT_FALSE(panel->isExist());
  }
  // Closing a closed panel tells nobody.
  delegate->heard.clear();
  panel->removeFunctionView();
  ui::Automation::finishAnimations();
  EXPECT_TRUE(delegate->heard.empty());
}

}  // namespace
