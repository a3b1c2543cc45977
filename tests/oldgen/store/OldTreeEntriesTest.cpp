// The old store's entries outside a listing against the old local Corvane:
// finished uploads in both forms, a resolved entry's chain of parents, the
// root type with the library roots listed when unknown, the rows of a folder
// the user may no longer see, and the picture list by the first element's
// kind.
#include <gtest/gtest.h>

#include "common/model/FolderStructEntities.h"
#include "common/store/PXDCoreDataOperator.h"
#include "platform/foundation/RunLoop.h"
#include "tests/newgen/TreeRecords.h"
#include "tests/oldgen/requests/entries/ListingFixture.h"

namespace {

// Runs the old store against a live local server and counts what it asks. The request counts are
// running totals within a test, so each expected number includes the calls made before it.
class OldTreeEntries : public ListingFixture {
 protected:
  void SetUp() override {
    ListingFixture::SetUp();
    context = store().coreDataOperator()->managedObjectContext();
    treerecords::clearTree(context);
  }
  void TearDown() override {
    // A set-up that stopped early (a server that cannot start) left the
    // rest unmade.
    if (!context) return ListingFixture::TearDown();
    for (const auto& r : context->executeFetchRequest_error(cd::FetchRequest("DocPhotoAutoUpload"), nullptr))
      context->deleteObject(r);
    treerecords::clearTree(context);
    ListingFixture::TearDown();
  }

  template <class T>
  std::shared_ptr<T> insert() {
    return treerecords::insert<T>(context);
  }
  std::shared_ptr<DocRelation> node(const std::string& id, const std::string& name, std::int64_t size,
                                    const std::shared_ptr<DocRelation>& parent = nullptr, std::int64_t rootType = 0) {
    auto n = treerecords::node(context, id, name, size, parent);
    if (rootType) {
      auto r = insert<RootFolderDetail>();
      r->setDocType(rootType);
      n->docDetail()->setRootFolderDetail(r);
    }
    return n;
  }
  // Looks the row up through the old store's own fetch. Null means that no row has the id; if
  // several had it, the first would be returned.
  std::shared_ptr<DocRelation> find(const std::string& id) {
    auto found = KMData::getFetchResultWithFetchName_withFetchVariables("FETCH_BY_DOCID", ns::Dictionary{{"DOCID", id}});
    return found.empty() ? nullptr : std::dynamic_pointer_cast<DocRelation>(found.front());
  }
  std::size_t relations() { return context->countForFetchRequest_error(cd::FetchRequest("DocRelation")); }
  std::size_t rootListings() { return korp().requestsFor("/entrydoc", "get").size(); }
  std::size_t metadataCalls() { return vlsp().requestsFor("/file", "metadata").size(); }
  // The metadata answer without "modified".
  void answerMetadataWithoutModified() {
    // Takes the place of the server's own answer for each later metadata request, whatever id it
    // names, until another answer is set. The client_mtime is in microseconds, so 2000000 is read
    // back as 2 seconds.
    vlsp().on("/file", "metadata", [](const corvane::test::ServerRequest&, corvane::test::ServerResponse& out) {
      out.json(ns::Value(ns::Dictionary{{"name", "n.txt"}, {"rev", "r9"}, {"size", 5}, {"client_mtime", 2000000}}));
    });
  }
  // An entry as a listing or search would give it; a size of -1 makes it a folder. With modified
  // false the key is absent altogether, not zero.
  static ns::Dictionary entry(const std::string& id, const std::string& name, std::int64_t size, bool modified = true) {
    ns::Dictionary e{{"docid", id}, {"name", name}, {"size", size}, {"rev", "rev-7"},
                     {"client_mtime", std::int64_t{1700000000900000}}};
    if (modified) e.set("modified", std::int64_t{1700000100000000});
    return e;
  }

