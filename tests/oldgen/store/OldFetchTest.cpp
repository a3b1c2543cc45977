// The old store's fetches and list sections: the root's sections in the
// type-index order from old and new type descriptors, "sortMethod", the
// placeholder and id-less relations, and the single-row and servers fetches.
#include <gtest/gtest.h>

#include "platform/coredata/EntityDescription.h"
#include "platform/foundation/Date.h"
#include "platform/foundation/UserDefaults.h"
#include "tests/oldgen/store/OldTreeFixture.h"

namespace {

// Rows keep their order, because the tests compare sections by order as well as by content. A row
// without a docID becomes an empty text instead of being dropped, so a stray one would show up in
// the comparison.
std::vector<std::string> idsOf(const std::vector<std::shared_ptr<DocRelation>>& rows) {
  std::vector<std::string> ids;
  for (const auto& r : rows) ids.push_back(r->docID().value_or(""));
  return ids;
}

class OldFetchTest : public OldTreeFixture {
 protected:
  void SetUp() override {
    OldTreeFixture::SetUp();
    // The standard defaults are shared by the whole process, so the value found here is kept
    // before a test changes it, and TearDown puts it back.
    previousSort_ = ns::UserDefaults::standardUserDefaults()->stringForKey("sortMethod");
  }
  void TearDown() override {
    setSort(previousSort_);
    OldTreeFixture::TearDown();
  }
  // No value removes the key instead of storing a text, since an absent "sortMethod" is a case of
  // its own in the tests below.
  static void setSort(const std::optional<std::string>& value) {
    auto defaults = ns::UserDefaults::standardUserDefaults();
    if (value) {
      defaults->setObject_forKey(*value, "sortMethod");
    } else {
      defaults->removeObjectForKey("sortMethod");
    }
  }
  // A library row under the root, its root-folder detail with the old type
  // number, the type name when given, and a view type when not 0.
  std::shared_ptr<DocRelation> library(const std::shared_ptr<DocRelation>& top, const std::string& id,
                                       const std::string& name, std::int64_t docType, const char* doctype,
                                       std::int64_t view = 0) {
    // The size -1 marks a folder, so these rows also count for the fetch without files. A null
    // type name leaves the attribute unset, and the section's descriptor then has no "doctype"
    // key.
    auto row = rootRow(id, name, -1, docType, top);
    auto root = row->docDetail()->rootFolderDetail();
    if (doctype) root->setDoctype(std::string(doctype));
    if (view) root->setView_doctype(view);
    return row;
  }

