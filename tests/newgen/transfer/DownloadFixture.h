// The new store with a signed-in user, the screens and engines it reaches
// by name recording what they are told, and the error checks recorded by a
// performer: where the download request's suites start.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "common/model/FolderStructEntities.h"
#include "common/store/TransferSchedule.h"
#include "newgen/requests/PXDRequestTableCheck.h"
#include "newgen/store/PXDCoreDataOperator.h"
#include "newgen/store/PXDData.h"
#include "platform/coredata/EntityDescription.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Sandbox.h"
#include "platform/kits/reachability/Reachability.h"
#include "tests/common/errors/RecordingPerformer.h"
#include "tests/newgen/TreeRecords.h"
#include "tests/newgen/session/RecordingTargets.h"

class DownloadFixture : public testing::Test {
 protected:
  static constexpr double kEarlierDelays = 5;
  void SetUp() override {
    // The short delays an earlier test started end now, before this test
    // counts what they ask for.
    ns::Clock::advance(kEarlierDelays);
    ns::RunLoop::main().drain();
    // A suite that moves the home for its test has it back afterwards.
    previousHome_ = ns::Sandbox::home();
    store_ = PXDData::sharedInstance();
    store_->setSUserId("u1");
    store_->setSFlagIsLogin(true);
    store_->setSIpAddress(std::string("127.0.0.1"));
    context_ = store_->coreDataOperator()->managedObjectContext();
    // The store outlives the test and the servers hand out the same ids in
    // every test: each starts from an empty tree.
    treerecords::clearTree(context_);
    targets_ = std::make_unique<RecordingTargets>(world_);
    performer_ = std::make_shared<RecordingPerformer>();
    PXDRequestTableCheck::setPerformer(performer_);
    kit::Reachability::setDeviceNetwork(ns::NetworkKind::WiFi);
  }
  void TearDown() override {
    ns::RunLoop::main().drain();
    PXDRequestTableCheck::setPerformer(nullptr);
    store_->setIsClearCacheFlag(false);
    store_->setAccountInvalidFlag(false);
    store_->setIsIPDisabled(false);
    store_->setIsCommonOpen(false);
    store_->setOpenDocRelation(nullptr);
    store_->setDocDownload_downloading(nullptr);
    store_->setDownloadingTask(nullptr);
    store_->setDataTask_download(nullptr);
    // The store outlives the test: the next test's uploads make their session
    // in their own home, never go on with this one's.
    store_->setUploadBackgroundSession(nullptr);
    targets_.reset();
    kit::Reachability::useMachineNetwork();
    ns::Sandbox::setHome(previousHome_);
  }

  template <class T>
  std::shared_ptr<T> insert() {
    return std::dynamic_pointer_cast<T>(
        cd::EntityDescription::insertNewObjectForEntityForName_inManagedObjectContext(T::kEntityName, context_));
  }

  // A download record with its entry and the entry's details.
  std::shared_ptr<DocDownload> download(const std::string& docID, const std::string& name,
                                        std::int64_t status = statusValue(DocDownloadStatus::Downloading)) {
    auto d = insert<DocDownload>();
    d->setDocID(docID);
    d->setDocName(name);
    d->setStatus(status);
    d->setCacheType(0);
    d->setProgress(0);
    d->setDownloadedSize(0);
    auto relation = insert<DocRelation>();
    relation->setDocID(docID);
    auto detail = insert<DocDetail>();
    detail->setDownloadStatus(status);
    relation->setDocDetail(detail);
    d->setDocRelation(relation);
    context_->save();
    return d;
  }

  static std::int64_t mirroredStatusOf(const std::shared_ptr<DocDownload>& d) {
    return d->docRelation()->docDetail()->downloadStatus().value_or(-1);
  }

  std::shared_ptr<PXDData> store_;
  std::shared_ptr<cd::ManagedObjectContext> context_;
  TargetWorld world_;
  std::unique_ptr<RecordingTargets> targets_;
  std::shared_ptr<RecordingPerformer> performer_;
  std::string previousHome_;
};
