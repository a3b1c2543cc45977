// A folder screen's rows as the store orders them: folders first, names in
// file-name order or modification times, the library list grouped by type
// and view group, custom libraries in the administrator's order, and nothing
// while signed out.
#include <gtest/gtest.h>

#include "platform/foundation/DeviceSettings.h"
#include "platform/foundation/UserDefaults.h"
#include "tests/newgen/store/TreeFixture.h"

namespace {

// Reduces rows to the names they show, keeping row order and duplicates, so that one vector
// comparison checks both which rows are listed and where they stand.
std::vector<std::string> namesOf(const std::vector<std::shared_ptr<DocRelation>>& rows) {
  std::vector<std::string> names;
  for (const auto& r : rows) names.push_back(TreeFixture::nameOf(r));
  return names;
}

using Names = std::vector<std::string>;

// Puts the two fetch calls under test behind short names and builds library entries on top of the
// fixture's tree. Most tests run both calls on one tree: contents() lists folders and files,
// foldersOnly() the folders alone.
class FolderContentsTest : public TreeFixture {
 protected:
  // No fetch variables are given, so the relation alone decides what is listed. The result holds
  // one list of rows per group, with the group descriptors beside them.
  TreeFetch::FolderContents contents(const std::shared_ptr<DocRelation>& relation) {
    return PXDData::getFetchedResultsControllerWithFetchName_withFetchVariables_withDocRelation(
        "FETCH_CHILD_BY_PARENT", std::nullopt, relation);
  }
  // Takes the same arguments as contents(), so a difference in the rows comes from the call
  // itself. For a relation without an id the outer list is empty, so check its size before reading
  // lists[0].
  TreeFetch::FolderContents foldersOnly(const std::shared_ptr<DocRelation>& relation) {
    return PXDData::getFetchedResultsControllerWithFetchNameWithoutFile_withFetchVariables_withDocRelation(
        "FETCH_CHILD_BY_PARENT", std::nullopt, relation);
  }
  // The method is stored as text: "0" sorts by name, "1" by modification time. This helper cannot
  // bring back the state where nothing was chosen.
  void setSortMethod(const char* method) {
    ns::UserDefaults::standardUserDefaults()->setObject_forKey(ns::Value(method), "sortMethod");
  }
  // A top-level entry of a library type under the root of that type.
  std::shared_ptr<DocRelation> library(const std::shared_ptr<DocRelation>& root, const std::string& id,
                                       const std::string& name, std::int64_t size, std::optional<std::int64_t> viewType,
                                       std::optional<std::int64_t> order = std::nullopt) {
    // The node has to come first: the root folder detail made below hangs on the node's own
    // detail.
    auto n = node(id, name, size, root);
    auto r = insert<RootFolderDetail>();
    // The type is copied from the root, so the root needs a detail and a root folder detail of its
    // own. An entry made by this helper has both and can serve as root in turn.
    r->setDocType(root->docDetail()->rootFolderDetail()->docType());
    static const char* kNames[] = {"", "userdoc", "groupdoc", "customdoc", "sharedoc", "archivedoc"};
    // The type number is the index: 3 gives "customdoc". Entry 0 is only a filler, and the type
    // must be set and lie within 1 to 5.
    r->setDoctype(kNames[*r->docType()]);
    r->setView_doctype(viewType);
    // A view name exists only beside a view type: 7 gives "view 7", and without a type the name
    // stays unset.
    if (viewType) r->setView_name("view " + std::to_string(*viewType));
    r->setDisplayorder(order);
    n->docDetail()->setRootFolderDetail(r);
    return n;
  }
};

TEST_F(FolderContentsTest, FoldersComeFirstAndNamesInFileNameOrder) {
  struct Case {
    const char* sortMethod;  // nullptr: never chosen
    Names expected;
  };
  auto folder = node("gns://F", "folder", -1, nullptr);
  // The size tells the kind: -1 is a folder, 0 or more a file. The time is in seconds, with
  // fractions allowed.
  auto child = [&](const char* name, std::int64_t size, double modified) {
    node(std::string("gns://F/") + name, name, size, folder)->docDetail()->setModified(
        ns::Date::dateWithTimeIntervalSince1970(modified));
  };
  // The children are inserted in neither expected order. In plain byte order "file10.txt" would
  // stand before "file2.txt"; the file-name order reads the digits as numbers, 2 before 10.
  child("file10.txt", 5, 100.2);
  child("file2.txt", 0, 300);
  child("File1.txt", 7, 200);
  child("zeta", -1, 50);
  child("Alpha", -1, 60);
  child("beta", -1, 400.9);
  // Method "1" puts the newest first, but within each kind: folders 400.9, 60, 50, then files 300,
  // 200, 100.2. So "zeta" at 50 still stands above "file2.txt" at 300.
  const Case cases[] = {
      {nullptr, {"Alpha", "beta", "zeta", "File1.txt", "file2.txt", "file10.txt"}},
      {"0", {"Alpha", "beta", "zeta", "File1.txt", "file2.txt", "file10.txt"}},
      {"1", {"beta", "Alpha", "zeta", "file2.txt", "File1.txt", "file10.txt"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.sortMethod ? c.sortMethod : "none");
    // The case that never chose a method has to stay first in the table, since a setting made by
    // one case is still there for the next.
    if (c.sortMethod) setSortMethod(c.sortMethod);
    auto result = contents(folder);
    EXPECT_FALSE(result.isTopLevel);
    ASSERT_EQ(result.lists.size(), 1u);
    EXPECT_EQ(namesOf(result.lists[0]), c.expected);
    auto twin = foldersOnly(folder);
    ASSERT_EQ(twin.lists.size(), 1u);
    // The first three expected names are the folders, in the same order as in the full list.
    // Adding a folder above means changing this 3.
    EXPECT_EQ(namesOf(twin.lists[0]), Names(c.expected.begin(), c.expected.begin() + 3));
  }
}

// Times are compared by whole seconds: 10.1 and 10.9 both count as 10 and keep the order a, b,
// while 11.0 is newer and comes first. Compared with their fractions, b would stand before a.
TEST_F(FolderContentsTest, TimesWithinOneSecondKeepTheirOrder) {
  setSortMethod("1");
  auto folder = node("gns://F", "folder", -1, nullptr);
  for (const auto& [name, time] : std::vector<std::pair<const char*, double>>{{"a", 10.1}, {"b", 10.9}, {"c", 11.0}}) {
    node(std::string("gns://F/") + name, name, 1, folder)->docDetail()->setModified(
        ns::Date::dateWithTimeIntervalSince1970(time));
  }
  // This child is given no modification time here, and is expected after all the dated ones.
  node("gns://F/none", "none", 1, folder);
  ASSERT_TRUE(context->save());
  EXPECT_EQ(namesOf(contents(folder).lists.at(0)), (Names{"c", "a", "b", "none"}));
}

// A folder's rows are its children of size -1, then those of size 0 or
// more, as the stored rows or, where changed and not saved, as the context
// holds them; any other size, no size or no details keep a child out.
TEST_F(FolderContentsTest, OnlyFolderAndFileSizesAreListedAsTheContextSeesThem) {
  auto folder = node("gns://F", "folder", -1, nullptr);
  node("gns://F/file", "file", 0, folder);
  node("gns://F/sub", "sub", -1, folder);
  // A size of -2 is neither a folder's nor a file's, so this child must appear in neither list.
  node("gns://F/odd", "odd", -2, folder);
  // The detail stays but its size is cleared. Reading the missing size as 0 would list the child
  // as a file.
  node("gns://F/unsized", "unsized", 0, folder)->docDetail()->setDataSize(std::nullopt);
  // A relation with only an id and a parent: with no detail there is no size to sort it by.
  auto bare = insert<DocRelation>();
  bare->setDocID("gns://F/bare");
  bare->setParent(folder);
  auto turned = node("gns://F/turned", "turned", 3, folder);
  auto gone = node("gns://F/gone", "gone", 3, folder);
  ASSERT_TRUE(context->save());
  // Not saved: the store still holds 3, a file, while the context holds -1. Finding "turned" among
  // the folders shows that the pending value counts.
  turned->docDetail()->setDataSize(-1);
  // Only the detail is deleted. The relation is still a child of the folder, but it drops out of
  // the rows for want of details.
  context->deleteObject(gone->docDetail());
  EXPECT_EQ(namesOf(contents(folder).lists.at(0)), (Names{"sub", "turned", "file"}));
  EXPECT_EQ(namesOf(foldersOnly(folder).lists.at(0)), (Names{"sub", "turned"}));

  ASSERT_TRUE(context->save());
  // The reset makes the context forget its objects, so the next read has to load them. The old
  // pointers are of no use after it, hence the folder is looked up again by id.
  context->reset();
  auto reread = byID("gns://F");
  ASSERT_TRUE(reread);
  EXPECT_EQ(namesOf(contents(reread).lists.at(0)), (Names{"sub", "turned", "file"}))
      << "read afresh, the details come from the store";
}

// Names the collation cannot tell apart come in byte order, equal names in
// the order they were stored; the order follows the device language.
TEST_F(FolderContentsTest, TiesAndChineseNamesKeepOneOrderInEachLanguage) {
  auto folder = node("gns://F", "folder", -1, nullptr);
  // The ids number the children in the order they are stored. The test compares ids because two
  // children share the name "same".
  const std::pair<const char*, const char*> children[] = {
      {"gns://F/1", "上海"}, {"gns://F/2", "same"},        {"gns://F/3", "\xC3\xA9"},  // precomposed é
      {"gns://F/4", "北京"}, {"gns://F/5", "e\xCC\x81"}, {"gns://F/6", "same"},  // e and a combining accent
      {"gns://F/7", "广州"}};
  for (const auto& [id, name] : children) node(id, name, 1, folder);
  ASSERT_TRUE(context->save());
  auto idsOf = [](const std::vector<std::shared_ptr<DocRelation>>& rows) {
    std::vector<std::string> ids;
    for (const auto& r : rows) ids.push_back(r->docID().value_or(""));
    return ids;
  };
  struct Case {
    const char* language;
    Names ids;
  };
  // The two forms of é are equal to the collation, so bytes decide: 5 starts with 0x65, 3 with
  // 0xC3, and 5 comes first in both languages. The equal names 2 and 6 keep their stored order.
  const Case cases[] = {
      // Han characters after the Latin letters, by code point.
      {"en-US", {"gns://F/5", "gns://F/3", "gns://F/2", "gns://F/6", "gns://F/1", "gns://F/4", "gns://F/7"}},
      // Han characters first, by pinyin: bei, guang, shang.
      {"zh-Hans-CN", {"gns://F/4", "gns://F/7", "gns://F/1", "gns://F/5", "gns://F/3", "gns://F/2", "gns://F/6"}},
  };
  // The settings hold for the whole process. Each case starts from this copy and changes the
  // languages only, and the copy is put back at the end.
  const ns::DeviceSettings before = ns::DeviceSettings::current();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.language);
    ns::DeviceSettings settings = before;
    settings.languages = {c.language};
    ns::DeviceSettings::set(settings);
    // The list is fetched anew after each change of language. EXPECT rather than ASSERT lets a
    // mismatch run on to the line that restores the settings.
    EXPECT_EQ(idsOf(contents(folder).lists.at(0)), c.ids);
  }
  ns::DeviceSettings::set(before);
}

