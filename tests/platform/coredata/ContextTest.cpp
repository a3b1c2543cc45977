// Contexts: queues and threads, ids across contexts, the merge policy,
// saves that fail, rollback and reset.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <atomic>
#include <thread>

#include "platform/coredata/EntityDescription.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/RunLoop.h"
#include "tests/platform/coredata/TreeStore.h"

namespace corvane::test {
namespace {

using cd::ConcurrencyType;

TEST_F(TreeStoreTest, TwoContextsOnTwoThreadsSeeEachOthersSaves) {
  addEntry(context, "gns://A", "a", 1, nullptr);
  ASSERT_TRUE(context->save());
  auto a = fetch("FETCH_BY_DOCID", {{"DOCID", "gns://A"}}).at(0);
  auto detail = a->objectForKey("docDetail");

  auto worker = makeContext(ConcurrencyType::PrivateQueue, coordinator);
  std::atomic<bool> done{false};
  std::thread::id workerThread;
  bool workerSaved = false;
  worker->performBlock([&] {
    workerThread = std::this_thread::get_id();
    auto nodes = fetch("FETCH_BY_DOCID", {{"DOCID", "gns://A"}}, worker);
    nodes.at(0)->objectForKey("docDetail")->setValue_forKey("from the worker", "docName");
    addEntry(worker, "gns://B", "b", 2, nodes.at(0));
    workerSaved = worker->save();
    done = true;
  });
  ns::RunLoop::main().runUntil([&] { return done.load(); });
  EXPECT_NE(workerThread, std::this_thread::get_id());
  EXPECT_TRUE(workerSaved);

  // The main context sees the worker's save once it reads the row again.
  EXPECT_EQ(detail->stringForKey("docName"), "a");
  context->refreshObject_mergeChanges(detail, true);
  EXPECT_EQ(detail->stringForKey("docName"), "from the worker");
  EXPECT_EQ(docIDs(a->objectsForKey("children")), (std::vector<std::string>{"gns://B"}));

  // And the other way round.
  detail->setValue_forKey("from main", "docName");
  ASSERT_TRUE(context->save());
  std::string seen;
  worker->performBlockAndWait([&] {
    auto d = fetch("FETCH_BY_DOCID", {{"DOCID", "gns://A"}}, worker).at(0)->objectForKey("docDetail");
    worker->refreshObject_mergeChanges(d, true);
    seen = d->stringForKey("docName");
  });
  EXPECT_EQ(seen, "from main");
}

TEST_F(TreeStoreTest, PerformAndWaitIsReentrantAndReachesTheMainQueue) {
  auto worker = makeContext(ConcurrencyType::PrivateQueue, coordinator);
  // A worker waits for the main queue to run a main-queue context's block.
  std::atomic<bool> done{false};
  bool ranOnMain = false, saved = false;
  worker->performBlock([&] {
    context->performBlockAndWait([&] {
      ranOnMain = ns::isMainThread();
      addEntry(context, "gns://M", "m", 1, nullptr);
      saved = context->save();
    });
    done = true;
  });
  ns::RunLoop::main().runUntil([&] { return done.load(); });
  EXPECT_TRUE(ranOnMain);
  EXPECT_TRUE(saved);
  EXPECT_EQ(rowCount("DocRelation"), 1);

  // Nested calls on the context's own queue run at once, also through a
  // block the main thread is waiting for.
  std::vector<std::string> order;
  worker->performBlockAndWait([&] {
    order.push_back("worker");
    worker->performBlockAndWait([&] { order.push_back("worker again"); });
    context->performBlockAndWait([&] {
      order.push_back("main context");
      worker->performBlockAndWait([&] { order.push_back("worker from main context"); });
    });
  });
  context->performBlockAndWait([&] {
    context->performBlockAndWait([&] { order.push_back("main nested"); });
  });
  EXPECT_EQ(order, (std::vector<std::string>{"worker", "worker again", "main context", "worker from main context",
                                             "main nested"}));

  // performBlock on the main-queue context runs when the main queue drains.
  bool ran = false;
  context->performBlock([&] { ran = true; });
  EXPECT_FALSE(ran);
  ns::RunLoop::main().drain();
  EXPECT_TRUE(ran);
}

TEST_F(TreeStoreTest, TheLockIsRecursiveAndKeepsOtherThreadsOut) {
  context->lock();
  context->lock();
  EXPECT_TRUE(context->tryLock());
  bool otherGotIt = true;
  std::thread other([&] {
    otherGotIt = context->tryLock();
    if (otherGotIt) context->unlock();
  });
  other.join();
  EXPECT_FALSE(otherGotIt);
  context->unlock();
  context->unlock();
  context->unlock();
  std::thread again([&] {
    otherGotIt = context->tryLock();
    if (otherGotIt) context->unlock();
  });
  again.join();
  EXPECT_TRUE(otherGotIt);
}

TEST_F(TreeStoreTest, ObjectIdsFindTheSameRecordInAnotherContext) {
  auto a = addEntry(context, "gns://A", "a", 1, nullptr);
  auto unsaved = a->objectID();
  EXPECT_TRUE(unsaved.isTemporaryID());
  EXPECT_EQ(context->objectWithID(unsaved), a);
  auto other = makeContext(ConcurrencyType::MainQueue, openCoordinator());
  EXPECT_FALSE(other->objectWithID(unsaved));

  ASSERT_TRUE(context->save());
  auto id = a->objectID();
  EXPECT_FALSE(id.isTemporaryID());
  EXPECT_NE(id, unsaved);
  EXPECT_EQ(context->objectWithID(id), a);
  // Another coordinator on the same file knows the id too.
  auto there = other->existingObjectWithID_error(id);
  ASSERT_TRUE(there);
  EXPECT_EQ(there->stringForKey("docID"), "gns://A");
  EXPECT_EQ(there->objectID(), id);

  context->deleteObject(a);
  ASSERT_TRUE(context->save());
  ns::ErrorPtr error;
  auto third = makeContext(ConcurrencyType::MainQueue, coordinator);
  EXPECT_FALSE(third->existingObjectWithID_error(id, &error));
  ASSERT_TRUE(error);
  EXPECT_EQ(error->code(), cd::ObjectNotFoundError);
}

TEST_F(TreeStoreTest, InMemoryValuesWinPropertyByProperty) {
  addEntry(context, "gns://A", "a", 1, nullptr);
  ASSERT_TRUE(context->save());
  auto other = makeContext(ConcurrencyType::MainQueue, coordinator);
  auto mine = fetch("FETCH_BY_DOCID", {{"DOCID", "gns://A"}}).at(0)->objectForKey("docDetail");
  auto theirs = fetch("FETCH_BY_DOCID", {{"DOCID", "gns://A"}}, other).at(0)->objectForKey("docDetail");

  theirs->setValue_forKey("r2", "rev");
  ASSERT_TRUE(other->save());
  // Different properties: both changes stay, and the record takes the
  // other context's value for what it did not change.
  mine->setValue_forKey("renamed", "docName");
  ASSERT_TRUE(context->save());
  EXPECT_EQ(mine->stringForKey("rev"), "r2");
  EXPECT_EQ(textColumn("SELECT \"doc_name\" || '|' || \"rev\" FROM \"DocDetail\""),
            (std::vector<std::string>{"renamed|r2"}));
  // The same property: the saving context's value wins.
  theirs->setValue_forKey("theirs", "docName");
  ASSERT_TRUE(other->save());
  EXPECT_EQ(textColumn("SELECT \"doc_name\" FROM \"DocDetail\""), (std::vector<std::string>{"theirs"}));

  // Under the error policy a changed row fails the save and writes nothing.
  auto strict = makeContext(ConcurrencyType::MainQueue, coordinator);
  strict->setMergePolicy(cd::MergePolicy::Error);
  auto held = fetch("FETCH_BY_DOCID", {{"DOCID", "gns://A"}}, strict).at(0)->objectForKey("docDetail");
  EXPECT_EQ(held->stringForKey("docName"), "theirs");  // read now, before the next save
  mine->setValue_forKey(7, "viewMode");
  ASSERT_TRUE(context->save());
  held->setValue_forKey("strict", "docName");
  ns::ErrorPtr error;
  EXPECT_FALSE(strict->save(&error));
  ASSERT_TRUE(error);
  EXPECT_EQ(error->code(), cd::MergeConflictError);
  EXPECT_TRUE(strict->hasChanges());
  EXPECT_EQ(textColumn("SELECT \"doc_name\" FROM \"DocDetail\""), (std::vector<std::string>{"theirs"}));
  strict->refreshObject_mergeChanges(held, true);
  EXPECT_TRUE(strict->save());
  EXPECT_EQ(textColumn("SELECT \"doc_name\" || '|' || \"view_mode\" FROM \"DocDetail\""),
            (std::vector<std::string>{"strict|7"}));
}

// A record read again takes the row's values that differ and keeps its own
// copy of the rest: a folder's thousands of records read back after a save
// copy nothing.
TEST_F(TreeStoreTest, ARowReadAgainReplacesOnlyTheValuesThatDiffer) {
  const std::string name = "a name longer than a short text keeps in place.txt";
  addEntry(context, "gns://A", name, 1, nullptr);
  ASSERT_TRUE(context->save());
  auto mine = fetch("FETCH_BY_DOCID", {{"DOCID", "gns://A"}}).at(0)->objectForKey("docDetail");
  const auto kept = [&](const char* key) {
    return mine->readValueForKey(key, [](const ns::Value& v) { return static_cast<const void*>(v.string().data()); });
  };
  const void* nameBefore = kept("docName");
  mine->setValue_forKey("r1", "rev");
  ASSERT_TRUE(context->save());

  auto other = makeContext(ConcurrencyType::MainQueue, coordinator);
  auto theirs = fetch("FETCH_BY_DOCID", {{"DOCID", "gns://A"}}, other).at(0)->objectForKey("docDetail");
  theirs->setValue_forKey("r2", "rev");
  ASSERT_TRUE(other->save());
  for (bool merge : {true, false}) {
    SCOPED_TRACE(merge ? "merging changes" : "dropping changes");
    context->refreshObject_mergeChanges(mine, merge);
    fetch("FETCH_BY_DOCID", {{"DOCID", "gns://A"}});
    EXPECT_EQ(mine->stringForKey("rev"), "r2");
    EXPECT_EQ(mine->stringForKey("docName"), name);
    EXPECT_EQ(kept("docName"), nameBefore) << "an equal value is not copied again";
  }
  theirs->setValue_forKey(name + " (2)", "docName");
  ASSERT_TRUE(other->save());
  context->refreshObject_mergeChanges(mine, true);
  EXPECT_EQ(mine->stringForKey("docName"), name + " (2)");
}

TEST_F(TreeStoreTest, AChangeToARowDeletedElsewhereIsDroppedNotResurrected) {
  addEntry(context, "gns://A", "a", 1, nullptr);
  ASSERT_TRUE(context->save());
  auto other = makeContext(ConcurrencyType::MainQueue, coordinator);
  auto theirs = fetch("FETCH_BY_DOCID", {{"DOCID", "gns://A"}}, other).at(0)->objectForKey("docDetail");
  context->deleteObject(fetch("FETCH_BY_DOCID", {{"DOCID", "gns://A"}}).at(0));
  ASSERT_TRUE(context->save());
  theirs->setValue_forKey("late", "docName");
  EXPECT_TRUE(other->save());
  EXPECT_FALSE(other->hasChanges());
  EXPECT_EQ(rowCount("DocDetail"), 0);
}

TEST_F(TreeStoreTest, AFailedSaveLeavesTheStoreUnchangedAndTheChangesInTheContext) {
  auto a = addEntry(context, "gns://A", "a", 1, nullptr);
  ASSERT_TRUE(context->save());
  rawExec(
      "CREATE TRIGGER refuse BEFORE INSERT ON \"DocDetail\" WHEN NEW.\"doc_name\" = 'boom' "
      "BEGIN SELECT RAISE(ABORT, 'refused'); END");

  auto aDetail = a->objectForKey("docDetail");
  aDetail->setValue_forKey("changed", "docName");
  auto b = addEntry(context, "gns://B", "fine", 2, a);
  auto c = addEntry(context, "gns://C", "boom", 3, a);
  ns::ErrorPtr error;
  EXPECT_FALSE(context->save(&error));
  ASSERT_TRUE(error);
  EXPECT_EQ(error->code(), cd::SaveFailedError);
  EXPECT_EQ(rowCount("DocRelation"), 1);
  EXPECT_EQ(textColumn("SELECT \"doc_name\" FROM \"DocDetail\""), (std::vector<std::string>{"a"}));
  EXPECT_TRUE(context->hasChanges());
  EXPECT_TRUE(b->isInserted());
  EXPECT_TRUE(b->objectID().isTemporaryID());
  EXPECT_EQ(aDetail->stringForKey("docName"), "changed");
  EXPECT_EQ(a->objectsForKey("children").size(), 2u);

  c->objectForKey("docDetail")->setValue_forKey("no longer boom", "docName");
  ASSERT_TRUE(context->save(&error));
  EXPECT_EQ(rowCount("DocRelation"), 3);
  EXPECT_EQ(textColumn("SELECT \"doc_name\" FROM \"DocDetail\" ORDER BY _pk"),
            (std::vector<std::string>{"changed", "fine", "no longer boom"}));
}

TEST_F(TreeStoreTest, ABusyStoreFailsTheSaveUntilTheOtherWriterIsDone) {
  cd::StoreOptions options;
  options.busyTimeout = 0;
  auto impatient = openCoordinator({}, options);
  ASSERT_TRUE(impatient);
  auto ctx = makeContext(ConcurrencyType::MainQueue, impatient);
  addEntry(ctx, "gns://A", "a", 1, nullptr);

  sqlite3* writer = nullptr;
  ASSERT_EQ(sqlite3_open(storePath().c_str(), &writer), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(writer, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
  ns::ErrorPtr error;
  EXPECT_FALSE(ctx->save(&error));
  ASSERT_TRUE(error);
  EXPECT_EQ(error->code(), cd::SaveFailedError);
  EXPECT_EQ(error->userInfo().get(cd::kSQLiteResultCodeKey).integerValue() & 0xff, SQLITE_BUSY);
  sqlite3_exec(writer, "COMMIT", nullptr, nullptr, nullptr);
  sqlite3_close(writer);
  EXPECT_TRUE(ctx->save(&error));
  EXPECT_EQ(rowCount("DocRelation"), 1);
}

TEST_F(TreeStoreTest, RollbackForgetsChangesAndResetForgetsRecords) {
  auto a = addEntry(context, "gns://A", "a", 1, nullptr);
  auto x = addEntry(context, "gns://A/X", "x", 1, a);
  ASSERT_TRUE(context->save());
  EXPECT_FALSE(context->hasChanges());
  // Setting what is already there is no change.
  a->setValue_forKey("gns://A", "docID");
  EXPECT_FALSE(context->hasChanges());

  a->objectForKey("docDetail")->setValue_forKey("renamed", "docName");
  auto y = addEntry(context, "gns://A/Y", "y", 2, a);
  context->deleteObject(x);
  EXPECT_TRUE(context->hasChanges());
  EXPECT_EQ(context->deletedObjects().size(), 2u);  // the node and, by cascade, its detail
  context->rollback();
  EXPECT_FALSE(context->hasChanges());
  EXPECT_EQ(a->objectForKey("docDetail")->stringForKey("docName"), "a");
  EXPECT_FALSE(y->managedObjectContext());
  EXPECT_FALSE(x->isDeleted());
  EXPECT_EQ(docIDs(a->objectsForKey("children")), (std::vector<std::string>{"gns://A/X"}));
  EXPECT_EQ(x->objectForKey("docDetail")->stringForKey("docName"), "x");
  // A rollback goes back to the last save, not to the values read first.
  x->objectForKey("docDetail")->setValue_forKey("saved", "docName");
  ASSERT_TRUE(context->save());
  x->objectForKey("docDetail")->setValue_forKey("unsaved", "docName");
  x->objectForKey("docDetail")->setValue_forKey("unsaved again", "docName");
  context->rollback();
  EXPECT_EQ(x->objectForKey("docDetail")->stringForKey("docName"), "saved");

  context->reset();
  EXPECT_FALSE(a->managedObjectContext());
  EXPECT_TRUE(context->registeredObjects().empty());
  auto fresh = fetch("FETCH_BY_DOCID", {{"DOCID", "gns://A"}});
  ASSERT_EQ(fresh.size(), 1u);
  EXPECT_NE(fresh[0], a);
  // A record the context forgot keeps its values but takes no changes.
  a->setValue_forKey("gns://elsewhere", "docID");
  EXPECT_EQ(a->stringForKey("docID"), "gns://A");
  EXPECT_FALSE(context->hasChanges());
}

}  // namespace
}  // namespace corvane::test
