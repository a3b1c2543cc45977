// Uploads into the folder shown from the camera and the album, on the local
// Corvane and a photo library of the test's own: the photo just taken goes
// into the first "Corvane" album and is the one uploaded, the album's records
// get their sizes from the library, mobile data parks the pick behind the
// prompt, whose "continue" takes the parked upload before the downloads,
// and a closed prompt or a download's prompt drops it.
#include <filesystem>

#include "PXDController/PXD_CommomModule/PXD_AssetsPickerModule/PXDopenAssetsPickerController.h"
#include "common/browser/EntryActions.h"
#include "common/model/FolderStructEntities.h"
#include "common/store/TransferSchedule.h"
#include "platform/coredata/FetchRequest.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/Sandbox.h"
#include "platform/media/CaptureDevice.h"
#include "platform/photos/PhotoLibrary.h"
#include "platform/uikit/ImagePickerController.h"
#include "shell/Target_CameraModule.h"
#include "tests/PXDController/browser/EntryActionsFixture.h"

namespace browsertest {
namespace {

class CameraAlbumUploadTest : public EntryActionsFixture {
 protected:
  void SetUp() override {
    EntryActionsFixture::SetUp();
    Target_CameraModule::registerWithRouter();
    std::filesystem::remove_all(ph::PhotoLibrary::libraryFolder());
    ph::PhotoLibrary::setAuthorizationStatus(ph::AuthorizationStatus::Authorized);
    media::CaptureDevice::reset();
    media::CaptureDevice::setAuthorizationStatus(media::kMediaTypeVideo, media::AuthorizationStatus::Authorized);
    TransferSchedule::delAllNoWifiLimitTask();
    store->setSWifiOnly(true);
    screen = openDocuments();
    clearNotices();
  }
  void TearDown() override {
    if (screen) screen->cancelBackShadow();
    TransferSchedule::delAllNoWifiLimitTask();
    store->setSWifiOnly(true);
    store->setIsTakePhoto(false);
    media::CaptureDevice::reset();
    kit::Router::sharedInstance().unregisterTargetClass("Target_CameraModule");
    EntryActionsFixture::TearDown();
  }

  std::string addPicture(int width) {
    return addAsset([&](ph::ChangeRequest& r) {
      return r.creationRequestForAssetFromImage(ui::Image::imageWithColor(ui::Color(0.1, 0.5, 0.9, 1), {double(width), 20}));
    });
  }
  std::string addVideo(std::size_t bytes, std::uint64_t subtypes) {
    const std::string path = ns::Sandbox::temporaryDirectory() + "/clip" + std::to_string(++files_) + ".mov";
    std::filesystem::create_directories(ns::Sandbox::temporaryDirectory());
    EXPECT_TRUE(ns::FileManager::defaultManager()->createFileAtPath_contents_attributes(path, ns::Data(bytes, 7)));
    return addAsset([&](ph::ChangeRequest& r) {
      return r.creationRequestForAssetWithResources(ph::AssetMediaType::Video, subtypes,
                                                    {{ph::AssetResourceType::Video, path}});
    });
  }
  std::string addAlbum(const std::string& title, const std::vector<std::string>& assets) {
    std::string id;
    EXPECT_TRUE(ph::PhotoLibrary::sharedPhotoLibrary()->performChangesAndWait_error(
        [&](ph::ChangeRequest& r) {
          id = r.creationRequestForAssetCollectionWithTitle(title);
          if (!assets.empty()) r.addAssets_toAssetCollection(assets, id);
        },
        nullptr));
    return id;
  }
  static ph::Asset asset(const std::string& id) { return *ph::PhotoLibrary::sharedPhotoLibrary()->assetWithLocalIdentifier(id); }

