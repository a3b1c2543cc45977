// The download fixture against the local Corvane: its download resources,
// alice signed in, her first library as the folder, and the downloader's
// start; a download still running at the end is cancelled.
#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "newgen/store/PXDUserPathManager.h"
#include "newgen/transfer/PXDDownloadRequest.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/URL.h"
#include "tests/newgen/StoreOnTestServer.h"
#include "tests/newgen/transfer/DownloadFixture.h"
#include "tests/support/DownloadBoundRows.h"
#include "tests/support/TestCorvane.h"

class DownloadOnServerFixture : public DownloadFixture {
 protected:
  void SetUp() override {
    DownloadFixture::SetUp();
    ns::Bundle::setMainBundlePath(CORVANE_RESOURCES_DIR);
    corvane_.addDownloadResources();
    corvane::test::pointStoreAtServerSignedInAsAlice(
        corvane_, *store_, [this](const std::string& text, const std::string& imageName) { noticeShown(text, imageName); });
    folder_ = corvane_.organisation().librariesOf(corvane_.organisation().userByAccount("alice")->id).at(0).docid;
    // Copies an earlier test left under the same names would count as this
    // test's.
    std::error_code ignored;
    std::filesystem::remove_all(PXDUserPathManager::getFileCacheURLWithForceCreate(false).path(), ignored);
  }
  void TearDown() override {
    if (auto task = store_->downloadingTask()) {
      if (auto record = std::dynamic_pointer_cast<DocDownload>(store_->docDownload_downloading())) record->setStatus(2);
      task->cancel();
      ns::RunLoop::main().runUntil([&] { return task->state() == ns::NSURLSessionTaskStateCompleted; });
    }
    store_->setNoticePresenter(nullptr);
    DownloadFixture::TearDown();
    ns::Bundle::setMainBundlePath("");
  }

  // A notice the store shows the user; none is kept unless a suite keeps it.
  virtual void noticeShown(const std::string& /*text*/, const std::string& /*imageName*/) {}

  // The record of a hosted file as the download list makes it: downloading,
  // the list's name, nothing known yet of size and revision.
  std::shared_ptr<DocDownload> recordOf(const corvane::test::OrgEntry& file) { return download(file.docid, file.name); }

  // The record the store makes for a hosted file's entry as a listing gave
  // it (its name and size), as an open or a download from the list does.
  std::shared_ptr<DocDownload> recordFromEntry(const corvane::test::OrgEntry& file) {
    return corvane::test::recordFromEntry(file, context_, [this](const std::shared_ptr<DocRelation>& relation) {
      store_->creatOrUpdateDocDownload(relation);
    });
  }

  // What the downloader does.
  std::shared_ptr<PXDDownloadRequest> start(const std::shared_ptr<DocDownload>& record) {
    auto request = PXDDownloadRequest::initWithDocDownload_withFileType(record, std::nullopt);
    request->setIsOldServer(false);
    request->sendRequestWithCompletion(nullptr);
    return request;
  }

  static std::string cacheFileOf(const std::shared_ptr<DocDownload>& d) {
    auto url = PXDData::getAbsolutePathWithRelativePath_pathHandleType(d->cachePath(), 2);
    auto parsed = ns::URL::URLWithString(*url);
    return parsed && parsed->isFileURL() ? parsed->path() : *url;
  }

  corvane::test::TestCorvane corvane_;
  std::string folder_;
};
