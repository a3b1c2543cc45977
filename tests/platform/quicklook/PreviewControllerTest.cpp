// The document preview screen: the items its data source names, the share
// button others recognise by its target and action, and what the button does.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/foundation/File.h"
#include "platform/foundation/URL.h"
#include "platform/quicklook/PreviewController.h"
#include "platform/uikit/Automation.h"
#include "platform/uikit/NavigationController.h"
#include "platform/uikit/Window.h"
#include "tests/platform/quicklook/PreviewOnScreen.h"
#include "tests/support/TempDir.h"

namespace {

// Checks the preview screen from outside: what its share button exposes and hands over, how the
// item index is bounded, when an address leads back to a controller, and which URLs can be
// previewed. The fixture puts a data source of two file URLs on screen and keeps its own pointer
// to it, so a test can change the URLs under the running controller and call reloadData to have
// them read again. The last test needs no screen and judges files in a temporary folder.
class Files : public ql::PreviewControllerDataSource {
 public:
  std::vector<std::string> urls;
  std::int64_t numberOfPreviewItemsInPreviewController(ql::PreviewController&) override {
    return static_cast<std::int64_t>(urls.size());
  }
  std::shared_ptr<ql::PreviewItem> previewController_previewItemAtIndex(ql::PreviewController&,
                                                                       std::int64_t index) override {
    // at() throws for an index outside the list, a negative one included since the cast makes it
    // huge, so a request out of range fails the test instead of reading stray memory.
    return std::make_shared<ql::FilePreviewItem>(urls.at(static_cast<std::size_t>(index)));
  }
};

class PreviewControllerTest : public testing::Test {
 protected:
  void SetUp() override {
    files = std::make_shared<Files>();
    files->urls = {"file:///docs/a.pdf", "file:///docs/b.docx"};
    screen.put(files);
    preview = screen.preview;
  }

  std::shared_ptr<Files> files;
  quicklooktest::PreviewOnScreen screen;
  std::shared_ptr<ql::PreviewController> preview;
};

TEST_F(PreviewControllerTest, TheShareButtonNamesThePreviewAndItsAction) {
  auto item = preview->navigationItem()->rightBarButtonItem();
  ASSERT_NE(item, nullptr);
  EXPECT_EQ(item, preview->shareItem());
  EXPECT_EQ(item->action(), "actionButtonTapped:");
  EXPECT_EQ(ql::PreviewController::previewControllerAt(item->target().get()), preview);
  // The data source is a live object too, but no share button's target, so its address finds no
  // controller.
  EXPECT_EQ(ql::PreviewController::previewControllerAt(files.get()), nullptr);
  EXPECT_EQ(preview->title(), "a.pdf");
}

TEST_F(PreviewControllerTest, TheShareButtonHandsOnTheItemShown) {
  std::vector<std::string> shared;
  preview->setShareHandler([&](ql::PreviewController&, const std::string& url) { shared.push_back(url); });
  ui::Automation::tapBarButtonItem(preview->navigationItem()->rightBarButtonItem());
  preview->setCurrentPreviewItemIndex(7);  // kept within the items
  // With two items the last index is 1, so asking for 7 lands on b.docx.
  EXPECT_EQ(preview->currentPreviewItemIndex(), 1);
  EXPECT_EQ(preview->title(), "b.docx");
  ui::Automation::tapBarButtonItem(preview->navigationItem()->rightBarButtonItem());
  EXPECT_EQ(shared, (std::vector<std::string>{"file:///docs/a.pdf", "file:///docs/b.docx"}));

  // Without items there is nothing to share and no share button.
  files->urls.clear();
  // Clearing the vector tells the controller nothing; it has to be made to ask the source again.
  preview->reloadData();
  EXPECT_EQ(preview->currentPreviewItem(), nullptr);
  EXPECT_EQ(preview->navigationItem()->rightBarButtonItem(), nullptr);
}

TEST_F(PreviewControllerTest, AGoneScreenIsNoLongerFoundByItsAddress) {
  const void* address;
  {
    auto other = std::make_shared<ql::PreviewController>();
    // Only the raw address outlives the block. It is looked up afterwards, never dereferenced
    // here.
    address = other->shareItem()->target().get();
    EXPECT_EQ(ql::PreviewController::previewControllerAt(address), other);
  }
  EXPECT_EQ(ql::PreviewController::previewControllerAt(address), nullptr);
}

TEST(PreviewItemTest, OnlyExistingFilesOfTheKindsItReadsCanBePreviewed) {
  corvane::test::TempDir dir;
  ASSERT_TRUE(ns::File::writeAtomically(dir.file("a.txt"), std::string_view("x")));
  ASSERT_TRUE(ns::File::writeAtomically(dir.file("B.DOCX"), std::string_view("x")));
  ASSERT_TRUE(ns::File::writeAtomically(dir.file("c.zip"), std::string_view("x")));
  ASSERT_TRUE(ns::File::writeAtomically(dir.file("noextension"), std::string_view("x")));
  // One byte is no real document, yet B.DOCX qualifies: the extension counts, in either case, not
  // valid contents. The last three rows are a path with no file, a folder, and a URL that is not a
  // file's.
  struct Case {
    std::string url;
    bool can;
  } cases[] = {
      {ns::URL::fileURLWithPath(dir.file("a.txt")).absoluteString(), true},
      {ns::URL::fileURLWithPath(dir.file("B.DOCX")).absoluteString(), true},
      {ns::URL::fileURLWithPath(dir.file("c.zip")).absoluteString(), false},
      {ns::URL::fileURLWithPath(dir.file("noextension")).absoluteString(), false},
      {ns::URL::fileURLWithPath(dir.file("missing.txt")).absoluteString(), false},
      {ns::URL::fileURLWithPath(dir.path()).absoluteString(), false},
      {"https://example.invalid/a.txt", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ql::PreviewController::canPreviewItem(ql::FilePreviewItem(c.url)), c.can) << c.url;
  }
}

}  // namespace
