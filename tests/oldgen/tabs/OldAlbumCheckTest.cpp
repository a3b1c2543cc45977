// The photo backup's start with the old main interface: the user's backup
// state is read first, and 0.6 s after it the camera roll is scanned for
// what is newer than the cut-offs.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include "oldgen/transfer/KMAutoSaveObjectUploader.h"
#include "platform/foundation/PropertyList.h"
#include "platform/photos/AssetsLibrary.h"
#include "platform/photos/PhotoLibrary.h"
#include "tests/oldgen/tabs/OldTabsFixture.h"

namespace {

// Runs the photo backup of KMAutoSaveObjectUploader on a clock the tests move by hand, then reads
// the outcome from the engine, the DocPhotoAutoUpload rows and the user's state file. Cut-offs are
// whole microseconds since 1970, and this helper cuts off any fraction: 1.5 seconds gives 1500000.
// A state file or a change of photo access has to be in place before show(), which loads the state
// and starts the wait for the scan. The engine and the store are shared instances, so flags,
// cut-offs and rows outlast a case unless it resets them.
std::int64_t microseconds(double seconds) { return static_cast<std::int64_t>(std::trunc(seconds * 1000000.0)); }

class OldAlbumCheckTest : public OldTabsFixture {
 protected:
  // Access is granted anew for each test, so the one that denies it does not affect those after
  // it.
  void SetUp() override {
    OldTabsFixture::SetUp();
    ph::PhotoLibrary::setAuthorizationStatus(ph::AuthorizationStatus::Authorized);
  }
  // Asking for the path also makes the Library folder, so that a write to it can succeed in a
  // fresh home.
  static std::string photoInfoPath() {
    std::filesystem::create_directories(ns::Sandbox::home() + "/Library");
    return ns::Sandbox::home() + "/Library/" + kUser + ".txt";
  }
  // The block fills in id through a reference, so the waiting form of the change call is needed:
  // the id is read, and the locals go away, right after it.
  static ph::Asset addPhoto() {
    std::string id;
    ns::ErrorPtr error;
    EXPECT_TRUE(ph::PhotoLibrary::sharedPhotoLibrary()->performChangesAndWait_error(
        [&](ph::ChangeRequest& request) {
          id = request.creationRequestForAssetFromImage(
              ui::Image::imageWithColor(ui::Color::colorWithRed_green_blue_alpha(1, 0, 0, 1), {4, 4}, 1));
        },
        &error));
    return ph::PhotoLibrary::sharedPhotoLibrary()->assetWithLocalIdentifier(id).value();
  }
  // Returns the rows of all states and kinds, including those left by an earlier case, so callers
  // compare with a count taken beforehand.
  static std::vector<std::shared_ptr<DocPhotoAutoUpload>> backupRows() {
    std::vector<std::shared_ptr<DocPhotoAutoUpload>> rows;
    for (const auto& row : KMData::getFetchResultWithFetchName_withFetchVariables("FETCH_DOCPHOTOAUTOUPLOAD_ALL",
                                                                                   std::nullopt))
      if (auto r = std::dynamic_pointer_cast<DocPhotoAutoUpload>(row)) rows.push_back(r);
    return rows;
  }
};

TEST_F(OldAlbumCheckTest, ThePhotosNewerThanTheStoredCutOffAreQueued0point6SecondsAfterTheBackupStateIsRead) {
  struct Case {
    const char* name;
    bool photoBackupOn;
    bool expectQueued;
  } cases[] = {{"backup on", true, true}, {"backup off", false, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto old = addPhoto();
    // One microsecond past the old photo's own time puts that photo behind the cut-off: created at
    // 100 s, it gives 100000001. The 10 seconds that follow put the fresh photo well beyond it.
    const std::int64_t cutOff = microseconds(old.creationDate.timeIntervalSince1970()) + 1;
    ns::Clock::advance(10);
    const auto fresh = addPhoto();
    // Paused, so that the queue keeps what the scan made.
    ASSERT_TRUE(ns::writeToFile_atomically(ns::Value(ns::Dictionary{{"isAutoSavePhotoOpen", c.photoBackupOn},
                                                                    {"photoFinishTime", cutOff},
                                                                    {"photoSaveCanceled", true},
                                                                    {"photoUploadPath", "gns://BACKUP"}}),
                                           photoInfoPath()));
    const std::size_t before = backupRows().size();
    show();
    // Taken before the clock moves on, since the expected scan time is worked out from this
    // moment.
    const double loaded = ns::Date::date().timeIntervalSince1970();
    // The state was read when the interface loaded.
    EXPECT_EQ(KMData::sharedInstance()->isAutoSavePhotoOpen(), c.photoBackupOn);
    // The state file written above has no entry for Wi-Fi only, and the flag is still expected to
    // be on.
    EXPECT_TRUE(KMData::sharedInstance()->isAutoSaveWiFiOnly());
    EXPECT_EQ(KMAutoSaveObjectUploader::shareManger()->finishTime(), std::optional<std::int64_t>(cutOff));
    EXPECT_EQ(KMAutoSaveObjectUploader::shareManger()->uploadPathID(), std::optional<std::string>("gns://BACKUP"));

    // The two steps enclose the 0.6 s delay: at 0.55 s nothing may have happened, and at 0.65 s
    // the scan must have run.
    advance(0.55);
    EXPECT_EQ(backupRows().size(), before);
    EXPECT_EQ(KMAutoSaveObjectUploader::shareManger()->finishTime(), std::optional<std::int64_t>(cutOff));
    advance(0.1);
    auto rows = backupRows();
    // With the backup off the cut-off must stay as well; had it moved, the fresh photo would count
    // as already handled once the backup was turned on.
    if (!c.expectQueued) {
      EXPECT_EQ(rows.size(), before);
      EXPECT_EQ(KMAutoSaveObjectUploader::shareManger()->finishTime(), std::optional<std::int64_t>(cutOff));
      continue;
    }
    ASSERT_EQ(rows.size(), before + 1);
    std::shared_ptr<DocPhotoAutoUpload> row;
    // The row is found by the fresh photo's asset URL. Together with the count of exactly one new
    // row, this shows that the old photo was not queued.
    for (const auto& r : rows)
      if (r->fileUrl() == std::optional<std::string>(ph::AssetsLibrary::assetURLOf(fresh))) row = r;
    ASSERT_TRUE(row);
    EXPECT_EQ(row->docName(), std::optional<std::string>(fresh.fileName));
    EXPECT_EQ(row->status(), std::optional<std::int64_t>(0));
    EXPECT_EQ(row->parentDocID(), std::optional<std::string>("gns://BACKUP"));
    EXPECT_EQ(row->propertyType(), std::optional<std::int64_t>(1));
    EXPECT_GT(row->dataSize().value_or(0), 0);
    // The scan has to save the new row itself, not leave it as a pending change in the tree.
    EXPECT_FALSE(tree()->hasChanges());
    // The cut-off moved to the wall-clock time of the scan, 0.6 s after the
    // loading, and was written back.
    const std::int64_t scanned = microseconds(loaded + 0.6);
    // Adding 0.6 to a time this large rounds in a double, and the cut to whole microseconds can
    // then fall one lower or higher, hence the tolerance of 1.
    EXPECT_NEAR(static_cast<double>(KMAutoSaveObjectUploader::shareManger()->finishTime().value_or(0)),
                static_cast<double>(scanned), 1);
    auto file = ns::dictionaryWithContentsOfFile(photoInfoPath()).value_or(ns::Dictionary{});
    EXPECT_EQ(file.get("photoFinishTime").integerValue(), KMAutoSaveObjectUploader::shareManger()->finishTime());
    EXPECT_TRUE(file.get("isAutoSavePhotoOpen").boolValue());
    EXPECT_EQ(file.get("photoUploadPath").stringValue(), "gns://BACKUP");
  }
}

TEST_F(OldAlbumCheckTest, WithoutAccessToThePhotosNothingIsQueuedAndTheCutOffStays) {
  addPhoto();
  ph::PhotoLibrary::setAuthorizationStatus(ph::AuthorizationStatus::Denied);
  // The backup is switched on, so the missing access is the one thing that can hold the scan back.
  // No cut-off is stored, and none may appear.
  ASSERT_TRUE(ns::writeToFile_atomically(ns::Value(ns::Dictionary{{"isAutoSavePhotoOpen", true}}), photoInfoPath()));
  show();
  advance(0.7);
  EXPECT_TRUE(backupRows().empty());
  EXPECT_EQ(KMAutoSaveObjectUploader::shareManger()->finishTime(), std::nullopt);
}

TEST_F(OldAlbumCheckTest, AKillBetweenTheRecordsAndTheCutOffMakesNoSecondRecord) {
  show();
  // Lets the scan started by show() pass before the backup is switched on, so that the two runs
  // below are the only ones that can queue the photo.
  advance(0.7);
  auto engine = KMAutoSaveObjectUploader::shareManger();
  KMData::sharedInstance()->setIsAutoSavePhotoOpen(true);
  const std::int64_t cutOff = microseconds(ns::Date::date().timeIntervalSince1970());
  engine->setFinishTime(cutOff);
  // The photo lies one second after the cut-off and one second before the scan, so no two of the
  // three times are equal.
  advance(1);
  const auto photo = addPhoto();
  advance(1);
  const std::size_t before = backupRows().size();
  // The asset library answers on the main queue.
  engine->checkAlbumForStartBackupType("photo");
  ns::RunLoop::main().drain();
  ASSERT_EQ(backupRows().size(), before + 1);
  // The run ended before the cut-off was written: the next one starts from
  // the old cut-off and finds the photo again.
  engine->setFinishTime(cutOff);
  advance(1);
  engine->checkAlbumForStartBackupType("photo");
  ns::RunLoop::main().drain();
  // Each comparison adds 0 or 1, so a second record of the same photo would give 2.
  std::size_t recordsOfPhoto = 0;
  for (const auto& row : backupRows())
    recordsOfPhoto += row->fileUrl() == std::optional<std::string>(ph::AssetsLibrary::assetURLOf(photo));
  EXPECT_EQ(recordsOfPhoto, 1u);
  // Although it adds no record, the second run must still move the cut-off forward, or the photo
  // would be found again on every scan.
  EXPECT_GT(engine->finishTime().value_or(0), cutOff);
}

// A pause while signed in marks the backup paused in its state file and
// pauses the row in flight of the backups that are on; signed out it does
// nothing.
TEST_F(OldAlbumCheckTest, APauseWhileSignedInPausesTheRowInFlight) {
  auto store = KMData::sharedInstance();
  auto engine = KMAutoSaveObjectUploader::shareManger();
  struct Case {
    const char* name;
    bool signedIn, photoOn;
    std::int64_t inFlightAfter;
    bool canceledAfter;
  } cases[] = {
      {"signed in, photos on", true, true, 2, true},
      {"signed in, backups off: no row is in flight", true, false, 3, true},
      {"signed out", false, true, 3, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Without the old file, its presence after the pause shows that this very call wrote it.
    std::filesystem::remove(photoInfoPath());
    engine->setIsCanceled(false);
    store->setSFlagIsLogin(c.signedIn);
    store->setIsAutoSavePhotoOpen(c.photoOn);
    // Videos stay off, so photoOn alone decides whether the row of kind 1 belongs to a backup that
    // is on.
    store->setIsAutoSaveVideoOpen(false);
    auto inFlight = insert<DocPhotoAutoUpload>();
    // Status 3 is the row in flight, which a pause turns into 2; the waiting row with status 0
    // must keep its status in all three cases.
    inFlight->setStatus(3);
    inFlight->setPropertyType(1);
    auto waiting = insert<DocPhotoAutoUpload>();
    waiting->setStatus(0);
    waiting->setPropertyType(1);
    saveTree();

    engine->autoSavePause();
    EXPECT_EQ(inFlight->status(), std::optional<std::int64_t>(c.inFlightAfter));
    EXPECT_EQ(waiting->status(), std::optional<std::int64_t>(0));
    EXPECT_FALSE(tree()->hasChanges());
    // The engine's flag follows the sign-in and not the backup switches: with both backups off it
    // is still set and the file still written, though the row stays at 3.
    EXPECT_EQ(engine->isCanceled(), c.canceledAfter);
    auto file = ns::dictionaryWithContentsOfFile(photoInfoPath());
    EXPECT_EQ(file.has_value(), c.signedIn);
    if (file) {
      EXPECT_TRUE(file->get("photoSaveCanceled").boolValue());
    }
    // Both rows are deleted and the deletion saved, so the next case finds no other row in flight.
    tree()->performBlockAndWait([&] {
      tree()->deleteObject(inFlight);
      tree()->deleteObject(waiting);
      tree()->save();
    });
  }
  engine->setIsCanceled(false);
  // The last case leaves the shared store signed out, so the flag is put back for whatever runs
  // next.
  store->setSFlagIsLogin(true);
}

// Before a sign-out a set cut-off moves to the newest confirmed backup of
// its kind, else to just before its oldest row; an unset one stays unset.
TEST_F(OldAlbumCheckTest, BeforeASignOutEachSetCutOffMovesBackToWhatWasConfirmed) {
  auto engine = KMAutoSaveObjectUploader::shareManger();
  std::vector<std::shared_ptr<DocPhotoAutoUpload>> made;
  // Takes the upload date in seconds and remembers each row in made, so that the end of the test
  // can delete exactly these.
  auto row = [&made](std::int64_t status, std::int64_t kind, double at) {
    auto r = insert<DocPhotoAutoUpload>();
    made.push_back(r);
    r->setStatus(status);
    r->setPropertyType(kind);
    r->setUploadDate(ns::Date::dateWithTimeIntervalSince1970(at));
    return r;
  };
  // Photos have confirmed rows (status 1) at 100 s and 300 s, so the cut-off becomes 300000000;
  // the unconfirmed one at 500 s does not count, and stays newer than the cut-off. Videos have no
  // confirmed row, so the oldest, at 50 s, gives 50000000 - 1 = 49999999, which keeps that row on
  // the newer side too.
  row(1, 1, 100);
  row(1, 1, 300);
  row(0, 1, 500);
  row(0, 2, 50);
  row(3, 2, 70);
  saveTree();
  // Both start at 900 s, later than every row, so each move is a move back.
  engine->setFinishTime(std::int64_t{900000000});
  engine->setVideoFinishTime(std::int64_t{900000000});
  engine->changeFinishTimeWhenLogout();
  EXPECT_EQ(engine->finishTime(), std::optional<std::int64_t>(300000000)) << "the newest confirmed photo";
  EXPECT_EQ(engine->videoFinishTime(), std::optional<std::int64_t>(49999999)) << "before the oldest video row";
  auto file = ns::dictionaryWithContentsOfFile(photoInfoPath()).value_or(ns::Dictionary{});
  EXPECT_EQ(file.get("photoFinishTime").integerValue(), 300000000);

  // The photo rows are still there, so a cut-off could be worked out; it must stay unset all the
  // same.
  engine->setFinishTime(std::nullopt);
  engine->changeFinishTimeWhenLogout();
  EXPECT_EQ(engine->finishTime(), std::nullopt);
  // The engine outlives the test, so the video cut-off is cleared along with the rows.
  engine->setVideoFinishTime(std::nullopt);
  tree()->performBlockAndWait([&] {
    for (const auto& r : made) tree()->deleteObject(r);
    tree()->save();
  });
}

}  // namespace
