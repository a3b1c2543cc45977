// A thumbnail that arrives while the transfers tab shows: the visible row of
// the shown list for that document takes it; rows of the other list, rows
// not shown and index paths past what the list holds now are passed over.
#include <filesystem>

#include "platform/foundation/File.h"
#include "platform/uikit/Image.h"
#include "platform/uikit/ImageView.h"
#include "platform/uikit/TableView.h"
#include "tests/PXDController/transferhub/TransferHubFixture.h"

namespace {

class HubThumbnailTest : public TransferHubFixture {
 protected:
  // The entry's thumbnail stored (status 2) as a picture in the cache.
  static void storedThumbnail(const std::shared_ptr<DocRelation>& entry, const std::string& name) {
    const std::string relative = "thumbnailCache/" + name + ".png";
    const std::string path = PXDData::getAbsolutePathWithRelativePath(relative);
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    auto picture = ui::Image::imageWithColor(ui::Color::colorWithRed_green_blue_alpha(0.2, 0.4, 0.6, 1), {40, 40}, 2);
    ASSERT_TRUE(ns::File::writeAtomically(path, ns::File::Bytes(picture->PNGRepresentation())));
    auto thumbnail = corvane::test::insertRow<DocThumbnail>(tree());
    thumbnail->setStatus(2);
    thumbnail->setCachePath(relative);
    thumbnail->setDocRelation(entry);
  }
  ui::ImagePtr rowPicture(const ui::IndexPath& indexPath) {
    auto cell = std::dynamic_pointer_cast<PXDCategoryCell>(
        hub_->downloadController()->tableView()->cellForRowAtIndexPath(indexPath));
    return cell && cell->leftImageView() ? cell->leftImageView()->image() : nullptr;
  }
};

TEST_F(HubThumbnailTest, OnlyAVisibleRowOfTheShownListForTheDocumentTakesIt) {
  auto hub = showPhoneHub();
  auto first = download("first.jpg", DocDownloadStatus::Finished);
  auto second = download("second.jpg", DocDownloadStatus::Finished);
  saveTree();
  hub->downloadController()->refreshDataView();
  ns::RunLoop::main().drain();
  ui::Automation::settle();
  auto table = hub->downloadController()->tableView();
  ASSERT_TRUE(table);
  ASSERT_EQ(hub->downloadController()->loadedArr()->size(), 2u);
  // The list's own order decides the row.
  const std::int64_t secondRow = (*hub->downloadController()->loadedArr())[0] == second ? 0 : 1;
  const ui::IndexPath secondPath(1, secondRow), firstPath(1, 1 - secondRow);
  ASSERT_TRUE(table->cellForRowAtIndexPath(secondPath));
  storedThumbnail(second->docRelation(), "second");
  saveTree();
  const auto before = rowPicture(firstPath);
  const auto icon = rowPicture(secondPath);

  // The upload tab shown: nothing happens to the download rows.
  hub->clickUploadBtn();
  hub->refreshSubControllerThumbnailOfCell(second->docRelation());
  EXPECT_EQ(rowPicture(secondPath), icon);

  hub->clickDownloadBtn();
  hub->refreshSubControllerThumbnailOfCell(second->docRelation());
  ASSERT_TRUE(rowPicture(secondPath));
  EXPECT_NE(rowPicture(secondPath), icon);
  EXPECT_EQ(rowPicture(firstPath), before);

  // The list emptied since the table drew: its rows are passed over.
  auto shown = rowPicture(secondPath);
  hub->downloadController()->loadedArr()->clear();
  auto third = download("third.jpg", DocDownloadStatus::Finished);
  storedThumbnail(third->docRelation(), "third");
  hub->refreshSubControllerThumbnailOfCell(second->docRelation());
  hub->refreshSubControllerThumbnailOfCell(third->docRelation());
  EXPECT_EQ(rowPicture(secondPath), shown);
  table->reloadData();
}

}  // namespace
