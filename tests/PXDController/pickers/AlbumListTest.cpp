// The album list: which albums it lists and how, its placeholder when it
// finds nothing (also when access is refused), and the ways it closes.
#include "tests/PXDController/pickers/PickerFixture.h"

#include "PXDController/PXD_CommomModule/PXD_AssetsPickerModule/View/PXDAssetsGroupViewCell.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/uikit/BarButtonItem.h"
#include "platform/uikit/NavigationBar.h"
#include "platform/uikit/TableView.h"

namespace pickertest {
namespace {

class AlbumListTest : public PickerFixture {};

// The library gets three photos and two videos, one empty album and one album of two photos. Two
// groups are expected, as the empty album is dropped.
TEST_F(AlbumListTest, CameraRollComesFirstAndAlbumsWithoutPhotosOrVideosAreLeftOut) {
  std::vector<std::string> roll;
  for (int i = 0; i < 3; ++i) roll.push_back(addPicture(30, 20));
  roll.push_back(addVideo(5));
  roll.push_back(addVideo(9));
  addAlbum("空相册", {});
  // Reuses two photos of the roll, so an item can be counted in the camera roll and in an album as
  // well.
  addAlbum("风景", {roll[0], roll[2]});

  auto picker = presentPicker();
  auto list = albumList(*picker);
  // An assertion and not an expectation, because the lines below index into the groups.
  ASSERT_EQ(list->groups().size(), 2u);
  const auto& cameraRoll = *list->groups()[0];
  EXPECT_EQ(cameraRoll.groupName, "相机胶卷");
  EXPECT_EQ(cameraRoll.totalCount, 5u);
  EXPECT_EQ(cameraRoll.imageCount, 3u);
  EXPECT_EQ(cameraRoll.videoCount, 2u);
  // The item added last is the last of the fetch result, which puts the newest item at the end.
  EXPECT_EQ(cameraRoll.fetchResult.lastObject()->localIdentifier, roll.back());
  const auto& photosOnly = *list->groups()[1];
  EXPECT_EQ(photosOnly.groupName, "风景");
  EXPECT_EQ(photosOnly.totalCount, 2u);
  EXPECT_EQ(photosOnly.videoCount, 0u);

  auto table = list->tableView();
  ASSERT_EQ(table->numberOfRowsInSection(0), 2);
  auto row = std::dynamic_pointer_cast<PXDAssetsGroupViewCell>(table->cellForRowAtIndexPath({0, 0}));
  ASSERT_TRUE(row);
  EXPECT_EQ(row->textLabel()->text(), "相机胶卷");
  EXPECT_EQ(row->detailTextLabel()->text(), "5");
  // The spoken label joins name and count without a space. Its count is the total of 5, so the two
  // videos are included although the phrase speaks of pictures.
  EXPECT_EQ(row->accessibilityLabel(), "相机胶卷" + filled("%d张图片", {"5"}));
  EXPECT_EQ(row->accessoryType(), ui::TableViewCellAccessoryType::DisclosureIndicator);
  // The roll's poster is its newest item, a video whose file holds no frame
  // here: the row stays without a picture. The other album's newest item is
  // a photo, shown 78 points high.
  EXPECT_FALSE(row->imageView()->image());
  auto second = std::dynamic_pointer_cast<PXDAssetsGroupViewCell>(table->cellForRowAtIndexPath({0, 1}));
  ASSERT_TRUE(second && second->imageView()->image());
  EXPECT_DOUBLE_EQ(second->imageView()->image()->size().height, 78);
  // The counterpart of the placeholder case: with albums to show, the table scrolls and has no
  // header.
  EXPECT_TRUE(table->isScrollEnabled());
  EXPECT_FALSE(table->tableHeaderView());
}

TEST_F(AlbumListTest, TwelveItemsReadAsTheNameDirectlyFollowedByTheCount) {
  std::vector<std::string> items;
  for (int i = 0; i < 12; ++i) items.push_back(addPicture(4, 4));
  auto picker = presentPicker();
  auto row = std::dynamic_pointer_cast<PXDAssetsGroupViewCell>(
      albumList(*picker)->tableView()->cellForRowAtIndexPath({0, 0}));
  ASSERT_TRUE(row);
  EXPECT_EQ(row->accessibilityLabel(), "相机胶卷" + filled("%d张图片", {"12"}));
}

struct EmptyCase {
  const char* name;
  ph::AuthorizationStatus status;
  // Whether the library holds a photo although the list must come out empty. This is what sets
  // refused access apart from a library with nothing in it.
  bool withPhotos;
};
// GoogleTest finds this overload by argument lookup and prints the case's name in failure messages
// instead of its raw bytes.
inline void PrintTo(const EmptyCase& c, std::ostream* out) { *out << c.name; }


class AlbumListPlaceholderTest : public PickerFixture, public testing::WithParamInterface<EmptyCase> {};

TEST_P(AlbumListPlaceholderTest, NothingFoundShowsThePlaceholderAndTheListCannotScroll) {
  if (GetParam().withPhotos) addPicture(4, 4);
  // Set before the picker is presented, so the list is already loaded under this status.
  ph::PhotoLibrary::setAuthorizationStatus(GetParam().status);
  auto picker = presentPicker();
  auto list = albumList(*picker);
  EXPECT_TRUE(list->groups().empty());
  auto table = list->tableView();
  EXPECT_EQ(table->numberOfRowsInSection(0), 0);
  EXPECT_FALSE(table->isScrollEnabled());
  // The placeholder is the table's header view, so the table can have no rows and still show it.
  auto header = table->tableHeaderView();
  ASSERT_TRUE(header);
  auto title = ui::Automation::findAs<ui::Label>(ui::ViewQuery::text(pxdscreen::localized("无照片或视频")));
  auto message =
      ui::Automation::findAs<ui::Label>(ui::ViewQuery::text(pxdscreen::localized("您可以通过iTunes同步手机上的照片或视频。")));
  ASSERT_TRUE(title && message);
  // Finding the text on screen is not enough; the label has to sit inside the header.
  EXPECT_TRUE(title->isDescendantOfView(header.get()));
  // The title sits above the middle, the message below it.
  EXPECT_LT(title->frame().origin.y + title->frame().size.height, header->center().y);
  EXPECT_GT(message->frame().origin.y, header->center().y);
}

// The last argument names each test after its case. GoogleTest wants such names unique and made of
// letters, digits and underscores, hence "AccessDenied" without a space.
INSTANTIATE_TEST_SUITE_P(Cases, AlbumListPlaceholderTest,
                         testing::Values(EmptyCase{"EmptyLibrary", ph::AuthorizationStatus::Authorized, false},
                                         EmptyCase{"AccessDenied", ph::AuthorizationStatus::Denied, true},
                                         EmptyCase{"AccessRestricted", ph::AuthorizationStatus::Restricted, true}),
                         [](const testing::TestParamInfo<EmptyCase>& info) { return std::string(info.param.name); });

TEST_F(AlbumListTest, CancelTellsAListeningDelegateFirstThenClosesThePicker) {
  addPicture(4, 4);
  auto picker = presentPicker();
  auto cancel = albumList(*picker)->navigationItem()->rightBarButtonItem();
  ASSERT_TRUE(cancel);
  EXPECT_EQ(cancel->title(), pxdscreen::localized("取消"));
  ui::Automation::tapBarButtonItem(cancel);
  settleAll();
  EXPECT_EQ(delegate->cancels, 1);
  // The delegate noted this during its call. Looking only afterwards could not show the order,
  // since the picker is gone by then.
  EXPECT_TRUE(delegate->pickerStillShownAtCancel);
  EXPECT_FALSE(window->rootViewController()->presentedViewController());

  // A delegate that does not listen is not told; the picker still closes.
  delegate->listensToCancel = false;
  picker = presentPicker();
  ui::Automation::tapBarButtonItem(albumList(*picker)->navigationItem()->rightBarButtonItem());
  settleAll();
  // Still 1 from the first round, so the second cancel did not reach the delegate.
  EXPECT_EQ(delegate->cancels, 1);
  EXPECT_FALSE(window->rootViewController()->presentedViewController());
}

TEST_F(AlbumListTest, WithoutTheCancelButtonThereIsNoRightItem) {
  addPicture(4, 4);
  auto picker = presentPicker(100000, /*showsCancel=*/false);
  EXPECT_FALSE(albumList(*picker)->navigationItem()->rightBarButtonItem());
}

TEST_F(AlbumListTest, TheDismissNotificationClosesThePickerAtOnceWithoutTheDelegate) {
  addPicture(4, 4);
  auto picker = presentPicker();
  // Makes sure that the picker is up first; without this, the check for no presented controller
  // could pass with nothing ever shown.
  ASSERT_EQ(window->rootViewController()->presentedViewController(), picker);
  ns::NotificationCenter::defaultCenter()->postNotificationName("NOTI_DISMISS_PXDopenAssetsPickerController");
  ns::RunLoop::main().drain();
  ui::Automation::settle();
  EXPECT_FALSE(window->rootViewController()->presentedViewController());
  // Closing by notification does not count as a cancel, even though this delegate listens for one.
  EXPECT_EQ(delegate->cancels, 0);
}

// The grid has a navigation bar of its own, so the picker's bar is hidden while the grid shows and
// has to return with the list.
TEST_F(AlbumListTest, BackFromTheGridShowsThePickersBarAgain) {
  addPicture(4, 4);
  auto picker = presentPicker();
  EXPECT_FALSE(picker->isNavigationBarHidden());
  auto grid = openAlbum(*picker, 0);
  ASSERT_TRUE(grid);
  EXPECT_TRUE(picker->isNavigationBarHidden());
  // The first left item of the grid's own bar is the way back, as the picker's bar is hidden at
  // this point.
  ui::Automation::tap(grid->navigationBar()->leftBarButtonItems().front());
  settleAll();
  // One controller left means that the grid was popped, and not just covered or hidden.
  EXPECT_EQ(picker->viewControllers().size(), 1u);
  EXPECT_FALSE(picker->isNavigationBarHidden());
}

}  // namespace
}  // namespace pickertest
