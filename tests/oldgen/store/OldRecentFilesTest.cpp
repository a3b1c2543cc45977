// The old recent files on the virtual clock: one History row per document,
// moved to the top at each opening, grouped by calendar day and by whole
// spans of 86,400 seconds.
#include <gtest/gtest.h>

#include "oldgen/store/KMRecentFileManager.h"
#include "platform/foundation/Calendar.h"
#include "platform/foundation/Clock.h"
#include "tests/oldgen/store/OldTreeFixture.h"

namespace {

// History rows with chosen opening times are stored, and the manager's groups are then searched
// for each by document id. Expected groups are worked out from the virtual clock, which SetUp
// moves to noon, so the boundaries do not depend on when the tests run. Documents are opened
// through willOpenFile, which must leave the context saved and reuse the document's row.
constexpr double kDay = 86400.0;

class OldRecentFilesTest : public OldTreeFixture {
 protected:
  void SetUp() override {
    OldTreeFixture::SetUp();
    // Noon of the clock's day, so that each group has room on both sides.
    const ns::Date now = ns::Date::date();
    ns::Date noon = startOfToday().dateByAddingTimeInterval(12 * 3600.0);
    // At 15:00 today's noon has passed, so the next one is taken and the clock goes forward 21
    // hours instead of back 3.
    if (noon < now) noon = noon.dateByAddingTimeInterval(kDay);
    ns::Clock::advance(noon.timeIntervalSinceDate(now));
  }
  static ns::Date startOfToday() { return ns::Calendar::currentCalendar().startOfDayForDate(ns::Date::date()); }
  // The group (0 to 4) the document is answered in; -1 for none.
  static int groupOf(const KMRecentFileManager::Groups& groups, const std::string& docID) {
    // The lowest group wins, so a document answered in two groups would be reported in the first.
    for (std::size_t g = 0; g < groups.size(); ++g)
      for (const auto& row : groups[g])
        if (row->docID() == docID) return static_cast<int>(g);
    return -1;
  }
};

TEST_F(OldRecentFilesTest, OpeningsAreGroupedByCalendarDayAndByWholeDaySpans) {
  const ns::Date now = ns::Date::date();
  const ns::Date today = startOfToday();
  struct Case {
    const char* label;
    ns::Date opened;
    int group;
  };
  // Seen from noon, yesterday 00:00:30 is almost 36 hours back and 23:59 the day before just over
  // 36, yet they fall in groups 1 and 2: calendar days decide there. Three days ago 23:59 is some
  // 60 hours back and already in group 3. Further out, exact spans decide: 7 days opens group 4,
  // and 30 days is outside while one second less is inside. A future date lands in group 3, not
  // today's.
  const Case cases[] = {
      {"this morning", today.dateByAddingTimeInterval(60), 0},
      {"yesterday 00:00:30", today.dateByAddingTimeInterval(-kDay + 30), 1},
      {"day before yesterday 23:59", today.dateByAddingTimeInterval(-kDay - 60), 2},
      {"day before yesterday 00:01", today.dateByAddingTimeInterval(-2 * kDay + 60), 2},
      {"three days ago 23:59, under 72 hours", today.dateByAddingTimeInterval(-2 * kDay - 60), 3},
      {"tomorrow (clock set back)", now.dateByAddingTimeInterval(kDay), 3},
      {"exactly 7 days ago", now.dateByAddingTimeInterval(-7 * kDay), 4},
      {"a second under 30 days", now.dateByAddingTimeInterval(-30 * kDay + 1), 4},
      {"exactly 30 days ago", now.dateByAddingTimeInterval(-30 * kDay), -1},
      {"31 days ago", now.dateByAddingTimeInterval(-31 * kDay), -1},
  };
  auto manager = KMRecentFileManager::sharedInstance();
  ASSERT_TRUE(manager);
  for (const Case& c : cases) {
    auto row = insert<History>();
    // The label doubles as the document id, so the groups can be searched by it.
    row->setDocID(std::string(c.label));
    row->setLastOpenDate(c.opened);
  }
  ASSERT_TRUE(context->save());
  auto groups = manager->recentFiles();
  for (const Case& c : cases) EXPECT_EQ(groupOf(groups, c.label), c.group) << c.label;
  ASSERT_EQ(groups[2].size(), 2u);
  EXPECT_EQ(groups[2][0]->docID(), "day before yesterday 23:59") << "newest first";
  // Ten rows went in and eight are grouped; the two of 30 and 31 days must still be counted here.
  EXPECT_EQ(manager->fetchAllInfo().size(), std::size(cases)) << "rows past 30 days stay in the store";

  // Opened again: the same row, now at the top of today's group.
  auto doc = node("gns://D/E", "e.docx", 12);
  manager->willOpenFile(doc);
  const auto firstRow = doc->history();
  ASSERT_TRUE(firstRow);
  // Moved back 72 hours, the row sits in group 3, so the second opening has to bring it visibly
  // back to group 0.
  firstRow->setLastOpenDate(now.dateByAddingTimeInterval(-3 * kDay));
  ASSERT_TRUE(context->save());
  EXPECT_EQ(groupOf(manager->recentFiles(), "gns://D/E"), 3);
  ns::Clock::advance(30);
  manager->willOpenFile(doc);
  // willOpenFile saves by itself; the test made no save after this opening.
  EXPECT_FALSE(context->hasChanges());
  EXPECT_EQ(doc->history(), firstRow);
  auto reopened = manager->recentFiles();
  ASSERT_FALSE(reopened[0].empty());
  EXPECT_EQ(reopened[0][0], firstRow);
  EXPECT_EQ(firstRow->docName(), "e.docx");
  EXPECT_EQ(firstRow->dataSize(), 12);
  // One more row than the cases, although the document was opened twice.
  EXPECT_EQ(manager->fetchAllInfo().size(), std::size(cases) + 1);
}

// The shared instance already exists when allocWithZone is called, which then gives null, and
// copying gives the same object back, so neither way yields a second manager.
TEST_F(OldRecentFilesTest, TheManagerIsOneInstanceAndNoRowsGiveFiveEmptyGroups) {
  auto shared = KMRecentFileManager::sharedInstance();
  EXPECT_EQ(KMRecentFileManager::sharedInstance(), shared);
  EXPECT_FALSE(KMRecentFileManager::allocWithZone());
  EXPECT_EQ(shared->copyWithZone(), shared);
  EXPECT_EQ(shared->className(), "KMRecentFileManager");
  auto groups = shared->recentFiles();
  for (const auto& group : groups) EXPECT_TRUE(group.empty());
}

}  // namespace
