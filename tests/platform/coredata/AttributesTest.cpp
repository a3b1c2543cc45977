// Every attribute type survives a save and a fresh coordinator; values are
// kept in the attribute's type whatever a caller hands in.
#include <gtest/gtest.h>

#include <limits>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/coredata/EntityDescription.h"
#include "platform/coredata/ValueTransformer.h"
#include "tests/platform/coredata/TreeStore.h"

namespace corvane::test {
namespace {

using cd::EntityDescription;

ObjectPtr insert(const std::shared_ptr<cd::ManagedObjectContext>& ctx, const char* entity) {
  return EntityDescription::insertNewObjectForEntityForName_inManagedObjectContext(entity, ctx);
}

TEST_F(TreeStoreTest, EveryAttributeTypeRoundTripsThroughTheFile) {
  const ns::Date modified = ns::Date::dateWithTimeIntervalSince1970(1767225600.25);
  const ns::Data partial = {0x00, 0xff, 0x27, 0x00, 0x25};
  const ns::Array tags = {ns::Value("合同"), ns::Value("50% off"), ns::Value("it's")};
  {
    auto node = addEntry(context, "gns://A/B", "报告 \"final\" 100%.docx", std::numeric_limits<long long>::max(), nullptr);
    auto detail = node->objectForKey("docDetail");
    detail->setValue_forKey("rev-1", "rev");
    detail->setValue_forKey(modified, "modified");
    detail->setValue_forKey(std::numeric_limits<int>::min(), "attr");
    detail->setValue_forKey(-2, "viewMode");
    detail->setValue_forKey(true, "isFavorite");
    auto search = insert(context, "SearchDocDetail");
    search->setValue_forKey(tags, "tags");
    search->setValue_forKey(0.125, "score");
    detail->setObject_forKey(search, "searchDocDetail");
    auto download = insert(context, "DocDownload");
    download->setValue_forKey("gns://A/B", "docID");
    download->setValue_forKey(5, "status");
    download->setValue_forKey(1.0 / 3.0, "progress");
    download->setValue_forKey(modified, "downloadDate");
    download->setValue_forKey(partial, "resumeState");
    node->setObject_forKey(download, "docDownload");
    // Everything missing stays missing.
    addEntry(context, "gns://A/C", "", 0, nullptr);
    ns::ErrorPtr error;
    ASSERT_TRUE(context->save(&error)) << error->localizedDescription();
  }

  // A second coordinator on the file reads what the first wrote.
  auto other = openCoordinator();
  ASSERT_TRUE(other);
  auto reader = makeContext(cd::ConcurrencyType::MainQueue, other);
  auto nodes = fetch("FETCH_BY_DOCID", {{"DOCID", "gns://A/B"}}, reader);
  ASSERT_EQ(nodes.size(), 1u);
  auto detail = nodes[0]->objectForKey("docDetail");
  ASSERT_TRUE(detail);
  EXPECT_EQ(detail->valueForKey("docName"), ns::Value("报告 \"final\" 100%.docx"));
  EXPECT_EQ(detail->valueForKey("dataSize").type(), ns::Value::Type::Integer);
  EXPECT_EQ(detail->integerForKey("dataSize"), std::numeric_limits<long long>::max());
  EXPECT_EQ(detail->integerForKey("attr"), std::numeric_limits<int>::min());
  EXPECT_EQ(detail->integerForKey("viewMode"), -2);
  EXPECT_EQ(detail->valueForKey("isFavorite"), ns::Value(true));
  EXPECT_EQ(detail->dateForKey("modified"), modified);
  auto search = detail->objectForKey("searchDocDetail");
  ASSERT_TRUE(search);
  EXPECT_EQ(search->valueForKey("tags"), ns::Value(tags));
  EXPECT_EQ(search->doubleForKey("score"), 0.125);
  auto download = nodes[0]->objectForKey("docDownload");
  ASSERT_TRUE(download);
  EXPECT_EQ(download->doubleForKey("progress"), 1.0 / 3.0);
  EXPECT_EQ(download->integerForKey("status"), 5);
  EXPECT_EQ(download->dataForKey("resumeState"), partial);
  EXPECT_EQ(download->objectForKey("docRelation"), nodes[0]);

  auto empty = fetch("FETCH_BY_DOCID", {{"DOCID", "gns://A/C"}}, reader);
  ASSERT_EQ(empty.size(), 1u);
  auto emptyDetail = empty[0]->objectForKey("docDetail");
  EXPECT_EQ(emptyDetail->valueForKey("docName"), ns::Value(""));
  EXPECT_EQ(emptyDetail->integerForKey("dataSize"), 0);
  for (const char* key : {"rev", "modified", "attr", "viewMode", "isFavorite"})
    EXPECT_TRUE(emptyDetail->valueForKey(key).isNil()) << key;
  EXPECT_FALSE(emptyDetail->dateForKey("modified"));
  EXPECT_FALSE(emptyDetail->objectForKey("searchDocDetail"));
}

TEST_F(TreeStoreTest, ValuesAreKeptInTheAttributesType) {
  auto detail = insert(context, "DocDetail");
  auto root = insert(context, "RootFolderDetail");
  struct Case {
    ObjectPtr object;
    const char* key;
    ns::Value given;
    ns::Value kept;
  };
  const Case cases[] = {
      {detail, "dataSize", ns::Value("-1"), ns::Value(-1)},
      {detail, "dataSize", ns::Value(2.9), ns::Value(2)},
      {detail, "dataSize", ns::Value(true), ns::Value(1)},
      {detail, "docName", ns::Value(42), ns::Value("42")},
      {detail, "isFavorite", ns::Value(0), ns::Value(false)},
      {detail, "isFavorite", ns::Value("YES"), ns::Value(true)},
      {root, "docType", ns::Value("3"), ns::Value(3)},
      {detail, "rev", ns::Value::null(), ns::Value()},
  };
  for (const auto& c : cases) {
    c.object->setValue_forKey(c.given, c.key);
    ns::Value kept = c.object->valueForKey(c.key);
    EXPECT_EQ(kept.type(), c.kept.type()) << c.key << " given " << c.given.description();
    EXPECT_EQ(kept, c.kept) << c.key << " given " << c.given.description();
  }
  EXPECT_THROW(detail->setValue_forKey("yesterday", "modified"), std::invalid_argument);
  EXPECT_THROW(detail->setValue_forKey(ns::Data{1}, "docName"), std::invalid_argument);
  EXPECT_THROW(detail->setValue_forKey(1, "noSuchKey"), std::invalid_argument);
  EXPECT_THROW(detail->valueForKey("docRelation"), std::invalid_argument);
}

// Every attribute of the record, as it reads: "nil" for none.
std::map<std::string, std::string> everyValue(const ObjectPtr& object) {
  std::map<std::string, std::string> out;
  for (const auto& a : object->entity().attributes()) {
    const ns::Value v = object->valueForKey(a->name());
    out[a->name()] = v.isNil() ? "nil" : v.description();
  }
  return out;
}

// A record takes room only for the values it was given; whichever few it
// holds, set in any order, cleared, rolled back, refreshed or read afresh,
// each attribute reads what it was last given and the others read nil.
TEST_F(TreeStoreTest, AFewValuesSetInAnyOrderReadBackAsGivenAndTheRestAsNil) {
  auto detail = insert(context, "DocDetail");
  std::map<std::string, std::string> expected = everyValue(detail);
  auto set = [&](const char* key, ns::Value value) {
    detail->setValue_forKey(value, key);
    expected[key] = value.isNilOrNull() ? "nil" : detail->valueForKey(key).description();
  };
  // The last attribute first, one cleared again, one set twice.
  set("isFavorite", ns::Value(true));
  set("rev", ns::Value("r1"));
  set("viewMode", ns::Value(3));
  set("rev", ns::Value());
  set("docName", ns::Value("a.txt"));
  set("viewMode", ns::Value(4));
  EXPECT_EQ(everyValue(detail), expected);
  ASSERT_TRUE(context->save());
  EXPECT_EQ(everyValue(detail), expected);
  const auto saved = expected;

  // Changes after the save: a new value, a cleared one and a changed one,
  // then rolled back.
  set("dataSize", ns::Value(7));
  set("docName", ns::Value());
  set("isFavorite", ns::Value(false));
  EXPECT_EQ(everyValue(detail), expected);
  EXPECT_EQ(detail->changedValues().count(), 3u);
  context->rollback();
  EXPECT_EQ(everyValue(detail), saved);
  EXPECT_FALSE(detail->hasChanges());

  // Read afresh by another coordinator, and refreshed from the file after
  // somebody else wrote a value the record never held.
  auto reader = makeContext(cd::ConcurrencyType::MainQueue, openCoordinator());
  cd::FetchRequest all("DocDetail");
  auto read = reader->executeFetchRequest_error(all, nullptr);
  ASSERT_EQ(read.size(), 1u);
  EXPECT_EQ(everyValue(read[0]), saved);
  rawExec("UPDATE \"DocDetail\" SET \"attr\" = 12, \"view_mode\" = NULL");
  expected = saved;
  set("docName", ns::Value("kept.txt"));
  context->refreshObject_mergeChanges(detail, true);
  expected["attr"] = "12";
  expected["viewMode"] = "nil";
  EXPECT_EQ(everyValue(detail), expected);
  // The change kept over the file's row goes back to the row.
  context->rollback();
  expected["docName"] = saved.at("docName");
  EXPECT_EQ(everyValue(detail), expected);
  set("rev", ns::Value("r2"));
  context->refreshObject_mergeChanges(detail, false);
  expected["rev"] = "nil";
  EXPECT_EQ(everyValue(detail), expected);
}

// Archived values of many records saved at once each reach their own row,
// whichever of the records hold none.
TEST_F(TreeStoreTest, ArchivedValuesOfRecordsSavedTogetherEachReachTheirOwnRow) {
  const std::vector<std::optional<ns::Array>> tags = {
      ns::Array{ns::Value("a")}, std::nullopt, ns::Array{ns::Value("b"), ns::Value("c")}, std::nullopt,
      ns::Array{}};
  for (std::size_t i = 0; i < tags.size(); ++i) {
    auto search = insert(context, "SearchDocDetail");
    search->setValue_forKey(static_cast<double>(i), "score");
    if (tags[i]) search->setValue_forKey(*tags[i], "tags");
    // A record of another kind between them.
    insert(context, "DocDownload")->setValue_forKey(static_cast<long long>(i), "status");
  }
  ASSERT_TRUE(context->save());
  auto reader = makeContext(cd::ConcurrencyType::MainQueue, openCoordinator());
  auto read = reader->executeFetchRequest_error(cd::FetchRequest("SearchDocDetail"), nullptr);
  ASSERT_EQ(read.size(), tags.size());
  for (const auto& record : read) {
    const auto i = static_cast<std::size_t>(record->doubleForKey("score"));
    ASSERT_LT(i, tags.size());
    if (tags[i])
      EXPECT_EQ(record->valueForKey("tags"), ns::Value(*tags[i])) << i;
    else
      EXPECT_TRUE(record->valueForKey("tags").isNil()) << i;
  }
}

TEST_F(TreeStoreTest, ArchivedValuesOfTheWrongKindAreRefusedAndReadAsNil) {
  auto search = insert(context, "SearchDocDetail");
  // The tags transformer keeps lists only: a dictionary cannot be saved.
  search->setValue_forKey(ns::Dictionary{{"a", ns::Value(1)}}, "tags");
  ns::ErrorPtr error;
  EXPECT_FALSE(context->save(&error));
  ASSERT_TRUE(error);
  EXPECT_EQ(error->code(), cd::ValidationError);
  EXPECT_EQ(rowCount("SearchDocDetail"), 0);
  EXPECT_TRUE(context->hasChanges());

  search->setValue_forKey(ns::Array{ns::Value("ok")}, "tags");
  ASSERT_TRUE(context->save(&error));
  // Bytes that are no list (written by something else) read back as nothing.
  rawExec("UPDATE \"SearchDocDetail\" SET \"tags\" = x'00010203'");
  context->refreshObject_mergeChanges(search, false);
  EXPECT_TRUE(search->valueForKey("tags").isNil());
}

}  // namespace
}  // namespace corvane::test
