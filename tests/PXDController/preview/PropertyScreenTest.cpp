// The properties screen made through its router target from what a caller
// gathered: a selection's size-only dictionary, the size texts at their
// bounds, a tag wider than its container, and a tag tap that opens the tag
// search for the entry's parent.
#include "PXDController/PXD_PropertyModule/PXDPropertyViewController.h"
#include "common/errors/TextPlaceholders.h"
#include "platform/foundation/Text.h"
#include "shell/Target_PropertyModule.h"
#include "tests/PXDController/preview/GalleryFixture.h"

namespace gallerytest {
namespace {

using A = ui::Automation;
using Properties = PXDPropertyViewController;

// The document module's search screen, recorded.
class SearchTarget : public kit::RouterTarget {
 public:
  // The action writes into the caller's record by reference, and each call overwrites the one
  // before. The record also keeps the made screen, so a test can compare it with the screen that
  // ends up on top.
  explicit SearchTarget(browsertest::RouterCall& seen) {
    addAction("Action_PXDCategorySearchViewController", [&seen](const ns::Value& params) {
      auto made = std::make_shared<browsertest::RecordedScreen>("PXDCategorySearchViewController");
      seen = {"PXDDocumentModule", "PXDCategorySearchViewController", params, made};
      return ns::Value(std::static_pointer_cast<ns::Object>(made));
    });
  }
  std::string className() const override { return "Target_PXDDocumentModule"; }
};

class PropertyScreen : public GalleryFixture {
 protected:
  void SetUp() override {
    GalleryFixture::SetUp();
    Target_PropertyModule::registerWithRouter();
  }
  // Makes the screen through the router, pushes it without animation and waits until the layout
  // has settled. A fatal assertion cannot be used in a function that returns a value, so a failure
  // is recorded and null is returned, which callers must check.
  std::shared_ptr<Properties> show(const ns::Dictionary& properties) {
    auto screen = std::dynamic_pointer_cast<Properties>(
        ModuleRouter::sharedInstance().Action_PXDPropertyViewController(ns::Value(properties)));
    EXPECT_TRUE(screen);
    if (!screen) return nullptr;
    tab->pushViewController_animated(screen, false);
    A::settle();
    return screen;
  }
  // The value texts are the second of two lists. With any other count the result is empty, so a
  // comparison fails instead of reading past the end.
  static std::vector<std::string> values(const std::shared_ptr<Properties>& screen) {
    return screen->detailArray().size() == 2 ? screen->detailArray()[1] : std::vector<std::string>{};
  }
  // The tests address a section by its first row. Section 2 is the one that holds the tags.
  static ui::IndexPath row(std::int64_t section) { return ui::IndexPath::indexPathForRow_inSection(0, section); }
};

TEST_F(PropertyScreen, ASelectionsSizeOnlyDictionaryShowsItsCountsAndPlaceholders) {
  auto screen = show(ns::Dictionary{
      {"size", ns::Dictionary{{"totalsize", 3000}, {"filenum", 3}, {"dirnum", 2}}}});
  ASSERT_TRUE(screen);
  const std::string dash = pxdscreen::localized("--");
  // Eight values are expected: only the second, the size, is known, and the other seven fall back
  // to the dash.
  EXPECT_EQ(values(screen), (std::vector<std::string>{dash, ns::formatByteCount(3000), dash, dash, dash, dash, dash, dash}));
  // The placeholders are filled in order, files first and then folders, so 3 and 2 must not be
  // swapped.
  const std::string counts = fillTextPlaceholders(pxdscreen::localized("%@个文件，%@个文件夹"), {"3", "2"});
  EXPECT_NE(A::findOrNull(ui::ViewQuery::text(counts)), nullptr);
  auto table = screen->tableView();
  // Without tags the row shrinks to nothing, but its header keeps its 32 points and its title
  // stays visible.
  EXPECT_EQ(screen->tableView_heightForRowAtIndexPath(*table, row(2)), 0);
  EXPECT_EQ(screen->tableView_heightForHeaderInSection(*table, 2), 32);
  EXPECT_NE(A::findOrNull(ui::ViewQuery::text(pxdscreen::localized("标签"))), nullptr);
  // No icon: the text starts 16 points in.
  auto first = screen->tableView_cellForRowAtIndexPath(*table, row(0));
  for (const auto& v : first->contentView()->subviews()) {
    EXPECT_FALSE(std::dynamic_pointer_cast<ui::ImageView>(v));
    if (auto label = std::dynamic_pointer_cast<ui::Label>(v)) {
      EXPECT_EQ(label->frame().origin.x, 16);
    }
  }
}

TEST_F(PropertyScreen, SizesUpTo1023BytesAreWrittenInBytes) {
  EXPECT_EQ(Properties::sizeText(0), "0 B");
  EXPECT_EQ(Properties::sizeText(1023), "1023 B");
  // 1024 is the first size handed to the general formatter. The next check makes sure the
  // formatter does not itself answer in plain bytes, which would hide a wrong bound.
  EXPECT_EQ(Properties::sizeText(1024), ns::formatByteCount(1024));
  EXPECT_NE(Properties::sizeText(1024), "1024 B");
}

TEST_F(PropertyScreen, ATagWiderThanTheContainerWrapsOnItsOwnLine) {
  auto e = file("a.png");
  // 120 wide letters cannot fit on one line of the container, while the short tags on either side
  // can.
  const std::string wide(120, 'w');
  auto screen = show(ns::Dictionary{
      {"object", routerRecordValue(e)},
      {"size", ns::Dictionary{{"totalsize", 10}, {"filenum", 1}, {"dirnum", 0}}},
      {"attribute", ns::Dictionary{{"creator", "Alice"}, {"create_time", 0}, {"tags", ns::Array{"one", wide, "two"}}}}});
  ASSERT_TRUE(screen);
  auto table = screen->tableView();
  auto cell = screen->tableView_cellForRowAtIndexPath(*table, row(2));
  std::shared_ptr<ui::View> container;
  for (const auto& v : cell->contentView()->subviews())
    if (v->tag() == 1000) container = v;
  ASSERT_TRUE(container);
  // The container's width is 375 - 32 = 343 points.
  const double C = 375 - 32;
  // The buttons are keyed by view tag, 100 to 102 in the order of the tags. The size check must
  // come before the lookups, because indexing a map with a missing key would add an empty frame.
  std::map<std::int64_t, ui::Rect> buttons;
  for (const auto& v : container->subviews()) buttons[v->tag()] = v->frame();
  ASSERT_EQ(buttons.size(), 3u);
  EXPECT_EQ(buttons[100].origin.y, 0);
  EXPECT_EQ(buttons[101].origin.x, 0);
  EXPECT_GT(buttons[101].origin.y, buttons[100].maxY());
  // The wide tag is held to 343 points and grows in height instead, so its text takes more than
  // one line.
  EXPECT_LE(buttons[101].size.width, C);
  EXPECT_GT(buttons[101].size.height, buttons[100].size.height);
  // The short tag after it starts a new line too, as nothing fits beside the wide one.
  EXPECT_EQ(buttons[102].origin.x, 0);
  EXPECT_GT(buttons[102].origin.y, buttons[101].maxY());
  // The container ends ten points below the last button, so its height follows the number of
  // lines.
  EXPECT_EQ(container->frame().height(), buttons[102].maxY() + 10);
  EXPECT_GT(screen->tableView_heightForRowAtIndexPath(*table, row(2)), 0);
  // The entry is a file with a parent: its location ends with its folder and name.
  const std::string location = values(screen)[0];
  EXPECT_NE(location.find("Media/a.png"), std::string::npos) << location;
}

TEST_F(PropertyScreen, ATagOpensTheTagSearchOfTheEntrysParent) {
  // The search screen stands in through a recording target.
  browsertest::RouterCall seen;
  auto& router = kit::Router::sharedInstance();
  // The screen's tag search goes through the router by target name, so registering this name
  // routes it to the recorder.
  router.registerTargetClass("Target_PXDDocumentModule", [&seen] { return std::make_shared<SearchTarget>(seen); });
  auto e = file("a.png");
  auto screen = show(ns::Dictionary{
      {"object", routerRecordValue(e)},
      {"attribute", ns::Dictionary{{"tags", ns::Array{"urgent", "later"}}}}});
  ASSERT_TRUE(screen);
  // The second tag is tapped, so a search that always used the first one would be noticed.
  A::tap(ui::ViewQuery::text("later"));
  A::settle();
  ASSERT_TRUE(seen.screen);
  // The search covers the folder that holds the entry, not the entry itself, and it must be the
  // very same parent object.
  EXPECT_EQ(routerRecordOf<DocRelation>(seen.params["DocRelation"]), e->parent());
  EXPECT_EQ(seen.params["searchKey"].stringValue(), "later");
  // The entry type is read from the made screen's values, while the folder and the key are read
  // from the router parameters.
  EXPECT_EQ(seen.screen->values.get("entryType").stringValue(), "propertyController");
  // The screen the target returned must be the one pushed, not merely one of the same kind.
  EXPECT_EQ(tab->topViewController(), seen.screen);
}

}  // namespace
}  // namespace gallerytest
