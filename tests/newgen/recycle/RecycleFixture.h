// The local Corvane with its recycle-bin and favourite resources over the
// sharing fixture (alice signed in, a performer that records what the checks
// show, "box:" for the one-second notice box), a bin seeded with a file and
// a folder of alice's library, and delegates that record the calls the
// one-by-one checks queue into the same list.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "common/model/FolderStructEntities.h"
#include "newgen/requests/recycle/PXDRecycleDeleteRequest.h"
#include "newgen/requests/recycle/PXDRecycleRestoreRequest.h"
#include "tests/newgen/TreeRecords.h"
#include "tests/newgen/sharing/SharingFixture.h"

// What the delegates write into the performer's list.
inline std::string nextDeletion() { return "delegate:deleteItemOneByOne"; }
inline std::string nextRestore(std::int64_t ondup) {
  return "delegate:restoreItemOneByOne(" + std::to_string(ondup) + ")";
}
inline std::string restoreAgain(bool isSecond) {
  return std::string("delegate:restoreDocRecycle(") + (isSecond ? "YES" : "NO") + ")";
}
inline std::string sameNameDialog(const std::string& name) {
  return "delegate:showHaveSameNameAlertView(" + name + ")";
}

class RecordingDeleteDelegate : public recycleDeleteRequestDelegate {
 public:
  explicit RecordingDeleteDelegate(Lines& calls) : calls_(calls) {}
  void deleteItemOneByOne() override { calls_.push_back(nextDeletion()); }

 private:
  Lines& calls_;
};

class RecordingRestoreDelegate : public recycleRestoreRequestDelegate {
 public:
  explicit RecordingRestoreDelegate(Lines& calls) : calls_(calls) {}
  void showHaveSameNameAlertView_docRecycle(const ns::Dictionary& answer,
                                            const std::shared_ptr<DocRecycle>& docRecycle) override {
    calls_.push_back(sameNameDialog(answer.get("name").stringValue()));
    shownFor = docRecycle;
  }
  void restoreDocRecycle_isSecond(const std::shared_ptr<DocRecycle>& docRecycle, bool isSecond) override {
    calls_.push_back(restoreAgain(isSecond));
    againFor = docRecycle;
  }
  void restoreItemOneByOne(std::int64_t ondup) override { calls_.push_back(nextRestore(ondup)); }

  std::shared_ptr<DocRecycle> shownFor;
  std::shared_ptr<DocRecycle> againFor;

 private:
  Lines& calls_;
};

// A delegate that answers none of the optional calls.
class SilentRestoreDelegate : public recycleRestoreRequestDelegate {};

class RecycleFixture : public SharingFixture {
 protected:
  void SetUp() override {
    SharingFixture::SetUp();
    server().addRecycleResources(corvane::test::TestCorvane::RecycleSettings{kServerTime});
    server().addFavoriteResources();
    library_ = org().entryAtNamePath("Alice/notes.txt")->parentDocid;
    for (auto flag :
         {&PXDData::setRecycleSameNameFileIsRemember, &PXDData::setRecycleSameNameFileIsRememberUseNewName,
          &PXDData::setRecycleSameNameFolderIsRemember, &PXDData::setRecycleSameNameFolderIsRememberUseNewName})
      (store().*flag)(false);
    store().setIsIPDisabled(false);
  }

  static constexpr std::int64_t kServerTime = 1766000000000000;

  Lines& calls() { return performer().calls; }
  const std::string& library() const { return library_; }

  // Moves the entry at the name path into the bin; its docid.
  std::string recycle(const std::string& namePath, std::int64_t deletedAt = kServerTime - 1000000) {
    const std::string id = docid(namePath);
    EXPECT_TRUE(org().recycle(id, deletedAt, "Alice"));
    return id;
  }

  // A record of the bin (not saved): a folder has size -1.
  std::shared_ptr<DocRecycle> binRecord(const std::optional<std::string>& docID, const std::string& name, bool folder) {
    auto r = treerecords::insert<DocRecycle>(store().coreDataOperator()->managedObjectContext());
    r->setDocID(docID);
    r->setDocName(name);
    r->setDataSize(folder ? -1 : 42);
    return r;
  }

  std::shared_ptr<RecordingDeleteDelegate> deleteDelegate() {
    return std::make_shared<RecordingDeleteDelegate>(calls());
  }
  std::shared_ptr<RecordingRestoreDelegate> restoreDelegate() {
    return std::make_shared<RecordingRestoreDelegate>(calls());
  }

  // The first-load or the refresh check of a request that has both.
  template <class Request>
  static std::function<void(const PXDRequestOutcome&)> firstLoadOrRefresh(std::shared_ptr<Request> r, bool refresh) {
    return [r, refresh](const PXDRequestOutcome& o) {
      if (refresh)
        r->refreshCheckDataException_withResponse_withError(o.data, o.response, o.error);
      else
        r->checkDataException_withResponse_withError(o.data, o.response, o.error);
    };
  }

  // Sends the built request, then hands its outcome to `check` with the
  // request on the live list again, and lets the main queue run what the
  // check queued.
  template <class Check>
  PXDRequestOutcome runAndCheck(const std::shared_ptr<PXDBaseRequest>& request, const ns::URLRequest& built,
                                Check check) {
    PXDRequestOutcome outcome = runToTheEnd(request, built);
    listAgain(request);
    check(outcome);
    ns::RunLoop::main().drain();
    return outcome;
  }

 private:
  std::string library_;
};
