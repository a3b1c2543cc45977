// The saves of a context that write an upload's end (a record finished, an
// entry of the tree inserted), as a context's save observer notes them,
// and the end as the store holds it. For either generation.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <mutex>
#include <vector>

#include "common/model/FolderStructEntities.h"
#include "common/store/TransferSchedule.h"
#include "platform/coredata/ManagedObjectContext.h"

namespace corvane::test {

class UploadEndSaves {
 public:
  struct Saved {
    bool entered = false;
    bool finished = false;
  };
  explicit UploadEndSaves(std::shared_ptr<cd::ManagedObjectContext> context) : context_(std::move(context)) {
    token_ = context_->addSaveObserver([this](const cd::ManagedObjectContext::SavedChanges& c) {
      Saved saved;
      for (const auto& o : c.inserted) saved.entered |= o->entity().name() == DocRelation::kEntityName;
      for (const auto& o : c.updated) {
        auto record = std::dynamic_pointer_cast<DocUpload>(o);
        saved.finished |= record && record->status() == statusValue(DocUploadStatus::Finished);
      }
      if (!saved.entered && !saved.finished) return;
      std::lock_guard lock(m_);
      saves_.push_back(saved);
    });
  }
  ~UploadEndSaves() { stop(); }
  UploadEndSaves(const UploadEndSaves&) = delete;
  UploadEndSaves& operator=(const UploadEndSaves&) = delete;

  void stop() {
    if (token_) context_->removeSaveObserver(token_);
    token_ = 0;
  }
  // One save for each of `ends` wrote both the record finished and its
  // entry, and no other save wrote either.
  void expectOneSaveEach(std::size_t ends) {
    std::lock_guard lock(m_);
    EXPECT_EQ(saves_.size(), ends);
    for (const Saved& saved : saves_) {
      EXPECT_TRUE(saved.entered) << "a record finished without its entry";
      EXPECT_TRUE(saved.finished) << "an entry saved apart from its record's end";
    }
  }

 private:
  std::shared_ptr<cd::ManagedObjectContext> context_;
  std::uint64_t token_ = 0;
  std::mutex m_;
  std::vector<Saved> saves_;
};

// The record as the store holds it, read on a context of its own: finished,
// with its entry in the tree.
inline void expectStoredFinishedWithEntry(const std::shared_ptr<cd::ManagedObjectContext>& context,
                                          const std::shared_ptr<DocUpload>& record) {
  auto reader = cd::ManagedObjectContext::create(cd::ConcurrencyType::PrivateQueue);
  reader->setPersistentStoreCoordinator(context->persistentStoreCoordinator());
  reader->performBlockAndWait([&] {
    auto saved = reader->existingObjectWithID_error(record->objectID());
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->integerForKey("status"), statusValue(DocUploadStatus::Finished));
    auto entry = saved->objectForKey("docRelation");
    ASSERT_TRUE(entry);
    EXPECT_EQ(entry->stringForKey("docID"), record->docID().value_or(""));
  });
}

}  // namespace corvane::test
