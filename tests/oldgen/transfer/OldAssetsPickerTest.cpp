// The old album picker over a seeded photo library: which albums its list
// shows under each filter and permission, its headers and cancel, the asset
// grid's titles, limit, footer, hand-over and layout, and the camera picker's
// registration.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "common/views/PXDNavigationBar.h"
#include "common/errors/TextPlaceholders.h"
#include "common/transfer/AssetsPickerRules.h"
#include "oldgen/screens/pickers/KMAssetsGroupViewCell.h"
#include "oldgen/screens/pickers/KMAssetsGroupViewController.h"
#include "oldgen/screens/pickers/KMAssetsSupplementaryView.h"
#include "oldgen/screens/pickers/KMAssetsViewCell.h"
#include "oldgen/screens/pickers/KMAssetsViewController.h"
#include "oldgen/screens/pickers/openAssetsPickerController.h"
#include "oldgen/screens/pickers/yvImagePickerViewController.h"
#include "oldgen/store/KMData.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Sandbox.h"
#include "platform/photos/PhotoLibrary.h"
#include "platform/uikit/Application.h"
#include "platform/uikit/Automation.h"
#include "platform/uikit/BarButtonItem.h"
#include "platform/uikit/ImageView.h"
#include "platform/uikit/Label.h"
#include "platform/uikit/ListAutomation.h"
#include "platform/uikit/NavigationBar.h"
#include "platform/uikit/TableView.h"
#include "tests/common/views/ViewFixture.h"
#include "tests/support/TempDir.h"

namespace {

// Records what the picker tells its delegate. One instance serves a whole test, even when several
// pickers are presented in turn, so cancels and picked add up unless the test resets them.
class OldPickerRecordingDelegate : public openAssetsPickerControllerDelegate {
 public:
  void assetsPickerController_didFinishPickingAssets(openAssetsPickerController& picker,
                                                     const std::vector<ph::LibraryAssetPtr>& assets) override {
    picked.push_back(assets);
    // Has to be read inside the callback: once the picker has been dismissed
    // presentingViewController is null, and nothing seen afterwards could show whether the
    // hand-over came before or after the closing.
    pickerShownAtHandOver = picker.presentingViewController() != nullptr;
  }
  // Stands in for an optional delegate method. With listensToCancel false the picker is told that
  // nobody implements the cancel call.
  bool respondsToAssetsPickerControllerDidCancel() const override { return listensToCancel; }
  void assetsPickerControllerDidCancel(openAssetsPickerController&) override { ++cancels; }
  bool listensToCancel = true;
  bool pickerShownAtHandOver = false;
  int cancels = 0;
  std::vector<std::vector<ph::LibraryAssetPtr>> picked;
};

// Builds expected text the way a reader would see it: the key is looked up in the string table
// first, then the values fill the placeholders in order. Expectations therefore follow the
// localised resources instead of fixing one language.
std::string oldPickerText(const std::string& key, const std::vector<std::string>& values = {}) {
  return fillTextPlaceholders(KMData::sharedInstance()->getLocalizableStringForKey_withTable(key), values);
}

class OldAssetsPickerTest : public viewtest::ScreenTest {
 protected:
  void SetUp() override {
    // Home and bundle path are set before the base SetUp, so whatever that builds already sees
    // this test's own directory and the real resources.
    ns::Sandbox::setHome(home_.path());
    ns::Bundle::setMainBundlePath(CORVANE_RESOURCES_DIR);
    viewtest::ScreenTest::SetUp();
    // These are static settings that outlive a test, so each test starts by putting them back. The
    // second one is the reply given when the status is NotDetermined and the user has to be asked.
    ph::PhotoLibrary::setAuthorizationStatus(ph::AuthorizationStatus::Authorized);
    ph::PhotoLibrary::setAnswerWhenAsked(ph::AuthorizationStatus::Authorized);
  }
  void TearDown() override {
    // The flag sits on the shared application object. Restoring it here keeps a camera test that
    // stops halfway from leaving the status bar hidden for the next test.
    ui::Application::sharedApplication().setStatusBarHidden(false);
    viewtest::ScreenTest::TearDown();
  }

