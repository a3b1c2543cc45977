// Opening the two stores, their contexts, and what happens to a store that
// cannot be opened: a damaged or unmigratable file is kept aside and a new
// store opened; any other failure keeps the file and works without it.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/fsuid.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <thread>

#include "common/views/MyDefineView.h"
#include "newgen/store/PXDData.h"
#include "common/model/UniversalMessageEntities.h"
#include "platform/coredata/CoreDataError.h"
#include "platform/coredata/EntityDescription.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/DeviceSettings.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/RunLoop.h"
#include "tests/newgen/store/StoreFixture.h"
#include "tests/support/JournalCommits.h"

namespace {

namespace fs = std::filesystem;

// The stream is binary, so the bytes come back unchanged, which the before-and-after comparisons
// of a store need. A file that is missing or cannot be opened gives an empty string and no
// failure, so a caller comparing two results has to rule out an empty one first.
std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Only inserts: the record stays a pending change of the context until the caller saves it. The
// tests use this both ways, saving it to fill a store and leaving it unsaved to see what becomes
// of a change that was never written.
std::shared_ptr<DocUpload> addPendingUpload(const std::shared_ptr<cd::ManagedObjectContext>& context,
                                            const std::string& docID) {
  auto upload = std::dynamic_pointer_cast<DocUpload>(
      cd::EntityDescription::insertNewObjectForEntityForName_inManagedObjectContext("DocUpload", context));
  upload->setDocID(docID);
  upload->setStatus(static_cast<std::int64_t>(DocUploadStatus::Waiting));
  return upload;
}

// File permissions hold for this thread even when the tests run as root.
class Unprivileged {
 public:
  // Root passes over file permissions, so a read-only folder would not stop it. Linux keeps the
  // file system user id per thread, and moving it off 0 also drops that thread's right to override
  // permissions. The object must therefore be destroyed on the thread that made it. Without root
  // it does nothing.
  Unprivileged() {
    if (geteuid() == 0) {
      setfsuid(65534);
      // setfsuid reports no error: it returns the previous id whether or not it changed anything.
      // The second call passes the invalid id -1, which changes nothing, and so reads the id now
      // in force. active_ becomes true only if the switch took hold.
      active_ = static_cast<uid_t>(setfsuid(static_cast<uid_t>(-1))) == 65534;
    }
  }
  ~Unprivileged() {
    if (active_) setfsuid(0);
  }

