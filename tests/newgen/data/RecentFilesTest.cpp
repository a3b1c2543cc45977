// The recent-files list: one record per opened document, refreshed at each
// opening, and grouped by calendar day on the virtual clock.
#include <gtest/gtest.h>

#include "common/model/FolderStructEntities.h"
#include "newgen/store/PXDCoreDataOperator.h"
#include "newgen/store/PXDRecentFileManager.h"
#include "platform/coredata/EntityDescription.h"
#include "platform/foundation/Calendar.h"
#include "platform/foundation/Clock.h"
#include "tests/newgen/data/StoreFixture.h"

namespace {

class RecentFiles : public StoreTest {
 protected:
  void SetUp() override {
    StoreTest::SetUp();
    context_ = store_->coreDataOperator()->managedObjectContext();
    // Noon of the clock's day, so that every group has room on both sides.
    ns::Date now = ns::Date::date();
    ns::Date noon = ns::Calendar::currentCalendar().startOfDayForDate(now).dateByAddingTimeInterval(12 * 3600.0);
    if (noon < now) noon = noon.dateByAddingTimeInterval(86400.0);
    ns::Clock::advance(noon.timeIntervalSinceDate(now));
  }

  template <class T>
  std::shared_ptr<T> insert() {
    return std::dynamic_pointer_cast<T>(
        cd::EntityDescription::insertNewObjectForEntityForName_inManagedObjectContext(T::kEntityName, context_));
  }
  std::shared_ptr<DocRelation> entry(const std::string& id, std::int64_t size,
                                     std::optional<std::string> cachePath = std::nullopt) {
    auto relation = insert<DocRelation>();
    relation->setDocID(id);
    auto detail = insert<DocDetail>();
    detail->setDocName(id + ".docx");
    detail->setDataSize(size);
    relation->setDocDetail(detail);
    if (cachePath) {
      auto download = insert<DocDownload>();
      download->setCachePath(cachePath);
      relation->setDocDownload(download);
    }
    return relation;
  }
  static ns::Date startOfToday() { return ns::Calendar::currentCalendar().startOfDayForDate(ns::Date::date()); }