  // The upload records of the store, in the order they were written.
  std::vector<std::shared_ptr<DocUpload>> uploads() {
    std::vector<std::shared_ptr<DocUpload>> out;
    context->performBlockAndWait([&] {
      for (const auto& r : context->executeFetchRequest_error(cd::FetchRequest(DocUpload::kEntityName), nullptr))
        if (auto u = std::dynamic_pointer_cast<DocUpload>(r)) out.push_back(u);
    });
    return out;
  }
  std::vector<std::string> uploadedIds() {
    std::vector<std::string> out;
    for (const auto& u : uploads()) out.push_back(u->fileUrl().value_or(""));
    return out;
  }
  // The album picker the screen presented, as showAlbum shows it.
  std::shared_ptr<PXDopenAssetsPickerController> albumPicker() {
    screen->showAlbum();
    ns::RunLoop::main().drain();
    ui::Automation::finishAnimations();
    return std::dynamic_pointer_cast<PXDopenAssetsPickerController>(presentedOver(screen));
  }
  void pick(const std::vector<std::string>& ids) {
    auto picker = albumPicker();
    ASSERT_TRUE(picker);
    std::vector<ph::Asset> assets;
    for (const auto& id : ids) assets.push_back(asset(id));
    screen->assetsPickerController_didFinishPickingAssets(*picker, assets);
    idle();
    ui::Automation::finishAnimations();
  }
  bool promptShows() {
    auto prompt = screen->pointView();
    return prompt && prompt->superview();
  }
  void takePhoto(const ui::ImagePtr& photo) {
    screen->showCamera();
    ui::Automation::finishAnimations();
    auto camera = std::dynamic_pointer_cast<ui::ImagePickerController>(presentedOver(screen));
    ASSERT_TRUE(camera);
    ui::ImagePickerController::setCameraPicture(photo);
    ASSERT_TRUE(camera->takePicture());
    waitUntil([&] { return !uploads().empty() || !notices().empty(); });
    idle();
  }

  std::shared_ptr<PXDCategoryTableViewController> screen;

 private:
  template <class Make>
  std::string addAsset(Make make) {
    std::string id;
    ns::Clock::advance(1);
    EXPECT_TRUE(ph::PhotoLibrary::sharedPhotoLibrary()->performChangesAndWait_error([&](ph::ChangeRequest& r) { id = make(r); },
                                                                                  nullptr));
    return id;
  }
  int files_ = 0;
};

TEST_F(CameraAlbumUploadTest, WithTwoCorvaneAlbumsThePhotoJustTakenGoesIntoTheFirstAndIsUploaded) {
  const std::string older = addPicture(30);
  const std::string first = addAlbum("Corvane", {});
  const std::string second = addAlbum("Corvane", {older});
  takePhoto(ui::Image::imageWithColor(ui::Color(1, 0, 0, 1), {40, 30}));
  auto library = ph::PhotoLibrary::sharedPhotoLibrary();
  auto inFirst = library->fetchAssetsInAssetCollection(first);
  ASSERT_EQ(inFirst.size(), 1u);
  EXPECT_EQ(library->fetchAssetsInAssetCollection(second).size(), 1u) << "the second album is untouched";
  EXPECT_EQ(library->fetchAssetCollections().size(), 2u) << "no third album";
  const ph::Asset taken = inFirst[0];
  EXPECT_NE(taken.localIdentifier, older);
  auto records = uploads();
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0]->fileUrl(), std::optional<std::string>(taken.localIdentifier));
  EXPECT_EQ(records[0]->docName(), std::optional<std::string>(taken.fileName));
  EXPECT_EQ(records[0]->parentDocID(), std::optional<std::string>(docid("Alice/Documents")));
  EXPECT_EQ(records[0]->status(), std::optional<std::int64_t>(0));
  EXPECT_EQ(notices(), std::vector<std::string>{"已添加到上传列表|笑脸"});

  // No album yet: one is made, and a second photo goes into it too.
  std::filesystem::remove_all(ph::PhotoLibrary::libraryFolder());
  context->performBlockAndWait([&] {
    for (const auto& u : uploads()) context->deleteObject(u);
    context->save();
  });
  takePhoto(ui::Image::imageWithColor(ui::Color(0, 1, 0, 1), {10, 10}));
  takePhoto(ui::Image::imageWithColor(ui::Color(0, 0, 1, 1), {12, 10}));
  auto albums = library->fetchAssetCollections();
  ASSERT_EQ(albums.size(), 1u);
  EXPECT_EQ(albums[0].localizedTitle, "Corvane");
  EXPECT_EQ(albums[0].assetIdentifiers, uploadedIds());
}

