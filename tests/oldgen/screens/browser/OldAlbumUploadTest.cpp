// The old browser's uploads from the album picker and the camera on the
// local Corvane: the records (one per asset, in picker order, one save),
// the create right, the mobile-data prompt's answers, and a camera shot
// saved into the album "Corvane" (made first) before its upload.
#include <filesystem>

#include "common/views/SingleAlertView.h"
#include "oldgen/screens/pickers/openAssetsPickerController.h"
#include "oldgen/screens/pickers/yvImagePickerViewController.h"
#include "platform/coredata/FetchRequest.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/DeviceSettings.h"
#include "platform/media/CaptureDevice.h"
#include "platform/photos/AssetsLibrary.h"
#include "platform/photos/PhotoLibrary.h"
#include "platform/uikit/AlertView.h"
#include "platform/uikit/Image.h"
#include "platform/uikit/ImagePickerController.h"
#include "platform/uikit/ListAutomation.h"
#include "tests/oldgen/screens/browser/OldBrowserFixture.h"

namespace oldbrowsertest {
namespace {

// Opens Alice/Documents on a Wi-Fi device with an empty photo library and with the mobile-data
// prompt already marked as answered. The tests then add pictures, pick them or take a shot, and
// compare three places: the upload records in the context, the notices shown, and the files in the
// server's tree. Time is virtual, so waiting means until(), which advances the clock itself.
class OldAlbumUploadTest : public OldBrowserFixture {
 protected:
  void SetUp() override {
    OldBrowserFixture::SetUp();
    // Kept before a test can change the device, as the camera tests do with the system version;
    // TearDown puts it back.
    deviceBefore_ = ns::DeviceSettings::current();
    server().addPermissionAndMessageResources();
    server().addUploadResources();
    // Pictures and albums live in a folder on disk, so it is cleared for tests that expect no
    // album or no asset at the start.
    std::filesystem::remove_all(ph::PhotoLibrary::libraryFolder());
    ph::PhotoLibrary::setAuthorizationStatus(ph::AuthorizationStatus::Authorized);
    media::CaptureDevice::reset();
    media::CaptureDevice::setAuthorizationStatus(media::kMediaTypeVideo, media::AuthorizationStatus::Authorized);
    SingleAlertView::sharedAlertView()->dismiss();
    store->setSWifiOnly(false);
    // With both flags set a pick goes straight to the records. The prompt tests clear them again
    // just before they pick.
    store->setWifiPromptAppeared(true);
    store->setIsAlertShowedWhileAppStart(true);
    screen = openByTaps({"Alice", "Documents"});
    idle();
    // Taken after the folder has opened, so notices from opening it do not count as news.
    seen_ = notices().size();
  }
  void TearDown() override {
    // SetUp may have stopped before the screen existed, and presented() reads through it.
    if (screen) {
      // A picker left open by a failed test is closed without animation, so nothing of it runs on
      // into the teardown below.
      if (auto shown = presented()) shown->dismissViewControllerAnimated_completion(false, nullptr);
    }
    SingleAlertView::sharedAlertView()->dismiss();
    media::CaptureDevice::reset();
    store->setSWifiOnly(false);
    store->setWifiPromptAppeared(true);
    store->setIsAlertShowedWhileAppStart(false);
    store->setIsTakePhoto(false);
    ns::DeviceSettings::set(deviceBefore_);
    OldBrowserFixture::TearDown();
  }

  static void idle() { ui::Automation::settleTransfers(); }
  // The library's answers and the waits after saving, on the virtual clock.
  static void until(const std::function<bool()>& done) {
    // At most 40 steps of half a second, so 20 virtual seconds. Queued work runs before the clock
    // moves, so time passes only when the condition really waits for it. Running out of steps is
    // not a failure here: the caller has to check the condition again.
    for (int step = 0; step < 40 && !done(); ++step) {
      idle();
      if (done()) return;
      ns::Clock::advance(0.5);
    }
    idle();
  }
  std::shared_ptr<ui::ViewController> presented() const {
    // A picker may be presented by the screen itself or by its navigation controller, so both are
    // asked, the screen first.
    if (auto shown = screen->presentedViewController()) return shown;
    auto stack = screen->navigationController();
    return stack ? stack->presentedViewController() : nullptr;
  }
  std::vector<std::string> newNotices() {
    // Each notice is reported once, because the mark moves to the end of the list: with two seen
    // and three present, the first call returns one and the next call none. A call whose result is
    // ignored simply marks everything as seen.
    const auto all = notices();
    std::vector<std::string> out(all.begin() + static_cast<std::ptrdiff_t>(seen_), all.end());
    seen_ = all.size();
    return out;
  }
  std::string alertShown() {
    auto alert = std::dynamic_pointer_cast<ui::AlertView>(
        ui::Automation::findOrNull(ui::ViewQuery::className("AlertView")));
    // Title and message are joined by a slash, so an alert without either still gives "/" and
    // differs from the empty string that means no alert.
    return alert ? alert->title().value_or("") + "/" + alert->message().value_or("") : std::string();
  }

