// The album backup road both engines hold: a stopped road's number never
// comes back (so its late events are told apart), and the part progress
// shows the header on every fifth event only.
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <vector>

#include "common/transfer/AlbumBackupRoad.h"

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
  std::vector<std::int64_t> shown;
  for (int event = 1; event <= 12; ++event) {
    auto sent = road.countPartBytesSent(kEvent, kSize);
    if (sent) shown.push_back(*sent);
    // The bytes and the fraction grow on every event.
    EXPECT_EQ(road.uploadedLength(), kEvent * event);
    EXPECT_FLOAT_EQ(road.uploadProgress(), static_cast<float>(kEvent * event) / kSize);
  }
  EXPECT_EQ(shown, (std::vector<std::int64_t>{5 * kEvent, 10 * kEvent}));
  EXPECT_EQ(road.uploadRefreshCount(), 2u);
  // A record of no size shows no fraction.
  AlbumBackupRoad empty;
  empty.countPartBytesSent(kEvent, 0);
  EXPECT_FLOAT_EQ(empty.uploadProgress(), 0.0f);
}