TEST_F(FolderContentsTest, LibraryListIsGroupedByTypeAndViewGroupInOrder) {
  auto user = libraryRoot(1);
  auto group = libraryRoot(2);
  auto custom = libraryRoot(3);
  auto shared = libraryRoot(4);
  auto archive = libraryRoot(5);
  // The entries are stored in an order unlike the screen's, archive first and the user's own last,
  // so the expected order cannot come from insertion.
  library(archive, "gns://AR", "archive", -1, std::nullopt);
  library(custom, "gns://C2", "custom b", -1, 7);
  library(custom, "gns://C1", "custom a", -1, 3);
  library(custom, "gns://C3", "custom c", -1, 3);
  // A file in view 3, there to tell the two calls apart: contents() lists it, foldersOnly() does
  // not.
  library(custom, "gns://CF", "custom file", 10, 3);
  library(shared, "gns://S", "shared", -1, std::nullopt);
  library(group, "gns://G", "group", -1, std::nullopt);
  library(user, "gns://U", "mine", -1, std::nullopt);
  ASSERT_TRUE(context->save());

  // One root is enough to get the library list of all five types, not just the entries under that
  // root.
  auto result = contents(user->docID() ? user : nullptr);
  ASSERT_TRUE(result.isTopLevel);
  // Five types make six groups, because the custom libraries split into view 3 and view 7.
  ASSERT_EQ(result.descriptors.size(), 6u);
  std::vector<std::int64_t> typeIndexes;
  std::vector<std::int64_t> viewTypes;
  for (const auto& d : result.descriptors) {
    typeIndexes.push_back(d.get("typeIndex").integerValue());
    viewTypes.push_back(d.get("view_doctype").integerValue());
  }
  // The index is the place on the screen, not the stored type: shared has type 4 but index 3,
  // custom has type 3 but index 4. The stored type is kept under "olddoctype".
  EXPECT_EQ(typeIndexes, (std::vector<std::int64_t>{1, 2, 3, 4, 4, 5}));
  // An absent view type also reads as 0 here, so the contains() check below is what shows that the
  // key is really missing.
  EXPECT_EQ(viewTypes, (std::vector<std::int64_t>{0, 0, 0, 3, 7, 0}));
  EXPECT_EQ(result.descriptors[3].get("doctype").stringValue(), "customdoc");
  EXPECT_EQ(result.descriptors[3].get("olddoctype").integerValue(), 3);
  EXPECT_EQ(result.descriptors[3].get("view_name").stringValue(), "view 3");
  EXPECT_FALSE(result.descriptors[0].contains("view_doctype"));
  ASSERT_EQ(result.lists.size(), 6u);
  // Lists and descriptors run in parallel: list 3 holds the rows of descriptor 3, the custom
  // libraries of view 3.
  const std::vector<Names> groups = {{"mine"}, {"group"}, {"shared"}, {"custom a", "custom c", "custom file"},
                                     {"custom b"}, {"archive"}};
  for (std::size_t i = 0; i < groups.size(); ++i) EXPECT_EQ(namesOf(result.lists[i]), groups[i]) << i;

  auto twin = foldersOnly(user);
  ASSERT_EQ(twin.lists.size(), 6u);
  EXPECT_EQ(namesOf(twin.lists[3]), (Names{"custom a", "custom c"}));
}

