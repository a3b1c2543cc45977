// Opening store files: creation, migration, and the three kinds of failure
// the data store's recovery decides by; the journal mode; two coordinators
// on one file; how far a commit goes to the disk.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>

#include "platform/coredata/EntityDescription.h"
#include "tests/platform/coredata/TreeStore.h"
#include "tests/support/FullVolume.h"
#include "tests/support/JournalCommits.h"

namespace corvane::test {
namespace {

class StoreFiles : public TreeStoreTest {
 protected:
  // Drops every connection of the fixture to the file.
  void closeFixtureStore() {
    context.reset();
    coordinator.reset();
  }
  cd::StoreFailureKind openFailure(TreeModelOptions model = {}, cd::StoreOptions options = {}) {
    ns::ErrorPtr error;
    auto c = openCoordinator(model, options, &error);
    EXPECT_FALSE(c);
    EXPECT_TRUE(error);
    return cd::storeFailureKind(error);
  }
};

TEST_F(StoreFiles, MigrationAddsColumnsAndEntitiesAndKeepsTheRows) {
  auto folder = addEntry(context, "gns://F", "F", -1, nullptr);
  addEntry(context, "gns://F/1", "one", 1, folder);
  ASSERT_TRUE(context->save());
  closeFixtureStore();

  ns::ErrorPtr error;
  auto later = openCoordinator({.laterVersion = true}, {}, &error);
  ASSERT_TRUE(later) << error->localizedDescription();
  auto ctx = makeContext(cd::ConcurrencyType::MainQueue, later);
  auto children = fetch("FETCH_CHILD_BY_PARENT", {{"DOCID", "gns://F"}}, ctx);
  ASSERT_EQ(children.size(), 1u);
  auto detail = children[0]->objectForKey("docDetail");
  EXPECT_EQ(detail->stringForKey("docName"), "one");
  EXPECT_TRUE(detail->valueForKey("editor").isNil());
  detail->setValue_forKey("someone", "editor");
  auto history = cd::EntityDescription::insertNewObjectForEntityForName_inManagedObjectContext("History", ctx);
  history->setValue_forKey("gns://F/1", "docID");
  ASSERT_TRUE(ctx->save(&error));
  EXPECT_EQ(textColumn("SELECT \"editor\" FROM \"DocDetail\" WHERE \"doc_name\" = 'one'"),
            (std::vector<std::string>{"someone"}));
  EXPECT_EQ(rowCount("History"), 1);
  EXPECT_EQ(rowCount("DocRelation"), 2);
}

// An index over attributes is made in a store an earlier model made, and a
// read that pins its first attribute and sorts by the next, or counts by the
// first, steps over no row of a full scan; without it, the same reads scan
// every row.
TEST_F(StoreFiles, AnIndexOverAttributesIsMadeByMigrationAndReadsWithoutAScan) {
  context->performBlockAndWait([&] {
    for (int i = 0; i < 50; ++i) {
      auto d = cd::EntityDescription::insertNewObjectForEntityForName_inManagedObjectContext("DocDownload", context);
      d->setValue_forKey("gns://D/" + std::to_string(i), "docID");
      d->setValue_forKey(static_cast<long long>(i % 3), "status");
      d->setValue_forKey(ns::Date::dateWithTimeIntervalSince1970(1000.0 - i), "downloadDate");
    }
    ASSERT_TRUE(context->save());
  });
  struct Read {
    std::string first;
    std::size_t counted = 0;
    std::uint64_t scanned = 0;
  };
  auto read = [](const std::shared_ptr<cd::ManagedObjectContext>& ctx) {
    Read out;
    auto store = ctx->persistentStoreCoordinator()->persistentStore();
    const auto before = store->rowsScanned();
    ctx->performBlockAndWait([&] {
      cd::FetchRequest earliest("DocDownload");
      earliest.setPredicate(cd::Expression::keyPath("status").in(ns::Array{ns::Value(1), ns::Value(2)}));
      earliest.setSortDescriptors({cd::SortDescriptor("downloadDate", true)});
      earliest.setFetchLimit(1);
      auto found = ctx->executeFetchRequest_error(earliest);
      if (!found.empty()) out.first = found.front()->stringForKey("docID");
      cd::FetchRequest counted("DocDownload");
      counted.setPredicate(cd::Expression::keyPath("status") == ns::Value(0));
      out.counted = ctx->countForFetchRequest_error(counted);
    });
    out.scanned = store->rowsScanned() - before;
    return out;
  };
  const Read without = read(context);
  EXPECT_EQ(without.first, "gns://D/49");
  EXPECT_EQ(without.counted, 17u);
  EXPECT_GE(without.scanned, 90u);
  closeFixtureStore();

  ns::ErrorPtr error;
  auto later = openCoordinator({.laterVersion = true}, {}, &error);
  ASSERT_TRUE(later) << error->localizedDescription();
  EXPECT_EQ(textColumn("SELECT sql FROM sqlite_master WHERE type = 'index' AND tbl_name = 'DocDownload' AND sql "
                       "LIKE '%\"status\", \"download_date\"%'")
                .size(),
            1u);
  const Read with = read(makeContext(cd::ConcurrencyType::PrivateQueue, later));
  EXPECT_EQ(with.first, without.first);
  EXPECT_EQ(with.counted, without.counted);
  EXPECT_EQ(with.scanned, 0u);

  // Only attributes the entity has, two or more of them.
  cd::ManagedObjectModel model;
  auto& entity = model.addEntity("E");
  entity.addAttribute("a", cd::AttributeType::Integer64);
  entity.addAttribute("b", cd::AttributeType::Date);
  entity.addAttribute("t", cd::AttributeType::Transformable).setValueTransformerName("tags");
  EXPECT_THROW(entity.addIndexOver({"a"}), std::invalid_argument);
  EXPECT_THROW(entity.addIndexOver({"a", "c"}), std::invalid_argument);
  EXPECT_THROW(entity.addIndexOver({"a", "t"}), std::invalid_argument);
  EXPECT_NO_THROW(entity.addIndexOver({"a", "b"}));
}

TEST_F(StoreFiles, AStoreOfAnIncompatibleModelIsReportedAndLeftAlone) {
  addEntry(context, "gns://A", "a", 1, nullptr);
  ASSERT_TRUE(context->save());
  closeFixtureStore();

  // An attribute that changed its type cannot be migrated.
  EXPECT_EQ(openFailure({.attrAsText = true}), cd::StoreFailureKind::IncompatibleModel);
  // Nor can any change while migration is off.
  cd::StoreOptions noMigration;
  noMigration.migrateStoresAutomatically = false;
  EXPECT_EQ(openFailure({.laterVersion = true}, noMigration), cd::StoreFailureKind::IncompatibleModel);
  // The file is as it was.
  auto again = openCoordinator();
  ASSERT_TRUE(again);
  auto ctx = makeContext(cd::ConcurrencyType::MainQueue, again);
  EXPECT_EQ(docNames(fetch("FETCH_BY_DOCID", {{"DOCID", "gns://A"}}, ctx)), (std::vector<std::string>{"a"}));
}

TEST_F(StoreFiles, ADatabaseOfAnotherKindIsIncompatible) {
  closeFixtureStore();
  std::filesystem::remove(storePath());
  rawExec("CREATE TABLE something (x)");
  EXPECT_EQ(openFailure(), cd::StoreFailureKind::IncompatibleModel);
}

TEST_F(StoreFiles, ADamagedFileIsReportedAsCorrupt) {
  for (int i = 0; i < 300; ++i) addEntry(context, "gns://A/" + std::to_string(i), std::string(200, 'x'), i, nullptr);
  ASSERT_TRUE(context->save());
  closeFixtureStore();
  {
    std::fstream file(storePath(), std::ios::in | std::ios::out | std::ios::binary);
    file.seekp(4096 * 3);
    std::string garbage(4096, '\x5a');
    file.write(garbage.data(), static_cast<std::streamsize>(garbage.size()));
  }
  EXPECT_EQ(openFailure(), cd::StoreFailureKind::Corrupt);
}

TEST_F(StoreFiles, AFileThatIsNoDatabaseIsReportedAsCorrupt) {
  closeFixtureStore();
  std::ofstream(storePath(), std::ios::trunc) << std::string(8192, '#') << "this is not a database";
  ns::ErrorPtr error;
  EXPECT_FALSE(openCoordinator({}, {}, &error));
  ASSERT_TRUE(error);
  EXPECT_EQ(error->code(), cd::StoreCorruptError);
  EXPECT_EQ(error->userInfo().get(cd::kStorePathKey), ns::Value(storePath()));
}

// No room left while a new store is made: the failure says so (not what
// the rollback after it says), and it is told apart from damage.
TEST_F(StoreFiles, AStoreWithNoRoomLeftSaysSo) {
  closeFixtureStore();
  // The volume fills at each step of making the store: its first page, its
  // journal, its tables.
  for (long long room : {0LL, 512LL, 4096LL, 8192LL, 12288LL, 16384LL}) {
    SCOPED_TRACE(std::to_string(room) + " bytes of room");
    for (const char* companion : {"", "-journal"}) std::filesystem::remove(storePath() + companion);
    corvane::test::FullVolume full(room);
    ns::ErrorPtr error;
    EXPECT_FALSE(openCoordinator({}, {}, &error));
    ASSERT_TRUE(error);
    const std::string said = error->localizedDescription();
    EXPECT_EQ(cd::storeFailureKind(error), cd::StoreFailureKind::NoRoom) << said;
    EXPECT_NE(said.find("disk is full"), std::string::npos) << said;
    EXPECT_EQ(said.find("rollback"), std::string::npos) << said;
  }
}

TEST_F(StoreFiles, AnyOtherFailureIsReportedAsSuch) {
  closeFixtureStore();
  // A folder where the file should be, and a file in a missing folder.
  std::filesystem::remove(storePath());
  std::filesystem::create_directory(storePath());
  EXPECT_EQ(openFailure(), cd::StoreFailureKind::Other);
  ns::ErrorPtr error;
  auto c = cd::PersistentStoreCoordinator::initWithManagedObjectModel(makeTreeModel());
  EXPECT_FALSE(c->addPersistentStoreWithType_configuration_URL_options_error(
      cd::StoreType::SQLite, "", dir.file("missing/FolderStruct.sqlite"), {}, &error));
  EXPECT_EQ(cd::storeFailureKind(error), cd::StoreFailureKind::Other);
  // A journal mode that is not one is refused before the file is touched.
  cd::StoreOptions options;
  options.journalMode = "DELETE; DROP TABLE x";
  EXPECT_EQ(openFailure({}, options), cd::StoreFailureKind::Other);
}

TEST_F(StoreFiles, TheJournalModeIsTheOneAsked) {
  EXPECT_EQ(textColumn("PRAGMA journal_mode"), (std::vector<std::string>{"delete"}));
  closeFixtureStore();
  cd::StoreOptions wal;
  wal.journalMode = "wal";
  auto c = openCoordinator({}, wal);
  ASSERT_TRUE(c);
  EXPECT_EQ(textColumn("PRAGMA journal_mode"), (std::vector<std::string>{"wal"}));
}

TEST_F(StoreFiles, ACommitAtTheExtraSyncLevelReturnsOnlyOnceItsJournalsRemovalIsOnTheDisk) {
  closeFixtureStore();
  // The library's default, which the store keeps unless asked otherwise,
  // leaves the removal to the file system's own time.
  for (const auto& [level, synced] : {std::pair{"", false}, {"full", false}, {"EXTRA", true}, {"extra", true}}) {
    SCOPED_TRACE(level);
    JournalCommits removals;
    cd::StoreOptions options;
    if (*level) options.synchronous = level;
    {
      auto c = openCoordinator({}, options);
      ASSERT_TRUE(c);
      auto ctx = makeContext(cd::ConcurrencyType::MainQueue, c);
      for (int i = 0; i < 3; ++i) {
        addEntry(ctx, "gns://S" + std::to_string(i), "s", 1, nullptr);
        ASSERT_TRUE(ctx->save());
      }
    }
    const auto seen = removals.journalRemovalsOf(storePath());
    ASSERT_GE(seen.size(), 3u);
    for (const auto& removal : seen) EXPECT_EQ(removal.folderSynced, synced);
  }
  // A level that is not one is refused before the file is touched.
  cd::StoreOptions unknown;
  unknown.synchronous = "EXTRA; DROP TABLE x";
  EXPECT_EQ(openFailure({}, unknown), cd::StoreFailureKind::Other);
}

// A save reads what it stamps within its own transaction: the library looks
// for a journal a crash left once a save, not again for a read before it
// and one after it.
TEST_F(StoreFiles, ASaveLooksForALeftJournalOnceAndNotAgainForItsStamps) {
  closeFixtureStore();
  JournalCommits commits;
  auto c = openCoordinator({}, {});
  ASSERT_TRUE(c);
  auto ctx = makeContext(cd::ConcurrencyType::MainQueue, c);
  auto detail = addEntry(ctx, "gns://L", "l", 1, nullptr)->objectForKey("docDetail");
  ASSERT_TRUE(ctx->save());
  // Read once, so that no save below reads the row first.
  ASSERT_EQ(detail->stringForKey("docName"), "l");
  for (int saves : {1, 4}) {
    SCOPED_TRACE(saves);
    const std::size_t before = commits.journalLooksOf(storePath());
    for (int i = 0; i < saves; ++i) {
      detail->setValue_forKey("l" + std::to_string(saves) + "-" + std::to_string(i), "docName");
      ASSERT_TRUE(ctx->save());
    }
    EXPECT_EQ(commits.journalLooksOf(storePath()) - before, static_cast<std::size_t>(saves));
  }
}

// What stands in a kept journal's place and is no file is none of the
// store's: it goes before the open reads it (a pipe would hold the open for
// ever), the store opens and commits, and what a link names is untouched.
TEST_F(StoreFiles, APipeOrALinkInTheJournalsPlaceIsNoneOfTheStores) {
  closeFixtureStore();
  const std::string journal = storePath() + "-journal";
  const std::string elsewhere = dir.file("elsewhere.txt");
  for (const char* what : {"pipe", "link", "link to a folder"}) {
    SCOPED_TRACE(what);
    std::filesystem::remove(journal);
    std::ofstream(elsewhere) << "not the store's";
    std::filesystem::create_directories(dir.file("elsewhere"));
    if (std::string(what) == "pipe") ASSERT_EQ(::mkfifo(journal.c_str(), 0600), 0);
    if (std::string(what) == "link") ASSERT_EQ(::symlink(elsewhere.c_str(), journal.c_str()), 0);
    if (std::string(what) == "link to a folder") ASSERT_EQ(::symlink(dir.file("elsewhere").c_str(), journal.c_str()), 0);
    cd::StoreOptions options;
    options.journalMode = "TRUNCATE";
    auto c = openCoordinator({}, options);
    ASSERT_TRUE(c);
    auto ctx = makeContext(cd::ConcurrencyType::MainQueue, c);
    addEntry(ctx, std::string("gns://J/") + what, "j", 1, nullptr);
    EXPECT_TRUE(ctx->save());
    EXPECT_TRUE(std::filesystem::is_regular_file(std::filesystem::symlink_status(journal)));
    std::ifstream in(elsewhere);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "not the store's");
    EXPECT_TRUE(std::filesystem::is_empty(dir.file("elsewhere")));
  }
}

TEST_F(StoreFiles, ASecondCoordinatorOnTheFileSharesTheRows) {
  auto second = openCoordinator();
  ASSERT_TRUE(second);
  EXPECT_EQ(second->persistentStore()->identifier(), coordinator->persistentStore()->identifier());
  auto ctx = makeContext(cd::ConcurrencyType::MainQueue, second);
  addEntry(ctx, "gns://A", "a", 1, nullptr);
  ASSERT_TRUE(ctx->save());
  EXPECT_EQ(docNames(fetch("FETCH_BY_DOCID", {{"DOCID", "gns://A"}})), (std::vector<std::string>{"a"}));
  // A coordinator holds one store.
  ns::ErrorPtr error;
  EXPECT_FALSE(second->addPersistentStoreWithType_configuration_URL_options_error(cd::StoreType::SQLite, "",
                                                                                 storePath(), {}, &error));
  // Without its store a context fails cleanly.
  ASSERT_TRUE(second->removePersistentStore_error(second->persistentStore()));
  EXPECT_TRUE(ctx->executeFetchRequest_error(cd::FetchRequest("DocRelation"), &error).empty());
  EXPECT_EQ(error->code(), cd::NoStoreError);
  addEntry(ctx, "gns://B", "b", 1, nullptr);
  EXPECT_FALSE(ctx->save(&error));
  EXPECT_EQ(error->code(), cd::NoStoreError);
}

}  // namespace
}  // namespace corvane::test
