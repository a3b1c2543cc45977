// What the gallery's suites stand on: the browser's fixture with the real
// gallery and download modules, pictures of known sizes in Alice's "Media"
// folder on the local Corvane, plenty of free space, and the list of that
// folder shown on a phone.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>

#include "PXDController/PXDScreenHelpers.h"
#include "PXDController/PXD_PreviewModule/PXDFileCell.h"
#include "PXDController/PXD_PreviewModule/PXDPreviewViewController.h"
#include "common/store/DataStoreCore.h"
#include "shell/Target_ImagePreviewModule.h"
#include "shell/Target_PXDDownload.h"
#include "platform/uikit/ListAutomation.h"
#include "tests/PXDController/browser/BrowserFixture.h"
#include "tests/support/PicturesOfSize.h"

namespace gallerytest {

// A picture of noise, which compresses badly: a file of about width x
// height x 3 bytes.
inline std::string noisePictureBytes(int width, int height) {
  std::vector<std::uint8_t> pixels(static_cast<std::size_t>(width) * height * 4);
  std::uint32_t state = 12345;
  for (std::size_t i = 0; i < pixels.size(); ++i) {
    state = state * 1103515245u + 12345u;
    pixels[i] = (i % 4 == 3) ? 255 : static_cast<std::uint8_t>(state >> 24);
  }
  ns::Data png = ui::Image(width, height, 1, std::move(pixels)).PNGRepresentation();
  return std::string(png.begin(), png.end());
}

using picturesofsize::pictureBytes;
using picturesofsize::twoFrameGIF;

class GalleryFixture : public browsertest::BrowserFixture {
 protected:
  static constexpr std::int64_t kPlenty = 1ll << 34;

  // The package's own table.
  void writeFileTypeTable() override {
    std::filesystem::copy_file(std::string(CORVANE_RESOURCES_DIR) + "/fileTypeImg.plist",
                               package_.file("fileTypeImg.plist"), std::filesystem::copy_options::overwrite_existing);
  }
  void SetUp() override {
    BrowserFixture::SetUp();
    Target_ImagePreviewModule::registerWithRouter();
    Target_PXDDownload::registerWithRouter();
    DataStoreCore::setFreeDiskSpaceForTesting(kPlenty);
    for (const char* name : {"图裂", "other_normal", "music_local", "file_zip", "file_other", "music_normal"})
      picture(name);
    alice = org().userByAccount("alice")->id;
    for (const char* name : {"a.png", "b.png", "c.png", "uploads.png"})
      org().addFile(docid("Alice/Media"), name, pictureBytes(40, 30), alice);
    media = openByTaps({"Alice", "Media"});
    ASSERT_EQ(media->title(), "Media");
    settleListThumbnails();
  }
  // The rows' own thumbnails are fetched before the gallery is asked for.
  void settleListThumbnails() {
    ns::RunLoop::main().runUntil(
        [&] { return store->convertThumnailArr().empty() && !store->isConverttingThumnail(); });
    idle();
    server().vlsp().clearRequests();
  }
  void TearDown() override {
    DataStoreCore::setFreeDiskSpaceForTesting(std::nullopt);
    kit::Router::sharedInstance().unregisterTargetClass("Target_ImagePreviewModule");
    BrowserFixture::TearDown();
  }

  std::shared_ptr<DocRelation> file(const std::string& name) {
    for (const auto& e : media->fetchedResultsArray())
      if (e->docDetail()->docName() == name) return e;
    ADD_FAILURE() << name << " is not listed";
    return nullptr;
  }
  // A tap on the picture's row, as a person opens it; the gallery shown.
  std::shared_ptr<PXDPreviewViewController> openPicture(const std::string& name) {
    const auto rows = media->fetchedResultsArray();
    std::int64_t row = -1;
    for (std::size_t i = 0; i < rows.size(); ++i)
      if (rows[i]->docDetail()->docName() == name) row = static_cast<std::int64_t>(i);
    EXPECT_GE(row, 0) << name << " is not listed";
    if (row < 0) return nullptr;
    auto earlier = store->previewViewController();
    // Past the lists' guard against a second tap.
    ns::Clock::advance(1);
    ns::RunLoop::main().drain();
    ui::ListAutomation::selectRow(media->tableView(), ui::IndexPath::indexPathForRow_inSection(row, 0));
    // Until the new gallery shows (a held rendition may keep requests open).
    ns::RunLoop::main().runUntil([&] {
      auto shown = store->previewViewController();
      return shown && shown != earlier && shown->isViewLoaded() && shown->view()->window();
    });
    ui::Automation::settle();
    ui::Automation::finishAnimations();
    auto gallery = std::dynamic_pointer_cast<PXDPreviewViewController>(store->previewViewController());
    EXPECT_TRUE(gallery) << "no gallery for " << name;
    return gallery;
  }
  static std::shared_ptr<PXDFileCell> page(const std::shared_ptr<PXDPreviewViewController>& gallery,
                                           std::size_t index) {
    auto strip = gallery ? gallery->collectionView() : nullptr;
    if (!strip) return nullptr;
    return std::dynamic_pointer_cast<PXDFileCell>(
        strip->cellForItemAtIndexPath(ui::IndexPath::indexPathForItem_inSection(static_cast<std::int64_t>(index), 0)));
  }
  static std::int64_t previewStatus(const std::shared_ptr<DocRelation>& e) {
    auto preview = e ? e->docPreview() : nullptr;
    return preview ? preview->status().value_or(0) : 0;
  }
  // Until the picture's job has ended (its status left 1).
  static void untilSettled(const std::shared_ptr<DocRelation>& e) {
    ns::RunLoop::main().runUntil([&] { return previewStatus(e) > 1; });
    idle();
  }
  // The pictures the gallery asked of the server, in order.
  std::vector<std::string> renditionsAsked() {
    std::vector<std::string> names;
    for (const auto& request : server().vlsp().requestsFor("/file", "thumbnail")) {
      // The rows ask for squares of the screen's width.
      if (request.json["width"].doubleValue() == request.json["height"].doubleValue()) continue;
      auto e = org().entry(request.json["docid"].stringValue());
      names.push_back(e ? e->name : std::string("?"));
    }
    return names;
  }

  std::string alice;
  std::shared_ptr<PXDCategoryTableViewController> media;
};

}  // namespace gallerytest
