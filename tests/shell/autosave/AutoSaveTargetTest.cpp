// The album backup engine as the rest of the system reaches it through the
// router target "PXDAutoSave": the marks the store's backup file carries,
// the record queries the transfer tab counts, pause and resume behind the
// header button's guard, the marks before sign-out and network changes.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "common/model/FolderStructEntities.h"
#include "common/router/ModuleRouter.h"
#include "newgen/store/PXDCoreDataOperator.h"
#include "newgen/store/PXDData.h"
#include "newgen/store/PXDUserPathManager.h"
#include "newgen/transfer/PXDAutoSaveObjectUploader.h"
#include "platform/coredata/EntityDescription.h"
#include "platform/coredata/ManagedObjectContext.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/RunLoop.h"
#include "platform/kits/reachability/Reachability.h"
#include "shell/Target_PXDAutoSave.h"

namespace {

// Drives the album backup engine through the router with the real target registered, then checks
// the engine's marks, the status of the records and the backup file on disk. Engine, store and
// managed object context are shared by the whole process, so the fixture signs a user in and opens
// both backup switches before each test, and afterwards removes the records and marks. Time and
// network are simulated, and work left on the main queue runs when a test or TearDown drains it.
// The two constants are the propertyType values of a record.
constexpr std::int64_t kPhotoKind = 1;
constexpr std::int64_t kVideoKind = 2;

class AutoSaveTargetTest : public testing::Test {
 protected:
  void SetUp() override {
    ns::Bundle::setMainBundlePath(CORVANE_RESOURCES_DIR);
    Target_PXDAutoSave::registerWithRouter();
    store_ = PXDData::sharedInstance();
    store_->setSUserId("u1");
    store_->setSFlagIsLogin(true);
    store_->setIsAutoSavePhotoOpen(true);
    store_->setIsAutoSaveVideoOpen(true);
    context_ = store_->coreDataOperator()->managedObjectContext();
    // The engine is a single shared object, so marks set by an earlier test would otherwise still
    // be there.
    resetEngine();
  }
  void TearDown() override {
    ns::Clock::advance(2);  // the button's guard ends
    // Work still queued runs while the records exist, before they are deleted below.
    ns::RunLoop::main().drain();
    // The context belongs to the shared store: a record left here would turn up in the next test's
    // queries and shift its newest or oldest date.
    for (const auto& row : context_->executeFetchRequest_error(DocPhotoAutoUpload::fetchRequest()))
      context_->deleteObject(row);
    context_->save();
    resetEngine();
    // Ends the network state a test may have set with setDeviceNetwork.
    kit::Reachability::useMachineNetwork();
    ns::Bundle::setMainBundlePath("");
  }
  // The times and the path become absent rather than 0 or empty. The difference matters: an absent
  // time reads back as nil through the router, while 0 counts as a mark.
  static void resetEngine() {
    auto engine = PXDAutoSaveObjectUploader::shareManger();
    engine->setIsCanceled(false);
    engine->setFinishTime(std::nullopt);
    engine->setVideoFinishTime(std::nullopt);
    engine->setUploadPathID(std::nullopt);
  }

 public:
  // Inserts one backup record and saves at once, so that unsaved changes seen later come from the
  // engine and not from the set-up. The pointer is the live object in the context, which lets a
  // test watch the engine change its status without fetching again. It is public because the case
  // lambdas of the sign-out test call it through a reference to this base class, where protected
  // access is not allowed.
  std::shared_ptr<DocPhotoAutoUpload> row(const std::string& name, std::int64_t kind, std::int64_t status,
                                          double createdSeconds = 1700000000) {
    auto r = std::dynamic_pointer_cast<DocPhotoAutoUpload>(
        cd::EntityDescription::insertNewObjectForEntityForName_inManagedObjectContext(DocPhotoAutoUpload::kEntityName,
                                                                                      context_));
    r->setDocName(name);
    r->setPropertyType(kind);
    r->setStatus(status);
    r->setUploadDate(ns::Date::dateWithTimeIntervalSince1970(createdSeconds));
    context_->save();
    return r;
  }

 protected:
  // Reads the file anew on each call, so a test sees what was last written and not what the engine
  // holds in memory.
  std::optional<ns::Dictionary> backupFile() const {
    return ns::dictionaryWithContentsOfFile(PXDUserPathManager::getUserPhotoSaveInfoURL().path());
  }