 private:
  // Empty when the key was absent at SetUp; restoring it then removes the key again.
  std::optional<std::string> previousSort_;
};

TEST_F(OldFetchTest, TheRootHasOneSectionPerTypeInTypeIndexOrder) {
  struct Case {
    const char* what;
    bool withTypeNames;
  };
  for (const Case& c : {Case{"new type descriptors", true}, Case{"old type numbers only", false}}) {
    SCOPED_TRACE(c.what);
    // Both passes insert the same ids. The relations of the first are deleted so that in the
    // second each id stands for one record.
    for (const auto& record : context->executeFetchRequest_error(cd::FetchRequest(DocRelation::kEntityName)))
      context->deleteObject(record);
    auto top = rootRow("/", "", -1, 1);
    // A null name makes library() skip the type name, so the second pass leaves the number as the
    // row's only type information.
    auto name = [&](const char* type) { return c.withTypeNames ? type : nullptr; };
    // The display orders run against the names: by name the sequence is C1, C2, by display order
    // it would be C2, C1. The expected section can therefore tell which of the two was used.
    library(top, "gns://C1", "c-a", 3, name("customdoc"))->docDetail()->rootFolderDetail()->setDisplayorder(2);
    library(top, "gns://C2", "c-b", 3, name("customdoc"))->docDetail()->rootFolderDetail()->setDisplayorder(1);
    library(top, "gns://S1", "s", 4, name("sharedoc"));
    library(top, "gns://A1", "a", 5, name("archivedoc"));
    // The larger view is inserted first, so a result in insertion order would put G1 before G2 and
    // fail.
    library(top, "gns://G1", "g20", 2, name("groupdoc"), 20);
    library(top, "gns://G2", "g10", 2, name("groupdoc"), 10);
    library(top, "gns://U1", "u", 1, name("userdoc"));
    ASSERT_TRUE(context->save());
    // The old store lists what it holds, signed in or not.
    store->setSFlagIsLogin(false);
    setSort(std::nullopt);

    auto contents =
        KMData::getFetchedResultsControllerWithFetchName_withFetchVariables_withDocRelation("", std::nullopt, top);
    ASSERT_TRUE(contents.isTopLevel);
    std::vector<std::int64_t> typeIndexes;
    std::vector<std::int64_t> oldTypes;
    // Each descriptor stands for one section, in the same order as contents.lists.
    for (const auto& d : contents.descriptors) {
      typeIndexes.push_back(d.get("typeIndex").integerValue());
      oldTypes.push_back(d.get("olddoctype").integerValue());
      EXPECT_EQ(d.contains("doctype"), c.withTypeNames);
    }
    // Index 2 appears twice because the two group libraries have different views, 10 and 20, and
    // so form two sections. The two custom libraries share type and view and form one, which makes
    // six sections from seven rows.
    EXPECT_EQ(typeIndexes, (std::vector<std::int64_t>{1, 2, 2, 3, 4, 5}));
    // The type index is not the old number: old type 4 has index 3 and old type 3 has index 4, so
    // the shared library comes before the custom ones. Types 1, 2 and 5 have the same number in
    // both.
    EXPECT_EQ(oldTypes, (std::vector<std::int64_t>{1, 2, 2, 4, 3, 5}));
    std::vector<std::vector<std::string>> sections;
    for (const auto& list : contents.lists) sections.push_back(idsOf(list));
    // Views in ascending order; the custom libraries by name, whatever
    // order an administrator set.
    EXPECT_EQ(sections, (std::vector<std::vector<std::string>>{
                            {"gns://U1"}, {"gns://G2"}, {"gns://G1"}, {"gns://S1"}, {"gns://C1", "gns://C2"}, {"gns://A1"}}));
    EXPECT_FALSE(contents.isUseDisplayorder);
    store->setSFlagIsLogin(true);
  }
}

// A library group is told by its type and view only: rows that differ in
// their view type's name alone are one section, titled with one of the names.
TEST_F(OldFetchTest, RowsThatDifferOnlyInTheirViewTypesNameMakeOneSection) {
  auto top = rootRow("/", "", -1, 1);
  for (const auto& [id, typeName] : {std::pair{"gns://V1", "部门库"}, std::pair{"gns://V2", "项目库"}}) {
    // Type 3, view 50 and the view name are the same for both rows; the view type's name, set
    // last, is the one grouping attribute that differs.
    auto root = library(top, id, id, 3, "customdoc", 50)->docDetail()->rootFolderDetail();
    root->setView_name(std::string("共享空间"));
    root->setView_doctypename(std::string(typeName));
  }
  ASSERT_TRUE(context->save());
  setSort(std::nullopt);

  auto contents =
      KMData::getFetchedResultsControllerWithFetchName_withFetchVariables_withDocRelation("", std::nullopt, top);
  ASSERT_TRUE(contents.isTopLevel);
  ASSERT_EQ(contents.descriptors.size(), 1u);
  auto keys = contents.descriptors[0].keys();
  // Sorted so that the comparison does not depend on the order in which the descriptor gives its
  // keys.
  std::sort(keys.begin(), keys.end());
  EXPECT_EQ(keys, (std::vector<std::string>{"doctype", "olddoctype", "typeIndex", "view_doctype",
                                            "view_doctypename", "view_name"}));
  auto typeName = contents.descriptors[0].get("view_doctypename").stringValue();
  // Either name is accepted, as the rows of one section disagree and no rule here says whose name
  // wins.
  EXPECT_TRUE(typeName == "部门库" || typeName == "项目库") << typeName;
  ASSERT_EQ(contents.lists.size(), 1u);
  EXPECT_EQ(idsOf(contents.lists[0]), (std::vector<std::string>{"gns://V1", "gns://V2"}));
  auto foldersOnly = KMData::getFetchedResultsControllerWithFetchNameWithoutFile_withFetchVariables_withDocRelation(
      "", std::nullopt, top);
  // Both rows are folders, so leaving out files must not change the sections.
  EXPECT_EQ(foldersOnly.descriptors, contents.descriptors);
}

TEST_F(OldFetchTest, SortMethodOneIsNewestFirstAndAnythingElseIsByName) {
  auto folder = node("gns://F", "folder", -1);
  auto at = [](double seconds) { return ns::Date::dateWithTimeIntervalSince1970(seconds); };
  struct Row {
    const char* id;
    const char* name;
    std::int64_t size;
    double modified;
  };
  // The names tell natural order from plain text order, where "File10" would come before "file9".
  // The times give a different order for the files: 300, 200, 100 is File10, z, file9. Folder b is
  // the oldest row of all, yet is expected before every file, so folders lead in both orders.
  const Row rows[] = {{"gns://F/10", "File10", 1, 300}, {"gns://F/9", "file9", 1, 100},
                      {"gns://F/b", "b", -1, 50},        {"gns://F/a", "a", -1, 400},
                      {"gns://F/z", "z", 1, 200}};
  for (const Row& r : rows) node(r.id, r.name, r.size, folder)->docDetail()->setModified(at(r.modified));
  ASSERT_TRUE(context->save());
  struct Case {
    std::optional<std::string> sortMethod;
    std::vector<std::string> order;
  };
  const std::vector<std::string> byName{"gns://F/a", "gns://F/b", "gns://F/9", "gns://F/10", "gns://F/z"};
  const std::vector<std::string> byTime{"gns://F/a", "gns://F/b", "gns://F/10", "gns://F/z", "gns://F/9"};
  // Only the exact text "1" selects the time order; an absent key, another number and a word all
  // fall back to names.
  const Case cases[] = {{std::nullopt, byName}, {"0", byName}, {"2", byName}, {"time", byName}, {"1", byTime}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sortMethod.value_or("absent"));
    setSort(c.sortMethod);
    auto contents =
        KMData::getFetchedResultsControllerWithFetchName_withFetchVariables_withDocRelation("", std::nullopt, folder);
    ASSERT_EQ(contents.lists.size(), 1u);
    EXPECT_EQ(idsOf(contents.lists[0]), c.order);
    auto foldersOnly = KMData::getFetchedResultsControllerWithFetchNameWithoutFile_withFetchVariables_withDocRelation(
        "", std::nullopt, folder);
    ASSERT_EQ(foldersOnly.lists.size(), 1u);
    // One expectation serves every case, because a precedes b by name and is also newer, 400
    // against 50.
    EXPECT_EQ(idsOf(foldersOnly.lists[0]), (std::vector<std::string>{"gns://F/a", "gns://F/b"}));
    // The comparator the builders sort by.
    auto nine = byID("gns://F/9"), ten = byID("gns://F/10");
    // A negative result puts the first argument first. By name file9 precedes File10, giving -1;
    // by time File10 (300) is newer than file9 (100), giving 1. An absent setting compares unequal
    // to "1" and takes the name branch.
    const int expected = c.sortMethod == "1" ? 1 : -1;
    EXPECT_EQ(KMData::compareDocRelationsForSortMethod(nine, ten, nullptr), expected);
    EXPECT_EQ(KMData::compareDocRelationsForSortMethod(ten, nine, nullptr), -expected);
    EXPECT_EQ(KMData::compareDocRelationsForSortMethod(nine, nine, nullptr), 0);
  }
}