TEST_F(CameraAlbumUploadTest, OfflineOrWithoutCameraAccessNothingIsSaved) {
  kit::Reachability::setDeviceNetwork(ns::NetworkKind::None);
  takePhoto(ui::Image::imageWithColor(ui::Color(1, 0, 0, 1), {8, 8}));
  EXPECT_EQ(notices(), std::vector<std::string>{"网络连接失败|哭脸"});
  EXPECT_TRUE(ph::PhotoLibrary::sharedPhotoLibrary()->fetchAllAssets().empty());
  EXPECT_TRUE(uploads().empty());

  kit::Reachability::setDeviceNetwork(ns::NetworkKind::WiFi);
  media::CaptureDevice::setAuthorizationStatus(media::kMediaTypeVideo, media::AuthorizationStatus::Denied);
  screen->showCamera();
  ns::RunLoop::main().drain();
  ui::Automation::finishAnimations();
  auto alert = PXDSingleAlertView::sharedAlertView()->alert();
  ASSERT_TRUE(alert);
  EXPECT_EQ(alert->title(), std::optional<std::string>("无法打开相机"));
  EXPECT_NE(alert->message().value_or("").find("Corvane"), std::string::npos) << "the application's name";
  ui::ListAutomation::pickAlertButton("取消");
  ui::Automation::finishAnimations();
  EXPECT_FALSE(presentedOver(screen)) << "cancel closes the camera";

  // Refused at the system's question: the camera closes without a word.
  media::CaptureDevice::reset();
  media::CaptureDevice::setAnswerWhenAsked(media::kMediaTypeVideo, media::AuthorizationStatus::Denied);
  screen->showCamera();
  // The answer comes on the question's own queue; the camera's coming and
  // going animations are run out as they start.
  ns::RunLoop::main().runUntil([&] {
    ui::Automation::finishAnimations();
    return media::CaptureDevice::authorizationStatusForMediaType(media::kMediaTypeVideo) !=
               media::AuthorizationStatus::NotDetermined &&
           !presentedOver(screen);
  });
  ui::Automation::finishAnimations();
  EXPECT_FALSE(presentedOver(screen));
  EXPECT_FALSE(PXDSingleAlertView::sharedAlertView()->alert()) << "without a word";
}

TEST_F(CameraAlbumUploadTest, AlbumRecordsTakeTheirSizesFromTheLibrary) {
  const std::string picture = addPicture(64);
  const std::string video = addVideo(5000, 0);
  // Bigger than one chunk: the chunks are added up.
  const std::size_t slowBytes = ph::AssetResourceManager::kResourceChunkSize * 2 + 123;
  const std::string slow = addVideo(slowBytes, ph::subtype::videoHighFrameRate);
  pick({picture, video, slow});
  waitUntil([&] {
    for (const auto& u : uploads())
      if (!u->dataSize()) return false;
    return uploads().size() == 3;
  });
  auto records = uploads();
  ASSERT_EQ(records.size(), 3u);
  EXPECT_EQ(uploadedIds(), (std::vector<std::string>{picture, video, slow})) << "in the picker's order";
  EXPECT_EQ(records[0]->dataSize(), std::optional<std::int64_t>(std::filesystem::file_size(asset(picture).path)));
  EXPECT_EQ(records[1]->dataSize(), std::optional<std::int64_t>(5000));
  EXPECT_EQ(records[2]->dataSize(), std::optional<std::int64_t>(slowBytes));
  for (const auto& r : records) EXPECT_EQ(r->parentDocID(), std::optional<std::string>(docid("Alice/Documents")));
  EXPECT_FALSE(presentedOver(screen)) << "the picker closed";
  EXPECT_FALSE(promptShows()) << "Wi-Fi asks nothing";

  // An empty pick closes the picker and writes nothing.
  pick({});
  EXPECT_EQ(uploads().size(), 3u);
  EXPECT_FALSE(presentedOver(screen));
}