  // Adds a plain one-colour picture of the given size and returns its identifier. Only the
  // proportions matter to the tests, and the duration stays unset.
  std::string addPicture(int width, int height) {
    return add([&](ph::ChangeRequest& r) {
      return r.creationRequestForAssetFromImage(
          ui::Image::imageWithColor(ui::Color(0.3, 0.5, 0.7, 1), {double(width), double(height)}));
    }, std::nullopt);
  }
  // Adds an asset backed by a file of filler bytes. The file holds no playable movie, so the
  // duration is passed on as an asset property. An Audio asset gets the same .mov name and Video
  // resource; its media type alone sets it apart from a video.
  std::string addFileAsset(ph::AssetMediaType type, std::optional<double> seconds) {
    const std::string path = ns::Sandbox::temporaryDirectory() + "/item" + std::to_string(++files_) + ".mov";
    // The home directory is new for each test, so the temporary directory is created before a file
    // is written into it.
    ns::FileManager::defaultManager()->createDirectoryAtPath_withIntermediateDirectories_attributes_error(
        ns::Sandbox::temporaryDirectory(), true);
    EXPECT_TRUE(ns::FileManager::defaultManager()->createFileAtPath_contents_attributes(path, ns::Data(2048, 5)));
    return add([&](ph::ChangeRequest& r) {
      return r.creationRequestForAssetWithResources(type, 0, {{ph::AssetResourceType::Video, path}});
    }, seconds);
  }
  std::string addVideo(double seconds = 3) { return addFileAsset(ph::AssetMediaType::Video, seconds); }
  std::string addOther() { return addFileAsset(ph::AssetMediaType::Audio, std::nullopt); }
  // Creates the album and fills it in one change block, using the identifier the creation request
  // returns. An empty list leaves an album with nothing in it, which the filter test needs.
  void addAlbum(const std::string& title, const std::vector<std::string>& assets) {
    EXPECT_TRUE(ph::PhotoLibrary::sharedPhotoLibrary()->performChangesAndWait_error(
        [&](ph::ChangeRequest& r) {
          const std::string id = r.creationRequestForAssetCollectionWithTitle(title);
          if (!assets.empty()) r.addAssets_toAssetCollection(assets, id);
        },
        nullptr));
  }