 private:
  bool active_ = false;
};

// Adds nothing to StoreFixture; it names the suite and is the base ReadOnlyStoreTest builds on.
class CoreDataOperatorTest : public StoreFixture {};

TEST_F(CoreDataOperatorTest, StoresOpenOnceInTheDocumentsFolder) {
  // The store lives in the documents folder whatever URL was given; the
  // URL's folder is made all the same.
  auto op = PXDCoreDataOperator::initWithDataModel_dataBaseURL(
      "FolderStruct", ns::URL::fileURLWithPath(documents() + "/elsewhere/Tree.sqlite"));
  EXPECT_TRUE(fs::is_directory(documents() + "/elsewhere"));
  EXPECT_FALSE(fs::exists(treeStorePath()));  // nothing opened before it is asked for

  // The first request for the context opens the tree store, and that one only. The universal
  // store's file must still be absent below, until its own context is asked for.
  auto context = op->managedObjectContext();
  ASSERT_TRUE(context);
  EXPECT_EQ(op->managedObjectContext(), context);
  EXPECT_EQ(op->persistentStoreCoordinator(), context->persistentStoreCoordinator());
  EXPECT_EQ(context->concurrencyType(), cd::ConcurrencyType::MainQueue);
  EXPECT_EQ(context->mergePolicy(), cd::MergePolicy::MergeByPropertyObjectTrump);
  EXPECT_TRUE(fs::exists(treeStorePath()));
  EXPECT_FALSE(fs::exists(documents() + "/elsewhere/Tree.sqlite"));
  EXPECT_FALSE(fs::exists(documents() + "/UniversalMessage.sqlite"));

  auto universal = op->universalManagedObjectContext();
  ASSERT_TRUE(universal);
  EXPECT_NE(universal, context);
  EXPECT_TRUE(fs::exists(documents() + "/UniversalMessage.sqlite"));
  EXPECT_TRUE(universal->managedObjectModel()->entityNamed("ServerMessage"));
  // The two stores have separate models: ServerMessage is known to the universal one and not to
  // the tree's, so its records have to be inserted through the universal context.
  EXPECT_FALSE(context->managedObjectModel()->entityNamed("ServerMessage"));

  auto background = op->backgroundManagedObjectContext();
  EXPECT_EQ(background->concurrencyType(), cd::ConcurrencyType::PrivateQueue);
  EXPECT_EQ(op->backgroundManagedObjectContext(), background);
  EXPECT_EQ(op->folderStructFailure(), cd::StoreFailureKind::None);

  // Nothing to save: nothing is written; a change is saved.
  op->saveContext();
  addPendingUpload(context, "gns://A/1");
  op->saveContext();
  // saveContext gives no result here, so the cleared change flag is what shows that the save went
  // through. On a store that cannot be written the same flag stays set.
  EXPECT_FALSE(context->hasChanges());
  // One file per store, no write-ahead log beside it.
  EXPECT_FALSE(fs::exists(treeStorePath() + "-wal"));
}

// Each commit removes the store's journal and syncs the folder before the
// save returns: a power loss after it finds no journal to undo it with.
TEST_F(CoreDataOperatorTest, BothStoresSaveOnlyOnceTheSaveIsOnTheDiskAsAPowerLossFindsIt) {
  // Declared outside the block so that it exists before the operator opens a store and is still
  // there to be asked once the operator is gone.
  corvane::test::JournalCommits commits;
  {
    auto op = makeOperator();
    // The main-queue and the private-queue context write to the same tree store, so commits from
    // both have to meet the rule. performBlockAndWait runs the block on the queue the context
    // belongs to and returns only when it is done, so capturing the loop variable by reference
    // holds.
    for (const auto& context : {op->managedObjectContext(), op->backgroundManagedObjectContext()}) {
      context->performBlockAndWait([&] {
        // The context's address makes the docID differ between the two contexts, which are both
        // alive here.
        addPendingUpload(context, "gns://A/" + std::to_string(reinterpret_cast<std::uintptr_t>(context.get())));
        ASSERT_TRUE(context->save());
      });
    }
    auto universal = op->universalManagedObjectContext();
    cd::EntityDescription::insertNewObjectForEntityForName_inManagedObjectContext("ServerMessage", universal);
    ASSERT_TRUE(universal->save());
  }
  for (const auto& store : {treeStorePath(), documents() + "/UniversalMessage.sqlite"}) {
    SCOPED_TRACE(store);
    const auto removals = commits.journalRemovalsOf(store);
    // Without this check an empty list would let the loop below pass without having tested a
    // single commit.
    ASSERT_FALSE(removals.empty()) << "no commit removed its journal";
    for (const auto& removal : removals) EXPECT_TRUE(removal.folderSynced);
    // No journal is left beside the store between commits.
    EXPECT_FALSE(fs::exists(store + "-journal"));
  }
}

// A process killed right after any of its commits loses nothing it
// committed: the stores opened again hold every record those saves wrote
// (an insert, a second one, a change, the other store's insert, a
// deletion), and nothing of a change made after the last save.
TEST_F(CoreDataOperatorTest, AKillRightAfterAnyCommitLosesNothingItCommitted) {
  // The fast style forks and runs the statement in the child at once, so the child has the commit
  // list, the loop counter and the store paths just as they are at this point of the loop.
  GTEST_FLAG_SET(death_test_style, "fast");
  constexpr std::int64_t kWaiting = static_cast<std::int64_t>(DocUploadStatus::Waiting);
  // Only has to differ from kWaiting, so that the saved change can be told from the first state.
  constexpr std::int64_t kChanged = kWaiting + 7;
  // Reads through a plain fetch of all uploads and compares docIDs itself, so the check does not
  // depend on a fetch template. Gives null when no record has the docID.
  auto uploadOf = [](const std::shared_ptr<cd::ManagedObjectContext>& context, const std::string& docID) {
    for (const auto& object : context->executeFetchRequest_error(cd::FetchRequest::fetchRequestWithEntityName("DocUpload")))
      if (auto upload = std::dynamic_pointer_cast<DocUpload>(object); upload && upload->docID() == docID) return upload;
    return std::shared_ptr<DocUpload>();
  };
  using Commit = std::function<void(PXDCoreDataOperator&)>;
  // The order matters: the third step changes the record of the first, and the fifth deletes the
  // record of the second. The step at index i is commit number i + 1, the number the expectations
  // below count with.
  const std::vector<Commit> commits = {
      [](PXDCoreDataOperator& op) { addPendingUpload(op.managedObjectContext(), "gns://kill/1"); },
      [](PXDCoreDataOperator& op) { addPendingUpload(op.managedObjectContext(), "gns://kill/2"); },
      [&](PXDCoreDataOperator& op) { uploadOf(op.managedObjectContext(), "gns://kill/1")->setStatus(kChanged); },
      [](PXDCoreDataOperator& op) {
        auto message = std::dynamic_pointer_cast<ServerMessage>(
            cd::EntityDescription::insertNewObjectForEntityForName_inManagedObjectContext(
                ServerMessage::kEntityName, op.universalManagedObjectContext()));
        message->setServerIP("kill");
      },
      [&](PXDCoreDataOperator& op) { op.managedObjectContext()->deleteObject(uploadOf(op.managedObjectContext(), "gns://kill/2")); },
  };
  for (std::size_t killedAfter = 1; killedAfter <= commits.size(); ++killedAfter) {
    SCOPED_TRACE("killed after commit " + std::to_string(killedAfter));
    // Comes before the fork, since the child gets a copy of whatever the parent still holds in
    // memory.
    ns::RunLoop::main().drain();
    // The child saves each step before it makes the next, then kills itself; SIGKILL cannot be
    // caught, so no destructor closes the stores. A failed save leaves with exit code 3 instead,
    // which KilledBySignal does not accept, so it cannot pass for the kill. The empty pattern
    // accepts whatever the child printed.
    EXPECT_EXIT(
        {
          auto op = makeOperator();
          for (std::size_t i = 0; i < killedAfter; ++i) {
            commits[i](*op);
            if (!op->managedObjectContext()->save() || !op->universalManagedObjectContext()->save()) std::_Exit(3);
          }
          // Made, never saved.
          if (killedAfter < commits.size()) commits[killedAfter](*op);
          ::raise(SIGKILL);
        },
        testing::KilledBySignal(SIGKILL), "");
    auto op = makeOperator();
    auto first = uploadOf(op->managedObjectContext(), "gns://kill/1");
    ASSERT_TRUE(first);
    // The status changes with commit 3. Killed after 2, the child had already made that change
    // without saving it, so the record must still say kWaiting; from 3 on it says kChanged.
    EXPECT_EQ(first->status(), killedAfter >= 3 ? kChanged : kWaiting);
    // Present after commits 2, 3 and 4. After 4 the child had deleted it without saving, so it
    // must still be there; only commit 5 makes the deletion last.
    EXPECT_EQ(uploadOf(op->managedObjectContext(), "gns://kill/2") != nullptr, killedAfter >= 2 && killedAfter < 5);
    // The message is commit 4. Killed after 3 it was inserted but not saved, so the count is 0;
    // after 4 and 5 it is 1.
    EXPECT_EQ(op->universalManagedObjectContext()->countForFetchRequest_error(ServerMessage::fetchRequest()),
              killedAfter >= 4 ? 1u : 0u);
    // The operator goes before its files are removed. Every round has to start without stores, or
    // the records of the round before would be found and the counts would no longer fit
    // killedAfter.
    op.reset();
    std::error_code ec;
    for (const auto& store : {treeStorePath(), documents() + "/UniversalMessage.sqlite"}) {
      EXPECT_FALSE(fs::exists(store + "-journal")) << store;
      fs::remove(store, ec);
    }
  }
}

TEST_F(CoreDataOperatorTest, EachThreadHasItsOwnDownloadContext) {
  auto op = makeOperator();
  auto mine = op->managedObjectContext_Download();
  ASSERT_TRUE(mine);
  EXPECT_EQ(op->managedObjectContext_Download(), mine);
  std::shared_ptr<cd::ManagedObjectContext> theirs;
  // Joined before theirs is read, so the other thread has finished writing it.
  std::thread([&] { theirs = op->managedObjectContext_Download(); }).join();
  ASSERT_TRUE(theirs);
  EXPECT_NE(theirs, mine);
  EXPECT_EQ(theirs->concurrencyType(), cd::ConcurrencyType::PrivateQueue);
  // The second thread has already ended, and its entry is still counted: the end of a thread does
  // not take its context out of the map.
  EXPECT_EQ(op->threadContext_download().size(), 2u);
}

// The result tells an empty extension from none: a name ending in a dot has the extension "",
// while a name without a dot gives no value. With several dots only what follows the last one
// counts.
TEST(CoreDataOperatorNames, ExtensionName) {
  EXPECT_EQ(PXDCoreDataOperator::extensionName("a.tar.gz"), "gz");
  EXPECT_EQ(PXDCoreDataOperator::extensionName("FolderStruct.sqlite"), "sqlite");
  EXPECT_EQ(PXDCoreDataOperator::extensionName("name."), "");
  EXPECT_FALSE(PXDCoreDataOperator::extensionName("README"));
  EXPECT_FALSE(PXDCoreDataOperator::extensionName(""));
}

TEST_F(CoreDataOperatorTest, ADamagedOrUnmigratableStoreIsKeptAsideAndANewOneOpened) {
  // spoil leaves an unusable file at the tree store's path, and kind is the failure the operator
  // must report for it. The steps after it are the same for each case.
  struct Case {
    const char* what;
    cd::StoreFailureKind kind;
    std::function<void()> spoil;
  } cases[] = {
      {"not a database", cd::StoreFailureKind::Corrupt,
       [&] { std::ofstream(treeStorePath(), std::ios::trunc) << std::string(8192, '#') << "no database"; }},
      {"damaged pages", cd::StoreFailureKind::Corrupt,
       [&] {
         {
           // Fills a healthy store first: 300 names of 200 characters are 60000 bytes, so the file
           // reaches well past the 16384 bytes touched below. The block ends the operator before
           // the file is written to from outside.
           auto op = makeOperator();
           for (int i = 0; i < 300; ++i) addPendingUpload(op->managedObjectContext(), "gns://A/" + std::to_string(i))
               ->setDocName(std::string(200, 'x'));
           op->saveContext();
         }
         std::fstream file(treeStorePath(), std::ios::in | std::ios::out | std::ios::binary);
         // Overwrites bytes 12288 to 16383 and leaves the rest, as the file is opened without
         // truncating. The header at the start stays whole, so the file still looks like a
         // database and the damage has to be found further in.
         file.seekp(4096 * 3);
         std::string garbage(4096, '\x5a');
         file.write(garbage.data(), static_cast<std::streamsize>(garbage.size()));
       }},
      {"a model that cannot be migrated", cd::StoreFailureKind::IncompatibleModel,
       [&] {
         // An earlier model whose size was a text.
         auto model = std::make_shared<cd::ManagedObjectModel>();
         // The text "big" stored below is not a number, so it has no counterpart in the integer
         // dataSize that the present classes use.
         model->addEntity("DocDetail").addAttribute("dataSize", cd::AttributeType::String);
         auto c = cd::PersistentStoreCoordinator::initWithManagedObjectModel(model);
         // An ASSERT inside this lambda leaves only the lambda; the test itself goes on after
         // spoil returns.
         ASSERT_TRUE(c->addPersistentStoreWithType_configuration_URL_options_error(cd::StoreType::SQLite, "",
                                                                                   treeStorePath(), {}));
         auto ctx = cd::ManagedObjectContext::create(cd::ConcurrencyType::MainQueue);
         ctx->setPersistentStoreCoordinator(c);
         cd::EntityDescription::insertNewObjectForEntityForName_inManagedObjectContext("DocDetail", ctx)
             ->setValue_forKey("big", "dataSize");
         ASSERT_TRUE(ctx->save());
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(documents());
    fs::create_directories(documents());
    c.spoil();
    // Read before the operator opens the store, since opening it moves the file away. The check
    // for emptiness matters because readFile also gives an empty string for a missing file, and
    // two empty results would compare as equal.
    std::string before = readFile(treeStorePath());
    ASSERT_FALSE(before.empty());

    bool told = false;
    PXDCoreDataOperator::setStoreUnavailableHandler([&](const std::string&, const ns::ErrorPtr&) { told = true; });
    auto op = makeOperator();
    auto context = op->managedObjectContext();
    ASSERT_TRUE(context);
    EXPECT_TRUE(op->persistentStoreCoordinator()->persistentStore());
    // The kind stays on record although a new store is open, so a failure other than None does not
    // mean that the store is missing. Whether one is attached is answered by the coordinator.
    EXPECT_EQ(op->folderStructFailure(), c.kind);
    // The handler is for a store that stays unavailable. Here a new one took its place, so nobody
    // is told.
    EXPECT_FALSE(told);

    // The old file is kept, byte for byte, beside the new store.
    auto aside = op->movedAsidePath(PXDCoreDataOperator::kFolderStructStoreName);
    ASSERT_TRUE(aside);
    EXPECT_EQ(fs::path(*aside).parent_path(), fs::path(documents()));
    EXPECT_EQ(readFile(*aside), before);

    // The new store is empty and works.
    EXPECT_TRUE(PXDFetchTemplateRunner::runTemplate(context, "FETCH_DOCUPLOAD_UNUPLOADED", std::nullopt).empty());
    addPendingUpload(context, "gns://B/1");
    ns::ErrorPtr error;
    EXPECT_TRUE(context->save(&error));

    // What went wrong is written down, with the file's presence.
    auto record = ns::PropertyList::propertyListWithData(
        [&] {
          std::string t = readFile(documents() + "/error.txt");
          return ns::Data(t.begin(), t.end());
        }());
    ASSERT_TRUE(record && record->isDictionary());
    // The file was there when opening failed, unlike a failure where there was no store file at
    // all.
    EXPECT_EQ(record->dictionary().get("isExist"), ns::Value(true));
    EXPECT_EQ(record->dictionary().get("NSLocalizedDescription").stringValue(),
              "Failed to initialize the application's saved data");
    EXPECT_FALSE(fs::exists(documents() + "/removeError.txt"));
    EXPECT_FALSE(fs::exists(documents() + "/repeatError.txt"));
    // The handler refers to this round's local told, so it is taken out before that variable ends.
    PXDCoreDataOperator::setStoreUnavailableHandler(nullptr);
  }
}

// Read-only folders of the test's sandbox; put back when it goes.
class ReadOnlyFolder {
 public:
  // Folders keep their search permission, so the files in them can still be reached and read while
  // none can be added, renamed or removed. The bits are given to others as well, because a thread
  // under Unprivileged is no longer the owner.
  explicit ReadOnlyFolder(std::vector<std::string> paths) : paths_(std::move(paths)) {
    for (const auto& p : paths_) {
      fs::permissions(p, fs::is_directory(p) ? readOnlyFolder : fs::perms::owner_read | fs::perms::group_read |
                                                                    fs::perms::others_read);
    }
  }
  // Sets fixed modes and not the ones found at the start: full access for the owner on folders,
  // read and write on files. Changing a mode takes the owner or root, so this must run after
  // Unprivileged has given the id back.
  ~ReadOnlyFolder() {
    for (const auto& p : paths_) fs::permissions(p, fs::is_directory(p) ? fs::perms::owner_all : rw);
  }
  static constexpr fs::perms readOnlyFolder = fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                                              fs::perms::group_exec | fs::perms::others_read |
                                              fs::perms::others_exec;
  static constexpr fs::perms rw = fs::perms::owner_read | fs::perms::owner_write;

 private:
  std::vector<std::string> paths_;
};

class ReadOnlyStoreTest : public CoreDataOperatorTest {
 protected:
  void SetUp() override {
    CoreDataOperatorTest::SetUp();
    // Others need search permission on the home folder too, or the thread under Unprivileged could
    // not reach the documents folder inside it and would fail for the wrong reason.
    fs::permissions(home_.path(), fs::perms::owner_all | ReadOnlyFolder::readOnlyFolder);
    documents();
  }
  // Whether this thread is refused writing into the folder.
  bool refused(const std::string& folder) { return !std::ofstream(folder + "/probe").good(); }
  std::vector<std::string> told;
  void listen() {
    // The handler captures the fixture, so TearDown removes it before the fixture is gone.
    PXDCoreDataOperator::setStoreUnavailableHandler(
        [this](const std::string& name, const ns::ErrorPtr&) { told.push_back(name); });
  }
  void TearDown() override {
    PXDCoreDataOperator::setStoreUnavailableHandler(nullptr);
    CoreDataOperatorTest::TearDown();
  }
};

TEST_F(ReadOnlyStoreTest, WithoutAStoreFileTheLaunchWorksWithoutTheStoreAndSaysSoOnce) {
  listen();
  {
    ReadOnlyFolder readOnly({documents()});
    // Declared after readOnly, so it is destroyed first: the thread is root again by the time the
    // folder's permissions are put back. The operators are made later still and end before both.
    Unprivileged asUser;
    if (!refused(documents())) GTEST_SKIP() << "this process may write into a read-only folder";
    // The second round uses a new operator and fails on both stores again. That makes four
    // failures in all, yet the list checked below holds two names, so what was already told
    // outlives an operator.
    for (int call = 0; call < 2; ++call) {
      auto op = makeOperator();
      auto context = op->managedObjectContext();
      ASSERT_TRUE(context);
      EXPECT_FALSE(op->persistentStoreCoordinator()->persistentStore());
      EXPECT_EQ(op->folderStructFailure(), cd::StoreFailureKind::Other);
      EXPECT_FALSE(op->movedAsidePath(PXDCoreDataOperator::kFolderStructStoreName));
      // Nothing is found; a save fails and keeps its changes.
      EXPECT_TRUE(PXDFetchTemplateRunner::runTemplate(context, "FETCH_DOCUPLOAD_UNUPLOADED", std::nullopt).empty());
      addPendingUpload(context, "gns://A/2");
      op->saveContext();
      EXPECT_TRUE(context->hasChanges());
      EXPECT_FALSE(op->universalManagedObjectContext()->persistentStoreCoordinator()->persistentStore());
    }
  }
  // Told once for each store, however often it is asked this launch.
  EXPECT_EQ(told, (std::vector<std::string>{"FolderStruct.sqlite", "UniversalMessage.sqlite"}));
  // Not even an error record or a half-made store is left behind.
  EXPECT_TRUE(fs::is_empty(documents()));
  // The next launch in a writable folder opens the store.
  auto op = makeOperator();
  op->managedObjectContext();
  EXPECT_TRUE(op->persistentStoreCoordinator()->persistentStore());
}

TEST_F(ReadOnlyStoreTest, AStoreFileThatCannotBeWrittenKeepsItsPendingUploads) {
  {
    auto op = makeOperator();
    addPendingUpload(op->managedObjectContext(), "gns://A/1");
    op->saveContext();
  }
  std::string before = readFile(treeStorePath());
  listen();
  {
    // Both are needed: the file mode refuses changes to the store itself, and the folder mode
    // refuses a journal beside it and any renaming.
    ReadOnlyFolder readOnly({treeStorePath(), documents()});
    Unprivileged asUser;
    if (!refused(documents())) GTEST_SKIP() << "this process may write into a read-only folder";
    auto op = makeOperator();
    auto context = op->managedObjectContext();
    // Nothing is moved aside or deleted; what it holds can still be read.
    EXPECT_FALSE(op->movedAsidePath(PXDCoreDataOperator::kFolderStructStoreName));
    auto uploads = PXDFetchTemplateRunner::runTemplate(context, "FETCH_DOCUPLOAD_WAITUPLOAD", std::nullopt);
    EXPECT_EQ(docIDsOf(uploads), (std::vector<std::string>{"gns://A/1"}));
    // A change that cannot be written stays in the context.
    addPendingUpload(context, "gns://A/2");
    op->saveContext();
    EXPECT_TRUE(context->hasChanges());
  }
  // Compared after the permissions are back and the operator is gone, so a late write on closing
  // would show as well.
  EXPECT_EQ(readFile(treeStorePath()), before);
  // Writable again, the store holds the first upload only. The second existed just in the context
  // that could not save it, and went with that context.
  auto op = makeOperator();
  auto uploads = PXDFetchTemplateRunner::getFetchResultWithFetchName_withFetchVariables(*op, "FETCH_DOCUPLOAD_WAITUPLOAD",
                                                                                        std::nullopt);
  EXPECT_EQ(docIDsOf(uploads), (std::vector<std::string>{"gns://A/1"}));
}

}  // namespace

namespace {

// A full device is told in the interface's language, each generation's
// notice showing it whole (the new one cuts what is long in the middle).
TEST(CoreDataOperatorNames, TheNoRoomTextIsInTheInterfacesLanguageAndShortEnoughToShowWhole) {
  const auto full = ns::Error::withDescription(cd::kCoreDataErrorDomain, cd::StoreFullError, "database or disk is full");
  // The operator gives a key for the string table and not the finished text, so one key serves the
  // three languages below.
  const std::string key = PXDCoreDataOperator::unavailableText(full);
  const ns::DeviceSettings before = ns::DeviceSettings::current();
  ns::Bundle::setMainBundlePath(CORVANE_RESOURCES_DIR);
  struct Case {
    const char* language;
    const char* shown;
  } cases[] = {
      {"zh-Hans-CN", "应用数据初始化失败：设备没有剩余空间"},
      {"zh-Hant-TW", "應用程式資料初始化失敗：裝置沒有剩餘空間"},
      {"en-US", "Failed to initialize the application's saved data: no room left"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.language);
    // Starts from the saved settings each time, so a case differs from the real device in its
    // languages only.
    ns::DeviceSettings s = before;
    s.languages = {c.language};
    ns::DeviceSettings::set(s);
    // Set after the languages and before the lookup; the same order is kept when the settings are
    // put back at the end.
    ns::Bundle::setMainBundlePath(CORVANE_RESOURCES_DIR);
    const std::string text = PXDData::sharedInstance()->getLocalizableStringForKey_withTable(key);
    EXPECT_EQ(text, c.shown);
    // A text that comes back unchanged was not cut, so the notice shows it whole.
    EXPECT_EQ(MyDefineViewCore::shortenedText(text), text);
  }
  // The settings are shared by the whole process. The loop uses only EXPECT, so a failing language
  // does not leave the test before they are restored.
  ns::DeviceSettings::set(before);
  ns::Bundle::setMainBundlePath(CORVANE_RESOURCES_DIR);
}

}  // namespace