  // A picture of its own width in the device's library.
  ph::LibraryAssetPtr addPicture(int width) {
    std::string id;
    // A second passes before each picture, so pictures added in a row do not share the same
    // moment.
    ns::Clock::advance(1);
    // The call returns after the change has been carried out, so the id set inside the block can
    // be used right below.
    EXPECT_TRUE(ph::PhotoLibrary::sharedPhotoLibrary()->performChangesAndWait_error(
        [&](ph::ChangeRequest& r) {
          id = r.creationRequestForAssetFromImage(
              ui::Image::imageWithColor(ui::Color(0.2, 0.4, 0.8, 1), {double(width), 20}));
        },
        nullptr));
    auto asset = ph::PhotoLibrary::sharedPhotoLibrary()->assetWithLocalIdentifier(id);
    EXPECT_TRUE(asset);
    // The picker deals in shared LibraryAsset objects, so the asset found is wrapped in one. A
    // missing asset fails the test and gives null.
    return asset ? std::make_shared<ph::LibraryAsset>(*asset) : nullptr;
  }
  // The upload records in the order they were written.
  std::vector<std::shared_ptr<DocUpload>> uploads() {
    std::vector<std::shared_ptr<DocUpload>> out;
    // There is no filter by status, so waiting, paused and finished uploads all count in the
    // totals the tests compare.
    for (const auto& r : context->executeFetchRequest_error(cd::FetchRequest(DocUpload::kEntityName), nullptr))
      if (auto u = std::dynamic_pointer_cast<DocUpload>(r)) out.push_back(u);
    return out;
  }
  // Opens the picker the way the screen does and returns it once its presentation is through. The
  // result is null if nothing, or some other controller, was presented.
  std::shared_ptr<openAssetsPickerController> albumPicker() {
    screen->showAlbum();
    ns::RunLoop::main().drain();
    ui::Automation::finishAnimations();
    return std::dynamic_pointer_cast<openAssetsPickerController>(presented());
  }
  // Hands the selection to the picker in the given order, as if it had been confirmed there. A
  // failed assertion ends only this helper and not the test.
  void pick(const std::vector<ph::LibraryAssetPtr>& assets) {
    auto picker = albumPicker();
    ASSERT_TRUE(picker);
    picker->finishPickingAssets(assets);
    ns::RunLoop::main().drain();
    ui::Automation::finishAnimations();
  }
  void answerPrompt(const std::string& button) {
    ui::ListAutomation::pickAlertButton(button);
    // The button's handler may queue its work, so it is run before the caller looks at the store
    // or the records.
    ns::RunLoop::main().drain();
  }
  // The picked files the server now holds in the folder.
  std::size_t uploadedOf(const std::vector<ph::LibraryAssetPtr>& assets) {
    // Looks in the server's tree by name path and not at the client's records, so only files that
    // arrived are counted.
    std::size_t held = 0;
    for (const auto& asset : assets)
      held += org().entryAtNamePath("Alice/Documents/" + asset->defaultRepresentation()->filename()) ? 1 : 0;
    return held;
  }

  std::shared_ptr<yvCategoryTableViewController> screen;