  // Presents a fully configured picker from the window's root controller and returns once it has
  // settled. The options are set before presenting, so the album list first loads with them.
  // Dismiss the previous picker, or show a new window, before calling this again in the same test.
  std::shared_ptr<openAssetsPickerController> presentPicker(AssetsFilter filter = AssetsFilter::AllAssets,
                                                            std::int64_t maximum = 100000, bool showsCancel = true) {
    auto picker = std::make_shared<openAssetsPickerController>();
    picker->setAssetsPickerDelegate(delegate);
    picker->setAssetsFilter(filter);
    picker->setMaximumNumberOfSelection(maximum);
    picker->setShowsCancelButton(showsCancel);
    picker->setModalPresentationStyle(ui::ModalPresentationStyle::FullScreen);
    window->rootViewController()->presentViewController_animated_completion(picker, true, nullptr);
    settleAll();
    return picker;
  }
  // The album list is the bottom of the navigation stack, so this also finds it while a grid is on
  // top.
  static std::shared_ptr<KMAssetsGroupViewController> albumList(openAssetsPickerController& picker) {
    return std::dynamic_pointer_cast<KMAssetsGroupViewController>(picker.viewControllers().front());
  }
  // Gives each row as name/count, for example "Clips/2". A row without a cell becomes "?", so the
  // comparison fails readably instead of dereferencing null.
  static std::vector<std::string> rowTexts(KMAssetsGroupViewController& list) {
    std::vector<std::string> rows;
    auto table = list.tableView();
    for (std::int64_t i = 0; i < table->numberOfRowsInSection(0); ++i) {
      auto cell = table->cellForRowAtIndexPath(ui::IndexPath::indexPathForRow_inSection(i, 0));
      rows.push_back(cell ? cell->textLabel()->text() + "/" + cell->detailTextLabel()->text() : "?");
    }
    return rows;
  }
  // Taps an album row and returns the controller now on top of the stack. If nothing was pushed,
  // the top is still the album list and the cast gives null, which is why callers assert the
  // result before using it.
  std::shared_ptr<KMAssetsViewController> openAlbum(openAssetsPickerController& picker, std::int64_t row) {
    ui::ListAutomation::selectRow(albumList(picker)->tableView(), ui::IndexPath::indexPathForRow_inSection(row, 0));
    settleAll();
    return std::dynamic_pointer_cast<KMAssetsViewController>(picker.viewControllers().back());
  }
  // The grid's title is a label inside the bar's title view, so the text comes from the first
  // label found there, or is empty when there is none.
  static std::string titleOf(KMAssetsViewController& grid) {
    for (const auto& v : grid.navigationBar()->titleView()->subviews())
      if (auto label = std::dynamic_pointer_cast<ui::Label>(v)) return label->text();
    return std::string();
  }
  // Returns the button itself so that tests can compare it by identity with selectAllButton or
  // selectNotAllButton, which take turns in this place.
  static std::shared_ptr<ui::View> rightButton(KMAssetsViewController& grid) {
    const auto& items = grid.navigationBar()->rightBarButtonItems();
    return items.empty() ? nullptr : items.front();
  }
  static std::string uploadTitle(KMAssetsViewController& grid) {
    return grid.uploadBtn()->titleForState(ui::ControlState::Normal).value_or("");
  }
  // Works as a toggle: tapping a selected item deselects it, and the tests use the same call both
  // ways.
  static void tapItem(KMAssetsViewController& grid, std::int64_t item) {
    ui::ListAutomation::selectItem(grid.collectionView(), ui::IndexPath::indexPathForItem_inSection(item, 0));
    ui::Automation::settle();
  }
  // A missing footer gives a visible marker rather than an empty string, so it can't be confused
  // with a footer that has no text.
  static std::string footerOf(KMAssetsViewController& grid) {
    auto footer = std::dynamic_pointer_cast<KMAssetsSupplementaryView>(
        grid.collectionView()->supplementaryViewForElementKind_atIndexPath(
            ui::UICollectionElementKindSectionFooter, ui::IndexPath::indexPathForItem_inSection(0, 0)));
    return footer ? footer->sectionLabel()->text() : "(no footer)";
  }
  // Finishing the animations can run completions that queue more work on the main loop, hence the
  // second drain. The last step settles the interface after all of that.
  static void settleAll() {
    ns::RunLoop::main().drain();
    ui::Automation::finishAnimations();
    ns::RunLoop::main().drain();
    ui::Automation::settle();
  }

  std::shared_ptr<OldPickerRecordingDelegate> delegate = std::make_shared<OldPickerRecordingDelegate>();

