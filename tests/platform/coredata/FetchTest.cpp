// Fetches: templates with variables, predicates (run by SQLite for stored
// records and in memory for unsaved ones, with the same answers), order,
// limits and counts, and errors that give empty results.
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/coredata/EntityDescription.h"
#include "tests/platform/coredata/TreeStore.h"

namespace corvane::test {
namespace {

using cd::Expression;
using cd::FetchRequest;
using cd::Predicate;
using cd::SortComparator;
using cd::SortDescriptor;

const ns::Date kNoon = ns::Date::dateWithTimeIntervalSince1970(1767268800);

// Two library roots, a folder with files and a sub-folder, and a detail-less
// corner case. Names hold the characters SQL text would trip over.
void seedTree(TreeStoreTest& t, const std::shared_ptr<cd::ManagedObjectContext>& ctx,
              std::function<ObjectPtr(const std::string&, const std::string&, long long, const ObjectPtr&)> add) {
  auto personal = add("/", "Personal", -1, nullptr);
  auto group = add("/", "Group", -1, nullptr);
  int docType = 1;
  for (const auto& root : {personal, group}) {
    auto rootDetail = cd::EntityDescription::insertNewObjectForEntityForName_inManagedObjectContext("RootFolderDetail", ctx);
    rootDetail->setValue_forKey(docType++, "docType");
    root->objectForKey("docDetail")->setObject_forKey(rootDetail, "rootFolderDetail");
  }
  auto folder = add("gns://F", "Folder", -1, personal);
  add("gns://F/1", "file10.txt", 10, folder);
  add("gns://F/2", "file2.txt", 2, folder)->objectForKey("docDetail")->setValue_forKey(true, "isFavorite");
  add("gns://F/3", "File1.txt", 0, folder)->objectForKey("docDetail")->setValue_forKey(kNoon, "modified");
  add("gns://F/4", "它's 50% OFF.doc", 5, folder);
  add("gns://F/5", "a_b%c.txt", 7, folder);
  add("gns://F/6", "aXb.txt", 8, folder);
  add("gns://F/7", "quote\"d 'x'", 3, folder);
  add("gns://F/8", "Sub", -1, folder);
  auto bare = add("gns://F/9", "", 0, folder);
  auto detail = bare->objectForKey("docDetail");
  detail->setValue_forKey(ns::Value(), "docName");
  detail->setValue_forKey(ns::Value(), "dataSize");
  (void)t;
}

struct Case {
  const char* what;
  Predicate predicate;
  std::vector<std::string> docIDs;  // in the order stored
};

std::vector<Case> predicateCases() {
  auto name = Expression::keyPath("docDetail.docName");
  auto size = Expression::keyPath("docDetail.dataSize");
  auto ci = cd::CaseInsensitivePredicateOption;
  return {
      {"folders", size == -1, {"/", "/", "gns://F", "gns://F/8"}},
      {"files", size >= 0, {"gns://F/1", "gns://F/2", "gns://F/3", "gns://F/4", "gns://F/5", "gns://F/6", "gns://F/7"}},
      {"!= holds for a missing value",
       size != 2,
       {"/", "/", "gns://F", "gns://F/1", "gns://F/3", "gns://F/4", "gns://F/5", "gns://F/6", "gns://F/7", "gns://F/8",
        "gns://F/9"}},
      {"NOT of an ordering with a missing value does not hold",
       !(size < 5),
       {"gns://F/1", "gns://F/4", "gns://F/5", "gns://F/6"}},
      {"BEGINSWITH", name.beginsWith("file"), {"gns://F/1", "gns://F/2"}},
      {"BEGINSWITH[c]", name.beginsWith("FILE", ci), {"gns://F/1", "gns://F/2", "gns://F/3"}},
      {"CONTAINS[c] with a percent sign", name.contains("50% off", ci), {"gns://F/4"}},
      {"CONTAINS percent", name.contains("%"), {"gns://F/4", "gns://F/5"}},
      {"underscore is no wildcard", name.contains("a_b"), {"gns://F/5"}},
      {"CONTAINS of nothing finds nothing", name.contains(""), {}},
      {"quotes", name == "quote\"d 'x'", {"gns://F/7"}},
      {"injection is a value", name == "x'; DROP TABLE \"DocRelation\"; --", {}},
      {"ENDSWITH", name.endsWith(".TXT", ci), {"gns://F/1", "gns://F/2", "gns://F/3", "gns://F/5", "gns://F/6"}},
      {"==[c]", name.equalTo(ns::Value("FILE2.TXT"), ci), {"gns://F/2"}},
      {"IN", Expression::keyPath("docID").in(ns::Array{"gns://F/1", "gns://F/3", "nope"}), {"gns://F/1", "gns://F/3"}},
      {"IN nothing", Expression::keyPath("docID").in(ns::Array{}), {}},
      {"nil test", name == nullptr, {"gns://F/9"}},
      {"no parent", Expression::keyPath("parent") == nullptr, {"/", "/"}},
      {"through one to-one", Expression::keyPath("parent.docID") == "gns://F" && size == -1, {"gns://F/8"}},
      {"through two to-ones", Expression::keyPath("docDetail.rootFolderDetail.docType") == 2, {"/"}},
      {"a to-one is present", Expression::keyPath("docDetail.rootFolderDetail") != nullptr, {"/", "/"}},
      {"three levels up", Expression::keyPath("parent.parent.docDetail.docName") == "Personal",
       {"gns://F/1", "gns://F/2", "gns://F/3", "gns://F/4", "gns://F/5", "gns://F/6", "gns://F/7", "gns://F/8",
        "gns://F/9"}},
      {"OR", size == 2 || size == 10, {"gns://F/1", "gns://F/2"}},
      {"boolean", Expression::keyPath("docDetail.isFavorite") == true, {"gns://F/2"}},
      {"dates", Expression::keyPath("docDetail.modified") > kNoon.dateByAddingTimeInterval(-1), {"gns://F/3"}},
      {"numeric text against a number", size == "10", {"gns://F/1"}},
      {"constant first", Expression::constant(ns::Value(5)) < size, {"gns://F/1", "gns://F/5", "gns://F/6"}},
  };
}

// Sorted by key, so that both ways of fetching compare whatever order.
std::vector<std::string> sorted(std::vector<std::string> v) {
  std::sort(v.begin(), v.end());
  return v;
}

class PredicateTable : public TreeStoreTest, public ::testing::WithParamInterface<bool> {};

TEST_P(PredicateTable, SelectsExactlyTheRightRows) {
  const bool saved = GetParam();
  seedTree(*this, context, [&](const std::string& id, const std::string& n, long long s, const ObjectPtr& p) {
    return addEntry(context, id, n, s, p);
  });
  if (saved) {
    ASSERT_TRUE(context->save());
    context->reset();
  }
  for (const auto& c : predicateCases()) {
    FetchRequest request("DocRelation");
    request.setPredicate(c.predicate);
    ns::ErrorPtr error;
    auto found = context->executeFetchRequest_error(request, &error);
    EXPECT_FALSE(error) << c.what << ": " << (error ? error->localizedDescription() : "");
    EXPECT_EQ(sorted(docIDs(found)), sorted(c.docIDs)) << c.what << " (" << c.predicate.predicateFormat() << ")";
    EXPECT_EQ(context->countForFetchRequest_error(request), c.docIDs.size()) << c.what;
  }
  EXPECT_EQ(rowCount("DocRelation"), saved ? 12 : 0);
}

INSTANTIATE_TEST_SUITE_P(StoredAndUnsaved, PredicateTable, ::testing::Values(true, false),
                         [](const auto& info) { return info.param ? "Stored" : "Unsaved"; });

TEST_F(TreeStoreTest, TemplatesTakeTheirVariables) {
  seedTree(*this, context, [&](const std::string& id, const std::string& n, long long s, const ObjectPtr& p) {
    return addEntry(context, id, n, s, p);
  });
  ASSERT_TRUE(context->save());
  EXPECT_EQ(docIDs(fetch("FETCH_CHILD_BY_PARENT_FOLDER", {{"DOCID", "gns://F"}, {"SIZE", -1}})),
            (std::vector<std::string>{"gns://F/8"}));
  EXPECT_EQ(fetch("FETCH_CHILD_BY_PARENT_FILE", {{"DOCID", "gns://F"}, {"SIZE", 0}}).size(), 7u);
  EXPECT_EQ(fetch("FETCH_CHILD_BY_PARENT", {{"DOCID", "gns://F"}}).size(), 9u);
  EXPECT_EQ(docNames(fetch("FETCH_GET_ROOT", {{"DOCTYPE", 2}})), (std::vector<std::string>{"Group"}));
  EXPECT_EQ(fetch("FETCH_ROOTFOLDERDETAIL_ALL", {}).size(), 2u);

  // A variable without a value: no request, and the reason.
  ns::ErrorPtr error;
  auto model = context->managedObjectModel();
  EXPECT_FALSE(model->fetchRequestFromTemplateWithName_substitutionVariables("FETCH_CHILD_BY_PARENT_FOLDER",
                                                                             {{"DOCID", "gns://F"}}, &error));
  ASSERT_TRUE(error);
  EXPECT_NE(error->localizedDescription().find("$SIZE"), std::string::npos);
  // The template as stored still holds its variables: running it is an error.
  auto raw = model->fetchRequestTemplateForName("FETCH_BY_DOCID");
  ASSERT_TRUE(raw);
  EXPECT_TRUE(context->executeFetchRequest_error(*raw, &error).empty());
  EXPECT_EQ(error->code(), cd::InvalidFetchError);
  EXPECT_FALSE(model->fetchRequestTemplateForName("FETCH_NOTHING"));
}

TEST_F(TreeStoreTest, ABadRequestGivesAnEmptyResultAndTheReason) {
  addEntry(context, "gns://A", "a", 1, nullptr);
  ASSERT_TRUE(context->save());
  auto request = [](const char* entity, std::optional<Predicate> p, std::vector<SortDescriptor> sorts = {}) {
    FetchRequest r(entity);
    r.setPredicate(std::move(p));
    r.setSortDescriptors(std::move(sorts));
    return r;
  };
  const std::pair<const char*, FetchRequest> cases[] = {
      {"unknown entity", request("Nothing", std::nullopt)},
      {"unknown key", request("DocRelation", Expression::keyPath("docDetail.nope") == 1)},
      {"through a to-many", request("DocRelation", Expression::keyPath("children.docID") == "x")},
      {"text operation on a number", request("DocRelation", Expression::keyPath("docDetail.dataSize").contains("1"))},
      {"IN without a list", request("DocRelation", Expression::keyPath("docID").in(Expression::constant("x")))},
      {"relationship against a value", request("DocRelation", Expression::keyPath("parent") == "gns://A")},
      {"unset variable", request("DocRelation", Expression::keyPath("docID") == Expression::variable("DOCID"))},
      {"two constants", request("DocRelation", Expression::constant(1) == Expression::constant(1))},
      {"sort by a relationship", request("DocRelation", std::nullopt, {SortDescriptor("parent", true)})},
  };
  for (const auto& [what, r] : cases) {
    ns::ErrorPtr error;
    EXPECT_TRUE(context->executeFetchRequest_error(r, &error).empty()) << what;
    ASSERT_TRUE(error) << what;
    EXPECT_EQ(error->code(), cd::InvalidFetchError) << what;
    EXPECT_EQ(context->countForFetchRequest_error(r), 0u) << what;
  }
}

class SortOrder : public TreeStoreTest, public ::testing::WithParamInterface<bool> {};

TEST_P(SortOrder, NamesSortNaturallyCaseFoldedOrByBytes) {
  auto folder = addEntry(context, "gns://F", "F", -1, nullptr);
  int n = 0;
  for (const char* name : {"Report 10", "report 2", "Report 1", "file10", "file2"}) {
    ++n;
    addEntry(context, "gns://F/" + std::to_string(n), name, n, folder);
  }
  if (GetParam()) {
    ASSERT_TRUE(context->save());
    context->reset();
  }
  auto order = [&](SortComparator comparator, bool ascending = true) {
    FetchRequest request("DocRelation");
    request.setPredicate(Expression::keyPath("parent.docID") == "gns://F");
    request.setSortDescriptors({SortDescriptor("docDetail.docName", ascending, comparator)});
    return docNames(context->executeFetchRequest_error(request));
  };
  using V = std::vector<std::string>;
  EXPECT_EQ(order(SortComparator::LocalizedStandardCompare),
            (V{"file2", "file10", "Report 1", "report 2", "Report 10"}));
  EXPECT_EQ(order(SortComparator::LocalizedStandardCompare, false),
            (V{"Report 10", "report 2", "Report 1", "file10", "file2"}));
  EXPECT_EQ(order(SortComparator::CaseInsensitiveCompare), (V{"file10", "file2", "Report 1", "Report 10", "report 2"}));
  EXPECT_EQ(order(SortComparator::Compare), (V{"Report 1", "Report 10", "file10", "file2", "report 2"}));

  // Folders first, then by size descending; a limit and an offset page it.
  FetchRequest request("DocRelation");
  request.setSortDescriptors({SortDescriptor("docDetail.dataSize", false)});
  request.setFetchOffset(1);
  request.setFetchLimit(2);
  EXPECT_EQ(docNames(context->executeFetchRequest_error(request)), (V{"file10", "Report 1"}));
  EXPECT_EQ(context->countForFetchRequest_error(request), 2u);
}

INSTANTIATE_TEST_SUITE_P(StoredAndUnsaved, SortOrder, ::testing::Values(true, false),
                         [](const auto& info) { return info.param ? "Stored" : "Unsaved"; });

TEST_F(TreeStoreTest, UnsavedChangesCountAsTheyAreInMemory) {
  seedTree(*this, context, [&](const std::string& id, const std::string& n, long long s, const ObjectPtr& p) {
    return addEntry(context, id, n, s, p);
  });
  ASSERT_TRUE(context->save());
  context->reset();
  auto one = [&](const char* id) { return fetch("FETCH_BY_DOCID", {{"DOCID", id}}).at(0); };
  auto sub = one("gns://F/8");
  // A file that becomes a folder through its detail alone (the node itself is
  // unchanged), a file moved into the sub-folder, one deleted, one new.
  one("gns://F/1")->objectForKey("docDetail")->setValue_forKey(-1, "dataSize");
  one("gns://F/2")->setObject_forKey(sub, "parent");
  context->deleteObject(one("gns://F/3"));
  addEntry(context, "gns://F/new", "new", -1, one("gns://F"));

  using V = std::vector<std::string>;
  EXPECT_EQ(sorted(docIDs(fetch("FETCH_CHILD_BY_PARENT_FOLDER", {{"DOCID", "gns://F"}, {"SIZE", -1}}))),
            (V{"gns://F/1", "gns://F/8", "gns://F/new"}));
  EXPECT_EQ(docIDs(fetch("FETCH_CHILD_BY_PARENT", {{"DOCID", "gns://F/8"}})), (V{"gns://F/2"}));
  EXPECT_TRUE(fetch("FETCH_BY_DOCID", {{"DOCID", "gns://F/3"}}).empty());

  // The store's view, on request.
  auto request = *context->managedObjectModel()->fetchRequestFromTemplateWithName_substitutionVariables(
      "FETCH_CHILD_BY_PARENT_FOLDER", {{"DOCID", "gns://F"}, {"SIZE", -1}});
  request.setIncludesPendingChanges(false);
  EXPECT_EQ(docIDs(context->executeFetchRequest_error(request)), (V{"gns://F/8"}));

  // After the save both agree.
  ASSERT_TRUE(context->save());
  request.setIncludesPendingChanges(true);
  EXPECT_EQ(sorted(docIDs(context->executeFetchRequest_error(request))), (V{"gns://F/1", "gns://F/8", "gns://F/new"}));
  EXPECT_EQ(rowCount("DocRelation"), 12);
}

// A count, or a fetch of the first few, while records are changed in memory
// answers as the whole fetch does, reading from the store only the rows the
// changes hide and the first ones beyond them.
TEST_F(TreeStoreTest, AFirstFewWithUnsavedChangesReadOnlyTheRowsThatCanBeInTheAnswer) {
  auto detail = [&](const std::string& name, long long size, double modified) {
    auto d = cd::EntityDescription::insertNewObjectForEntityForName_inManagedObjectContext("DocDetail", context);
    d->setValue_forKey(name, "docName");
    d->setValue_forKey(size, "dataSize");
    if (modified > 0) d->setValue_forKey(ns::Value(ns::Date::dateWithTimeIntervalSince1970(modified)), "modified");
    return d;
  };
  constexpr int kStored = 300;
  for (int i = 0; i < kStored; ++i) detail("d" + std::to_string(i), i % 3, 1000 + (i * 7919) % kStored);
  ASSERT_TRUE(context->save());

  struct Change {
    const char* what;
    std::function<void()> make;
  };
  auto named = [&](const std::string& name) {
    FetchRequest r("DocDetail");
    r.setPredicate(Expression::keyPath("docName") == ns::Value(name));
    return context->executeFetchRequest_error(r).at(0);
  };
  const std::vector<Change> changes = {
      {"nothing", [] {}},
      {"a new first one", [&] { detail("new", 0, 1); }},
      {"the first one leaves the predicate", [&] { named("d0")->setValue_forKey(1, "dataSize"); }},
      {"a late one becomes the first", [&] { named("d297")->setValue_forKey(ns::Value(ns::Date::dateWithTimeIntervalSince1970(2)), "modified"); }},
      {"the first one deleted", [&] { context->deleteObject(named("d0")); }},
      {"one without a date joins", [&] { named("d1")->setValue_forKey(0, "dataSize"); detail("undated", 0, 0); }},
  };
  using V = std::vector<std::string>;
  auto names = [](const Objects& objects) {
    V out;
    for (const auto& o : objects) out.push_back(o->valueForKey("docName").stringValue());
    return out;
  };
  for (const Change& change : changes) {
    for (bool ascending : {true, false}) {
      for (auto [offset, limit] : {std::pair<std::size_t, std::size_t>{0, 1}, {0, 5}, {3, 4}}) {
        SCOPED_TRACE(std::string(change.what) + (ascending ? " ascending" : " descending") + " offset " +
                     std::to_string(offset) + " limit " + std::to_string(limit));
        context->rollback();
        context->reset();
        change.make();
        FetchRequest request("DocDetail");
        request.setPredicate(Expression::keyPath("dataSize") == ns::Value(0LL));
        request.setSortDescriptors({SortDescriptor("modified", ascending)});
        const std::size_t before = context->registeredObjects().size();
        request.setFetchOffset(offset);
        request.setFetchLimit(limit);
        const V few = names(context->executeFetchRequest_error(request));
        const std::size_t count = context->countForFetchRequest_error(request);
        // Read: what the change touched, the rows it hides and the few.
        EXPECT_LE(context->registeredObjects().size(), before + offset + limit + 2);
        request.setFetchOffset(0);
        request.setFetchLimit(0);
        const V all = names(context->executeFetchRequest_error(request));
        const V expected(all.begin() + std::min(offset, all.size()), all.begin() + std::min(offset + limit, all.size()));
        EXPECT_EQ(few, expected);
        EXPECT_EQ(count, expected.size());
        EXPECT_EQ(context->countForFetchRequest_error(request), all.size());
      }
    }
  }
}

TEST_F(TreeStoreTest, AFetchedRecordIsTheOneTheContextHolds) {
  auto a = addEntry(context, "gns://A", "a", 1, nullptr);
  ASSERT_TRUE(context->save());
  auto again = fetch("FETCH_BY_DOCID", {{"DOCID", "gns://A"}});
  ASSERT_EQ(again.size(), 1u);
  EXPECT_EQ(again[0], a);
  // Unsaved changes of a record survive a fetch of it.
  a->objectForKey("docDetail")->setValue_forKey("renamed", "docName");
  fetch("FETCH_CHILD_BY_PARENT", {{"DOCID", "x"}});
  auto details = context->executeFetchRequest_error(FetchRequest("DocDetail"));
  ASSERT_EQ(details.size(), 1u);
  EXPECT_EQ(details[0]->stringForKey("docName"), "renamed");
}

}  // namespace
}  // namespace corvane::test