 private:
  // How many notices newNotices() has already accounted for.
  std::size_t seen_ = 0;
  ns::DeviceSettings deviceBefore_;
};

// Three pictures picked out of library order: one waiting record each, in
// the picker's order, written by one save; then the queue starts.
TEST_F(OldAlbumUploadTest, OneRecordPerAssetInPickerOrderInOneSave) {
  // Picked as c, a, b, an order that is neither the one the pictures were made in nor its reverse,
  // so sorting by date either way would fail.
  auto a = addPicture(10), b = addPicture(11), c = addPicture(12);
  pick({c, a, b});
  // Pending inserts disappear from the context only when it is saved, so an empty set here means
  // that the new records were written.
  EXPECT_TRUE(context->insertedObjects().empty()) << "saved";
  // The queue's start of the first record is saved soon, apart.
  for (const auto& changed : context->updatedObjects()) {
    auto record = std::dynamic_pointer_cast<DocUpload>(changed);
    ASSERT_TRUE(record);
    // The one change allowed to be pending is a record's move to the uploading state.
    EXPECT_EQ(record->status(), statusValue(DocUploadStatus::Uploading));
  }
  EXPECT_FALSE(presented()) << "the picker is dismissed";

  const std::vector<ph::LibraryAssetPtr> order{c, a, b};
  const std::vector<std::shared_ptr<DocUpload>> made = uploads();
  // The loop uses the same index for both lists, so the counts have to match first.
  ASSERT_EQ(made.size(), 3u);
  for (std::size_t i = 0; i < made.size(); ++i) {
    SCOPED_TRACE(i);
    auto file = order[i]->defaultRepresentation();
    EXPECT_EQ(made[i]->docName(), file->filename());
    EXPECT_EQ(made[i]->parentDocID(), docid("Alice/Documents"));
    EXPECT_EQ(made[i]->dataSize(), file->size());
    EXPECT_EQ(made[i]->fileUrl(), file->url());
    // rfind with position 0 can match only at the start, so the result 0 means that the URL begins
    // with this scheme.
    EXPECT_EQ(made[i]->fileUrl()->rfind("assets-library://", 0), 0u);
    EXPECT_EQ(made[i]->fileDate(), order[i]->valueForProperty(ph::kAssetPropertyDate).date());
    EXPECT_TRUE(made[i]->uploadDate());
  }
  // One notice for the whole selection, not one for each of the three pictures.
  EXPECT_EQ(newNotices(), std::vector<std::string>{"已添加到上传列表|笑脸"});
  // The queue started: the uploads reach the server.
  until([&] { return uploadedOf(order) == 3; });
  // until() gives up silently, so the count is checked again here.
  EXPECT_EQ(uploadedOf(order), 3u);
}

TEST_F(OldAlbumUploadTest, NothingIsAddedWithoutTheCreateRightANetworkOrAPick) {
  auto a = addPicture(10);
  // Each case names what it changes, what is picked and which notices must follow; an empty list
  // means that nothing is told.
  struct Case {
    const char* label;
    std::function<void()> arrange;
    std::vector<ph::LibraryAssetPtr> picked;
    std::vector<std::string> told;
  } cases[] = {
      {"the create right refused",
       [&] { org().withholdPermission(org().userByAccount("alice")->id, docid("Alice/Documents"), 8); },
       {a},
       {"上传失败，您的访问权限不足|哭脸"}},
      {"no network", [] { kit::Reachability::setDeviceNetwork(ns::NetworkKind::None); }, {a}, {"网络连接失败|哭脸"}},
      {"an empty selection", [] {}, {}, {}},
  };
  // The right withheld by the first case is not given back, so the later cases run without it too.
  // The second therefore also shows that the missing network is what gets told, and the third that
  // an empty selection ends without a notice.
  for (Case& c : cases) {
    SCOPED_TRACE(c.label);
    // The picker is opened before the conditions change, so what is tested is the check made when
    // the selection comes back.
    auto picker = albumPicker();
    ASSERT_TRUE(picker);
    c.arrange();
    picker->finishPickingAssets(c.picked);
    idle();
    ui::Automation::finishAnimations();
    EXPECT_TRUE(uploads().empty());
    EXPECT_EQ(newNotices(), c.told);
    EXPECT_FALSE(presented()) << "the picker is dismissed";
    // Back on Wi-Fi, so the next case opens its picker with a network.
    kit::Reachability::setDeviceNetwork(ns::NetworkKind::WiFi);
  }
}

// On mobile data with nothing unfinished the prompt comes once; its answer
// sets Wi-Fi-only, both flags, and only then are the records made.
TEST_F(OldAlbumUploadTest, ThePromptsAnswerSetsWifiOnlyBeforeTheRecordsAreMade) {
  // The setting before decides the message and the button decides the setting after: with
  // Wi-Fi-only on, "继续传输" turns it off, and with it off, "等待Wi-Fi" turns it on.
  struct Case {
    bool wifiOnlyBefore;
    const char* button;
    const char* message;
    bool wifiOnlyAfter;
  } cases[] = {
      {true, "等待Wi-Fi", "当前设置为仅在Wi-Fi，只能在Wi-Fi环境传输，是否等待Wi-Fi?", true},
      {true, "继续传输", "当前设置为仅在Wi-Fi，只能在Wi-Fi环境传输，是否等待Wi-Fi?", false},
      {false, "等待Wi-Fi", "在移动网络环境中传输会消耗流量，建议开启\"仅在Wi-Fi上传/下载\"", true},
      {false, "继续传输", "在移动网络环境中传输会消耗流量，建议开启\"仅在Wi-Fi上传/下载\"", false},
  };
  auto a = addPicture(10);
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.button) + (c.wifiOnlyBefore ? " with Wi-Fi-only" : " without"));
    // The upload left by the case before has to go first, because an unfinished transfer would
    // keep the prompt away.
    for (const auto& u : uploads()) context->deleteObject(u);
    context->save();
    kit::Reachability::setDeviceNetwork(ns::NetworkKind::Cellular);
    store->setSWifiOnly(c.wifiOnlyBefore);
    // Both flags are cleared for every case, as the answer of the case before has set them.
    store->setWifiPromptAppeared(false);
    store->setIsAlertShowedWhileAppStart(false);
    pick({a});
    EXPECT_EQ(alertShown(), "提示/" + std::string(c.message));
    EXPECT_EQ(ui::ListAutomation::alertButtonTitles(), (std::vector<std::string>{"等待Wi-Fi", "继续传输"}));
    EXPECT_TRUE(uploads().empty()) << "no record before the answer";
    answerPrompt(c.button);
    EXPECT_EQ(store->sWifiOnly(), c.wifiOnlyAfter);
    EXPECT_TRUE(store->wifiPromptAppeared());
    EXPECT_TRUE(store->isAlertShowedWhileAppStart());
    // The selection is kept while the prompt is open, and the record is made after either answer,
    // so choosing to wait for Wi-Fi does not lose the picture.
    EXPECT_EQ(uploads().size(), 1u);
    EXPECT_EQ(newNotices(), std::vector<std::string>{"已添加到上传列表|笑脸"});