  std::shared_ptr<PXDData> store_;
  std::shared_ptr<cd::ManagedObjectContext> context_;
};

TEST_F(AutoSaveTargetTest, TheMarksTravelBetweenTheEngineAndTheStoresBackupFile) {
  auto& router = ModuleRouter::sharedInstance();
  auto engine = PXDAutoSaveObjectUploader::shareManger();
  // A missing time arrives as 0, which is a mark; NO arrives as the integer 0.
  router.PXDAutoSave_SetFinishTime(ns::Value());
  EXPECT_EQ(engine->finishTime(), std::optional<std::int64_t>(0));
  router.PXDAutoSave_SetIsCanceled(true);
  EXPECT_TRUE(engine->isCanceled());
  router.PXDAutoSave_SetIsCanceled(false);
  EXPECT_FALSE(engine->isCanceled());
  // A missing path arrives as an empty string, so the engine ends up with a value here, not with
  // nothing.
  router.PXDAutoSave_SetUploadPathID(std::nullopt);
  EXPECT_EQ(engine->uploadPathID(), std::optional<std::string>(""));

  // The times are microseconds since 1970. The odd last digits would be lost if a step on the way
  // kept only seconds or milliseconds.
  router.PXDAutoSave_SetFinishTime(ns::Value(1700000000123456LL));
  router.PXDAutoSave_SetVideoFinishTime(ns::Value(1600000000000001LL));
  router.PXDAutoSave_SetUploadPathID("gns://LIB/ALBUM");
  router.PXDAutoSave_SetIsCanceled(true);
  EXPECT_EQ(router.PXDAutoSave_GetFinishTime().integerValue(), 1700000000123456LL);
  EXPECT_EQ(router.PXDAutoSave_GetVideoFinishTime().integerValue(), 1600000000000001LL);
  EXPECT_EQ(router.PXDAutoSave_GetUploadPathID().stringValue(), "gns://LIB/ALBUM");
  EXPECT_TRUE(router.PXDAutoSave_GetIsCanceled());

  // The store saves what the engine answers and pushes it back at the next start.
  store_->savePhotoInfoToFile();
  // With the engine emptied between saving and loading, the values found afterwards can only come
  // from the file.
  resetEngine();
  EXPECT_TRUE(router.PXDAutoSave_GetFinishTime().isNil());
  store_->initPhotoInfoFromFile();
  EXPECT_EQ(engine->finishTime(), std::optional<std::int64_t>(1700000000123456LL));
  EXPECT_EQ(engine->videoFinishTime(), std::optional<std::int64_t>(1600000000000001LL));
  EXPECT_EQ(engine->uploadPathID(), std::optional<std::string>("gns://LIB/ALBUM"));
  EXPECT_TRUE(engine->isCanceled());
}

// The letter in a record's name is its kind and the number its status, so p3 is a photo with
// status 3; vfail has status -1.
TEST_F(AutoSaveTargetTest, RecordQueriesFollowTheKindTheTypeAndTheBackupSwitches) {
  row("p0", kPhotoKind, 0);
  row("p1", kPhotoKind, 1);
  row("p3", kPhotoKind, 3);
  row("v2", kVideoKind, 2);
  row("v10", kVideoKind, 10);
  row("vfail", kVideoKind, -1);
  using Names = std::set<std::string>;
  // Here kind selects the query and is not the kind of a record. No rows means that the query
  // gives no answer at all; an empty set means that it ran and found nothing, as for kind 1 with
  // "video", where no video has status 3.
  struct Case {
    bool photoOn, videoOn;
    std::int64_t kind;
    std::optional<std::string> type;
    std::optional<Names> rows;
  };
  // A type that is given wins over the switches: "video" finds v2 and v10 with both switches off.
  // A missing or empty type leaves the choice to the switches, and with both off there is no
  // answer.
  const Case cases[] = {
      // Left to back up: neither the backed-up row nor the failed one.
      {true, false, 2, std::nullopt, Names{"p0", "p3"}},
      {false, true, 2, std::nullopt, Names{"v2", "v10"}},
      {true, true, 2, std::nullopt, Names{"p0", "p3", "v2", "v10"}},
      {false, false, 2, std::nullopt, std::nullopt},
      {false, false, 2, "", std::nullopt},
      {false, false, 2, "video", Names{"v2", "v10"}},
      {true, true, 1, "photo", Names{"p3"}},
      {true, true, 3, "isAll", Names{"p0", "v10"}},
      {true, true, 6, std::nullopt, Names{"v2"}},
      {true, true, 7, "photo", Names{"p1"}},
      {true, true, 8, "other", Names{"p0", "p1", "p3"}},
      {true, true, 1, "video", Names{}},
      {true, true, 4, std::nullopt, std::nullopt},
      {true, true, 5, "photo", std::nullopt},
      {true, true, 0, "isAll", std::nullopt},
  };
  auto engine = PXDAutoSaveObjectUploader::shareManger();
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.photoOn << c.videoOn << " kind " << c.kind << " type " << c.type.value_or("(none)"));
    store_->setIsAutoSavePhotoOpen(c.photoOn);
    store_->setIsAutoSaveVideoOpen(c.videoOn);
    auto rows = engine->fetchRequestDocPhotoArray_fetchType(c.kind, c.type);
    // Presence is compared first, because both sides are dereferenced below; where both are absent
    // the case is finished.
    ASSERT_EQ(rows.has_value(), c.rows.has_value());
    if (!rows) continue;
    Names names;
    for (const auto& r : *rows) names.insert(r->docName().value_or(""));
    EXPECT_EQ(names, *c.rows);
  }
}