  std::shared_ptr<cd::ManagedObjectContext> context_;
};

TEST_F(RecentFiles, AnOpeningMakesOrRefreshesTheOneRecordOfItsDocument) {
  auto manager = PXDRecentFileManager::sharedInstance();
  ASSERT_TRUE(manager);
  manager->willOpenFile(nullptr);
  EXPECT_TRUE(manager->fetchAllInfo().empty());

  auto doc = entry("gns://A/B", 10, std::string("A/B/downloadCache/B.docx"));
  manager->willOpenFile(doc);
  ns::Date first = ns::Date::date();
  ASSERT_TRUE(doc->history());
  EXPECT_FALSE(context_->hasChanges());  // saved
  auto history = doc->history();
  EXPECT_EQ(history->docID(), "gns://A/B");
  EXPECT_EQ(history->docName(), "gns://A/B.docx");
  EXPECT_EQ(history->cachePath(), "A/B/downloadCache/B.docx");
  EXPECT_EQ(history->dataSize(), 10);
  EXPECT_EQ(history->lastOpenDate(), first);

  // Opened again before a new download has a path: the earlier path stays,
  // the size and the time follow.
  ns::Clock::advance(60);
  doc->docDownload()->setCachePath(std::nullopt);
  doc->docDetail()->setDataSize(20);
  manager->willOpenFile(doc);
  auto all = manager->fetchAllInfo();
  ASSERT_EQ(all.size(), 1u);
  EXPECT_EQ(all[0]->cachePath(), "A/B/downloadCache/B.docx");
  EXPECT_EQ(all[0]->dataSize(), 20);
  EXPECT_EQ(all[0]->lastOpenDate(), first.dateByAddingTimeInterval(60));

  // A new path replaces it.
  doc->docDownload()->setCachePath(std::string("A/B/downloadCache/B (1).docx"));
  manager->willOpenFile(doc);
  EXPECT_EQ(doc->history()->cachePath(), "A/B/downloadCache/B (1).docx");

  // A document without details or download still gets its record.
  auto bare = insert<DocRelation>();
  bare->setDocID(std::string("gns://A/C"));
  manager->willOpenFile(bare);
  ASSERT_TRUE(bare->history());
  EXPECT_FALSE(bare->history()->cachePath());
  EXPECT_EQ(manager->fetchAllInfo().size(), 2u);
}

TEST_F(RecentFiles, GroupsFollowCalendarDaysAndWholeDaySpans) {
  const ns::Date now = ns::Date::date();
  const ns::Date today = startOfToday();
  const double day = 86400.0;
  struct Case {
    const char* label;
    ns::Date opened;
    int group;  // -1: in no group
  };
  const std::vector<Case> cases = {
      {"an hour ago", now.dateByAddingTimeInterval(-3600), 0},
      {"later today", today.dateByAddingTimeInterval(day - 60), 0},
      {"yesterday just after midnight", today.dateByAddingTimeInterval(-day + 30), 1},
      {"day before yesterday 23:59", today.dateByAddingTimeInterval(-day - 60), 2},
      {"day before yesterday 00:01", today.dateByAddingTimeInterval(-2 * day + 60), 2},
      {"6 days 23 hours ago", now.dateByAddingTimeInterval(-(6 * day + 23 * 3600)), 3},
      {"tomorrow (clock set back)", now.dateByAddingTimeInterval(day), 3},
      {"exactly 7 days ago", now.dateByAddingTimeInterval(-7 * day), 4},
      {"29 days 23 hours ago", now.dateByAddingTimeInterval(-(29 * day + 23 * 3600)), 4},
      {"exactly 30 days ago", now.dateByAddingTimeInterval(-30 * day), -1},
      {"45 days ago", now.dateByAddingTimeInterval(-45 * day), -1},
  };
  for (const Case& c : cases) {
    auto history = insert<History>();
    history->setDocID(std::string(c.label));
    history->setLastOpenDate(c.opened);
  }
  ASSERT_TRUE(context_->save());

  auto groups = PXDRecentFileManager::sharedInstance()->recentFiles();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    int found = -1;
    for (std::size_t g = 0; g < groups.size(); ++g) {
      for (const auto& record : groups[g]) {
        if (record->docID() == c.label) found = static_cast<int>(g);
      }
    }
    EXPECT_EQ(found, c.group);
  }
  // Newest first within a group; the old records stay in the table.
  ASSERT_EQ(groups[0].size(), 2u);
  EXPECT_EQ(groups[0][0]->docID(), "later today");
  ASSERT_EQ(groups[2].size(), 2u);
  EXPECT_EQ(groups[2][0]->docID(), "day before yesterday 23:59");
  ASSERT_EQ(groups[3].size(), 2u);
  EXPECT_EQ(groups[3][0]->docID(), "tomorrow (clock set back)");
  EXPECT_EQ(PXDRecentFileManager::sharedInstance()->fetchAllInfo().size(), cases.size());

  // A day later on the clock, yesterday's record has moved on a group.
  ns::Clock::advance(day);
  auto later = PXDRecentFileManager::sharedInstance()->recentFiles();
  ASSERT_EQ(later[2].size(), 1u);
  EXPECT_EQ(later[2][0]->docID(), "yesterday just after midnight");
}

TEST_F(RecentFiles, TheManagerIsOneInstance) {
  auto shared = PXDRecentFileManager::sharedInstance();
  EXPECT_EQ(PXDRecentFileManager::sharedInstance(), shared);
  EXPECT_FALSE(PXDRecentFileManager::allocWithZone());
  EXPECT_EQ(shared->copyWithZone(), shared);
}

}  // namespace