    // Answered: the next pick does not ask.
    pick({a});
    EXPECT_EQ(alertShown(), "");
    // Picking the same picture again adds a second record; it is not merged with the first.
    EXPECT_EQ(uploads().size(), 2u);
    // Called only to mark the second pick's notice as seen, so that the next case starts with
    // none.
    newNotices();
    // The network returns and the queue comes to rest before the next case deletes the records.
    kit::Reachability::setDeviceNetwork(ns::NetworkKind::WiFi);
    idle();
  }
}

TEST_F(OldAlbumUploadTest, UnfinishedTransfersOrWifiMeanNoPrompt) {
  auto a = addPicture(10);
  // An upload left waiting counts as unfinished.
  auto waiting = treerecords::insert<DocUpload>(context);
  waiting->setDocName(std::string("left.jpg"));
  // Paused, so the record takes no part in a running transfer and yet is not finished.
  waiting->setStatus(static_cast<std::int64_t>(DocUploadStatus::Paused));
  // Saved before the pick, so the record is in the store when the screen looks for unfinished
  // transfers.
  context->save();
  store->setWifiPromptAppeared(false);
  store->setIsAlertShowedWhileAppStart(false);
  // Mobile data, Wi-Fi-only and both flags cleared are the same conditions that bring up the
  // prompt in the test before; the paused record is what differs.
  store->setSWifiOnly(true);
  kit::Reachability::setDeviceNetwork(ns::NetworkKind::Cellular);
  pick({a});
  EXPECT_EQ(alertShown(), "");
  // The paused record and the newly picked one.
  EXPECT_EQ(uploads().size(), 2u);
  EXPECT_FALSE(store->wifiPromptAppeared()) << "nothing answered";
  EXPECT_TRUE(store->sWifiOnly());
}

// The shot goes into the album "Corvane", which the first shot makes (with
// the photo library from iOS 10 on, through the asset library before); the
// record names the saved asset's file.
class OldCameraShotTest : public OldAlbumUploadTest, public testing::WithParamInterface<const char*> {};

