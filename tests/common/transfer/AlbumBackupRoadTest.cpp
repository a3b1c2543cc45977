// The album backup road both engines hold: a stopped road's number never
// comes back (so its late events are told apart), and the part progress
// shows the header on every fifth event only.
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <vector>

#include "common/transfer/AlbumBackupRoad.h"
#include "platform/foundation/URLRequest.h"
#include "platform/foundation/URLSession.h"
#include "platform/foundation/URLSessionTask.h"

namespace {

// A part transfer never started.
std::shared_ptr<ns::URLSessionTask> partTask() {
  return ns::URLSession::sharedSession()->uploadTaskWithRequest_fromData(
      ns::URLRequest(std::string("https://127.0.0.1:9/part")), ns::Data(10, 0));
}

}  // namespace

TEST(AlbumBackupRoadTest, AStoppedRoadIsNeverTheRoadInFlightAgain) {
  AlbumBackupRoad road;
  EXPECT_FALSE(road.roadInFlight());
  const std::uint64_t first = road.beginRoad(nullptr);
  EXPECT_TRUE(road.isRoad(first));
  EXPECT_TRUE(road.roadInFlight());
  road.stopRoad();
  EXPECT_FALSE(road.roadInFlight());
  EXPECT_FALSE(road.isRoad(first));
  EXPECT_FALSE(road.isRoad(0));
  const std::uint64_t second = road.beginRoad(nullptr);
  EXPECT_NE(second, first);
  EXPECT_FALSE(road.isRoad(first));
  EXPECT_TRUE(road.isRoad(second));
  // A road in flight for no record is no record's road.
  EXPECT_FALSE(road.isRoadOf(nullptr));
}

TEST(AlbumBackupRoadTest, TwelveProgressEventsShowTheHeaderAtTheFifthAndTheTenth) {
  AlbumBackupRoad road;
  constexpr std::int64_t kEvent = 100;
  constexpr std::int64_t kSize = 1600;
  auto part = partTask();
  road.beginRoad(nullptr);
  ASSERT_TRUE(road.installPartTask(part));
  std::vector<std::int64_t> shown;
  for (int event = 1; event <= 12; ++event) {
    auto sent = road.countPartBytesSent(part, kEvent, kSize);
    if (sent) shown.push_back(*sent);
    // The bytes and the fraction grow on every event.
    EXPECT_EQ(road.uploadedLength(), kEvent * event);
    EXPECT_FLOAT_EQ(road.uploadProgress(), static_cast<float>(kEvent * event) / kSize);
  }
  EXPECT_EQ(shown, (std::vector<std::int64_t>{5 * kEvent, 10 * kEvent}));
  EXPECT_EQ(road.uploadRefreshCount(), 2u);
  // A record of no size shows no fraction.
  AlbumBackupRoad empty;
  empty.beginRoad(nullptr);
  ASSERT_TRUE(empty.installPartTask(part));
  empty.countPartBytesSent(part, kEvent, 0);
  EXPECT_FLOAT_EQ(empty.uploadProgress(), 0.0f);
}

// Only the part the road waits for counts: not another part, not a part of
// a stopped road, not the last road's part once the next road began.
TEST(AlbumBackupRoadTest, OnlyThePartTheRoadWaitsForCountsItsBytes) {
  AlbumBackupRoad road;
  auto part = partTask();
  auto other = partTask();
  EXPECT_FALSE(road.countPartBytesSent(part, 100, 1000));
  road.beginRoad(nullptr);
  EXPECT_FALSE(road.countPartBytesSent(part, 100, 1000)) << "no part installed yet";
  ASSERT_TRUE(road.installPartTask(part));
  for (int event = 0; event < 4; ++event) EXPECT_FALSE(road.countPartBytesSent(other, 100, 1000));
  EXPECT_EQ(road.uploadedLength(), 0);
  EXPECT_EQ(road.uploadRefreshCount(), 0u);
  road.stopRoad();
  EXPECT_FALSE(road.countPartBytesSent(part, 100, 1000));
  road.beginRoad(nullptr);
  ASSERT_TRUE(road.installPartTask(other));
  EXPECT_FALSE(road.countPartBytesSent(part, 100, 1000));
  EXPECT_EQ(road.uploadedLength(), 0);
  EXPECT_FALSE(road.countPartBytesSent(other, 100, 1000));
  EXPECT_EQ(road.uploadedLength(), 100);
  EXPECT_EQ(road.uploadRefreshCount(), 1u);
}
