// The launch maps nothing of the previewer's PDF reader (poppler and what it
// needs): the libraries come with the first PDF the previewer shows.
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "platform/foundation/URL.h"
#include "platform/quicklook/PreviewController.h"
#include "tests/platform/quicklook/PreviewOnScreen.h"
#include "tests/shell/launch/LaunchFixture.h"
#include "tests/support/OfficeDocuments.h"
#include "tests/support/TempDir.h"

namespace {

using launchtest::LaunchFixture;

// The files this process has mapped whose names hold `part`.
std::vector<std::string> mappedFiles(const std::string& part) {
  std::vector<std::string> found;
  std::ifstream maps("/proc/self/maps");
  for (std::string line; std::getline(maps, line);) {
    // Mappings without a file, such as the heap or anonymous memory, have no slash in their line.
    // For the others the path runs from the first slash to the line's end.
    const auto slash = line.find('/');
    if (slash == std::string::npos) continue;
    const std::string path = line.substr(slash);
    // A library is mapped in several pieces that follow one another, so comparing with the last
    // path found lists it once. The count of exactly one below relies on this. `part` may match a
    // directory as well as the file's name.
    if (path.find(part) != std::string::npos && (found.empty() || found.back() != path)) found.push_back(path);
  }
  return found;
}

// Offers the previewer a single item, made anew from the same URL at each request.
class OnePdf : public ql::PreviewControllerDataSource {
 public:
  explicit OnePdf(std::string url) : url_(std::move(url)) {}
  std::int64_t numberOfPreviewItemsInPreviewController(ql::PreviewController&) override { return 1; }
  std::shared_ptr<ql::PreviewItem> previewController_previewItemAtIndex(ql::PreviewController&,
                                                                       std::int64_t) override {
    return std::make_shared<ql::FilePreviewItem>(url_);
  }

 private:
  std::string url_;
};

class PreviewerLibrariesTest : public LaunchFixture {
 protected:
  corvane::test::TempDir files;
};

TEST_F(PreviewerLibrariesTest, TheLaunchMapsNothingOfThePdfReaderUntilAPdfIsShown) {
  auto delegate = launch(true);
  ASSERT_TRUE(delegate);
  // Shows that a launch really ran; otherwise the empty lists below would prove nothing.
  ASSERT_FALSE(delegate->launchedGenerations().empty());
  EXPECT_EQ(mappedFiles("poppler"), std::vector<std::string>{});
  EXPECT_EQ(mappedFiles("corvane-pdf-reader"), std::vector<std::string>{});

  const std::string pdf = files.file("guide.pdf");
  // The stream is a temporary, closed at the end of this statement, so the file is complete before
  // the previewer opens it.
  std::ofstream(pdf, std::ios::binary) << corvane::test::pdfDocument({"First page of the guide"});
  quicklooktest::PreviewOnScreen screen;
  screen.put(std::make_shared<OnePdf>(ns::URL::fileURLWithPath(pdf).absoluteString()));
  ui::Automation::settle();
  // The page's text on screen proves that the reader did its work, so the mappings checked next
  // belong to a PDF actually shown.
  EXPECT_NE(ui::Automation::screenTree().find("First page of the guide"), std::string::npos)
      << ui::Automation::screenTree();
  EXPECT_FALSE(mappedFiles("libpoppler").empty());
  EXPECT_EQ(mappedFiles("corvane-pdf-reader").size(), 1u);
}

}  // namespace