TEST_P(OldCameraShotTest, ACameraShotCreatesTheAlbumFirstAndUploadsTheSavedAsset) {
  ns::DeviceSettings device = ns::DeviceSettings::current();
  device.systemVersion = GetParam();
  // Set after the screen has opened but before the camera does, so the version has to be read when
  // the shot is handled. TearDown restores the device.
  ns::DeviceSettings::set(device);
  // Fetches anew at each call and collects every album of that title, so a second album made by
  // mistake would be counted.
  auto albums = [] {
    std::vector<ph::AssetCollection> out;
    for (const auto& album : ph::PhotoLibrary::sharedPhotoLibrary()->fetchAssetCollections())
      if (album.localizedTitle == "Corvane") out.push_back(album);
    return out;
  };
  ASSERT_TRUE(albums().empty());
  // The first round has to create the album, the second has to find it and add to it.
  for (int shot = 1; shot <= 2; ++shot) {
    SCOPED_TRACE(shot);
    screen->showCamera();
    ui::Automation::finishAnimations();
    auto camera = std::dynamic_pointer_cast<yvImagePickerViewController>(presented());
    ASSERT_TRUE(camera);
    // The picture has to be in place before takePicture(), which delivers it.
    ui::ImagePickerController::setCameraPicture(ui::Image::imageWithColor(ui::Color(0.9, 0.1, 0.1, 1), {30, 20}));
    ASSERT_TRUE(camera->takePicture());
    // Saving to the library and the album takes several steps, and the record comes last, so its
    // arrival marks the end of the round.
    until([&] { return uploads().size() == static_cast<std::size_t>(shot); });
    ASSERT_EQ(albums().size(), 1u) << "one album, made by the first shot";
    ASSERT_EQ(albums()[0].assetIdentifiers.size(), static_cast<std::size_t>(shot));
    // The last identifier in the album is the one this round added.
    auto saved = ph::PhotoLibrary::sharedPhotoLibrary()->assetWithLocalIdentifier(albums()[0].assetIdentifiers.back());
    ASSERT_TRUE(saved);
    auto file = std::make_shared<ph::LibraryAsset>(*saved)->defaultRepresentation();
    ASSERT_EQ(uploads().size(), static_cast<std::size_t>(shot));
    bool recorded = false;
    // All three values have to match on one and the same record. Any record may be the one, so the
    // second round does not depend on the order of the fetch.
    for (const auto& u : uploads())
      recorded |= u->fileUrl() == file->url() && u->docName() == file->filename() &&
                  u->parentDocID() == docid("Alice/Documents");
    EXPECT_TRUE(recorded);
    EXPECT_EQ(newNotices(), std::vector<std::string>{"已添加到上传列表|笑脸"});
    EXPECT_FALSE(presented());
  }
}

// One version on each side of iOS 10, so that both ways of making the album are run.
INSTANTIATE_TEST_SUITE_P(Versions, OldCameraShotTest, testing::Values("12.4", "9.3"),
                         [](const testing::TestParamInfo<const char*>& info) {
                           // A test name may not contain a dot, so the version cannot serve as
                           // one: "9.3" becomes Before10 and the other From10.
                           return std::string(info.param) == "9.3" ? std::string("Before10") : std::string("From10");
                         });

TEST_F(OldAlbumUploadTest, AShotWithoutPhotoAccessIsDroppedWithTheSettingsAlert) {
  // Only the photo library is refused; the camera stays allowed, so the picker still opens and the
  // refusal is met when the shot is to be saved.
  ph::PhotoLibrary::setAuthorizationStatus(ph::AuthorizationStatus::Denied);
  screen->showCamera();
  ui::Automation::finishAnimations();
  auto camera = std::dynamic_pointer_cast<yvImagePickerViewController>(presented());
  ASSERT_TRUE(camera);
  ui::ImagePickerController::setCameraPicture(ui::Image::imageWithColor(ui::Color(0.9, 0.1, 0.1, 1), {30, 20}));
  ASSERT_TRUE(camera->takePicture());
  // The condition is never met on purpose: all 20 virtual seconds pass, so a record made late
  // would still be seen below.
  until([] { return false; });
  EXPECT_EQ(alertShown(), "无法打开相册/请在设备的“设置-隐私-照片”选项中，允许Corvane访问你的相册。");
  EXPECT_TRUE(uploads().empty());
  // The library stays empty as well, so the shot was not saved without its record.
  EXPECT_TRUE(ph::PhotoLibrary::sharedPhotoLibrary()->fetchAllAssets().empty());
}

}  // namespace
}  // namespace oldbrowsertest