 private:
  // Shared path for every seeded asset: make issues the creation request and returns the
  // identifier, and the properties are applied to it in the same change block, so no asset exists
  // without its duration.
  template <class Make>
  std::string add(Make make, std::optional<double> seconds) {
    std::string id;
    // Moves the clock on before each asset, so no two are added at the same moment. The grid tests
    // count on items appearing in the order they were added.
    ns::Clock::advance(1);
    EXPECT_TRUE(ph::PhotoLibrary::sharedPhotoLibrary()->performChangesAndWait_error(
        [&](ph::ChangeRequest& r) {
          id = make(r);
          ph::AssetProperties p;
          p.duration = seconds;
          r.setProperties_forAsset(p, id);
        },
        nullptr));
    return id;
  }
  corvane::test::TempDir home_;
  // Numbers the temporary files so that two assets in one test never share a path.
  int files_ = 0;
};

// ---------------------------------------------------------------- album list

TEST_F(OldAssetsPickerTest, TheFilterDecidesWhichAlbumsAreListedAndWhatTheyCount) {
  // One photo and two videos make every count distinct: 3 in all, 1 photo, 2 videos. "Nothing"
  // must be missing under all filters, and "Clips" must drop out under AllPhotos because its count
  // there is 0.
  const std::string photo = addPicture(8, 6);
  const std::string video1 = addVideo(), video2 = addVideo();
  addAlbum("Clips", {video1, video2});
  addAlbum("Shots", {photo});
  addAlbum("Nothing", {});
  const struct {
    AssetsFilter filter;
    std::vector<std::string> rows;
  } cases[] = {
      {AssetsFilter::AllAssets, {std::string(ph::kSavedPhotosGroupName) + "/3", "Clips/2", "Shots/1"}},
      {AssetsFilter::AllPhotos, {std::string(ph::kSavedPhotosGroupName) + "/1", "Shots/1"}},
      {AssetsFilter::AllVideos, {std::string(ph::kSavedPhotosGroupName) + "/2", "Clips/2"}},
  };
  for (const auto& c : cases) {
    auto picker = presentPicker(c.filter);
    auto list = albumList(*picker);
    EXPECT_EQ(rowTexts(*list), c.rows) << static_cast<int>(c.filter);
    EXPECT_FALSE(list->tableView()->tableHeaderView()) << "albums, no header";
    // Every pass presents from the same root controller, so this picker has to be gone before the
    // next one comes up.
    picker->dismissViewControllerAnimated_completion(false, nullptr);
    settleAll();
  }
}

TEST_F(OldAssetsPickerTest, ARowShowsThePosterSeventyEightPointsTallAndReadsNameAndCount) {
  addAlbum("One", {addPicture(40, 20)});
  auto picker = presentPicker();
  auto list = albumList(*picker);
  // Row 0 is the saved photos group, which also holds the picture, and row 1 is the album "One".
  ASSERT_EQ(list->groups().size(), 2u);
  auto cell = std::dynamic_pointer_cast<KMAssetsGroupViewCell>(
      list->tableView()->cellForRowAtIndexPath(ui::IndexPath::indexPathForRow_inSection(1, 0)));
  ASSERT_TRUE(cell);
  EXPECT_EQ(cell->detailTextLabel()->text(), oldPickerText("%ld", {"1"}));
  EXPECT_EQ(cell->accessibilityLabel(), "One" + oldPickerText("%d张图片", {"1"}));
  EXPECT_EQ(cell->accessoryType(), ui::TableViewCellAccessoryType::DisclosureIndicator);
  ASSERT_TRUE(cell->imageView()->image());
  // The source picture is only 20 high, so a height of 78 shows that the poster was scaled for the
  // row. The row height of 90 leaves 12 points over.
  EXPECT_DOUBLE_EQ(cell->imageView()->image()->size().height, 78);
  EXPECT_EQ(list->tableView()->rowHeight(), 90);
}

// Each permission the user may have given, and a library with nothing in it.
TEST_F(OldAssetsPickerTest, WithoutAccessOrAssetsTheListShowsItsHeaderAndCannotScroll) {
  // NotDetermined must end like Authorized, since the fixture has set the answer to allow. Denied
  // and Restricted are seeded too, which shows that the missing permission empties the list and
  // not a lack of photos.
  const struct {
    const char* name;
    ph::AuthorizationStatus status;
    bool seeded;
    std::vector<std::string> labels;  // empty: rows, no header
  } cases[] = {
      {"authorised", ph::AuthorizationStatus::Authorized, true, {}},
      {"asked now and allowed", ph::AuthorizationStatus::NotDetermined, true, {}},
      {"denied", ph::AuthorizationStatus::Denied, true,
       {"无权限访问您的照片或视频", "您可以在隐私设置中开启访问相册的权限。"}},
      {"restricted", ph::AuthorizationStatus::Restricted, true,
       {"无权限访问您的照片或视频", "您可以在隐私设置中开启访问相册的权限。"}},
      {"empty library", ph::AuthorizationStatus::Authorized, false,
       {"无照片或视频", "您可以通过iTunes同步手机上的照片或视频。"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Seeding happens with access granted; the status under test is put in place only afterwards,
    // just before the picker reads it.
    ph::PhotoLibrary::setAuthorizationStatus(ph::AuthorizationStatus::Authorized);
    const std::string photo = c.seeded ? addPicture(4, 4) : std::string();
    ph::PhotoLibrary::setAuthorizationStatus(c.status);
    auto picker = presentPicker();
    auto list = albumList(*picker);
    auto header = list->tableView()->tableHeaderView();
    if (c.labels.empty()) {
      EXPECT_FALSE(header);
      // The one row is the saved photos group, as no album is created here.
      EXPECT_EQ(list->tableView()->numberOfRowsInSection(0), 1);
      EXPECT_TRUE(list->tableView()->isScrollEnabled());
    } else {
      ASSERT_TRUE(header);
      std::vector<std::string> texts;
      bool locked = false;
      for (const auto& v : header->subviews()) {
        if (auto label = std::dynamic_pointer_cast<ui::Label>(v)) texts.push_back(label->text());
        // Tells a filled image view from an empty one, so the header passes in the empty library
        // case whether it leaves the view out or keeps it without a picture.
        if (auto image = std::dynamic_pointer_cast<ui::ImageView>(v)) locked = image->image() != nullptr;
      }
      std::vector<std::string> expected;
      for (const auto& key : c.labels) expected.push_back(oldPickerText(key));
      // The order counts as well: the heading comes first, then the explanation.
      EXPECT_EQ(texts, expected);
      EXPECT_EQ(locked, c.status != ph::AuthorizationStatus::Authorized) << "the locked picture only without access";
      EXPECT_EQ(list->tableView()->numberOfRowsInSection(0), 0);
      EXPECT_FALSE(list->tableView()->isScrollEnabled());
    }
    picker->dismissViewControllerAnimated_completion(false, nullptr);
    settleAll();
    // Access is restored before the photo is deleted. The deletion matters to the last case, which
    // needs a library that really is empty; an empty identifier means nothing was seeded.
    ph::PhotoLibrary::setAuthorizationStatus(ph::AuthorizationStatus::Authorized);
    if (!photo.empty())
      ph::PhotoLibrary::sharedPhotoLibrary()->performChangesAndWait_error(
          [&](ph::ChangeRequest& r) { r.deleteAssets({photo}); }, nullptr);
  }
}

TEST_F(OldAssetsPickerTest, CancelClosesThePickerWhetherOrNotTheDelegateListens) {
  addPicture(4, 4);
  // The picker must close in both passes, while the cancel count goes to 1 only when the delegate
  // says it listens. The counter is reset because both passes share the delegate.
  for (bool listens : {true, false}) {
    delegate->listensToCancel = listens;
    delegate->cancels = 0;
    auto picker = presentPicker();
    auto cancel = albumList(*picker)->navigationItem()->rightBarButtonItem();
    ASSERT_TRUE(cancel);
    EXPECT_EQ(cancel->title(), oldPickerText("取消"));
    ui::Automation::tapBarButtonItem(cancel);
    settleAll();
    EXPECT_EQ(delegate->cancels, listens ? 1 : 0);
    EXPECT_FALSE(picker->presentingViewController()) << "listens " << listens;
  }
  auto picker = presentPicker(AssetsFilter::AllAssets, 100000, false);
  EXPECT_FALSE(albumList(*picker)->navigationItem()->rightBarButtonItem());
}

// ---------------------------------------------------------------- grid

TEST_F(OldAssetsPickerTest, TheTitleAndUploadButtonNameTheSelection) {
  // Items 0 and 1 are photos, 2 and 3 are videos. The cases below cover one photo, several photos,
  // a mixture, one video and several videos, each with its own string key.
  addPicture(4, 4), addPicture(4, 4), addVideo(), addVideo();
  auto picker = presentPicker();
  auto grid = openAlbum(*picker, 0);
  ASSERT_TRUE(grid);
  EXPECT_EQ(titleOf(*grid), ph::kSavedPhotosGroupName);
  EXPECT_FALSE(grid->uploadBtn()->isEnabled());
  const struct {
    std::vector<std::int64_t> items;
    const char* title;
  } cases[] = {
      {{0}, "选中%d图片"}, {{0, 1}, "选中%d张图片"}, {{0, 2}, "选中%d个文件"},
      {{2}, "选中%d视频文件"}, {{2, 3}, "选中%d个视频文件"},
  };
  for (const auto& c : cases) {
    for (std::int64_t i : c.items) tapItem(*grid, i);
    const std::string n = std::to_string(c.items.size());
    EXPECT_EQ(titleOf(*grid), oldPickerText(c.title, {n}));
    EXPECT_EQ(uploadTitle(*grid), oldPickerText("上传(%ld)", {n}));
    EXPECT_TRUE(grid->uploadBtn()->isEnabled());
    // No case selects more than two of the four items, so the button must go on offering to select
    // all.
    EXPECT_EQ(rightButton(*grid), grid->selectAllButton());
    // The second round of taps undoes the first. It checks the way back to the album's name and
    // also leaves the grid empty for the next case.
    for (std::int64_t i : c.items) tapItem(*grid, i);
    EXPECT_EQ(titleOf(*grid), ph::kSavedPhotosGroupName) << "deselected: the album's name again";
    EXPECT_EQ(uploadTitle(*grid), oldPickerText("上传"));
    EXPECT_FALSE(grid->uploadBtn()->isEnabled());
  }
}

TEST_F(OldAssetsPickerTest, MaximumOneStopsTapsButSelectAllTakesEveryItemAndHandsThemOver) {
  const std::string a = addPicture(4, 4), b = addPicture(4, 4), c = addVideo();
  auto picker = presentPicker(AssetsFilter::AllAssets, 1);
  auto grid = openAlbum(*picker, 0);
  ASSERT_TRUE(grid);
  // With a maximum of 1, item 0 is taken and item 1 is refused. The tap on item 0 that follows
  // must still get through, although the limit has been reached.
  tapItem(*grid, 0);
  tapItem(*grid, 1);
  EXPECT_EQ(grid->collectionView()->indexPathsForSelectedItems().size(), 1u) << "the second tap selects nothing";
  tapItem(*grid, 0);
  EXPECT_TRUE(grid->collectionView()->indexPathsForSelectedItems().empty()) << "deselecting is always allowed";

  ui::Automation::tap(grid->selectAllButton());
  settleAll();
  // Selecting all does not apply the maximum: three items end up selected where taps allowed one.
  // Two photos and a video are a mixture, so the title uses the wording for files.
  EXPECT_EQ(grid->collectionView()->indexPathsForSelectedItems().size(), 3u);
  EXPECT_EQ(rightButton(*grid), grid->selectNotAllButton());
  EXPECT_TRUE(grid->alreadyChooseAll());
  EXPECT_EQ(titleOf(*grid), oldPickerText("选中%d个文件", {"3"}));

  ui::Automation::tap(grid->uploadBtn());
  settleAll();
  // Asserted rather than expected, because the code below reads picked[0].
  ASSERT_EQ(delegate->picked.size(), 1u);
  std::vector<std::string> ids;
  for (const auto& asset : delegate->picked[0]) ids.push_back(asset->asset().localIdentifier);
  EXPECT_EQ(ids, (std::vector<std::string>{a, b, c})) << "all three past the maximum, in the grid's order";
  // Together with the next check this fixes the order: the assets are handed over while the picker
  // is still presented, and it closes afterwards.
  EXPECT_TRUE(delegate->pickerShownAtHandOver);
  EXPECT_FALSE(picker->presentingViewController()) << "the grid closes the picker";
  EXPECT_FALSE(grid->buttomView()->superview());
}

// With two items, the first tap leaves the selection incomplete and the second completes it, so
// the button has to change exactly at the second tap without selectAllButton being used.
TEST_F(OldAssetsPickerTest, SelectingEveryItemByTapsSwitchesToSelectNoneWhichClearsIt) {
  addPicture(4, 4), addVideo();
  auto picker = presentPicker();
  auto grid = openAlbum(*picker, 0);
  ASSERT_TRUE(grid);
  tapItem(*grid, 0);
  EXPECT_EQ(rightButton(*grid), grid->selectAllButton());
  tapItem(*grid, 1);
  EXPECT_EQ(rightButton(*grid), grid->selectNotAllButton());
  EXPECT_EQ(grid->selectNotAllButton()->titleForState(ui::ControlState::Normal).value_or(""), oldPickerText("全不选"));
  ui::Automation::tap(grid->selectNotAllButton());
  settleAll();
  EXPECT_TRUE(grid->collectionView()->indexPathsForSelectedItems().empty());
  EXPECT_EQ(titleOf(*grid), ph::kSavedPhotosGroupName);
  EXPECT_FALSE(grid->uploadBtn()->isEnabled());
  EXPECT_EQ(rightButton(*grid), grid->selectAllButton());
}

// The last case has two assets that are neither photo nor video: the footer reads zero photos, and
// numberOfOthers still reports 2.
TEST_F(OldAssetsPickerTest, TheFooterCountsPhotosAndVideosButNotOtherAssets) {
  const struct {
    int photos, videos, others;
    std::string expected;
  } cases[] = {
      {3, 0, 0, oldPickerText("%d张图片", {"3"})},
      {0, 2, 0, oldPickerText("%d个视频文件", {"2"})},
      {3, 2, 0, oldPickerText("%d张图片, %d个视频文件", {"3", "2"})},
      {0, 0, 2, oldPickerText("%d张图片", {"0"})},
  };
  for (const auto& c : cases) {
    std::vector<std::string> ids;
    for (int i = 0; i < c.photos; ++i) ids.push_back(addPicture(4, 4));
    for (int i = 0; i < c.videos; ++i) ids.push_back(addVideo());
    for (int i = 0; i < c.others; ++i) ids.push_back(addOther());
    // Assets and albums stay in the library from case to case, so the name is built from the
    // counts to be unique, for example "Album320" for three photos and two videos.
    const std::string name = "Album" + std::to_string(c.photos) + std::to_string(c.videos) + std::to_string(c.others);
    addAlbum(name, ids);
    auto picker = presentPicker();
    auto list = albumList(*picker);
    auto groups = list->groups();
    // Finds the album by name, since the list grows with each case. The position in groups is also
    // the table row; -1 means the album isn't listed and stops the test at the assertion below.
    std::int64_t row = -1;
    for (std::size_t i = 0; i < groups.size(); ++i)
      if (groups[i]->valueForProperty(ph::kAssetsGroupPropertyName).stringValue() == name) row = std::int64_t(i);
    ASSERT_GE(row, 0) << name;
    auto grid = openAlbum(*picker, row);
    ASSERT_TRUE(grid);
    EXPECT_EQ(footerOf(*grid), c.expected) << name;
    EXPECT_EQ(grid->numberOfOthers(), c.others);
    picker->dismissViewControllerAnimated_completion(false, nullptr);
    settleAll();
  }
}

// The grid starts below the status bar plus 44 points of navigation bar: 20 + 44 = 64 on the first
// phone and 44 + 44 = 88 on the second. The tall status bar adds 34 at the bottom, both to the
// space under the grid (49 + 34 = 83) and to the height at which the bar sits.
TEST_F(OldAssetsPickerTest, ATallStatusBarRaisesTheBottomBarAndLeavesEightyThreePoints) {
  addPicture(4, 4);
  const struct {
    double screenHeight, status, bottomAllowance, raise;
  } cases[] = {{667, 20, 49, 0}, {812, 44, 83, 34}};
  for (const auto& c : cases) {
    // The screen size is set before the window is made. The new window brings a new root
    // controller, so the picker from the previous case need not be dismissed.
    viewtest::usePhone(375, c.screenHeight);
    showWindow(std::make_shared<ui::ViewController>());
    auto picker = presentPicker();
    auto grid = openAlbum(*picker, 0);
    ASSERT_TRUE(grid);
    const ui::Rect frame = grid->collectionView()->frame();
    EXPECT_DOUBLE_EQ(frame.minY(), c.status + 44) << c.screenHeight;
    EXPECT_DOUBLE_EQ(c.screenHeight - frame.maxY(), c.bottomAllowance) << c.screenHeight;
    // The top edge of the bar is 55 points above the bottom of the view, and 55 + 34 = 89 with the
    // tall status bar.
    EXPECT_DOUBLE_EQ(grid->buttomView()->frame().minY(), grid->view()->bounds().height() - 55 - c.raise);
  }
}

TEST_F(OldAssetsPickerTest, CellsShowTheVideosDurationAndReadKindShapeAndDate) {
  // 75 seconds is one minute and fifteen, so the cell must show "1:15" and not the bare seconds.
  // The video is added first and is therefore item 0.
  addVideo(75);
  addPicture(30, 20);
  auto picker = presentPicker();
  auto grid = openAlbum(*picker, 0);
  ASSERT_TRUE(grid);
  auto cellAt = [&](std::int64_t item) {
    return std::dynamic_pointer_cast<KMAssetsViewCell>(
        grid->collectionView()->cellForItemAtIndexPath(ui::IndexPath::indexPathForItem_inSection(item, 0)));
  };
  auto video = cellAt(0), picture = cellAt(1);
  ASSERT_TRUE(video && picture);
  EXPECT_EQ(video->title(), "1:15");
  EXPECT_EQ(video->type(), ph::kAssetTypeVideo);
  // The expected date comes from the asset's own date property through itemDateText, so the test
  // holds on whatever day the clock shows.
  const std::string today = assetspicker::itemDateText(video->asset()->valueForProperty(ph::kAssetPropertyDate).date());
  EXPECT_EQ(video->accessibilityLabel(), oldPickerText("视频") + ", " + oldPickerText("竖屏") + ", " + today);
  // Compares only the start of the label: kind and shape. A picture 30 wide and 20 high must read
  // as landscape, while the video above, added without dimensions, reads as portrait.
  EXPECT_EQ(picture->accessibilityLabel().substr(0, (oldPickerText("照片") + ", " + oldPickerText("横屏")).size()),
            oldPickerText("照片") + ", " + oldPickerText("横屏"));
  ASSERT_TRUE(picture->image()) << "the thumbnail";
}

// ---------------------------------------------------------------- camera

TEST_F(OldAssetsPickerTest, TheCameraPickerHidesTheStatusBarAndLeavesTheRegistrationEmpty) {
  auto camera = std::make_shared<yvImagePickerViewController>();
  camera->setSourceType(ui::ImagePickerControllerSourceType::Camera);
  // Registered before it is presented, so the check after the closing can tell that the
  // registration was cleared.
  KMData::sharedInstance()->setImagePicker(camera);
  window->rootViewController()->presentViewController_animated_completion(camera, true, nullptr);
  settleAll();
  EXPECT_TRUE(ui::Application::sharedApplication().isStatusBarHidden());
  EXPECT_EQ(KMData::sharedInstance()->imagePicker(), camera);
  camera->dismissViewControllerAnimated_completion(true, nullptr);
  settleAll();
  EXPECT_FALSE(ui::Application::sharedApplication().isStatusBarHidden());
  // The local pointer still keeps the camera picker alive here, so an empty registration can't
  // come from the object having been destroyed.
  EXPECT_FALSE(KMData::sharedInstance()->imagePicker()) << "a later clean-up finds no picker to dismiss";
}

}  // namespace