TEST_F(OldFetchTest, PlaceholdersListTheirTypeAndARelationWithoutIdListsNothing) {
  auto top = rootRow("/", "", -1, 2);
  auto placeholder = rootRow("gns://P", "p", -1, 2, top);
  // The fake flag makes this row a placeholder of type 2. Of its three children, Q has that type,
  // W has type 1 and "plain" is an ordinary node, so Q alone is expected.
  placeholder->docDetail()->rootFolderDetail()->setIsFake(true);
  rootRow("gns://P/Q", "q", -1, 2, placeholder);
  rootRow("gns://P/W", "w", -1, 1, placeholder);
  node("gns://P/plain", "plain", -1, placeholder);
  ASSERT_TRUE(context->save());
  auto contents =
      KMData::getFetchedResultsControllerWithFetchName_withFetchVariables_withDocRelation("", std::nullopt, placeholder);
  ASSERT_EQ(contents.lists.size(), 1u);
  EXPECT_EQ(idsOf(contents.lists[0]), (std::vector<std::string>{"gns://P/Q"}));

  auto noID = insert<DocRelation>();
  auto withFiles =
      KMData::getFetchedResultsControllerWithFetchName_withFetchVariables_withDocRelation("", std::nullopt, noID);
  // The two fetches differ for a relation without an id: with files there is one list, which is
  // empty, and without files there is no list at all.
  ASSERT_EQ(withFiles.lists.size(), 1u);
  EXPECT_TRUE(withFiles.lists[0].empty());
  EXPECT_TRUE(KMData::getFetchedResultsControllerWithFetchNameWithoutFile_withFetchVariables_withDocRelation(
                  "", std::nullopt, noID)
                  .lists.empty());
}

