// Search hits in the old store's tree: the hit's row, its ancestors made
// from its parent path (the worked example, where the deepest ancestor takes
// the hit's size), and the highlighted snippet.
#include <gtest/gtest.h>

#include "platform/uikit/TextLayout.h"
#include "tests/oldgen/store/OldTreeFixture.h"

namespace {

// A search answer built here goes through updateSearchRecord, which returns the hit's row, and
// that row then goes to updateSearchDocRelationFromDocRelation, which finds or makes the rows
// above it and links them. The second call needs the row from the first, and both work on the tree
// in the fixture's context. Parts of the document id are paired with the names in the parent path,
// level by level. The snippet test stands apart and needs no rows.
ns::Dictionary oldHit(const std::string& id, const std::string& parentPath, std::int64_t size,
                      const std::string& content = "x") {
  return ns::Dictionary{{"docid", id},      {"basename", "hit.docx"}, {"editor", "ed"},
                        {"modified", 1600000000000000LL}, {"size", size}, {"ext", "docx"},
                        {"content", content}, {"access", 7},           {"score", 2.5},
                        {"csflevel", 1},      {"parentpath", parentPath}};
}

class OldSearchRecordTest : public OldTreeFixture {};

TEST_F(OldSearchRecordTest, AHitIsANewRowOrFreshSearchFieldsOnTheRowTheTreeHas) {
  auto fresh = KMData::updateSearchRecord(oldHit("gns://AB12/CD34/EF56", "gns://Docs/reports", 42));
  ASSERT_TRUE(fresh);
  // Making the row does not link it; the parent comes from the separate relation call.
  EXPECT_FALSE(fresh->parent());
  EXPECT_EQ(nameOf(fresh), "hit.docx");
  EXPECT_EQ(fresh->docDetail()->editor(), "ed");
  EXPECT_EQ(fresh->docDetail()->dataSize(), 42);
  // The hit gives microseconds: 1600000000000000 divided by 1,000,000 is 1600000000 seconds.
  EXPECT_EQ(fresh->docDetail()->modified()->timeIntervalSince1970(), 1600000000);
  auto search = fresh->docDetail()->searchDocDetail();
  ASSERT_TRUE(search);
  EXPECT_EQ(search->baseName(), "hit.docx");
  EXPECT_EQ(search->ext(), "docx");
  EXPECT_EQ(search->access(), 7);
  EXPECT_EQ(search->score(), 2.5);
  EXPECT_EQ(search->csflevel(), 1);
  EXPECT_EQ(search->parentpath(), "gns://Docs/reports");

  auto folder = node("gns://F", "folder", -1);
  auto listed = node("gns://F/E", "listed.docx", 9, folder);
  ASSERT_TRUE(context->save());
  // The hit says "hit.docx", size 1 and another parent path, but the row must keep its own name,
  // size 9 and parent. Just the search detail is refreshed, so the second content replaces the
  // first.
  EXPECT_EQ(KMData::updateSearchRecord(oldHit("gns://F/E", "gns://L", 1, "first")), listed);
  EXPECT_EQ(KMData::updateSearchRecord(oldHit("gns://F/E", "gns://L", 1, "second")), listed);
  EXPECT_EQ(nameOf(listed), "listed.docx");
  EXPECT_EQ(listed->docDetail()->dataSize(), 9);
  EXPECT_EQ(parentIDOf(listed), "gns://F");
  EXPECT_EQ(listed->docDetail()->searchDocDetail()->content(), "second");
  ASSERT_TRUE(context->save());
  // One detail belongs to the fresh row and one to the listed row, which was hit twice.
  EXPECT_EQ(count("SearchDocDetail"), 2u) << "a second hit reuses the row's search detail";
}

TEST_F(OldSearchRecordTest, TheAncestorsComeFromTheParentPathAndTheDeepestTakesTheHitsSize) {
  auto hitRow = KMData::updateSearchRecord(oldHit("gns://AB12/CD34/EF56", "gns://Docs/reports", 42));
  // A value the hit does not carry, set before the relation call so that its copy on the deepest
  // ancestor can be recognised.
  hitRow->docDetail()->setAttr(5);
  KMData::updateSearchDocRelationFromDocRelation(hitRow);
  // The relation call saves its own changes.
  EXPECT_FALSE(context->hasChanges());
  auto top = byID("gns://AB12");
  auto mid = byID("gns://AB12/CD34");
  ASSERT_TRUE(top);
  ASSERT_TRUE(mid);
  EXPECT_EQ(nameOf(top), "Docs");
  EXPECT_EQ(top->docDetail()->dataSize(), -1);
  EXPECT_FALSE(top->parent());
  EXPECT_EQ(nameOf(mid), "reports");
  EXPECT_EQ(mid->docDetail()->dataSize(), 42);
  EXPECT_EQ(mid->docDetail()->attr(), 5);
  EXPECT_EQ(parentIDOf(mid), "gns://AB12");
  EXPECT_EQ(parentIDOf(hitRow), "gns://AB12/CD34");

  // Ancestors the tree has keep their data and a parent they have; one
  // without is hooked to the ancestor above.
  auto other = node("gns://O", "other", -1);
  auto lib = node("gns://L", "listed lib", -1);
  auto sub = node("gns://L/S", "listed sub", -1, other);
  auto loose = node("gns://L/S/T", "listed low", -1);
  ASSERT_TRUE(context->save());
  auto second = KMData::updateSearchRecord(oldHit("gns://L/S/T/H", "gns://Lib/Sub/Low", 7));
  KMData::updateSearchDocRelationFromDocRelation(second);
  EXPECT_EQ(nameOf(lib), "listed lib");
  EXPECT_EQ(parentIDOf(sub), "gns://O");
  EXPECT_EQ(parentIDOf(loose), "gns://L/S");
  // The hit's size 7 is given only to an ancestor made for it; one already listed keeps its -1.
  EXPECT_EQ(loose->docDetail()->dataSize(), -1);
  EXPECT_EQ(parentIDOf(second), "gns://L/S/T");

  // No parent path: no parent.
  auto orphan = KMData::updateSearchRecord(oldHit("gns://Z/H", "", 3));
  // A parent is set first, so that its absence afterwards proves the call cleared it.
  orphan->setParent(other);
  KMData::updateSearchDocRelationFromDocRelation(orphan);
  EXPECT_FALSE(orphan->parent());
}

TEST_F(OldSearchRecordTest, MarkedWordsAreRedInTheTextWithoutMarks) {
  struct Case {
    const char* input;
    const char* visible;
    std::vector<std::pair<std::size_t, std::size_t>> red;  // UTF-16 location, length
  };
  // Locations count in the visible text. "the " takes 4 units, so "annual" is at 4 with length 6,
  // and "the annual report of " takes 21, so "2017" is at 21 with length 4. Text without marks
  // gives no red run.
  const Case cases[] = {
      {"the <em>annual</em> report of <em>2017</em>", "the annual report of 2017", {{4, 6}, {21, 4}}},
      {"<em>first</em> and <em>last</em>", "first and last", {{0, 5}, {10, 4}}},
      {"no marks", "no marks", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.input);
    auto text = KMData::getAttributedStringFromString(c.input);
    EXPECT_EQ(text.string(), c.visible);
    std::vector<std::pair<std::size_t, std::size_t>> red;
    // Runs of no colour or another colour are skipped, and neighbouring runs are not joined, so
    // each marked word must come back as one run.
    for (const auto& run : text.runs())
      if (run.attributes.foregroundColor && *run.attributes.foregroundColor == ui::Color::redColor())
        red.emplace_back(run.location, run.length);
    EXPECT_EQ(red, c.red);
  }
}

}  // namespace
