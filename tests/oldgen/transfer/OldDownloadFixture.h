// The old download request against a local Corvane of a version the old
// generation serves: its download resources, alice signed in on the old
// store, her first library as the folder, and download records in the old
// store's tree; a download still running at the end is cancelled.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "common/model/FolderStructEntities.h"
#include "common/store/PXDCoreDataOperator.h"
#include "oldgen/transfer/KMDownloadRequest.h"
#include "platform/coredata/EntityDescription.h"
#include "platform/coredata/ManagedObjectContext.h"
#include "platform/foundation/URL.h"
#include "tests/newgen/TreeRecords.h"
#include "tests/oldgen/request/OldRequestFixture.h"
#include "tests/support/DownloadBoundRows.h"

class OldDownloadFixture : public OldRequestFixture {
 protected:
  void SetUp() override {
    OldRequestFixture::SetUp();
    corvane().addDownloadResources();
    const auto alice = corvane().organisation().userByAccount("alice");
    store().setSUserId(alice->id);
    store().setSTokenId(corvane().signIn("alice"));
    folder_ = corvane().organisation().librariesOf(alice->id).at(0).docid;
    context_ = store().coreDataOperator()->managedObjectContext();
    // The store outlives the test, and what the lists made of its records
    // (a finished download's folder mark, a record the road made) is not
    // in the test's own: each starts from an empty tree.
    treerecords::clearTree(context_);
  }
  void TearDown() override {
    // A set-up that stopped early (a server that cannot start) left the
    // rest unmade.
    if (!context_) return OldRequestFixture::TearDown();
    if (auto task = store().downloadingTask()) {
      if (auto record = std::dynamic_pointer_cast<DocDownload>(store().docDownload_downloading())) record->setStatus(2);
      task->cancel();
      ns::RunLoop::main().runUntil([&] { return task->state() == ns::NSURLSessionTaskStateCompleted; });
    }
    store().setAccountInvalidFlag(false);
    store().setIsIPDisabled(false);
    store().setDocDownload_downloading(nullptr);
    store().setDownloadingTask(nullptr);
    store().setDataTask_download(nullptr);
    // The records go with the test: the list of the next one starts empty.
    ns::RunLoop::main().drain();
    for (const auto& object : inserted_)
      if (!object->isDeleted()) context_->deleteObject(object);
    context_->save();
    OldRequestFixture::TearDown();
  }

  template <class T>
  std::shared_ptr<T> insert() {
    auto object = cd::EntityDescription::insertNewObjectForEntityForName_inManagedObjectContext(T::kEntityName, context_);
    inserted_.push_back(object);
    return std::dynamic_pointer_cast<T>(object);
  }

  // The record the store makes for a hosted file's entry as a listing gave
  // it (its name and size), as an open or a download from the list does.
  std::shared_ptr<DocDownload> recordFromEntry(const corvane::test::OrgEntry& file) {
    auto d = corvane::test::recordFromEntry(file, context_, [this](const std::shared_ptr<DocRelation>& relation) {
      inserted_.push_back(relation);
      inserted_.push_back(relation->docDetail());
      store().creatOrUpdateDocDownload(relation);
    });
    if (d) inserted_.push_back(d);
    return d;
  }

  // The record of a hosted file as the download list makes it: downloading,
  // the list's name, nothing known yet of size and revision.
  std::shared_ptr<DocDownload> recordOf(const corvane::test::OrgEntry& file) {
    auto d = insert<DocDownload>();
    d->setDocID(file.docid);
    d->setDocName(file.name);
    d->setStatus(1);
    d->setCacheType(0);
    d->setProgress(0);
    d->setDownloadedSize(0);
    auto relation = insert<DocRelation>();
    relation->setDocID(file.docid);
    auto detail = insert<DocDetail>();
    detail->setDownloadStatus(1);
    relation->setDocDetail(detail);
    d->setDocRelation(relation);
    context_->save();
    return d;
  }

  // What the old downloader does.
  static std::shared_ptr<KMDownloadRequest> start(const std::shared_ptr<DocDownload>& record) {
    auto request = KMDownloadRequest::initWithDocDownload_withFileType(record, std::nullopt);
    request->setIsOldServer(false);
    request->sendRequestWithCompletion(nullptr);
    return request;
  }

  static std::int64_t mirroredStatusOf(const std::shared_ptr<DocDownload>& d) {
    return d->docRelation()->docDetail()->downloadStatus().value_or(-1);
  }

  std::size_t ticketsSent() { return vlsp().requestsFor("/file", "osdownload").size(); }
  std::size_t probesSent() { return korp().requestsFor("/ping").size(); }

  // The storage task the run made, once the storage service has answered it
  // whole and the session's end of it has run.
  ns::URLSessionDownloadTaskPtr finishedStorageTask() {
    ns::URLSessionDownloadTaskPtr seen;
    waitFor([&] {
      if (auto task = store().downloadingTask()) seen = task;
      return seen && seen->state() == ns::NSURLSessionTaskStateCompleted && store().downloadingTask() != seen;
    });
    ns::RunLoop::main().drain();
    return seen;
  }

  std::string folder_;
  std::shared_ptr<cd::ManagedObjectContext> context_;
  std::vector<std::shared_ptr<cd::ManagedObject>> inserted_;
};