TEST_F(CameraAlbumUploadTest, MobileDataParksThePickBehindThePromptOfItsKind) {
  const std::string picture = addPicture(20);
  kit::Reachability::setDeviceNetwork(ns::NetworkKind::Cellular);
  for (bool wifiOnly : {true, false}) {
    store->setSWifiOnly(wifiOnly);
    pick({picture});
    EXPECT_TRUE(promptShows()) << wifiOnly;
    EXPECT_EQ(screen->transType(), wifiOnly ? 0 : 1);
    EXPECT_TRUE(uploads().empty()) << wifiOnly;
    EXPECT_TRUE(screen->albumPick()) << wifiOnly;
    EXPECT_EQ(presentedOver(screen), screen->albumPick()) << "the picker stays up under the prompt";
    // Closing the prompt drops the pick: a later "continue" cannot upload it.
    ui::Automation::tap(screen->pointView()->rightCancelBtn());
    EXPECT_FALSE(screen->albumPick());
    if (auto shown = presentedOver(screen)) shown->dismissViewControllerAnimated_completion(false, nullptr);
    ui::Automation::finishAnimations();
  }
}

// Wi-Fi only on: "continue" lets the pick's records use mobile data, and
// only those; the parked pick comes before the selection's download.
TEST_F(CameraAlbumUploadTest, ContinueUploadsTheParkedPickFirstAndListsItsRecordsForMobileData) {
  const std::string a = addPicture(20);
  const std::string b = addPicture(22);
  TransferSchedule::addNoWifiLimitTask("gns://somebody/else");
  kit::Reachability::setDeviceNetwork(ns::NetworkKind::Cellular);
  choose(screen, {"readme.txt", "plan.docx"});
  pick({a, b});
  ASSERT_TRUE(promptShows());
  ui::Automation::tap(screen->pointView()->continueBtn());
  idle();
  EXPECT_EQ(uploadedIds(), (std::vector<std::string>{a, b}));
  EXPECT_TRUE(TransferSchedule::isContainNoWifiLimitTask(a));
  EXPECT_TRUE(TransferSchedule::isContainNoWifiLimitTask(b));
  EXPECT_EQ(TransferSchedule::noWifiLimitTasks().size(), 3u);
  EXPECT_FALSE(screen->isNoWiFiLimit()) << "cleared after the last record";
  EXPECT_TRUE(screen->isMultiSelectMode()) << "the selection's download did not run";
  EXPECT_FALSE(screen->albumPick());
  EXPECT_FALSE(promptShows());

  // Nothing parked now: "continue" is the selection's download.
  screen->showTransPointView();
  ui::Automation::tap(screen->pointView()->continueBtn());
  idle();
  EXPECT_FALSE(screen->isMultiSelectMode());
  EXPECT_EQ(uploads().size(), 2u);
}

TEST_F(CameraAlbumUploadTest, ADownloadsPromptDropsAParkedPick) {
  const std::string a = addPicture(20);
  kit::Reachability::setDeviceNetwork(ns::NetworkKind::Cellular);
  pick({a});
  ASSERT_TRUE(screen->albumPick());
  presentedOver(screen)->dismissViewControllerAnimated_completion(false, nullptr);
  ui::Automation::finishAnimations();
  screen->cancelBackShadow();
  // The single download of the panel meets mobile data and asks.
  choose(screen, {"readme.txt"});
  screen->setIsMultiSelectMode(false);
  screen->didSelectedAtIndexPath_withBtn_lockType(static_cast<std::int64_t>(browser::PanelRow::Download), nullptr, 0);
  ui::Automation::settle();
  EXPECT_FALSE(screen->albumPick());
  ASSERT_TRUE(promptShows());
  server().korp().clearRequests();
  ui::Automation::tap(screen->pointView()->continueBtn());
  idle();
  EXPECT_TRUE(uploads().empty()) << "the old pick is not uploaded";
  auto checks = server().korp().requestsFor("/perm1", "check");
  ASSERT_EQ(checks.size(), 1u) << "the download's own permission check";
  EXPECT_EQ(checks[0].json["docid"].stringValue(), docid("Alice/Documents/readme.txt"));
}

}  // namespace
}  // namespace browsertest
