// The router targets "PXDUpload" and "PXDTransfer" as the data store and the
// application delegate reach the upload engine by name: the upload queue,
// the record in flight, the pauses, the cancel and a request's task.
#include <gtest/gtest.h>

#include <functional>

#include "PXDController/PXD_TransferModule/PXDTransferViewController.h"
#include "common/model/FolderStructEntities.h"
#include "common/router/ModuleRouter.h"
#include "common/router/RouterObjects.h"
#include "common/store/TransferSchedule.h"
#include "newgen/store/PXDCoreDataOperator.h"
#include "newgen/store/PXDData.h"
#include "newgen/transfer/PXDUploadRequest.h"
#include "platform/coredata/EntityDescription.h"
#include "platform/coredata/ManagedObjectContext.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/RunLoop.h"
#include "shell/Target_PXDTransfer.h"
#include "shell/Target_PXDUpload.h"
#include "tests/support/TempDir.h"

namespace {

// Drives the upload engine through the router's wrappers and checks the effect on stored DocUpload
// records and on the flags of the shared PXDData. Both targets are registered before a test runs,
// and records are inserted through one helper that saves them at once. Pausing finds its record by
// status, whatever the caller names, while the cancel without a record works on the store's
// current one. The store and its context outlive a single test, so the records and flags are reset
// after each.
class UploadTargetTest : public testing::Test {
 protected:
  void SetUp() override {
    ns::Bundle::setMainBundlePath(CORVANE_RESOURCES_DIR);
    Target_PXDUpload::registerWithRouter();
    Target_PXDTransfer::registerWithRouter();
    store_ = PXDData::sharedInstance();
    store_->setSUserId("u1");
    store_->setSFlagIsLogin(true);
    // Records are inserted into the context of the store's own data operator, so the engine and
    // the tests work on the same objects and a status change is visible on the pointer a test
    // holds.
    context_ = store_->coreDataOperator()->managedObjectContext();
  }
  // Pending blocks run before their records are deleted. A record left in the status Uploading
  // would be answered as the one in flight in a later test, and a cancel flag left set would let a
  // pause check pass without a pause.
  void TearDown() override {
    ns::RunLoop::main().drain();
    for (const auto& record : context_->executeFetchRequest_error(DocUpload::fetchRequest())) context_->deleteObject(record);
    context_->save();
    store_->setCurrentDocUpload(nullptr);
    store_->setUploadRequestArr({});
    store_->setIsUploadCancelled(false);
    ns::Bundle::setMainBundlePath("");
  }
  std::shared_ptr<DocUpload> upload(const std::string& docID, std::int64_t status) {
    auto u = std::dynamic_pointer_cast<DocUpload>(
        cd::EntityDescription::insertNewObjectForEntityForName_inManagedObjectContext(DocUpload::kEntityName, context_));
    u->setDocID(docID);
    u->setFileUrl("file://" + home_.file(docID.substr(docID.rfind('/') + 1)));
    u->setStatus(status);
    context_->save();
    return u;
  }

