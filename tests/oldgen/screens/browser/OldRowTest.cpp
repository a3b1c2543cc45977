// The old list row: what each kind shows (names, sizes, dates, icons,
// search hits), the state pictures, the buttons and the edit-mode places.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "common/model/FolderStructEntities.h"
#include "common/store/PXDCoreDataOperator.h"
#include "oldgen/screens/browser/yvCategoryCell.h"
#include "oldgen/store/KMData.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/DeviceSettings.h"
#include "platform/foundation/Text.h"
#include "platform/uikit/Font.h"
#include "platform/uikit/Screen.h"
#include "platform/uikit/TableView.h"
#include "platform/uikit/TextLayout.h"
#include "tests/common/views/ViewFixture.h"
#include "tests/newgen/TreeRecords.h"
#include "tests/support/TempDir.h"

namespace oldbrowsertest {
namespace {

namespace fs = std::filesystem;

// 2020-01-02 03:04 UTC: "2020/01/02 11:04" in the fixture's zone.
constexpr double kSomeTime = 1577934240;
constexpr const char* kSomeTimeText = "2020/01/02 11:04";

// The package's file-type table and texts with the pictures the rows ask for.
class OldRowTest : public viewtest::ScreenTest {
 protected:
  void SetUp() override {
    const std::string resources = CORVANE_RESOURCES_DIR;
    for (const char* file : {"config.plist", "fileTypeImg.plist"}) fs::copy_file(resources + "/" + file, package_.file(file));
    for (const char* dir : {"en.lproj", "zh-Hans.lproj", "zh-Hant.lproj"})
      fs::copy(resources + "/" + dir, package_.file(dir), fs::copy_options::recursive);
    for (const char* name : {"file_folder", "web_normal", "file_other", "img_normal", "等待", "开始", "暂停"}) {
      auto image = ui::Image::imageWithColor(ui::Color::whiteColor(), {10, 10}, 2);
      ASSERT_TRUE(image->writePNGToFile(package_.file(std::string(name) + "@2x.png")));
    }
    ns::Bundle::setMainBundlePath(package_.path());
    viewtest::ScreenTest::SetUp();
    ns::DeviceSettings settings = ns::DeviceSettings::current();
    settings.timeZone = "Asia/Shanghai";
    ns::DeviceSettings::set(settings);
    store = KMData::sharedInstance();
    context = store->coreDataOperator()->managedObjectContext();
    treerecords::clearTree(context);
    yvCategoryCell::resetLayoutValues();
  }
  void TearDown() override {
    viewtest::ScreenTest::TearDown();
    ns::Bundle::setMainBundlePath("");
  }

  std::shared_ptr<DocRelation> doc(const std::string& name, std::int64_t size) {
    return treerecords::node(context, "id-" + name, name, size, nullptr);
  }
  template <class T>
  std::shared_ptr<T> insert() {
    return treerecords::insert<T>(context);
  }
  static std::string pictureName(const ui::ImagePtr& image) { return image ? image->name() : std::string(); }
  std::string iconName(const std::string& extension) const { return pictureName(store->iconForType(extension)); }

  std::shared_ptr<KMData> store;
  std::shared_ptr<cd::ManagedObjectContext> context;