  std::shared_ptr<cd::ManagedObjectContext> context;
};

TEST_F(OldTreeEntries, UploadEntriesInTheirTwoForms) {
  const std::string file = docid("Alice/Documents/readme.txt");
  const std::string folderID = docid("Alice/Documents");
  const auto stored = corvane().organisation().entry(file);
  ASSERT_TRUE(stored);

  // The file form: under the folder of its parentDocID, from the server's
  // metadata, left for the caller to save.
  auto folder = node(folderID, "Documents", -1);
  auto upload = insert<DocUpload>();
  upload->setDocID(file);
  upload->setParentDocID(folderID);
  // No parent is passed, so the folder can only have been found through the upload's parentDocID.
  auto relation = KMData::updateUploadedDocRelationFromDocUpload_withParentDocRelation(upload, nullptr);
  ASSERT_TRUE(relation);
  EXPECT_EQ(relation->parent(), folder);
  EXPECT_EQ(relation->docUpload(), upload);
  EXPECT_EQ(relation->docDetail()->docName(), "readme.txt");
  // The upload record was given ids only, so the name, rev and size can only come from the
  // server's answer.
  EXPECT_EQ(relation->docDetail()->rev(), stored->rev);
  EXPECT_EQ(relation->docDetail()->dataSize(), stored->size());
  EXPECT_TRUE(context->hasChanges());
  EXPECT_EQ(metadataCalls(), 1u);
  // Saved here so that the later check for pending changes is not met by leftovers of this call.
  ASSERT_TRUE(context->save());

  // A metadata answer without "modified": the file form leaves it empty.
  answerMetadataWithoutModified();
  auto second = insert<DocUpload>();
  second->setDocID(file + "2");
  relation = KMData::updateUploadedDocRelationFromDocUpload_withParentDocRelation(second, nullptr);
  ASSERT_TRUE(relation);
  EXPECT_FALSE(relation->docDetail()->modified());
  EXPECT_EQ(relation->docDetail()->client_mtime()->timeIntervalSince1970(), 2);
  EXPECT_FALSE(relation->parent()) << "no parentDocID, no folder";

  // The photo form asks first and makes nothing while its folder is missing.
  auto backup = insert<DocPhotoAutoUpload>();
  backup->setDocID(file + "3");
  // The id names no row, while a valid folder is passed as the argument below. The null result
  // shows that the photo form does not fall back on that argument.
  backup->setParentDocID(std::string("gns://NOT/THERE"));
  ASSERT_TRUE(context->save());
  const std::size_t before = relations();
  EXPECT_FALSE(KMData::updateUploadedDocRelationFromPaUpload_withParentDocRelation(backup, folder));
  EXPECT_EQ(relations(), before);
  // Two requests from the file form and one from here: the server was asked although no row was
  // made.
  EXPECT_EQ(metadataCalls(), 3u);

  // With its folder: made and saved, also without "modified".
  backup->setParentDocID(folderID);
  relation = KMData::updateUploadedDocRelationFromPaUpload_withParentDocRelation(backup, nullptr);
  ASSERT_TRUE(relation);
  EXPECT_EQ(relation->parent(), folder);
  EXPECT_EQ(relation->docPhotoAutoUpload(), backup);
  EXPECT_FALSE(relation->docDetail()->modified());
  EXPECT_FALSE(context->hasChanges()) << "saved at once";

  // No id: no request, no row; a failed answer: no row and nothing told.
  const std::size_t rows = relations();
  auto empty = insert<DocUpload>();
  empty->setDocID(std::string());
  EXPECT_FALSE(KMData::updateUploadedDocRelationFromDocUpload_withParentDocRelation(empty, nullptr));
  // Still the two file-form and two photo-form requests made so far; the empty id added none.
  EXPECT_EQ(metadataCalls(), 4u);
  // Replaces the answer without "modified" and stays in force to the end of the test, also for the
  // deleted records below.
  vlsp().answerError("/file", "metadata", 404, 404006, "file not found");
  EXPECT_FALSE(KMData::updateUploadedDocRelationFromDocUpload_withParentDocRelation(upload, nullptr));
  EXPECT_EQ(metadataCalls(), 5u);
  EXPECT_EQ(relations(), rows);

  // A record taken away as its upload ended, saved or not: no entry, no
  // request, and no link to a record that is gone.
  for (bool saved : {false, true}) {
    // The server would answer 404 here anyway, so a null result alone would prove little. The
    // request count staying at 5 is what shows that the deleted record was turned away before
    // asking.
    SCOPED_TRACE(saved ? "deletion saved" : "deletion not saved");
    auto gone = insert<DocUpload>();
    gone->setDocID(file);
    // Stores the record first, so that its deletion is that of a saved object. In the second round
    // this also writes the deletion left pending by the first.
    ASSERT_TRUE(context->save());
    context->deleteObject(gone);
    if (saved) {
      ASSERT_TRUE(context->save());
    }
    EXPECT_FALSE(KMData::updateUploadedDocRelationFromDocUpload_withParentDocRelation(gone, nullptr));
  }
  EXPECT_EQ(metadataCalls(), 5u);
  EXPECT_EQ(relations(), rows);
  // Reports reach the performer through the main queue; without draining it, an empty record would
  // say nothing.
  ns::RunLoop::main().drain();
  EXPECT_TRUE(performer().recorded().empty());
}

TEST_F(OldTreeEntries, AResolvedEntryGetsItsChainOfParents) {
  auto lib = node("gns://L", "Lib", -1, nullptr, 3);
  auto elsewhere = node("gns://M", "Other", -1, nullptr, 2);
  // An entry in the tree already keeps its fields and its parent.
  auto kept = node("gns://L/F1", "Kept", -1, elsewhere);
  // Carries the id of the library but is linked to nothing yet; the single-id file case is
  // expected to link it.
  auto download = insert<DocDownload>();
  download->setDocID(std::string("gns://L"));
  ASSERT_TRUE(context->save());

  struct Case {
    const char* what;
    ns::Dictionary entry;
    const char* path;
    const char* result;
  };
  // Levels of the id pair with names of the path: L with Lib, F1 with Kept, F2 with Two, X with
  // x.pdf. The first two exist, the last two are made. For a file the result is the folder holding
  // it, here F2; for a folder it is the folder itself, as with F1.
  const Case cases[] = {
      {"an id without levels", entry("gns://", "x", 1), "x", ""},
      {"a file with a single id", entry("gns://L", "Lib", 10), "Lib", ""},
      {"an entry kept as it is", entry("gns://L/F1", "Renamed", -1), "Lib/Renamed", "gns://L/F1"},
      {"a folder on the way and a new file", entry("gns://L/F1/F2/X", "x.pdf", 7, false), "Lib/Kept/Two/x.pdf",
       "gns://L/F1/F2"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto result = store().updateSearchParentDocRelation_withInternalPath(c.entry, c.path);
    // An empty expected id stands for no result.
    EXPECT_EQ(result ? result->docID().value_or("") : "", c.result);
    EXPECT_FALSE(context->hasChanges()) << "saved";
  }
  EXPECT_EQ(lib->docDownload(), download) << "the single-id file's own relation is linked";
  // The entry said "Renamed", yet a row already in the tree keeps its old name.
  EXPECT_EQ(kept->docDetail()->docName(), "Kept");
  EXPECT_EQ(kept->parent(), elsewhere);
  auto two = find("gns://L/F1/F2");
  ASSERT_TRUE(two);
  EXPECT_EQ(two->docDetail()->docName(), "Two");
  // A level made on the way is a folder, hence the size -1, and takes its name from the path since
  // no entry describes it.
  EXPECT_EQ(two->docDetail()->dataSize(), -1);
  EXPECT_EQ(two->parent(), kept);
  auto x = find("gns://L/F1/F2/X");
  ASSERT_TRUE(x);
  EXPECT_EQ(x->parent(), two);
  EXPECT_EQ(x->docDetail()->rev(), "rev-7");
  // Unlike the upload forms, which leave a missing time empty, this one fills it in.
  ASSERT_TRUE(x->docDetail()->modified());
  EXPECT_EQ(x->docDetail()->modified()->timeIntervalSince1970(), 0) << "a missing \"modified\" is 1970";
  // L, M and F1 from the set-up, F2 and X made by the last case; the other cases added no row.
  EXPECT_EQ(relations(), 5u);
  EXPECT_EQ(rootListings(), 0u) << "every library was known";
}

TEST_F(OldTreeEntries, TheRootTypeListsTheLibraryRootsOnlyWhenUnknown) {
  const std::string file = docid("Alice/Documents/readme.txt");
  // The organisation's own record supplies the expected type and id, so the test does not fix
  // which library holds the file.
  const auto library = corvane().organisation().libraryHolding(file);
  ASSERT_TRUE(library);
  node("gns://K", "Known", -1, nullptr, 4);
  // The library merged from the listing is expected under this row.
  auto top = node("/", "个人文档", -1, nullptr, 1);
  ASSERT_TRUE(context->save());

  // Neither A nor B has a row; the library at the first level of the id is enough to answer,
  // without a request.
  EXPECT_EQ(store().getRootFolderTypeFromDocID("gns://K/A/B"), 4);
  EXPECT_EQ(rootListings(), 0u);

  EXPECT_EQ(store().getRootFolderTypeFromDocID(file), static_cast<std::int64_t>(library->type));
  EXPECT_EQ(rootListings(), 1u);
  auto root = find(library->docid);
  ASSERT_TRUE(root) << "merged from the listing";
  EXPECT_EQ(root->parent(), top);
  // The first question left the library in the tree, so the same one now costs no request.
  EXPECT_EQ(store().getRootFolderTypeFromDocID(file), static_cast<std::int64_t>(library->type));
  EXPECT_EQ(rootListings(), 1u);

  // A failed listing: 0, reported after the wait.
  korp().answerError("/entrydoc", "get", 403, 403002, "不可以");
  // The library is unknown, so the roots are listed again; the refusal leaves nothing to read a
  // type from.
  EXPECT_EQ(store().getRootFolderTypeFromDocID("gns://UNKNOWN/F"), 0);
  EXPECT_EQ(rootListings(), 2u);
  ns::RunLoop::main().drain();
  EXPECT_FALSE(performer().recorded().empty());
}

TEST_F(OldTreeEntries, LostPermissionKeepsOnlyRowsWithTheFiveRecords) {
  auto folder = node("gns://L/F", "F", -1);
  std::vector<std::shared_ptr<DocRelation>> rows;
  std::vector<std::shared_ptr<DocRelation>> keptRows;
  // Each row goes into the list handed to the store. Those expected to survive are also put in
  // keptRows, because the call empties the list it is given.
  auto row = [&](const std::string& id) {
    auto n = node(id, id, 1, folder);
    rows.push_back(n);
    return n;
  };
  keptRows.push_back(row("gns://L/F/down"));
  keptRows.back()->setDocDownload(insert<DocDownload>());
  keptRows.push_back(row("gns://L/F/up"));
  keptRows.back()->setDocUpload(insert<DocUpload>());
  keptRows.push_back(row("gns://L/F/hist"));
  keptRows.back()->setHistory(insert<History>());
  keptRows.push_back(row("gns://L/F/prev"));
  keptRows.back()->setDocPreview(insert<DocPreview>());
  keptRows.push_back(row("gns://L/F/thumb"));
  keptRows.back()->setDocThumbnail(insert<DocThumbnail>());
  // A photo backup record is not one of the five that keep a row, so this one goes like the plain
  // row.
  row("gns://L/F/photo")->setDocPhotoAutoUpload(insert<DocPhotoAutoUpload>());
  row("gns://L/F/plain");
  ASSERT_TRUE(context->save());

  KMData::showNoticeCategoryNotPermissionAndUpdateDocRelation(rows);
  EXPECT_TRUE(rows.empty());
  EXPECT_FALSE(context->hasChanges());
  for (const auto& k : keptRows) {
    SCOPED_TRACE(k->docID().value_or(""));
    // The row survives as the same object but is detached, so it no longer shows in the folder.
    EXPECT_EQ(find(k->docID().value_or("")), k);
    EXPECT_FALSE(k->parent());
  }
  EXPECT_FALSE(find("gns://L/F/photo"));
  EXPECT_FALSE(find("gns://L/F/plain"));
  // The expected text is looked up through the store, so the check holds in whichever language it
  // is set to.
  const std::string told =
      store().getLocalizableStringForKey_withTable("没有权限执行此操作") + "|哭脸";
  EXPECT_EQ(notices(), std::vector<std::string>{told});

  // No rows: still saved and told.
  node("gns://unsaved", "u", 1);
  KMData::showNoticeCategoryNotPermissionAndUpdateDocRelation(rows);
  EXPECT_FALSE(context->hasChanges());
  EXPECT_EQ(notices(), (std::vector<std::string>{told, told}));
}

TEST_F(OldTreeEntries, ThePictureListReadsTheListAsItsFirstElementsKind) {
  // The five names try the rule from its sides: an upper-case ending counts, a folder called
  // dir.jpg does not, nor does a text file, nor the bare name "jpg" without a dot.
  auto a = node("gns://A", "a.JPG", 10);
  auto folder = node("gns://D", "dir.jpg", -1);
  auto doc = node("gns://T", "t.txt", 10);
  auto bare = node("gns://N", "jpg", 10);
  auto b = node("gns://B", "b.png", 20);
  // A download is given no name, so its relation's name decides whether it is a picture, but its
  // own size decides whether it is a file: the one for a.JPG is left out for its -1, although the
  // relation's size is 10.
  auto downloadOf = [&](const std::shared_ptr<DocRelation>& r, std::int64_t size) {
    auto d = insert<DocDownload>();
    d->setDocRelation(r);
    d->setDataSize(size);
    return d;
  };
  auto historyOf = [&](const std::shared_ptr<DocRelation>& r, std::int64_t size) {
    auto h = insert<History>();
    h->setDocRelation(r);
    h->setDataSize(size);
    return h;
  };
  // An upload here has no relation, so it is judged by its own name and listed as itself.
  auto uploadNamed = [&](const std::string& name, std::int64_t size) {
    auto u = insert<DocUpload>();
    u->setDocName(name);
    u->setDataSize(size);
    return u;
  };
  // Made outside the case table because the expected list must hold this very object.
  auto u1 = uploadNamed("c.jpeg", 3);
  using Records = KMData::Records;
  struct Case {
    const char* kind;
    std::function<void()> call;
    Records expected;
  };
  // Downloads and grouped history come out as their relations. Groups are flattened in order and
  // an empty one is skipped: b from the first and a from the third give {b, a}. In the last case
  // an ungrouped history record comes first, so the list yields nothing, not even the picture
  // relation after it.
  const Case cases[] = {
      {"relations", [&] { store().getSpecialFilesFromArray(Records{a, folder, doc, bare, b}); }, {a, b}},
      {"downloads", [&] { store().getSpecialFilesFromArray(Records{downloadOf(doc, 1), downloadOf(b, 2), downloadOf(a, -1)}); }, {b}},
      {"grouped history",
       [&] { store().getSpecialFilesFromArray(std::vector<Records>{{historyOf(b, 5)}, {}, {historyOf(doc, 1), historyOf(a, 4)}}); },
       {b, a}},
      {"uploads", [&] { store().getSpecialFilesFromArray(Records{uploadNamed("d.txt", 1), u1}); }, {u1}},
      {"other", [&] { store().getSpecialFilesFromArray(Records{historyOf(a, 4), a}); }, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    // Starts each case with a list that is not empty, so the empty result of the last case shows a
    // list replaced and not one left untouched.
    store().setPreviewArray(Records{bare});
    c.call();
    EXPECT_EQ(store().previewArray(), c.expected);
  }
}

}  // namespace
