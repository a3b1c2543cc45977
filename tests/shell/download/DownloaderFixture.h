// Downloaders as the screens and the scheduler drive them through the
// router target "PXDDownload": the new store signed in as alice over a
// sandbox of the test's own, pointed at the local server, and the records
// of the document tree the downloads are for.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "common/model/FolderStructEntities.h"
#include "common/router/ModuleRouter.h"
#include "newgen/store/PXDCoreDataOperator.h"
#include "newgen/store/PXDData.h"
#include "newgen/store/PXDThumbnailViews.h"
#include "newgen/transfer/PXDDownloader.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/DeviceSettings.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Sandbox.h"
#include "platform/uikit/Image.h"
#include "platform/uikit/ViewController.h"
#include "shell/Target_PXDDownload.h"
#include "tests/newgen/StoreOnTestServer.h"
#include "tests/newgen/TreeRecords.h"
#include "tests/support/SharedStoreHere.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestCorvane.h"

// A screen as the preview screen and the lists are: told when a preview is
// settled, told when a thumbnail is.
class DownloadAskingScreen : public ui::ViewController,
                             public PXDDownloaderDelegate,
                             public PXDThumbnailListScreen {
 public:
  void downloadDidFinishWithFile(const std::shared_ptr<DocRelation>& docRelation) override {
    std::lock_guard lock(m);
    previews.push_back(docRelation);
  }
  void showThumbnailAndStartNext(const std::shared_ptr<DocRelation>& docRelation) override {
    std::lock_guard lock(m);
    thumbnails.push_back(docRelation);
  }
  std::mutex m;
  std::vector<std::shared_ptr<DocRelation>> previews;
  std::vector<std::shared_ptr<DocRelation>> thumbnails;
};

class DownloaderFixture : public testing::Test {
 protected:
  void SetUp() override {
    previousHome_ = ns::Sandbox::home();
    ns::Sandbox::setHome(home_.path());
    previousDevice_ = ns::DeviceSettings::current();
    // The application package: its "config" names the services' path.
    ns::Bundle::setMainBundlePath(CORVANE_RESOURCES_DIR);
    server_.addEntryResources();
    store_ = PXDData::sharedInstance();
    corvane::test::pointStoreAtServerSignedInAsAlice(server_, *store_, [](const std::string&, const std::string&) {});
    store_->setSFlagIsLogin(true);
    // The tree of this test's home, not the one an earlier test opened.
    corvane::test::openSharedStoresHere(*store_);
    context_ = store_->coreDataOperator()->managedObjectContext();
    Target_PXDDownload::registerWithRouter();
    screen_ = std::make_shared<DownloadAskingScreen>();
  }
  void TearDown() override {
    settle();
    store_->setDocDownload_downloading(nullptr);
    store_->setNoticePresenter(nullptr);
    ns::DeviceSettings::set(previousDevice_);
    ns::Bundle::setMainBundlePath("");
    ns::Sandbox::setHome(previousHome_);
    corvane::test::openSharedStoresHere(*store_);
  }

  // Until no transfer is in flight and what it queued on the main queue ran.
  static void settle() {
    ns::RunLoop::main().runUntilIdle();
  }

  // A file of alice's personal library, with its node in the tree under a
  // folder node (or none: an entry reached through search).
  std::shared_ptr<DocRelation> fileNode(const std::string& name, std::string_view content, bool inTree = true) {
    const std::string aliceId = server_.organisation().userByAccount("alice")->id;
    const std::string root = server_.organisation().librariesOf(aliceId).front().docid;
    const auto entry = server_.organisation().addFile(root, name, content);
    auto parent = inTree ? treerecords::node(context_, root, "", -1, nullptr) : nullptr;
    return treerecords::node(context_, entry.docid, name, static_cast<std::int64_t>(content.size()), parent);
  }

  std::shared_ptr<DocThumbnail> thumbnailOf(const std::shared_ptr<DocRelation>& node) {
    auto record = treerecords::insert<DocThumbnail>(context_);
    record->setDocID(node->docID());
    record->setDocName(node->docDetail()->docName());
    record->setStatus(0);
    node->setDocThumbnail(record);
    return record;
  }

  std::shared_ptr<DocPreview> previewOf(const std::shared_ptr<DocRelation>& node) {
    auto record = treerecords::insert<DocPreview>(context_);
    record->setDocID(node->docID());
    record->setDocName(node->docDetail()->docName());
    record->setStatus(1);
    node->setDocPreview(record);
    return record;
  }

  // A small picture: what the server answers as a rendition.
  static ns::Data pictureBytes() {
    std::vector<std::uint8_t> px(8 * 8 * 4, 200);
    return ui::Image(8, 8, 1, std::move(px)).PNGRepresentation();
  }
  static std::string pictureText() {
    const ns::Data bytes = pictureBytes();
    return std::string(bytes.begin(), bytes.end());
  }

  // The absolute path of a record's relative cache path.
  static std::string cacheFilePath(const std::optional<std::string>& relative) {
    auto url = PXDData::getAbsolutePathWithRelativePath_pathHandleType(relative, 2);
    if (!url) return {};
    auto parsed = ns::URL::URLWithString(*url);
    return parsed ? parsed->path() : std::string();
  }

  corvane::test::TempDir home_;
  std::string previousHome_;
  ns::DeviceSettings previousDevice_;
  corvane::test::TestCorvane server_;
  std::shared_ptr<PXDData> store_;
  std::shared_ptr<cd::ManagedObjectContext> context_;
  std::shared_ptr<DownloadAskingScreen> screen_;
};