// The new store's groups keep their view type's name: two names of one
// view are two groups, each titled with its own.
TEST_F(FolderContentsTest, EachViewTypeNameIsAGroupOfItsOwn) {
  auto user = libraryRoot(1);
  auto custom = libraryRoot(3);
  // Both libraries have view type 50 and so the same view name; the type name is the one thing
  // that can part them into two groups.
  for (const auto& [id, typeName] : {std::pair{"gns://V1", "部门库"}, std::pair{"gns://V2", "项目库"}})
    library(custom, id, id, -1, 50)->docDetail()->rootFolderDetail()->setView_doctypename(std::string(typeName));
  ASSERT_TRUE(context->save());

  std::vector<std::string> typeNames;
  // The loop runs over a data member of a returned temporary, which the language keeps alive for
  // the whole loop.
  for (const auto& d : contents(user).descriptors)
    if (d.get("view_doctype").integerValue() == 50) typeNames.push_back(d.get("view_doctypename").stringValue());
  EXPECT_EQ(typeNames, (std::vector<std::string>{"部门库", "项目库"}));
}

TEST_F(FolderContentsTest, CustomLibrariesFollowTheAdministratorsOrderWhenOneIsSet) {
  struct Case {
    const char* what;
    std::vector<std::optional<std::int64_t>> orders;  // of libraries named d, c, b, a
    Names expected;
    bool useDisplayorder;
  };
  // Only orders above 0 count: a has 1 and c has 2, so they lead, then b with 0 and d with none
  // follow by name. In the second case no order is above 0, so names decide alone.
  const Case cases[] = {
      {"two ordered", {std::nullopt, 2, 0, 1}, {"a", "c", "b", "d"}, true},
      {"none ordered", {0, -1, std::nullopt, 0}, {"a", "b", "c", "d"}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Removes the relations of the case before; the deletions are saved together with this case's
    // new entries.
    for (const auto& r : context->executeFetchRequest_error(cd::FetchRequest(DocRelation::kEntityName)))
      context->deleteObject(r);
    auto custom = libraryRoot(3);
    const char* names[] = {"d", "c", "b", "a"};
    for (std::size_t i = 0; i < 4; ++i) library(custom, std::string("gns://") + names[i], names[i], -1, std::nullopt, c.orders[i]);
    ASSERT_TRUE(context->save());
    // The flag is set to the opposite of what is expected, so the check at the end passes only if
    // the fetch itself has written it.
    store->setIsUseDisplayorder(!c.useDisplayorder);
    auto result = contents(custom);
    ASSERT_EQ(result.lists.size(), 1u);
    EXPECT_EQ(namesOf(result.lists[0]), c.expected);
    EXPECT_EQ(store->isUseDisplayorder(), c.useDisplayorder);
  }
}

TEST_F(FolderContentsTest, GroupPlaceholderListsItsOwnTypeOnly) {
  auto root = libraryRoot(2);
  auto placeholder = library(root, "gns://P", "placeholder", -1, std::nullopt);
  // The mark changes how children are chosen: by library type rather than by size, which alone
  // would let the plain child in.
  placeholder->docDetail()->rootFolderDetail()->setIsFake(true);
  library(placeholder, "gns://P/B", "b file", 4, std::nullopt);
  library(placeholder, "gns://P/A", "a folder", -1, std::nullopt);
  // Made without a root folder detail, this child has no library type, so it stays out although it
  // has a file's size.
  node("gns://P/X", "plain child", 1, placeholder);
  ASSERT_TRUE(context->save());
  EXPECT_EQ(namesOf(contents(placeholder).lists.at(0)), (Names{"a folder", "b file"}));
  EXPECT_EQ(namesOf(foldersOnly(placeholder).lists.at(0)), (Names{"a folder"}));
}

TEST_F(FolderContentsTest, SignedOutOrWithoutIdShowsNothing) {
  auto root = libraryRoot(1);
  library(root, "gns://U", "mine", -1, std::nullopt);
  auto folder = node("gns://F", "folder", -1, nullptr);
  node("gns://F/A", "a", -1, folder);
  auto noID = node("x", "no id", -1, nullptr);
  // The id is cleared after the node is made, so everything else about the entry is ordinary.
  noID->setDocID(std::nullopt);
  ASSERT_TRUE(context->save());

  auto missing = contents(noID);
  // The full form still gives one list, an empty one, so its callers can read the first list
  // without a check.
  ASSERT_EQ(missing.lists.size(), 1u);
  EXPECT_TRUE(missing.lists[0].empty());
  EXPECT_TRUE(foldersOnly(noID).lists.empty()) << "the folders-only form gives an empty outer list";

  // The sign-out comes after the checks on the missing id, so it cannot be the cause of their
  // empty lists.
  store->setSFlagIsLogin(false);
  auto folderResult = contents(folder);
  ASSERT_EQ(folderResult.lists.size(), 1u);
  EXPECT_TRUE(folderResult.lists[0].empty());
  auto top = contents(root);
  ASSERT_EQ(top.lists.size(), 1u);
  EXPECT_TRUE(top.lists[0].empty());
  EXPECT_EQ(namesOf(foldersOnly(folder).lists.at(0)), (Names{"a"})) << "the chooser does not ask for a sign-in";
}

TEST_F(FolderContentsTest, SingleFetchAnswersOnlyOneMatchAsAMainContextRecord) {
  auto folder = node("gns://F", "folder", -1, nullptr);
  node("gns://F/A", "a", 1, folder);
  node("gns://F/B", "b", 1, folder);
  ASSERT_TRUE(context->save());
  auto one = PXDData::getSingleFetchResultWithFetchName_withFetchVariables("FETCH_BY_DOCID",
                                                                           ns::Dictionary{{"DOCID", "gns://F/A"}});
  ASSERT_EQ(one.size(), 1u);
  EXPECT_EQ(one[0]->managedObjectContext(), context);
  // The pointers are compared: the fetch gives the very object the context holds for this id, not
  // a copy.
  EXPECT_EQ(one[0], byID("gns://F/A"));
  // The folder has two children, and more than one match gives nothing rather than the first. No
  // match gives the same empty result, so a caller cannot tell the two apart.
  EXPECT_TRUE(PXDData::getSingleFetchResultWithFetchName_withFetchVariables(
                  "FETCH_CHILD_BY_PARENT", ns::Dictionary{{"DOCID", "gns://F"}})
                  .empty());
  EXPECT_TRUE(PXDData::getSingleFetchResultWithFetchName_withFetchVariables("FETCH_BY_DOCID",
                                                                            ns::Dictionary{{"DOCID", "gns://none"}})
                  .empty());
}

}  // namespace
