// The pictures' renditions as a person meets the network's stops: the
// gallery page's large rendition and a list row's thumbnail, the network's
// changes through the application delegate's handler. Wi-Fi only holds the
// transfer lists, not the renditions: over mobile data they are fetched and
// shown as on Wi-Fi. A network lost in the middle of an answer shows its
// stop within a second (the page's "无法连接服务器", the row's icon), the
// record failed; the dropped answer changes nothing; and once the network is
// back, the picture shown again is fetched anew, to a byte-exact rendition.
#include <filesystem>
#include <optional>

#include "PXDController/PXD_DocumentModule/PXDCategoryCell.h"
#include "common/store/ThumbnailImages.h"
#include "platform/foundation/File.h"
#include "platform/uikit/ImageView.h"
#include "platform/uikit/Label.h"
#include "shell/AppDelegate.h"
#include "tests/PXDController/preview/GalleryFixture.h"
#include "tests/support/NetworkChange.h"

namespace gallerytest {
namespace {

enum class Rendition { GalleryPage, ListThumbnail };
enum class RenditionStop { MobileWithWiFiOnly, NetworkLost };

struct RenditionStopRow {
  Rendition rendition;
  RenditionStop way;
  const char* name;
  const char* picture;
  int side;
};

constexpr RenditionStopRow kRenditionStopRows[] = {
    {Rendition::GalleryPage, RenditionStop::MobileWithWiFiOnly, "GalleryMobileWithWiFiOnly", "a.png", 40},
    {Rendition::GalleryPage, RenditionStop::NetworkLost, "GalleryNetworkLost", "b.png", 40},
    {Rendition::ListThumbnail, RenditionStop::MobileWithWiFiOnly, "ThumbnailMobileWithWiFiOnly", "t-mobile.png", 41},
    {Rendition::ListThumbnail, RenditionStop::NetworkLost, "ThumbnailNetworkLost", "t-lost.png", 43},
};

class RenditionNetworkStopTest : public GalleryFixture {
 protected:
  void TearDown() override {
    store->setSWifiOnly(false);
    GalleryFixture::TearDown();
  }
  void networkBecomes(ns::NetworkKind kind) {
    delegate_->newVersionReachabilityChanged(corvane::test::networkBecomes(kind));
    ns::RunLoop::main().drain();
  }
  static void aSecond() {
    for (int tenth = 0; tenth < 10; ++tenth) {
      ns::Clock::advance(0.1);
      ns::RunLoop::main().drain();
      ui::Automation::settle();
    }
  }
  // The row of `name` in the shown folder, drawn.
  std::shared_ptr<PXDCategoryCell> rowOf(const std::shared_ptr<PXDCategoryTableViewController>& list,
                                         const std::string& name) {
    ui::Automation::settle();
    const auto rows = list->fetchedResultsArray();
    for (std::size_t i = 0; i < rows.size(); ++i)
      if (rows[i]->docDetail()->docName() == name)
        return std::dynamic_pointer_cast<PXDCategoryCell>(
            list->tableView()->cellForRowAtIndexPath(ui::IndexPath::indexPathForRow_inSection(static_cast<std::int64_t>(i), 0)));
    return nullptr;
  }
  static bool showsThePicture(const std::shared_ptr<PXDCategoryCell>& row, int side) {
    auto image = row ? row->leftImageView()->image() : nullptr;
    return image && image->size() == ui::Size{static_cast<double>(side), static_cast<double>(side)};
  }
  static std::optional<std::string> renditionFileOf(const std::shared_ptr<DocRelation>& e, Rendition r) {
    if (r == Rendition::GalleryPage)
      return e->docPreview() ? PXDFileCell::existingFileOf(e->docPreview()->cachePath()) : std::nullopt;
    return e->docThumbnail() ? PXDFileCell::existingFileOf(e->docThumbnail()->cachePath()) : std::nullopt;
  }
  static std::int64_t statusOf(const std::shared_ptr<DocRelation>& e, Rendition r) {
    if (r == Rendition::GalleryPage) return previewStatus(e);
    return e->docThumbnail() ? e->docThumbnail()->status().value_or(0) : 0;
  }
  std::shared_ptr<AppDelegate> delegate_ =
      std::dynamic_pointer_cast<AppDelegate>(ui::makeApplicationDelegate("AppDelegate"));
};

TEST_F(RenditionNetworkStopTest, EveryNetworkStopOfARenditionShowsItselfWithinASecondAndThePictureComesAfter) {
  for (const RenditionStopRow& row : kRenditionStopRows) {
    SCOPED_TRACE(row.name);
    networkBecomes(ns::NetworkKind::WiFi);
    store->setSIsAvailableNetwork(true);
    std::string folder;
    if (row.rendition == Rendition::ListThumbnail) {
      folder = std::string("thumbs-") + row.name;
      org().addFolder(docid("Alice/Media"), folder, alice);
      org().addFile(docid("Alice/Media/" + folder), row.picture, pictureBytes(row.side, row.side), alice);
    }
    std::shared_ptr<PXDPreviewViewController> gallery;
    std::shared_ptr<PXDCategoryTableViewController> list;
    std::shared_ptr<DocRelation> e;
    const auto open = [&] {
      // What the screen left for later (a closing gallery's steps) runs.
      aSecond();
      if (row.rendition == Rendition::GalleryPage) {
        gallery = openPicture(row.picture);
        ASSERT_TRUE(gallery);
        e = file(row.picture);
      } else {
        list = openByTaps({"Alice", "Media", folder});
        for (const auto& entry : list->fetchedResultsArray())
          if (entry->docDetail()->docName() == row.picture) e = entry;
        ASSERT_TRUE(e);
      }
    };
    const auto shown = [&] {
      if (row.rendition == Rendition::GalleryPage) {
        auto page = gallery ? GalleryFixture::page(gallery, gallery->indexCurrent()) : nullptr;
        return page && !page->isNoticeFailed() && page->imageView() && page->imageView()->image() &&
               page->imageView()->superview() == page->scrollView();
      }
      return showsThePicture(rowOf(list, row.picture), row.side);
    };
    const auto asked = [&] {
      std::size_t n = 0;
      for (const auto& request : server().vlsp().requestsFor("/file", "thumbnail"))
        if (e && request.json["docid"].stringValue() == *e->docID()) ++n;
      return n;
    };

    if (row.way == RenditionStop::MobileWithWiFiOnly) {
      store->setSWifiOnly(true);
      networkBecomes(ns::NetworkKind::Cellular);
      open();
      ASSERT_TRUE(e);
      ns::RunLoop::main().runUntil([&] { return statusOf(e, row.rendition) > 1; });
      aSecond();
      EXPECT_EQ(statusOf(e, row.rendition), 2) << "Wi-Fi only holds no rendition";
    } else {
      {
        auto held = server().vlsp().hold("/file", "thumbnail");
        open();
        ASSERT_TRUE(e);
        ASSERT_TRUE(held.runMainUntilHeld(1));
        networkBecomes(ns::NetworkKind::None);
        held.drop();
        ns::RunLoop::main().runUntil([&] { return statusOf(e, row.rendition) > 1; });
        aSecond();
        EXPECT_EQ(statusOf(e, row.rendition), 3) << "the record holds the failure";
        EXPECT_FALSE(shown());
        if (row.rendition == Rendition::GalleryPage) {
          auto page = GalleryFixture::page(gallery, gallery->indexCurrent());
          ASSERT_TRUE(page);
          EXPECT_TRUE(page->isNoticeFailed());
          ASSERT_TRUE(page->messageLabel());
          EXPECT_EQ(page->messageLabel()->text(), "无法连接服务器");
        } else {
          EXPECT_TRUE(store->convertThumnailArr().empty() && !store->isConverttingThumnail())
              << "the queue waits for no answer";
          ASSERT_TRUE(rowOf(list, row.picture));
          EXPECT_TRUE(rowOf(list, row.picture)->leftImageView()->image()) << "the row shows its icon";
        }
      }
      // Nothing more comes of the dropped answer.
      aSecond();
      EXPECT_EQ(statusOf(e, row.rendition), 3);
      EXPECT_FALSE(shown());
      const std::size_t before = asked();

      // The network back; the picture shown again.
      networkBecomes(ns::NetworkKind::WiFi);
      // Until the program has found its server again.
      ns::RunLoop::main().runUntil([&] { return store->sIsAvailableNetwork(); });
      if (gallery) {
        gallery->backOriginalController(nullptr);
        ui::Automation::finishAnimations();
      }
      open();
      ns::RunLoop::main().runUntil([&] { return statusOf(e, row.rendition) == 2; });
      aSecond();
      EXPECT_GT(asked(), before) << "fetched anew";
    }
    idle();
    EXPECT_TRUE(shown()) << "status " << statusOf(e, row.rendition) << " trev "
                         << (e->docThumbnail() ? e->docThumbnail()->rev().value_or("-") : "none") << " erev "
                         << e->docDetail()->rev().value_or("-") << " busy " << store->isConverttingThumnail() << " waiting "
                         << store->convertThumnailArr().size() << " asked " << asked() << "\n";
    const auto kept = renditionFileOf(e, row.rendition);
    ASSERT_TRUE(kept);
    if (row.rendition == Rendition::GalleryPage) {
      EXPECT_TRUE(server().matchesHostedContent(*e->docID(), *kept)) << "the rendition as the server gave it";
    } else {
      // A thumbnail is kept as the store writes what the server gave.
      const std::string hosted = org().entry(*e->docID())->contentBytes();
      const ns::Data written = ThumbnailImages::thumbnailBytes(ns::Data(hosted.begin(), hosted.end()));
      const auto stored = ns::File::read(*kept);
      ASSERT_TRUE(stored);
      EXPECT_EQ(*stored, written);
    }
    if (gallery) {
      gallery->backOriginalController(nullptr);
      ui::Automation::finishAnimations();
    }
    store->setSWifiOnly(false);
  }
}

}  // namespace
}  // namespace gallerytest
