// What the picker suites stand on: a phone with a shown window, a photo
// library the test fills, and a delegate that records what the pickers hand
// back.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "PXDController/PXDScreenHelpers.h"
#include "PXDController/PXD_CommomModule/PXD_AssetsPickerModule/PXDAssetsGroupViewController.h"
#include "PXDController/PXD_CommomModule/PXD_AssetsPickerModule/PXDAssetsViewController.h"
#include "PXDController/PXD_CommomModule/PXD_AssetsPickerModule/PXDopenAssetsPickerController.h"
#include "common/views/PXDNavigationBar.h"
#include "common/errors/TextPlaceholders.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Sandbox.h"
#include "platform/photos/PhotoLibrary.h"
#include "platform/foundation/Clock.h"
#include "platform/uikit/Automation.h"
#include "platform/uikit/ListAutomation.h"
#include "platform/uikit/TableView.h"
#include "platform/uikit/Image.h"
#include "platform/uikit/Label.h"
#include "tests/common/views/ViewFixture.h"
#include "tests/support/TempDir.h"

namespace pickertest {

class RecordingPickerDelegate : public PXDopenAssetsPickerControllerDelegate {
 public:
  void assetsPickerController_didFinishPickingAssets(PXDopenAssetsPickerController&,
                                                     const std::vector<ph::Asset>& assets) override {
    picked.push_back(assets);
  }
  bool respondsToAssetsPickerControllerDidCancel() const override { return listensToCancel; }
  void assetsPickerControllerDidCancel(PXDopenAssetsPickerController& picker) override {
    ++cancels;
    pickerStillShownAtCancel = picker.presentingViewController() != nullptr;
  }
  bool listensToCancel = true;
  int cancels = 0;
  bool pickerStillShownAtCancel = false;
  std::vector<std::vector<ph::Asset>> picked;
};

// The localised text with its own placeholders filled.
inline std::string filled(const std::string& key, const std::vector<std::string>& values) {
  return fillTextPlaceholders(pxdscreen::localized(key), values);
}

class PickerFixture : public viewtest::ScreenTest {
 protected:
  void SetUp() override {
    ns::Sandbox::setHome(home_.path());
    ns::Bundle::setMainBundlePath(CORVANE_RESOURCES_DIR);
    viewtest::ScreenTest::SetUp();
    ph::PhotoLibrary::setAuthorizationStatus(ph::AuthorizationStatus::Authorized);
    ph::CloudDownloads::reset();
  }

  // Items of the library, oldest first (each a second after the last).
  std::string addPicture(int width, int height, bool cloudOnly = false) {
    return add([&](ph::ChangeRequest& r) {
      return r.creationRequestForAssetFromImage(
          ui::Image::imageWithColor(ui::Color(0.2, 0.4, 0.8, 1), {double(width), double(height)}));
    }, cloudOnly, std::nullopt);
  }
  std::string addVideo(double seconds, std::uint64_t subtypes = 0, bool cloudOnly = false) {
    const std::string path = ns::Sandbox::temporaryDirectory() + "/clip" + std::to_string(++files_) + ".mov";
    ns::FileManager::defaultManager()->createDirectoryAtPath_withIntermediateDirectories_attributes_error(
        ns::Sandbox::temporaryDirectory(), true);
    EXPECT_TRUE(ns::FileManager::defaultManager()->createFileAtPath_contents_attributes(path, ns::Data(4096, 7)));
    return add([&](ph::ChangeRequest& r) {
      return r.creationRequestForAssetWithResources(ph::AssetMediaType::Video, subtypes,
                                                    {{ph::AssetResourceType::Video, path}});
    }, cloudOnly, seconds);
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
  ph::Asset asset(const std::string& id) { return *ph::PhotoLibrary::sharedPhotoLibrary()->assetWithLocalIdentifier(id); }

  // The picker presented full screen from the window's root, as the browser does.
  std::shared_ptr<PXDopenAssetsPickerController> presentPicker(std::int64_t maximum = 100000, bool showsCancel = true) {
    auto picker = PXDopenAssetsPickerController::init();
    picker->setAssetsPickerDelegate(delegate);
    picker->setMaximumNumberOfSelection(maximum);
    picker->setShowsCancelButton(showsCancel);
    picker->setModalPresentationStyle(ui::ModalPresentationStyle::FullScreen);
    window->rootViewController()->presentViewController_animated_completion(picker, true, nullptr);
    settleAll();
    return picker;
  }
  std::shared_ptr<PXDAssetsGroupViewController> albumList(PXDopenAssetsPickerController& picker) {
    return std::dynamic_pointer_cast<PXDAssetsGroupViewController>(picker.viewControllers().front());
  }
  // Opens the album at the row and answers its grid.
  std::shared_ptr<PXDAssetsViewController> openAlbum(PXDopenAssetsPickerController& picker, std::int64_t row) {
    ui::ListAutomation::selectRow(albumList(picker)->tableView(), {0, row});
    settleAll();
    return std::dynamic_pointer_cast<PXDAssetsViewController>(picker.viewControllers().back());
  }
  static std::string titleOf(PXDAssetsViewController& grid) {
    auto label = std::dynamic_pointer_cast<ui::Label>(grid.navigationBar()->navTitleView());
    return label ? label->text() : std::string();
  }
  static void tapItem(PXDAssetsViewController& grid, std::int64_t item) {
    ui::ListAutomation::selectItem(grid.collectionView(), ui::IndexPath::indexPathForItem_inSection(item, 0));
    ui::Automation::settle();
  }
  static void settleAll() {
    ns::RunLoop::main().drain();
    ui::Automation::finishAnimations();
    ns::RunLoop::main().drain();
    ui::Automation::settle();
  }

  std::shared_ptr<RecordingPickerDelegate> delegate = std::make_shared<RecordingPickerDelegate>();

 private:
  template <class Make>
  std::string add(Make make, bool cloudOnly, std::optional<double> seconds) {
    std::string id;
    ns::Clock::advance(1);
    EXPECT_TRUE(ph::PhotoLibrary::sharedPhotoLibrary()->performChangesAndWait_error(
        [&](ph::ChangeRequest& r) {
          id = make(r);
          ph::AssetProperties p;
          p.cloudOnly = cloudOnly;
          p.duration = seconds;
          r.setProperties_forAsset(p, id);
        },
        nullptr));
    return id;
  }
  corvane::test::TempDir home_;
  int files_ = 0;
};

}  // namespace pickertest