TEST_F(AutoSaveTargetTest, PauseMarksTheEngineStoresItAndPausesTheItemInFlight) {
  auto& router = ModuleRouter::sharedInstance();
  auto inFlight = row("p3", kPhotoKind, 3);
  auto waiting = row("p0", kPhotoKind, 0);

  // Nobody signed in: nothing happens.
  store_->setSFlagIsLogin(false);
  router.PXDAutoSave_AutoSavePause();
  EXPECT_FALSE(router.PXDAutoSave_GetIsCanceled());
  EXPECT_EQ(inFlight->status(), 3);

  store_->setSFlagIsLogin(true);
  router.PXDAutoSave_AutoSavePause();
  EXPECT_TRUE(router.PXDAutoSave_GetIsCanceled());
  // Only the record in flight moves, from 3 to 2; the waiting one keeps its 0.
  EXPECT_EQ(inFlight->status(), 2);
  EXPECT_EQ(waiting->status(), 0);
  // The new status has already been saved by the pause itself, since nothing in the test saves
  // after it.
  EXPECT_FALSE(context_->hasChanges());
  auto file = backupFile();
  ASSERT_TRUE(file);
  EXPECT_TRUE(file->get("photoSaveCanceled").boolValue());
}

// An accepted tap raises the guard for 0.5 seconds and each ignored tap adds another 0.5. The tap
// at 2.05 is accepted because the guard ended at 2.0; it raises it until 2.55, the ignored tap at
// 2.3 extends that to 3.05, and 3.1 is accepted again.
TEST_F(AutoSaveTargetTest, TheHeaderButtonTogglesAndIgnoresTapsWhileItsGuardIsUp) {
  auto& router = ModuleRouter::sharedInstance();
  router.PXDAutoSave_ClickPauseBtn();  // t 0: accepted, pauses
  EXPECT_TRUE(router.PXDAutoSave_GetIsCanceled());
  // (time of the tap, paused afterwards)
  const struct {
    double at;
    bool paused;
  } taps[] = {
      {0.2, true},   // ignored; the guard gets one more step: until 1.0
      {0.7, true},   // ignored again: until 1.5
      {1.4, true},   // ignored: until 2.0
      {2.05, false}, // accepted: resumes
      {2.3, false},  // ignored
      {3.1, true},   // accepted: pauses
  };
  double now = 0;
  for (const auto& t : taps) {
    SCOPED_TRACE(t.at);
    // The clock moves by a distance, not to a time: from 0.2 to 0.7 it advances 0.5.
    ns::Clock::advance(t.at - now);
    now = t.at;
    router.PXDAutoSave_ClickPauseBtn();
    EXPECT_EQ(router.PXDAutoSave_GetIsCanceled(), t.paused);
  }
  auto file = backupFile();
  ASSERT_TRUE(file);
  EXPECT_TRUE(file->get("photoSaveCanceled").boolValue());
}