  corvane::test::TempDir home_;
  std::shared_ptr<PXDData> store_;
  std::shared_ptr<cd::ManagedObjectContext> context_;
};

TEST_F(UploadTargetTest, TheUploadQueueIsTheTransferScreensOwnSerialQueue) {
  auto& router = ModuleRouter::sharedInstance();
  auto queue = router.PXDTransfer_GetUpQueue();
  ASSERT_TRUE(queue);
  EXPECT_EQ(queue->label(), "PXDUploading.queue");
  // Asking again gives the same object, and so does the screen itself. A serial queue keeps blocks
  // in order only if its users share the one queue.
  EXPECT_EQ(router.PXDTransfer_GetUpQueue(), queue);
  EXPECT_EQ(PXDTransferViewController::sharedManager()->upQueue(), queue);
}

TEST_F(UploadTargetTest, TheRecordInFlightIsAnsweredPausedAndCancelledByName) {
  auto& router = ModuleRouter::sharedInstance();
  EXPECT_FALSE(router.PXDUpload_GetIsUploading());
  // Of the two records just one has the status Uploading, and that is the one the engine has to
  // answer.
  auto inFlight = upload("gns://A/F/a.txt", statusValue(DocUploadStatus::Uploading));
  auto waiting = upload("gns://A/F/b.txt", statusValue(DocUploadStatus::Waiting));
  EXPECT_EQ(router.PXDUpload_GetIsUploading(), inFlight);

  // The row named plays no part: the record in flight is paused.
  store_->setUploadedLength(1234);
  // Pausing copies the progress kept in the store to the record, so 1234 moves from the uploaded
  // length to the record's uploaded size. It also raises the store's cancel flag.
  router.PXDUpload_PauseUpload(waiting);
  EXPECT_EQ(inFlight->status(), statusValue(DocUploadStatus::Paused));
  EXPECT_EQ(inFlight->uploadedSize(), 1234);
  EXPECT_EQ(waiting->status(), statusValue(DocUploadStatus::Waiting));
  EXPECT_TRUE(store_->isUploadCancelled());

  // The pause made when the application is killed reaches further than the status Uploading: a
  // record that waits for Wi-Fi becomes Paused too.
  inFlight->setStatus(statusValue(DocUploadStatus::WaitingForWiFi));
  context_->save();
  router.PXDUpload_PauseUploadWhenKillApp();
  EXPECT_EQ(inFlight->status(), statusValue(DocUploadStatus::Paused));

  // Clearing every upload: no list driver, no record given, the current one goes.
  store_->setCurrentDocUpload(waiting);
  // The current record is deleted and the store lets go of it. The paused record is not the
  // current one, so it survives.
  router.PXDUpload_CancelUplaod(ns::Value());
  EXPECT_TRUE(waiting->isDeleted());
  EXPECT_FALSE(store_->currentDocUpload());
  EXPECT_FALSE(inFlight->isDeleted());
}

TEST_F(UploadTargetTest, APauseWithoutARecordOrWithAnyRecordPausesTheUploadInFlight) {
  auto& router = ModuleRouter::sharedInstance();
  auto finished = upload("gns://A/F/done.txt", statusValue(DocUploadStatus::Finished));
  // Three forms of the call: a null record, an unrelated finished record, and the action itself
  // with a nil value, which goes round the wrapper and the router.
  const std::function<void()> pauses[] = {
      [&] { router.PXDUpload_PauseUpload(nullptr); },
      [&] { router.PXDUpload_PauseUpload(finished); },
      [&] { Target_PXDUpload().Action_PXDUploadPauseUpload(ns::Value()); },
  };
  for (std::size_t i = 0; i < std::size(pauses); ++i) {
    SCOPED_TRACE(i);
    // The record of the previous turn is Paused by now, so there is one record in flight per turn.
    // The cancel flag has to be lowered as well, since the last pause left it raised.
    auto inFlight = upload("gns://A/F/run" + std::to_string(i) + ".txt", statusValue(DocUploadStatus::Uploading));
    store_->setIsUploadCancelled(false);
    pauses[i]();
    EXPECT_EQ(inFlight->status(), statusValue(DocUploadStatus::Paused));
    EXPECT_TRUE(store_->isUploadCancelled());
    EXPECT_EQ(finished->status(), statusValue(DocUploadStatus::Finished));
  }
  // Nothing in flight: nothing changes.
  store_->setIsUploadCancelled(false);
  // The three records of the loop are Paused and the named one is Finished, so no upload is found
  // and the flag stays down.
  router.PXDUpload_PauseUpload(finished);
  EXPECT_FALSE(store_->isUploadCancelled());
}

TEST_F(UploadTargetTest, ARequestsRunningTaskIsCancelledByName) {
  auto request = PXDUploadRequest::init();
  // Never resumed: nothing leaves the machine.
  auto task = ns::URLSession::sharedSession()->dataTaskWithRequest(ns::URLRequest::requestWithURL("http://127.0.0.1:9/"));
  // The task is placed on the request by hand. The action gets the request alone and has to take
  // the task from it.
  request->setTaskPartUploadPut(task);
  ModuleRouter::sharedInstance().PXDUploadRequest_TaskPartUploadPutCancel(
      ns::Value(std::static_pointer_cast<ns::Object>(request)));
  // A new session task starts suspended, so leaving that state shows that the cancel reached it.
  // The check does not fix which later state it is in, as a cancelled task may be cancelling or
  // already completed.
  EXPECT_NE(task->state(), ns::NSURLSessionTaskStateSuspended);
  // A missing request is no error.
  ModuleRouter::sharedInstance().PXDUploadRequest_TaskPartUploadPutCancel(ns::Value());
}

}  // namespace