TEST_F(OldFetchTest, TheSingleFetchAnswersTheFirstRowAndTheServersFetchReadsTheServers) {
  auto folder = node("gns://F", "folder", -1);
  node("gns://F/A", "a", 1, folder);
  node("gns://F/B", "b", 1, folder);
  ASSERT_TRUE(context->save());
  auto first = KMData::getSingleFetchResultWithFetchName_withFetchVariables("FETCH_CHILD_BY_PARENT",
                                                                            ns::Dictionary{{"DOCID", "gns://F"}});
  // Two children match, but one row comes back. The checks below ask for its context and parent,
  // not for which child it is.
  ASSERT_EQ(first.size(), 1u);
  EXPECT_EQ(first[0]->managedObjectContext(), context);
  EXPECT_EQ(folder->docID(), "gns://F");
  EXPECT_EQ(std::dynamic_pointer_cast<DocRelation>(first[0])->parent(), folder);
  EXPECT_TRUE(KMData::getSingleFetchResultWithFetchName_withFetchVariables("FETCH_BY_DOCID",
                                                                           ns::Dictionary{{"DOCID", "gns://none"}})
                  .empty());

  // The servers: two of this test's own, removed again.
  store->setSFlagIsLogin(false);
  // Servers are kept in a context of their own, so they are inserted, saved and deleted there and
  // not through the tree's context.
  auto servers = store->universalCoreDataOperator()->universalManagedObjectContext();
  // The store may already hold servers, so the count is checked as a difference from this one.
  const std::size_t before =
      KMData::getUnivsersalFetchResultWithFetchName_withFetchVariables("FETCH_SERVERMESSAGE_ALL", std::nullopt).size();
  std::vector<std::shared_ptr<ServerMessage>> made;
  for (const char* ip : {"198.51.100.71", "198.51.100.72"}) {
    auto server = std::dynamic_pointer_cast<ServerMessage>(
        cd::EntityDescription::insertNewObjectForEntityForName_inManagedObjectContext("ServerMessage", servers));
    ASSERT_TRUE(server);
    server->setServerIP(std::string(ip));
    made.push_back(server);
  }
  ASSERT_TRUE(servers->save());
  EXPECT_EQ(KMData::getUnivsersalFetchResultWithFetchName_withFetchVariables("FETCH_SERVERMESSAGE_ALL", std::nullopt)
                .size(),
            before + 2);
  auto found = KMData::getUnivsersalFetchResultWithFetchName_withFetchVariables(
      "FETCH_SERVERMESSAGE_BY_SERVERIP", ns::Dictionary{{"SERVERIP", "198.51.100.72"}});
  ASSERT_EQ(found.size(), 1u);
  // The fetch must return the very object that was inserted, not another one with equal values.
  EXPECT_EQ(found[0], made[1]);
  // The deletion needs its own save, or the two servers would remain in the saved store.
  for (const auto& server : made) servers->deleteObject(server);
  ASSERT_TRUE(servers->save());
}

}  // namespace