 private:
  corvane::test::TempDir package_;
};

TEST_F(OldRowTest, FolderListingRowsShowNameSizeDateAndIcon) {
  // Sizes: the kind and style by the size, the size text by its bands.
  struct Size {
    std::int64_t bytes;
    std::string text;
    std::int32_t kind;
    ui::TableViewCellStyle style;
  } sizes[] = {
      {-1, "", 0, ui::TableViewCellStyle::Default},
      {-2, "", 1, ui::TableViewCellStyle::Subtitle},
      {0, "0 B", 1, ui::TableViewCellStyle::Subtitle},
      {1023, "1023 B", 1, ui::TableViewCellStyle::Subtitle},
      {1024, ns::formatByteCount(1024), 1, ui::TableViewCellStyle::Subtitle},
  };
  for (const Size& c : sizes) {
    SCOPED_TRACE(c.bytes);
    auto e = doc("s" + std::to_string(c.bytes) + ".txt", c.bytes);
    e->docDetail()->setModified(ns::Date::dateWithTimeIntervalSince1970(kSomeTime));
    auto row = yvCategoryCell::initWithObject_stateFlag(e, "");
    EXPECT_EQ(row->cellType(), c.kind);
    EXPECT_EQ(row->cellStyle(), c.style);
    EXPECT_EQ(row->reuseIdentifier(), "yvCellCategory");
    EXPECT_EQ(row->subStoreLabel()->text(), c.text);
    EXPECT_EQ(pictureName(row->leftImageView()->image()), iconName(c.bytes < 0 ? "folder" : "txt"));
    EXPECT_EQ(row->subTextLable()->text(), kSomeTimeText);
  }
  EXPECT_NE(ns::formatByteCount(1024), "1024 B");

  // Every control and separator in a name shows as its mark, on the name's
  // one line; a long name takes two lines.
  const struct {
    const char* name;
    const char* shown;
  } marked[] = {
      {"a\nb.txt", "a<U+000A>b.txt"},
      {"a\rb.txt", "a<U+000D>b.txt"},
      {"a\r\nb.txt", "a<U+000D><U+000A>b.txt"},
      {"a\tb.txt", "a<U+0009>b.txt"},
      {"a\u2028b\u2029.txt", "a<U+2028>b<U+2029>.txt"},
  };
  for (const auto& [broken, shown] : marked) {
    auto row = yvCategoryCell::initWithObject_stateFlag(doc(broken, 5), "");
    EXPECT_EQ(row->mainTextLabel()->text(), shown);
    EXPECT_EQ(row->mainTextLabel()->frame().minY(), 20);
    EXPECT_EQ(row->mainTextLabel()->frame().height(), 20);
  }
  auto longName = yvCategoryCell::initWithObject_stateFlag(doc(std::string(80, 'w') + ".txt", 5), "");
  EXPECT_EQ(longName->mainTextLabel()->frame(),
            ui::RectMake(60, 3, yvCategoryCell().mainTextLabel()->frame().width(), 48));
  EXPECT_EQ(longName->mainTextLabel()->font()->pointSize(), 16);
  EXPECT_EQ(longName->mainTextLabel()->numberOfLines(), 2);

  // The extension's icon in lower case; without one the table's fallback.
  EXPECT_EQ(pictureName(yvCategoryCell::initWithObject_stateFlag(doc("PIC.JPG", 3), "")->leftImageView()->image()),
            iconName("jpg"));
  const std::string fallback = iconName("");
  EXPECT_FALSE(fallback.empty());
  EXPECT_NE(fallback, iconName("txt"));
  EXPECT_EQ(pictureName(yvCategoryCell::initWithObject_stateFlag(doc("README", 3), "")->leftImageView()->image()),
            fallback);

  // Second lines: a placeholder root and a dateless folder show nothing; a
  // file without "modified" shows its client time.
  auto fake = doc("root", -1);
  fake->docDetail()->setModified(ns::Date::dateWithTimeIntervalSince1970(kSomeTime));
  auto root = insert<RootFolderDetail>();
  root->setIsFake(true);
  fake->docDetail()->setRootFolderDetail(root);
  EXPECT_EQ(yvCategoryCell::initWithObject_stateFlag(fake, "")->subTextLable()->text(), "");
  auto dateless = yvCategoryCell::initWithObject_stateFlag(doc("plain", -1), "");
  EXPECT_EQ(dateless->subTextLable()->text(), "");
  EXPECT_EQ(dateless->subTextLable()->backgroundColor(), ui::Color::clearColor());
  auto clientTimed = doc("c.txt", 9);
  clientTimed->docDetail()->setClient_mtime(ns::Date::dateWithTimeIntervalSince1970(kSomeTime));
  EXPECT_EQ(yvCategoryCell::initWithObject_stateFlag(clientTimed, "")->subTextLable()->text(), kSomeTimeText);
}

TEST_F(OldRowTest, SearchHitsShowTheMarkedNameAndTheSnippet) {
  auto hit = [this](const std::string& name) {
    auto e = doc(name, 10);
    e->docDetail()->setSearchDocDetail(insert<SearchDocDetail>());
    return e;
  };
  // Without a marked name: the plain name; without a snippet the second
  // line stays as it was.
  auto plain = hit("pl\nain.txt");
  auto row = yvCategoryCell::initWithObject_stateFlag(plain, "searching");
  EXPECT_EQ(row->stateFlag(), "searching");
  EXPECT_EQ(row->mainTextLabel()->text(), "pl<U+000A>ain.txt");
  EXPECT_FALSE(row->mainTextLabel()->attributedText());
  EXPECT_EQ(pictureName(row->leftImageView()->image()), iconName("txt"));
  row->subTextLable()->setText("kept");
  const ui::Rect keptFrame = row->subTextLable()->frame();
  row->setSearchCellInfo(plain);
  EXPECT_EQ(row->subTextLable()->text(), "kept");
  EXPECT_EQ(row->subTextLable()->frame(), keptFrame);
  EXPECT_EQ(row->subStoreLabel()->text(), "");

  // Marked stretches come out red without their marks; the snippet loses
  // its marks and outer white space and sits at (60, 48).
  auto marked = hit("report.doc");
  marked->docDetail()->searchDocDetail()->setBaseName("<em>re</em>p<em>ort</em>\n.doc");
  marked->docDetail()->searchDocDetail()->setContent("  the <em>rep</em>ort says\n");
  struct Device {
    bool pad;
    double margin;
  } devices[] = {{false, 100}, {true, 220}};
  for (const Device& d : devices) {
    SCOPED_TRACE(d.pad ? "pad" : "phone");
    d.pad ? viewtest::usePad() : viewtest::usePhone();
    auto m = yvCategoryCell::initWithObject_stateFlag(marked, "searching");
    ASSERT_TRUE(m->mainTextLabel()->attributedText());
    const ui::AttributedString& text = *m->mainTextLabel()->attributedText();
    EXPECT_EQ(text.string(), "report<U+000A>.doc");
    int redRuns = 0;
    for (const auto& run : text.runs())
      if (run.attributes.foregroundColor == ui::Color::redColor()) ++redRuns;
    EXPECT_EQ(redRuns, 2);
    EXPECT_EQ(m->subTextLable()->text(), "the report says");
    EXPECT_EQ(m->subTextLable()->frame(),
              ui::RectMake(60, 48, ui::Screen::mainScreen().bounds().width() - d.margin, 20));
  }
}

TEST_F(OldRowTest, TransferAndRecentRowsAndTheirStatePictures) {
  auto down = insert<DocDownload>();
  down->setDocName("d\n.zip");
  down->setDataSize(1023);
  down->setDownloadDate(ns::Date::dateWithTimeIntervalSince1970(kSomeTime));
  auto up = insert<DocUpload>();
  up->setDocName("u.txt");
  up->setDataSize(0);
  up->setUploadDate(ns::Date::dateWithTimeIntervalSince1970(kSomeTime));
  auto history = insert<History>();
  history->setDocName("h.jpg");
  history->setDataSize(2048);
  history->setLastOpenDate(ns::Date::dateWithTimeIntervalSince1970(kSomeTime));

  auto downRow = yvCategoryCell::initWithDownlodObject_stateFlag(down, yvCategoryCell::downloadIdentifier());
  auto upRow = yvCategoryCell::initWithUploadObject_stateFlag(up, yvCategoryCell::uploadIdentifier());
  auto recentRow = yvCategoryCell::initWithHistoryObject_stateFlag(history, "ignored");
  struct Row {
    std::shared_ptr<yvCategoryCell> row;
    std::string reuse, name, size, icon;
    std::optional<std::string> flag;
  } rows[] = {
      {downRow, "downloadCellCategory", "d<U+000A>.zip", "1023 B", iconName("zip"), "downloadCellCategory"},
      {upRow, "uploadCellCategory", "u.txt", "0 B", iconName("txt"), "uploadCellCategory"},
      {recentRow, "yvCellCategory", "h.jpg", ns::formatByteCount(2048), iconName("jpg"), std::nullopt},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    EXPECT_EQ(r.row->reuseIdentifier(), r.reuse);
    EXPECT_EQ(r.row->cellStyle(), ui::TableViewCellStyle::Subtitle);
    EXPECT_EQ(r.row->cellType(), 1);
    EXPECT_EQ(r.row->propertyFlag(), r.flag);
    EXPECT_EQ(r.row->mainTextLabel()->text(), r.name);
    EXPECT_EQ(r.row->subStoreLabel()->text(), r.size);
    EXPECT_EQ(r.row->subStoreLabel()->font()->pointSize(), 12);
    EXPECT_EQ(r.row->subStoreLabel()->textColor(), (ui::Color{127 / 255.0, 127 / 255.0, 127 / 255.0, 1}));
    EXPECT_EQ(pictureName(r.row->leftImageView()->image()), r.icon);
    EXPECT_EQ(r.row->subTextLable()->text(), kSomeTimeText);
  }
  // An upload's one-line name is 20 high; the others keep the label's height.
  EXPECT_EQ(upRow->mainTextLabel()->frame().height(), 20);
  EXPECT_EQ(downRow->mainTextLabel()->frame().height(), yvCategoryCell().mainTextLabel()->frame().height());

  struct Picture {
    bool upload;
    std::int64_t state;
    const char* picture;  // "" cleared, nullptr left
  } pictures[] = {
      {false, 0, "等待"}, {false, 1, "开始"}, {false, 2, "暂停"}, {false, 3, "等待"}, {false, 4, "等待"},
      {false, 5, ""},     {false, 6, ""},     {false, 7, nullptr}, {true, -1, ""},    {true, 0, "等待"},
      {true, 1, ""},      {true, 2, "暂停"},  {true, 3, "开始"},   {true, 5, nullptr}, {true, 9, nullptr},
      {true, 10, "等待"}, {true, 11, "等待"}, {true, 12, nullptr},
  };
  for (const Picture& c : pictures) {
    SCOPED_TRACE(std::string(c.upload ? "upload " : "download ") + std::to_string(c.state));
    auto row = c.upload ? upRow : downRow;
    auto centre = row->progressView()->imageView();
    centre->setImage(ui::Image::imageNamed("开始"));
    centre->setHidden(true);
    c.upload ? row->setImageStatus(c.state) : row->setCellStateImage(c.state);
    EXPECT_FALSE(centre->isHidden());
    EXPECT_EQ(pictureName(centre->image()), c.picture ? c.picture : "开始");
  }
}

class Receiver : public yvCategoryCellDelegate, public yvCategoryCellControlDelegate {
 public:
  void didSelectedBtnToDoSomethingWithBtn_withCell(const std::shared_ptr<ui::Button>& button, yvCategoryCell& cell) override {
    calls.push_back("more " + std::to_string(button->tag()) + " " + cell.reuseIdentifier());
  }
  void didSelectedBtnToControlProgressWithBtn_withCell(const std::shared_ptr<ui::Button>& button,
                                                       yvCategoryCell& cell) override {
    calls.push_back("progress " + std::to_string(button->tag()) + " " + cell.reuseIdentifier());
  }
  std::vector<std::string> calls;
};

TEST_F(OldRowTest, ButtonsReachOnlyReceiversThatAnswer) {
  auto row = yvCategoryCell::initWithUploadObject_stateFlag(insert<DocUpload>(), yvCategoryCell::uploadIdentifier());
  auto button = ui::Button::buttonWithType(ui::ButtonType::Custom);
  button->setTag(4);
  // No receivers, and receivers of the base protocol only: nothing happens.
  row->arrowAction_type(button, 0);
  row->progressControlByButton(button);
  row->setYvcategorycellDelegate(std::make_shared<yvCategoryCellDelegate>());
  row->setYvCategoryCellControlDelegate(std::make_shared<yvCategoryCellControlDelegate>());
  row->arrowAction_type(button, 0);
  row->progressControlByButton(button);

  auto receiver = std::make_shared<Receiver>();
  row->setYvcategorycellDelegate(receiver);
  row->setYvCategoryCellControlDelegate(receiver);
  row->arrowAction_type(button, 1);
  row->arrowAction_type(button, 0);
  row->progressControlByButton(button);
  EXPECT_EQ(receiver->calls, (std::vector<std::string>{"more 4 uploadCellCategory", "progress 4 uploadCellCategory"}));

  // The row does not keep its button receiver alive: the screen that owns the
  // list is the usual one, and would otherwise never be freed.
  auto screen = std::make_shared<Receiver>();
  std::weak_ptr<Receiver> watched = screen;
  row->setYvcategorycellDelegate(screen);
  screen.reset();
  EXPECT_TRUE(watched.expired());
  EXPECT_EQ(row->yvcategorycellDelegate(), nullptr);
  row->arrowAction_type(button, 0);
}

// A table showing the given rows, for its edit mode.
class RowsSource : public ui::TableViewDataSource {
 public:
  std::int64_t tableView_numberOfRowsInSection(ui::TableView&, std::int64_t) override {
    return static_cast<std::int64_t>(rows.size());
  }
  std::shared_ptr<ui::TableViewCell> tableView_cellForRowAtIndexPath(ui::TableView&, const ui::IndexPath& path) override {
    return rows.at(static_cast<std::size_t>(path.row()));
  }
  std::vector<std::shared_ptr<yvCategoryCell>> rows;
};

TEST_F(OldRowTest, EditModeKeepsTheSizeLabelInPlaceAndNarrowsTransferNames) {
  auto table = ui::TableView::create(ui::RectMake(0, 0, 375, 600));
  table->setAllowsMultipleSelectionDuringEditing(true);
  auto source = std::make_shared<RowsSource>();
  table->setDataSource(source);
  window->addSubview(table);
  // The table's edit mode shifts the content view by the edit control.
  auto layOut = [&table, &source](const std::shared_ptr<yvCategoryCell>& row, bool editing) {
    source->rows = {row};
    table->setEditing(editing);
    table->reloadData();
    table->layoutIfNeeded();
    row->layoutIfNeeded();
    ASSERT_EQ(row->contentView()->frame().minX(), editing ? ui::TableViewCell::kEditControlWidth : 0);
  };
  constexpr double kShift = ui::TableViewCell::kEditControlWidth;
  auto file = yvCategoryCell::initWithObject_stateFlag(doc("f.txt", 5), "");
  auto upload = yvCategoryCell::initWithUploadObject_stateFlag(insert<DocUpload>(), yvCategoryCell::uploadIdentifier());
  layOut(file, false);
  const double homeX = file->subStoreLabel()->frame().minX();
  const double nameWidth = file->mainTextLabel()->frame().width();
  layOut(upload, false);
  const double uploadNameWidth = upload->mainTextLabel()->frame().width();
  ASSERT_GT(homeX, 0);

  // Shifted: the size label moves back by the shift (its place on
  // screen stays); only the transfer row's name narrows.
  layOut(file, true);
  EXPECT_DOUBLE_EQ(file->subStoreLabel()->frame().minX(), homeX - kShift);
  EXPECT_DOUBLE_EQ(file->mainTextLabel()->frame().width(), nameWidth);
  layOut(upload, true);
  EXPECT_DOUBLE_EQ(upload->subStoreLabel()->frame().minX(), homeX - kShift);
  EXPECT_DOUBLE_EQ(upload->mainTextLabel()->frame().width(), uploadNameWidth - kShift);

  // The first row laid out in a state fixed the value for all rows.
  auto later = yvCategoryCell::initWithObject_stateFlag(doc("g.txt", 5), "");
  later->subStoreLabel()->setFrame(ui::RectMake(999, 0, 10, 10));
  layOut(later, true);
  EXPECT_DOUBLE_EQ(later->subStoreLabel()->frame().minX(), homeX - kShift);
  layOut(later, false);
  EXPECT_DOUBLE_EQ(later->subStoreLabel()->frame().minX(), homeX);
}

}  // namespace
}  // namespace oldbrowsertest
