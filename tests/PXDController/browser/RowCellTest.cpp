// The row cell's kinds: what each shows and where (document, search hit,
// tag hit, transfer, recent-file and recycle rows) and the picture and
// colour helpers the rows use.
#include "PXDController/PXD_DocumentModule/PXDCategoryCell.h"
#include "common/views/MyDefineProgressView.h"
#include "common/helpers/ScreenPicturesAndColours.h"
#include "common/model/FolderStructEntities.h"
#include "platform/uikit/Button.h"
#include "platform/uikit/Font.h"
#include "platform/uikit/ImageView.h"
#include "platform/uikit/Label.h"
#include "platform/uikit/TextLayout.h"
#include "tests/PXDController/browser/BrowserFixture.h"

namespace browsertest {
namespace {

// The divisor is 255.0 because 127 / 255 in whole numbers would be 0 and the colour black.
const ui::Color kGreyText{127 / 255.0, 127 / 255.0, 127 / 255.0, 1};
const ui::Color kStateGrey{155 / 255.0, 155 / 255.0, 155 / 255.0, 1};
const ui::Color kDefaultRed{221 / 255.0, 51 / 255.0, 51 / 255.0, 1};

// Builds row cells straight from records, without opening a screen, and reads back their texts,
// frames, colours and pictures. doc() makes a plain entry, hit() adds the search record that
// origin lines and tags need, and row() builds the document kind. Transfer, recent-file and
// recycle rows come from their own records through the cell's other init functions. The expected
// frames are exact numbers, so a change to the cell's layout has to be made here as well.
class RowCellTest : public BrowserFixture {
 protected:
  void SetUp() override {
    BrowserFixture::SetUp();
    // The state pictures are set up under their names first, since the tests tell one picture from
    // another by pictureName().
    for (const char* name : {"等待", "开始", "暂停", "正在下载", "正在上传", "回收站图标"}) picture(name);
    // These values belong to the cell class and outlive a single cell, so they are reset before
    // each test.
    PXDCategoryCell::resetLayoutValues();
  }
  // The id comes from the name, so two entries of one name in a test share an id. A size of -1
  // makes a folder, 0 or more a file.
  std::shared_ptr<DocRelation> doc(const std::string& name, std::int64_t size) {
    return entry("id-" + name, name, size);
  }
  static std::shared_ptr<PXDCategoryCell> row(const std::shared_ptr<DocRelation>& e) {
    return PXDCategoryCell::initWithObject_stateFlag(e, PXDCategoryCell::identifier());
  }
  // The size of 10 makes the hit a file; the parent path is what the origin line is worked out
  // from.
  std::shared_ptr<DocRelation> hit(const std::string& name, const std::string& parentPath) {
    auto e = doc(name, 10);
    auto search = insert<SearchDocDetail>();
    search->setParentpath(parentPath);
    e->docDetail()->setSearchDocDetail(search);
    return e;
  }
  // Follows the order of the subviews, so the first title is the button that was added first.
  // Other kinds of view in the tag area are passed over.
  static std::vector<std::string> tagTitles(const std::shared_ptr<PXDCategoryCell>& cell) {
    std::vector<std::string> out;
    for (const auto& v : cell->tagsLabel()->subviews())
      if (auto b = std::dynamic_pointer_cast<ui::Button>(v)) out.push_back(b->titleForState(ui::ControlState::Normal).value_or(""));
    return out;
  }
};

TEST_F(RowCellTest, DocumentRowsShowNameDateSizeAndTheStar) {
  // A line break in the name shows as its mark, on the name's one line.
  auto broken = row(doc("a\nb.txt", 5));
  EXPECT_EQ(broken->mainTextLabel()->text(), "a<U+000A>b.txt");
  EXPECT_EQ(broken->cellType(), 1);
  EXPECT_EQ(broken->mainTextLabel()->frame().minY(), 20);
  EXPECT_EQ(broken->mainTextLabel()->frame().height(), 20);
  // Two lines only when one would not hold it.
  auto longName = row(doc(std::string(80, 'w') + ".txt", 5));
  // This name has 84 characters. The label moves up from y 20 to 3 and grows from 20 to 48 to hold
  // the second line.
  EXPECT_EQ(longName->mainTextLabel()->frame().minY(), 3);
  EXPECT_EQ(longName->mainTextLabel()->frame().height(), 48);
  EXPECT_EQ(longName->mainTextLabel()->numberOfLines(), 2);

  // 1023 is the last size written in plain bytes. From 1024 on the expected text comes from the
  // platform's formatter, so the test does not fix its wording.
  struct Size {
    std::int64_t bytes;
    std::string text;
  } sizes[] = {{0, "0 B"}, {1023, "1023 B"}, {1024, ns::formatByteCount(1024)}};
  for (const Size& s : sizes) {
    auto r = row(doc("s.txt", s.bytes));
    EXPECT_EQ(r->subStoreLabel()->text(), s.text) << s.bytes;
    EXPECT_EQ(r->subStoreLabel()->frame(), ui::RectMake(165, 48, 55, 20));
    EXPECT_EQ(r->subStoreLabel()->textColor(), kGreyText);
  }

  // A file without a modification time shows its client time; a folder
  // without one shows nothing.
  auto file = doc("c.txt", 3);
  // The client time is set on a file that has no modification time, so the text can come from
  // nowhere else.
  file->docDetail()->setClient_mtime(ns::Date::dateWithTimeIntervalSince1970(kSomeTime));
  EXPECT_EQ(row(file)->subTextLable()->text(), kSomeTimeText);
  // The size -1 turns the entry into a folder, which also leaves the size label empty.
  auto folder = doc("Folder", -1);
  auto folderRow = row(folder);
  EXPECT_EQ(folderRow->cellType(), 0);
  EXPECT_EQ(folderRow->subTextLable()->text(), "");
  EXPECT_EQ(folderRow->subStoreLabel()->text(), "");

  // The star: files at (220, 53), folders at (165, 53), never on a
  // placeholder folder.
  file->docDetail()->setIsFavorite(true);
  folder->docDetail()->setIsFavorite(true);
  auto starredFile = row(file);
  EXPECT_FALSE(starredFile->favoriteIcon()->isHidden());
  EXPECT_EQ(starredFile->favoriteIcon()->frame(), ui::RectMake(220, 53, 10, 10));
  auto starredFolder = row(folder);
  EXPECT_FALSE(starredFolder->favoriteIcon()->isHidden());
  EXPECT_EQ(starredFolder->favoriteIcon()->frame(), ui::RectMake(165, 53, 10, 10));
  auto root = insert<RootFolderDetail>();
  // The favourite flag stays set; the placeholder mark alone has to hide the star.
  root->setIsFake(true);
  folder->docDetail()->setRootFolderDetail(root);
  EXPECT_TRUE(row(folder)->favoriteIcon()->isHidden());
  EXPECT_TRUE(row(doc("plain.txt", 1))->favoriteIcon()->isHidden());
}

TEST_F(RowCellTest, SearchHitsHighlightTheNameAndSayWhereTheyComeFrom) {
  const std::vector<std::string> favourites{"gns://z/none", "gns://a/b", "gns://a"};
  // The first favourite path found inside the parent path names the origin.
  auto e = hit("x.doc", "gns://a/b/c/d");
  auto r = PXDCategoryCell::initWithObject_stateFlag_collectAry(e, "searching", favourites);
  EXPECT_FALSE(r->sourceTextLable()->isHidden());
  // The trail starts at the last part of the matched favourite, "b", goes on with the rest of the
  // parent path, "c" and "d", and ends with the file's name.
  EXPECT_EQ(r->sourceTextLable()->text(), "来源于：常用>b>c>d>x.doc");
  EXPECT_EQ(r->sourceTextLable()->frame().minY(), 54) << "no snippet";

  // A favourite itself: its own line, whatever the paths.
  auto favourite = hit("fav.doc", "gns://q");
  favourite->docDetail()->setIsFavorite(true);
  EXPECT_EQ(PXDCategoryCell::initWithObject_stateFlag_collectAry(favourite, "searching", favourites)->sourceTextLable()->text(),
            "来源于：常用>fav.doc");
  // Not under any favourite: no origin line.
  EXPECT_TRUE(PXDCategoryCell::initWithObject_stateFlag_collectAry(hit("n.doc", "gns://q/r"), "searching", favourites)
                  ->sourceTextLable()
                  ->isHidden());

  // The marked base name: the marks go, the marked run is red, and the
  // origin uses the plain name; a snippet moves the origin to y 88.
  auto marked = hit("report.doc", "gns://a/b");
  marked->docDetail()->searchDocDetail()->setBaseName("<em>rep</em>ort.doc");
  marked->docDetail()->searchDocDetail()->setContent("  the <em>rep</em>ort says\n");
  auto m = PXDCategoryCell::initWithObject_stateFlag_collectAry(marked, "searching", favourites);
  ASSERT_TRUE(m->mainTextLabel()->attributedText());
  EXPECT_EQ(m->mainTextLabel()->attributedText()->string(), "report.doc");
  EXPECT_EQ(m->sourceTextLable()->text(), "来源于：常用>b>report.doc");
  // The snippet loses its marks, its outer spaces and its line break, and is then indented on its
  // first line.
  EXPECT_EQ(m->subTextLable()->text(), "                     the report says");
  // Snippet and origin share the left edge 18 and the width 375 - 28 = 347.
  EXPECT_EQ(m->subTextLable()->frame(), ui::RectMake(18, 48, 375 - 28, 48));
  EXPECT_EQ(m->sourceTextLable()->frame(), ui::RectMake(18, 88, 375 - 28, 20));
}

TEST_F(RowCellTest, TagHitsPutTheSearchedTagFirstAndShowTwoLinesUntilExpanded) {
  auto e = hit("tagged.doc", "gns://q");
  std::vector<std::string> many;
  ns::Array tags;
  for (int i = 0; i < 14; ++i) tags.push_back(ns::Value("tag" + std::to_string(i)));
  // The searched tag is added last, as the fifteenth, so finding it first proves that it was
  // moved.
  tags.push_back(ns::Value("Budget2024"));
  e->docDetail()->searchDocDetail()->setTags(ns::Value(tags));
  auto r = PXDCategoryCell::initWithLabelObject_stateFlag_collectAry(e, PXDCategoryCell::documentLabelIdentifier(), {});
  EXPECT_EQ(r->reuseIdentifier(), "documentLabelCellIdentifier");
  // The key is in lower case while the tag is "Budget2024": the match ignores case, and the button
  // keeps the tag's own spelling.
  r->setDocumentLabelCellInfo_isFlex_key(e, false, "budget2024");
  auto collapsed = tagTitles(r);
  ASSERT_FALSE(collapsed.empty());
  EXPECT_EQ(collapsed.front(), "Budget2024");
  // Tags beyond the second line get no button at all; they are not just cut off by the area's
  // height.
  EXPECT_LT(collapsed.size(), 15u);
  // Two lines of tags: the area's height holds two button rows.
  const double lineHeight = ui::sizeWithFont("tag0", ui::Font::systemFontOfSize(16)).height + 20;
  EXPECT_NEAR(r->tagsLabel()->frame().height(), 2 * lineHeight, 0.5);
  EXPECT_EQ(r->labelFlexButton()->frame(), ui::RectMake(18, 54, 32, 32)) << "no origin line";
  // The tag area starts 8 below the top of the flex button: 54 + 8 = 62.
  EXPECT_EQ(r->tagsLabel()->frame().minY(), 62);

  r->setDocumentLabelCellInfo_isFlex_key(e, true, "budget2024");
  // The same cell is filled again. Exactly 15 titles shows that the buttons of the collapsed state
  // were removed before the full set was added.
  EXPECT_EQ(tagTitles(r).size(), 15u);
  EXPECT_GT(r->tagsLabel()->frame().height(), 2 * lineHeight);

  auto bare = hit("bare.doc", "gns://q");
  auto b = PXDCategoryCell::initWithLabelObject_stateFlag_collectAry(bare, PXDCategoryCell::documentLabelIdentifier(), {});
  // A hit without tags still goes through the same call and must end with an area of no height.
  b->setDocumentLabelCellInfo_isFlex_key(bare, false, "x");
  EXPECT_EQ(b->tagsLabel()->frame().height(), 0);
}

TEST_F(RowCellTest, TransferRowsTellTheStateInWordsAndPictures) {
  // Three queued downloads, the first one paused.
  auto paused = insert<DocDownload>();
  paused->setDocName("first.zip");
  paused->setDataSize(2048);
  paused->setStatus(2);
  // A count above 0 makes a summary row: the title carries the count and the file's name moves to
  // the second line. A count of 0, used at the end of this test, makes a finished row with the
  // name as its title.
  auto running = PXDCategoryCell::initWithDownlodObject_stateFlag_count(paused, PXDCategoryCell::downloadIdentifier(), 3);
  EXPECT_EQ(running->mainTextLabel()->text(), "正在下载(3)");
  EXPECT_EQ(running->statusLabel()->text(), "已暂停");
  EXPECT_EQ(running->statusLabel()->textColor(), kStateGrey);
  // The state stands to the right of the title and moves with the title's width, which changes
  // with the count.
  EXPECT_DOUBLE_EQ(running->statusLabel()->frame().minX(),
                   ui::sizeWithFont("正在下载(3)", ui::Font::systemFontOfSize(16)).width + 83);
  EXPECT_EQ(running->subTextLable()->text(), "first.zip");
  EXPECT_EQ(pictureName(running->leftImageView()->image()), "正在下载");
  EXPECT_EQ(running->leftImageView()->frame(), ui::RectMake(18, 14, 50, 40));
  EXPECT_EQ(running->cellType(), 0);

  // A failure in the OEM main colour, else the default red.
  paused->setStatus(6);
  // Fills the existing cell again after the status changed, so the failure text must replace the
  // paused one.
  running->setDownloadingCellInfo_count(paused, 1);
  EXPECT_EQ(running->statusLabel()->text(), "下载失败");
  // The test package has no OEM configuration: the default red.
  EXPECT_TRUE(store->OEMConfig().get("KAppMainColor").isNil());
  EXPECT_EQ(running->statusLabel()->textColor(), kDefaultRed);

  struct Image {
    bool upload;
    std::int64_t state;
    const char* text;
    // Keeps two outcomes apart that both bring no new picture: download state 5 clears the
    // picture, state 7 leaves the one that was there.
    const char* picture;  // "" cleared, nullptr unchanged
  } images[] = {
      {true, 10, "等待Wi-Fi...", "等待"}, {true, 3, "", "开始"},        {true, -1, "上传失败", ""},
      {true, 2, "已暂停", "暂停"},        {false, 1, "", "开始"},          {false, 4, "等待网络...", "等待"},
      {false, 5, "", ""},                 {false, 7, "", nullptr},
  };
  for (const Image& c : images) {
    SCOPED_TRACE(std::string(c.upload ? "upload " : "download ") + std::to_string(c.state));
    std::shared_ptr<PXDCategoryCell> cell;
    if (c.upload) {
      auto up = insert<DocUpload>();
      up->setDocName("u.bin");
      up->setDataSize(1);
      up->setStatus(c.state);
      cell = PXDCategoryCell::initWithUploadObject_stateFlag_count(up, PXDCategoryCell::uploadIdentifier(), 2);
      // Building the cell may already have set a picture, so a known one is put in and the state
      // applied again; what is there afterwards is the work of setImageStatus() alone.
      cell->progressView()->imageView()->setImage(imageForScaleNamed("暂停"));
      cell->setImageStatus(c.state);
      EXPECT_EQ(cell->mainTextLabel()->text(), "正在上传(2)");
    } else {
      auto down = insert<DocDownload>();
      down->setDocName("d.bin");
      down->setDataSize(1);
      down->setStatus(c.state);
      cell = PXDCategoryCell::initWithDownlodObject_stateFlag_count(down, PXDCategoryCell::downloadIdentifier(), 2);
      cell->progressView()->imageView()->setImage(imageForScaleNamed("暂停"));
      // Downloads go through a method of their own, with their own states: 1 shows the start
      // picture here, while for uploads the table has 3 for it.
      cell->setCellStateImage(c.state);
    }
    EXPECT_EQ(cell->statusLabel()->text(), c.text);
    // A null picture in the table means that the one put in above must still be there.
    EXPECT_EQ(pictureName(cell->progressView()->imageView()->image()), c.picture ? c.picture : "暂停");
  }

  // Finished rows: an upload's one-line name is 22 high, a download's 20.
  auto up = insert<DocUpload>();
  up->setDocName("done.txt");
  up->setDataSize(0);
  auto finishedUpload = PXDCategoryCell::initWithUploadObject_stateFlag_count(up, PXDCategoryCell::uploadIdentifier(), 0);
  EXPECT_EQ(finishedUpload->mainTextLabel()->frame().height(), 22);
  // A size of 0 is a real size and is written out, unlike the -1 of folders.
  EXPECT_EQ(finishedUpload->subStoreLabel()->text(), "0 B");
  auto down = insert<DocDownload>();
  down->setDocName("done.txt");
  down->setDataSize(0);
  auto finishedDownload =
      PXDCategoryCell::initWithDownlodObject_stateFlag_count(down, PXDCategoryCell::downloadIdentifier(), 0);
  EXPECT_EQ(finishedDownload->mainTextLabel()->frame().height(), 20);
}

TEST_F(RowCellTest, RecentAndRecycleRows) {
  auto recent = insert<History>();
  recent->setDocName("zero.txt");
  recent->setDataSize(0);
  recent->setLastOpenDate(ns::Date::dateWithTimeIntervalSince1970(kSomeTime));
  auto r = PXDCategoryCell::initWithHistoryObject_stateFlag(recent, "anything");
  EXPECT_EQ(r->subStoreLabel()->text(), "0 B");
  EXPECT_EQ(r->subTextLable()->text(), kSomeTimeText);
  // The state flag handed in is not kept on a recent-file row.
  EXPECT_FALSE(r->stateFlag());
  EXPECT_EQ(r->cellType(), 1);

  auto top = insert<DocRecycle>();
  top->setDocName("Alice");
  top->setDataSize(-1);
  // A root entry shows its type name where the row further down shows its time, and it has the
  // recycle picture instead of the folder's.
  top->setIsRoot(true);
  top->setTypename("个人文档");
  auto t = PXDCategoryCell::initWithRecycleObject_stateFlag(top, PXDCategoryCell::recycleIdentifier());
  EXPECT_EQ(pictureName(t->leftImageView()->image()), "回收站图标");
  EXPECT_EQ(t->subTextLable()->text(), "个人文档");
  EXPECT_EQ(t->subStoreLabel()->text(), "");

  auto below = insert<DocRecycle>();
  below->setDocName("Old");
  below->setDataSize(-1);
  // The recycle record keeps its time in microseconds, so the seconds are multiplied by 1000000;
  // the cast comes first so that the product is worked out in 64-bit whole numbers.
  below->setModified(static_cast<std::int64_t>(kSomeTime) * 1000000);
  auto b = PXDCategoryCell::initWithRecycleObject_stateFlag(below, PXDCategoryCell::recycleIdentifier());
  EXPECT_EQ(pictureName(b->leftImageView()->image()), "file_folder");
  EXPECT_EQ(b->subTextLable()->text(), kSomeTimeText);
  EXPECT_EQ(b->subStoreLabel()->text(), "");
}

TEST_F(RowCellTest, PicturesByScaleAndColoursFromConfigurationTexts) {
  // Two forms give a colour: six hex digits with an optional "-alpha", and four parts split by
  // "-". A short hex text, a leading "#", three parts or no text at all give none. In the
  // four-part form the last part "0.5" comes out as alpha 0, while the hex form keeps 0.5.
  struct Colour {
    std::optional<std::string> text;
    std::optional<ui::Color> colour;
  } colours[] = {
      {"FF0000", ui::Color{1, 0, 0, 1}},         {"FF0000-0.5", ui::Color{1, 0, 0, 0.5}},
      {"0-128-255-1", ui::Color{0, 128 / 255.0, 1, 1}}, {"F00", std::nullopt},
      {"255-0-0-0.5", ui::Color{1, 0, 0, 0}},    {"#FF0000", std::nullopt},
      {"1-2-3", std::nullopt},                   {std::nullopt, std::nullopt},
  };
  for (const Colour& c : colours) EXPECT_EQ(colorFromConfigString(c.text), c.colour) << c.text.value_or("nil");

  // Scale 2 takes @2x, then @3x, then @1x, then the bare name.
  for (const char* suffix : {"@3x", "@1x", ""}) {
    auto image = ui::Image::imageWithColor(ui::Color::whiteColor(), {10, 10}, 2);
    ASSERT_TRUE(image->writePNGToFile(package_.file(std::string("正在下载x") + suffix + ".png")));
  }
  auto found = imageForScaleNamed("正在下载x");
  ASSERT_TRUE(found);
  // The image carries the name that was asked for, without a scale suffix.
  EXPECT_EQ(found->name(), "正在下载x");
  EXPECT_FALSE(imageForScaleNamed(""));
}

}  // namespace
}  // namespace browsertest
