// The local Corvane with its entry and sharing resources, the new store
// pointed at it with alice signed in, and a performer that records what the
// sharing requests' checks show ("box:" for the one-second notice box).
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "common/model/FolderStructEntities.h"
#include "newgen/requests/sharing/PXDSharingRequest.h"
#include "newgen/store/PXDCoreDataOperator.h"
#include "platform/foundation/Error.h"
#include "platform/foundation/JSON.h"
#include "tests/newgen/TreeRecords.h"
#include "tests/newgen/requests/EntryRequestFixture.h"
#include "tests/newgen/checks/CheckTexts.h"

using Lines = std::vector<std::string>;

// Marks the one-second notice box apart from the store's notice.
class SharingRecordingPerformer : public ViewRecordingPerformer {
 public:
  void showNoticeBox(const ErrorNotice& notice) override { calls.push_back("box:" + notice.text); }
};

// The one-second notice box of the permission maps.
inline std::string box(const std::string& text) { return "box:" + text; }
// An alert on the old generation's alert view.
inline std::string oldAlert(const std::string& message) { return alert(message) + " [old alert]"; }

// The kind of record a request is given for the entry it shares.
enum class Record { None, Folder, File, FileWithoutSize };

class SharingFixture : public EntryRequestFixture {
 protected:
  void SetUp() override {
    EntryRequestFixture::SetUp();
    server().addSharingResources();
    PXDRequestTableCheck::setPerformer(sharing_);
  }
  void TearDown() override {
    ns::RunLoop::main().drain();
    EntryRequestFixture::TearDown();
  }

  corvane::test::TestServer& korp() { return server().korp(); }
  SharingRecordingPerformer& performer() { return *sharing_; }
  const Lines& seen() const { return sharing_->calls; }

  // A record of the tree for the entry at this name path (not saved).
  std::shared_ptr<DocRelation> record(Record kind, const std::string& namePath = "Alice/Documents") {
    if (kind == Record::None) return nullptr;
    auto context = store().coreDataOperator()->managedObjectContext();
    const std::int64_t size = kind == Record::Folder ? -1 : 42;
    auto node = treerecords::node(context, docid(namePath), namePath, size, nullptr);
    if (kind == Record::FileWithoutSize) node->docDetail()->setDataSize(std::nullopt);
    return node;
  }

  // Sends the built request and hands its outcome to the request's check,
  // with the request on the live list again as the check finds it after a
  // run (the runner takes it off when its run ends).
  PXDRequestOutcome sendAndCheck(const std::shared_ptr<PXDSharingRequest>& request, const ns::URLRequest& built) {
    PXDRequestOutcome outcome = runToTheEnd(request, built);
    listAgain(request);
    request->checkDataException_withResponse_withError(outcome.data, outcome.response, outcome.error);
    return outcome;
  }

  // Sends the built request and waits until its run has ended (the runner
  // has taken it off the live list).
  static PXDRequestOutcome runToTheEnd(const std::shared_ptr<PXDBaseRequest>& request, const ns::URLRequest& built) {
    PXDRequestOutcome outcome = request->sendRequestAndWait(built);
    ns::RunLoop::main().drain();
    return outcome;
  }

  // How often the request is on the live list.
  static std::size_t timesLive(const PXDBaseRequest* request) {
    std::size_t n = 0;
    for (const auto& r : PXDRequestManager::sharedManager()->requests()) n += r.get() == request;
    return n;
  }

  static ns::ErrorPtr urlError(long code) {
    return ns::Error::errorWithDomain_code_userInfo(ns::NSURLErrorDomain, code);
  }
  // An error answer's HTTP status: the code's first three digits.
  static int statusOf(long errcode) { return static_cast<int>(errcode / 1000); }

 private:
  std::shared_ptr<SharingRecordingPerformer> sharing_ = std::make_shared<SharingRecordingPerformer>();
};
