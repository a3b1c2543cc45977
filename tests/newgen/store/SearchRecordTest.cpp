// Search hits in the tree: one record per entry, listed data kept, the chain
// of folders above a hit made from its parent path, and highlighted spans.
#include <gtest/gtest.h>

#include "platform/uikit/TextLayout.h"
#include "tests/newgen/store/TreeFixture.h"

namespace {

// Checks how a search hit becomes a record in the tree and how its folders are added above it. The
// work has two steps in a fixed order: updateSearchRecord makes or finds the relation and stores
// the hit's search detail, then updateSearchDocRelationFromDocRelation reads the parent path kept
// there and builds the chain. Hits carry microsecond times, so 1600000000000000 comes back as
// 1600000000 seconds. The last test stands apart and checks which spans of marked text turn red.
ns::Dictionary hit(const std::string& id, const std::string& parentPath, const std::string& content = "x") {
  return ns::Dictionary{{"docid", id},         {"basename", "hit.docx"}, {"editor", "ed"},
                        {"modified", 1600000000000000LL}, {"size", 42}, {"ext", ".docx"},
                        {"content", content},  {"access", 7},            {"score", 1.5},
                        {"created", 1500000000000000LL},  {"creator", "cr"}, {"csflevel", 2},
                        {"tags", ns::Array{"t1", "t2"}},  {"parentpath", parentPath}};
}

class SearchRecordTest : public TreeFixture {};

TEST_F(SearchRecordTest, ANewHitHasNoParentAndAListedEntryKeepsItsData) {
  auto fresh = PXDData::updateSearchRecord(hit("gns://A/B/H", "gns://L/F"));
  ASSERT_TRUE(fresh);
  // The hit names a parent path, but recording it hangs the row nowhere; that is left to the
  // second step.
  EXPECT_FALSE(fresh->parent());
  EXPECT_EQ(nameOf(fresh), "hit.docx");
  EXPECT_EQ(fresh->docDetail()->dataSize(), 42);
  EXPECT_EQ(fresh->docDetail()->modified()->timeIntervalSince1970(), 1600000000);
  auto search = fresh->docDetail()->searchDocDetail();
  ASSERT_TRUE(search);
  EXPECT_EQ(search->tags(), ns::Value(ns::Array{"t1", "t2"}));
  EXPECT_EQ(search->created()->timeIntervalSince1970(), 1500000000);
  EXPECT_EQ(search->score(), 1.5);

  auto folder = node("gns://F", "folder", -1, nullptr);
  auto listed = node("gns://F/E", "listed name.docx", 9, folder);
  ASSERT_TRUE(context->save());
  auto again = PXDData::updateSearchRecord(hit("gns://F/E", "gns://L", "first"));
  // The id is already listed, so the same row comes back. Its listed name and size of 9 win over
  // the hit's name and 42, while the search detail takes the newest content.
  EXPECT_EQ(again, listed);
  PXDData::updateSearchRecord(hit("gns://F/E", "gns://L", "second"));
  EXPECT_EQ(nameOf(listed), "listed name.docx");
  EXPECT_EQ(listed->docDetail()->dataSize(), 9);
  EXPECT_EQ(parentIDOf(listed), "gns://F");
  EXPECT_EQ(listed->docDetail()->searchDocDetail()->content(), "second");
  ASSERT_TRUE(context->save());
  // One belongs to H and one to E: the second hit on E reused the detail of the first.
  EXPECT_EQ(count("SearchDocDetail"), 2u) << "one search detail per entry";
}

TEST_F(SearchRecordTest, ParentChainIsMadeFromTheParentPath) {
  auto existingTop = node("gns://A", "listed A", -1, nullptr);
  auto existingMid = node("gns://A/B", "listed B", -1, nullptr);
  auto other = node("gns://O", "other", -1, nullptr);
  existingMid->setParent(other);
  ASSERT_TRUE(context->save());

  // The levels above H are A, A/B and A/B/C, paired with Lib, Mid and Low. Just A/B/C is missing,
  // so it alone is made and named Low; the listed names of the other two stay.
  auto record = PXDData::updateSearchRecord(hit("gns://A/B/C/H", "gns://Lib/Mid/Low"));
  // Set on the hit's record so that the folder made for it can be seen to take over its attr.
  record->docDetail()->setAttr(5);
  PXDData::updateSearchDocRelationFromDocRelation(record);
  EXPECT_FALSE(context->hasChanges());
  auto low = byID("gns://A/B/C");
  ASSERT_TRUE(low);
  EXPECT_EQ(nameOf(low), "Low");
  EXPECT_EQ(low->docDetail()->dataSize(), -1);
  EXPECT_EQ(low->docDetail()->attr(), 5);
  EXPECT_EQ(parentIDOf(low), "gns://A/B");
  EXPECT_EQ(parentIDOf(record), "gns://A/B/C");
  EXPECT_EQ(parentIDOf(existingMid), "gns://O") << "an existing parent is kept";
  EXPECT_EQ(nameOf(existingTop), "listed A");
  // A is the top level of the id, so nothing is hung above it.
  EXPECT_FALSE(existingTop->parent());

  for (const char* path : {"", "gns://"}) {
    SCOPED_TRACE(path);
    // An empty path gives the id ending in Q, the bare scheme the one ending in P, so each pass
    // starts with a new record.
    auto lone = PXDData::updateSearchRecord(hit(std::string("gns://Z/") + (*path ? "P" : "Q"), path));
    // Hung under a folder first, so that the null parent afterwards proves the link was taken away
    // and not merely never set.
    lone->setParent(other);
    PXDData::updateSearchDocRelationFromDocRelation(lone);
    EXPECT_FALSE(lone->parent());
  }
  auto noPath = hit("gns://Z/R", "");
  // A hit without the key at all has to behave like one with an empty path.
  noPath.remove("parentpath");
  auto lone = PXDData::updateSearchRecord(noPath);
  PXDData::updateSearchDocRelationFromDocRelation(lone);
  EXPECT_FALSE(lone->parent());
}

TEST_F(SearchRecordTest, PathLongerThanTheIdMakesNoLevelBeyondIt) {
  // One level lies above H but the path has three names. A takes the first, L, while M and N have
  // no id to go with and are passed over, which leaves two rows: A and H.
  auto record = PXDData::updateSearchRecord(hit("gns://A/H", "gns://L/M/N"));
  PXDData::updateSearchDocRelationFromDocRelation(record);
  EXPECT_EQ(parentIDOf(record), "gns://A");
  EXPECT_EQ(nameOf(byID("gns://A")), "L");
  EXPECT_EQ(count("DocRelation"), 2u);
}

TEST_F(SearchRecordTest, FreshHitDataGoesIntoTheKeptRecord) {
  auto kept = node("gns://K", "old", 1, nullptr);
  auto fresh = PXDData::updateSearchRecord(hit("gns://N", "gns://L"));
  // The fresh hit is the first argument and the kept row the second. The kept row is returned with
  // the fresh values written into it.
  EXPECT_EQ(PXDData::getNewDocRelation_FromOldDocRealtion(fresh, kept), kept);
  EXPECT_EQ(nameOf(kept), "hit.docx");
  EXPECT_EQ(kept->docDetail()->editor(), "ed");
  EXPECT_EQ(kept->docDetail()->dataSize(), 42);
  auto search = kept->docDetail()->searchDocDetail();
  ASSERT_TRUE(search);
  // The kept row gets a search detail of its own with equal values; sharing one object would tie
  // the two entries together.
  EXPECT_NE(search, fresh->docDetail()->searchDocDetail());
  EXPECT_EQ(search->parentpath(), "gns://L");
  EXPECT_EQ(search->csflevel(), 2);
}

// The search detail of a hit is not saved until something saves the tree;
// the entry can go before that, by a relisting or by a delete.
TEST_F(SearchRecordTest, AnEntryWithAnUnsavedHitGoesWithItsHit) {
  for (bool relist : {true, false}) {
    SCOPED_TRACE(relist ? "a relisting without it" : "deleted");
    auto folder = node("gns://F", "folder", -1, nullptr);
    auto kept = node("gns://F/K", "k.txt", 1, folder);
    node("gns://F/X", "x.txt", 2, folder);
    ASSERT_TRUE(context->save());
    ASSERT_TRUE(PXDData::updateSearchRecord(hit("gns://F/X", "gns://L/F")));
    // Makes sure the hit is still unsaved here, since that is the state this test is about.
    ASSERT_TRUE(context->hasChanges());
    if (relist) {
      // The rows known before the relisting, K and X. The listing below names just K, and the last
      // argument asks for the rest to be deleted.
      auto old = childrenOf("gns://F");
      const ns::Array listing{ns::Dictionary{{"docid", "gns://F/K"}, {"name", "k.txt"}, {"size", 1}}};
      PXDData::updateListDocDataFromNewArray_withParentDoc_withOldArray_deleteOldRelation(listing, folder, old, true);
    } else {
      context->deleteObject(byID("gns://F/X"));
    }
    ASSERT_TRUE(context->save());
    EXPECT_FALSE(byID("gns://F/X"));
    EXPECT_EQ(count("SearchDocDetail"), 0u);
    // The details of the folder and of K; the one of X went with its entry.
    EXPECT_EQ(count("DocDetail"), 2u);
    EXPECT_EQ(parentIDOf(kept), "gns://F");
    // Deleting the folder takes K with it, so the second round can use the same ids again.
    context->deleteObject(folder);
    ASSERT_TRUE(context->save());
    ASSERT_EQ(count("DocRelation"), 0u);
  }
}

TEST(SearchHighlight, MarkedSpansAreRedInTheVisibleText) {
  struct Case {
    const char* input;
    const char* visible;
    std::vector<std::pair<std::size_t, std::size_t>> red;  // UTF-16 location, length
  };
  // Positions count in the text with the marks removed: in the third case the first span starts at
  // 2 and the second at 5, after two, two and one characters. A mark left open runs to the end, a
  // closing mark without an opening one just disappears, and an empty span gives no run.
  const Case cases[] = {
      {"plain text", "plain text", {}},
      {"<em>ab</em>c<em>d</em>", "abcd", {{0, 2}, {3, 1}}},
      {"年度<em>报告</em>和<em>预算</em>", "年度报告和预算", {{2, 2}, {5, 2}}},
      {"x<em></em>y", "xy", {}},
      {"a<em>b", "ab", {{1, 1}}},
      {"a</em>b<em>c</em>", "abc", {{2, 1}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.input);
    auto text = PXDData::getAttributedStringFromString(c.input);
    EXPECT_EQ(text.string(), c.visible);
    std::vector<std::pair<std::size_t, std::size_t>> red;
    for (const auto& run : text.runs()) {
      if (run.attributes.foregroundColor && *run.attributes.foregroundColor == ui::Color::redColor())
        red.emplace_back(run.location, run.length);
    }
    EXPECT_EQ(red, c.red);
  }
}

}  // namespace