// Photos and videos are worked out separately. With a success, the mark becomes the date of the
// newest record with status 1: 1700000100.5 seconds gives 1700000100500000, and the later record
// "c" does not count because its status is 0. Without one, it becomes the oldest date less one
// microsecond: 1700000200 seconds gives 1700000199999999.
TEST_F(AutoSaveTargetTest, BeforeSignOutTheMarksGoBackToWhatWasConfirmed) {
  struct Case {
    const char* name;
    std::function<void(AutoSaveTargetTest&)> rows;
    std::optional<std::int64_t> photoBefore, videoBefore;
    std::optional<std::int64_t> photoAfter, videoAfter;
  };
  const Case cases[] = {
      {"the newest succeeded one",
       [](AutoSaveTargetTest& t) {
         t.row("a", kPhotoKind, 1, 1700000000.25);
         t.row("b", kPhotoKind, 1, 1700000100.5);
         t.row("c", kPhotoKind, 0, 1700000200);
         t.row("v", kVideoKind, 1, 1600000000);
       },
       9, 9, 1700000100500000, 1600000000000000},
      {"nothing succeeded: one before the oldest",
       [](AutoSaveTargetTest& t) {
         t.row("a", kPhotoKind, 0, 1700000300);
         t.row("b", kPhotoKind, 2, 1700000200);
         t.row("v", kVideoKind, 3, 1600000000);
       },
       9, 9, 1700000199999999, 1599999999999999},
      {"no records: unchanged", [](AutoSaveTargetTest&) {}, 9, 9, 9, 9},
      {"no mark: none is made",
       [](AutoSaveTargetTest& t) { t.row("a", kPhotoKind, 1, 1700000000); },
       std::nullopt, 5, std::nullopt, 5},
  };
  auto engine = PXDAutoSaveObjectUploader::shareManger();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Records of the previous case must go first, or its successes would decide the marks of the
    // next one.
    for (const auto& r : context_->executeFetchRequest_error(DocPhotoAutoUpload::fetchRequest())) context_->deleteObject(r);
    context_->save();
    c.rows(*this);
    engine->setFinishTime(c.photoBefore);
    engine->setVideoFinishTime(c.videoBefore);
    ModuleRouter::sharedInstance().PXDAutoSave_ChangeFinishTimeWhenLogout();
    EXPECT_EQ(engine->finishTime(), c.photoAfter);
    EXPECT_EQ(engine->videoFinishTime(), c.videoAfter);
    auto file = backupFile();
    ASSERT_TRUE(file);
    EXPECT_EQ(file->get("videoFinishTime").integerValue(), c.videoAfter.value_or(0));
  }
}

// The same loss of network is reported twice. While the backup is paused the item keeps status 3;
// once it is not, the item goes to 11, which differs from the 2 that a pause by the user leaves.
TEST_F(AutoSaveTargetTest, LosingTheNetworkParksTheItemInFlightUnlessBackupIsPaused) {
  auto& router = ModuleRouter::sharedInstance();
  auto inFlight = row("p3", kPhotoKind, 3);
  kit::Reachability::setDeviceNetwork(ns::NetworkKind::None);
  router.PXDAutoSave_SetIsCanceled(true);
  router.PXDAutoSave_HandleNetChangeWith(ns::Notification{});
  EXPECT_EQ(inFlight->status(), 3);
  router.PXDAutoSave_SetIsCanceled(false);
  router.PXDAutoSave_HandleNetChangeWith(ns::Notification{});
  EXPECT_EQ(inFlight->status(), 11);
  // The pause mark is cleared once the header has been told, on the main queue.
  ns::RunLoop::main().drain();
  EXPECT_FALSE(router.PXDAutoSave_GetIsCanceled());
  // The network is back: the backup is not paused and says so in its file.
  kit::Reachability::setDeviceNetwork(ns::NetworkKind::WiFi);
  router.PXDAutoSave_HandleNetChangeWith(ns::Notification{});
  EXPECT_FALSE(router.PXDAutoSave_GetIsCanceled());
  auto file = backupFile();
  ASSERT_TRUE(file);
  EXPECT_FALSE(file->get("photoSaveCanceled").boolValue());
}

TEST_F(AutoSaveTargetTest, TheBackupFolderActionHandsTheBlockToThePreparationStep) {
  // Too little free space: the step answers at once, on this thread.
  PXDData::setFreeDiskSpaceForTesting(1024);
  // The starting values are the opposite of what is expected, so the checks pass only if the block
  // has really run.
  int calls = 0;
  bool success = true;
  std::string docID = "unset";
  ModuleRouter::sharedInstance().PXDAutoSave_AlbumDocIDForPhotoAutoSaveCompletionHandler(
      [&](bool ok, const std::string& id) {
        ++calls;
        success = ok;
        docID = id;
      });
  EXPECT_EQ(calls, 1);
  EXPECT_FALSE(success);
  EXPECT_EQ(docID, "");
  // Without a block the step still runs and nothing breaks.
  Target_PXDAutoSave().Action_PXDAutoSaveAlbumDocIDForPhotoAutoSaveCompletionHandler(ns::Dictionary{});
  // The setting is static and TearDown does not reset it. The checks above do not abort the test
  // when they fail, so this line is still reached.
  PXDData::setFreeDiskSpaceForTesting(std::nullopt);
}

}  // namespace
