// Entries reached without browsing, made members of the tree against the
// local Corvane: chains built level by level, the library roots listed when
// the library is unknown, the lookup by stored name path, and one entry's
// metadata waited for.
#include <gtest/gtest.h>

#include "common/model/FolderStructEntities.h"
#include "newgen/store/PXDCoreDataOperator.h"
#include "platform/coredata/EntityDescription.h"
#include "tests/newgen/requests/EntryRequestFixture.h"
#include "tests/support/SharedStoreHere.h"

namespace {

// Drives the shared PXDData store against the test servers and reads back the tree of DocRelation
// rows it leaves. The first tests hand a hit dictionary and a slash-separated name path to one
// store call, which pairs the levels of the id with the names; the later ones look an entry up by
// its stored path or wait for its metadata, and judge the recorded requests, performer calls and
// notices. Rows a test builds live in the same managed object context the store writes to, so
// pointers from both can be compared. SetUp has to fetch that context before any helper is used.
class SearchParent : public EntryRequestFixture {
 protected:
  void SetUp() override {
    // The store's home is in place before the base fixture sets up, and TearDown releases it only
    // after the base has finished, so all the base's work falls within its lifetime.
    home_.emplace(*PXDData::sharedInstance());
    EntryRequestFixture::SetUp();
    // Listings merge only into a signed-in user's tree.
    store().setSFlagIsLogin(true);
    context = store().coreDataOperator()->managedObjectContext();
  }

  // The entity name comes from T itself, so name and type cannot drift apart at a call. The cast
  // gives null if the inserted object is of another class.
  template <class T>
  std::shared_ptr<T> insert() {
    return std::dynamic_pointer_cast<T>(
        cd::EntityDescription::insertNewObjectForEntityForName_inManagedObjectContext(T::kEntityName, context));
  }

  // Builds a relation with its detail and leaves both unsaved; a test that needs a clean context
  // saves before the call it checks. These tests give folders a size of -1. A null parent leaves
  // the row unattached, as for a library root.
  std::shared_ptr<DocRelation> node(const std::string& docID, const std::string& name, std::int64_t size,
                                    const std::shared_ptr<DocRelation>& parent, std::int64_t rootType = 0) {
    auto n = insert<DocRelation>();
    n->setDocID(docID);
    auto d = insert<DocDetail>();
    d->setDocName(name);
    d->setDataSize(size);
    n->setDocDetail(d);
    // Only a library root carries this record. With rootType 0 it is left out, so the row counts
    // as an ordinary entry and not as a root of type 0.
    if (rootType) {
      auto r = insert<RootFolderDetail>();
      r->setDocType(rootType);
      d->setRootFolderDetail(r);
    }
    if (parent) n->setParent(parent);
    return n;
  }

  std::shared_ptr<DocRelation> find(const std::string& docID) {
    auto found = PXDData::getFetchResultWithFetchName_withFetchVariables("FETCH_BY_DOCID",
                                                                         ns::Dictionary{{"DOCID", docID}});
    // Every lookup doubles as a check against duplicates: a second row for the id fails the test
    // here, while the first is still returned so that the test can go on.
    EXPECT_LE(found.size(), 1u) << docID;
    return found.empty() ? nullptr : std::dynamic_pointer_cast<DocRelation>(found.front());
  }

  std::size_t relationCount() { return context->countForFetchRequest_error(cd::FetchRequest("DocRelation")); }

  static ns::Dictionary hit(const std::string& docid, const std::string& name, std::int64_t size) {
    ns::Dictionary h;
    h.set("docid", docid);
    h.set("name", name);
    h.set("size", size);
    h.set("rev", "rev-7");
    // Times go in as microseconds and are expected back as whole seconds: 1700000000900000 must
    // read 1700000000, so the last 0.9 second is dropped and not rounded up.
    h.set("client_mtime", std::int64_t{1700000000900000});
    h.set("modified", std::int64_t{1700000100000000});
    return h;
  }

  // The server's request log tells whether the store had to ask for the library roots or could do
  // with the rows it already had.
  std::size_t rootListings() { return server().korp().requestsFor("/entrydoc", "get").size(); }

  void TearDown() override {
    EntryRequestFixture::TearDown();
    home_.reset();
  }

  std::optional<corvane::test::SharedStoreHome<PXDData>> home_;
  std::shared_ptr<cd::ManagedObjectContext> context;
};

// Id and name path both have four levels: L, F1, F2, F3 against Lib, One, Two, Three. The first
// two exist, so F2 and F3 are made and named by position.
TEST_F(SearchParent, AFolderHitFillsTheMissingLevelsOnceAndReturnsItself) {
  auto lib = node("gns://L", "Lib", -1, nullptr, 3);
  auto f1 = node("gns://L/F1", "One", -1, lib);
  ASSERT_TRUE(context->save());

  // The second round repeats the call over the finished chain. Rows must be found again and not
  // inserted again, so every expectation, the count of 4 included, holds for both rounds.
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    auto result = store().updateSearchParentDocRelation_withInternalPath(hit("gns://L/F1/F2/F3", "Three", -1),
                                                                         "Lib/One/Two/Three");
    auto f2 = find("gns://L/F1/F2");
    auto f3 = find("gns://L/F1/F2/F3");
    ASSERT_TRUE(f2 && f3);
    // A folder hit gives back its own row; the next test shows that a file hit gives back the
    // folder holding it.
    EXPECT_EQ(result, f3);
    EXPECT_EQ(f2->docDetail()->docName(), "Two");
    // The hit describes the last level alone, so a level made on the way gets its name from the
    // path and a folder's size of -1.
    EXPECT_EQ(f2->docDetail()->dataSize(), -1);
    EXPECT_EQ(f2->parent(), f1);
    EXPECT_EQ(f3->parent(), f2);
    EXPECT_EQ(f3->docDetail()->docName(), "Three");
    EXPECT_EQ(f3->docDetail()->rev(), "rev-7");
    EXPECT_EQ(f3->docDetail()->client_mtime()->timeIntervalSince1970(), 1700000000);
    EXPECT_EQ(f3->docDetail()->modified()->timeIntervalSince1970(), 1700000100);
    EXPECT_EQ(relationCount(), 4u);
    // The test never saves after the call, so a clean context shows that the store saved the new
    // levels itself.
    EXPECT_FALSE(context->hasChanges());
  }
  EXPECT_EQ(rootListings(), 0u);
}

// The id of F1 places it under L, yet it hangs under M. Parent links are filled in where they are
// missing and never moved to match the id.
TEST_F(SearchParent, ExistingParentsStayAndAFileHitGivesItsHolder) {
  auto lib = node("gns://L", "Lib", -1, nullptr, 1);
  auto elsewhere = node("gns://M", "Other", -1, nullptr, 2);
  // A node already hung elsewhere keeps its parent.
  auto f1 = node("gns://L/F1", "One", -1, elsewhere);
  // These two records carry the file's id before any relation for it exists. When the store makes
  // the row for X it has to find them by that id and link them.
  auto download = insert<DocDownload>();
  download->setDocID("gns://L/F1/X");
  auto history = insert<History>();
  history->setDocID("gns://L/F1/X");
  ASSERT_TRUE(context->save());

  auto result = store().updateSearchParentDocRelation_withInternalPath(hit("gns://L/F1/X", "x.pdf", 10),
                                                                       "Lib/One/x.pdf");
  // The size of 10 marks the hit as a file, so the answer is the folder F1 and the file's row is
  // looked up separately.
  EXPECT_EQ(result, f1);
  EXPECT_EQ(f1->parent(), elsewhere);
  auto file = find("gns://L/F1/X");
  ASSERT_TRUE(file);
  EXPECT_EQ(file->parent(), f1);
  EXPECT_EQ(file->docDetail()->dataSize(), 10);
  EXPECT_EQ(file->docDownload(), download);
  EXPECT_EQ(file->history(), history);

  // A file directly in a known library: the root is returned, no row is made for it.
  result = store().updateSearchParentDocRelation_withInternalPath(hit("gns://L/Y", "y.txt", 3), "Lib/y.txt");
  EXPECT_EQ(result, lib);
  EXPECT_EQ(find("gns://L/Y")->parent(), lib);
  // The five are L, M, F1, X and Y; neither call made a second row for a level that was there.
  EXPECT_EQ(relationCount(), 5u);
  EXPECT_EQ(rootListings(), 0u);
}

TEST_F(SearchParent, AnIdWithoutLevelsOnlySaves) {
  node("gns://L", "Lib", -1, nullptr, 1);
  EXPECT_TRUE(context->hasChanges());
  // This id names no level below the scheme, so no row is made and the result is null. The library
  // inserted above is still pending, and the call's save is what clears hasChanges.
  EXPECT_EQ(store().updateSearchParentDocRelation_withInternalPath(hit("gns:/", "x", 1), "x"), nullptr);
  EXPECT_FALSE(context->hasChanges());
  EXPECT_EQ(relationCount(), 1u);
}

TEST_F(SearchParent, AnUnknownLibraryIsListedOnceAndTheChainHangsFromIt) {
  // The personal library root the top level was first shown under.
  auto top = node("/", "个人文档", -1, nullptr, 1);
  const std::string file = docid("Alice/Documents/readme.txt");
  const std::string folder = docid("Alice/Documents");
  const std::string library = docid("Alice");
  // All three levels are missing at the start. The listing supplies the library, and the chain
  // below it, folder and file, is made from the id and the name path.
  auto result = store().updateSearchParentDocRelation_withInternalPath(hit(file, "readme.txt", 43),
                                                                       "Alice/Documents/readme.txt");
  EXPECT_EQ(rootListings(), 1u);
  auto root = find(library);
  ASSERT_TRUE(root) << "the library root came from the listing";
  ASSERT_TRUE(result);
  EXPECT_EQ(result->docID(), folder);
  EXPECT_EQ(result->parent(), root);
  // The listed library is hung under the existing "/" row, so the new chain is connected up to the
  // top that was there before.
  EXPECT_EQ(root->parent(), top);
  EXPECT_EQ(find(file)->parent(), result);
  // The question is put with the file's id, but the answer is the type of the library above it, 1.
  EXPECT_EQ(store().getRootFolderTypeFromDocID(file), 1);
  EXPECT_EQ(rootListings(), 1u) << "a known library needs no listing";
}

TEST_F(SearchParent, AFailedRootListingLeavesTheTopLevelWithoutParent) {
  server().korp().answerError("/entrydoc", "get", 403, 403002, "不可以");
  const std::string library = docid("Alice");
  const std::string folder = docid("Alice/Documents");
  auto result = store().updateSearchParentDocRelation_withInternalPath(hit(library + "/F", "f.txt", 5), "Alice/f.txt");
  // With the listing refused there is no library row, and a file directly below it has no holder
  // to return. The file's own row is made all the same, with a null parent.
  EXPECT_EQ(result, nullptr);
  EXPECT_FALSE(find(library));
  auto top = find(library + "/F");
  ASSERT_TRUE(top);
  EXPECT_FALSE(top->parent());

  result = store().updateSearchParentDocRelation_withInternalPath(hit(folder, "Documents", -1), "Alice/Documents");
  // A folder is its own answer, so this result is not null although the library is still unknown.
  // Its type then falls back to 0.
  ASSERT_TRUE(result);
  EXPECT_EQ(result->docID(), folder);
  EXPECT_EQ(store().getRootFolderTypeFromDocID(folder), 0);
  // The report reaches the performer through the main run loop, so the loop has to run before the
  // calls are examined.
  ns::RunLoop::main().drain();
  EXPECT_FALSE(performer_->calls.empty()) << "the listing's failure is reported";
}

TEST_F(SearchParent, LookupByStoredPathCallsBackOnlyOnSuccess) {
  // The count of lookups separates a path turned down before the network, 0, from one the server
  // was asked about and did not know, 1. Alerts arrive as performer calls in seen, short notices
  // through the store's presenter in notices.
  struct Case {
    const char* name;
    std::optional<std::string> path;
    std::int64_t size;
    bool online;
    bool calledBack;
    std::size_t lookups;
    std::vector<std::string> seen;
    std::vector<std::string> notices;
  };
  // The stored path of the folder case ends in a line break, which must not show up in the alert.
  // Which of the two texts is used depends on the sign of the size: -5 gives the folder's, 0 the
  // file's.
  const std::string missingFolder = "alert:提示|找不到文件夹\"Gone\"，可能文件夹的名称或路径发生变更|好";
  const std::string missingFile = "alert:提示|找不到文件\"Gone\"，可能文件的名称或路径发生变更|好";
  const Case cases[] = {
      {"found", std::string("gns://Alice/Documents/readme.txt"), 43, true, true, 1, {}, {}},
      {"no scheme mark", std::string("Alice/Documents/readme.txt"), 43, true, false, 0, {}, {}},
      {"no path", std::nullopt, 43, true, false, 0, {}, {}},
      {"offline", std::string("gns://Alice/Documents/readme.txt"), 43, false, false, 0, {},
       {"网络连接失败|哭脸"}},
      {"any negative size names a folder", std::string("gns://Alice/Gone\r\n"), -5, true, false, 1,
       {missingFolder}, {}},
      {"a file", std::string("gns://Alice/Gone"), 0, true, false, 1, {missingFile}, {}},
  };
  // The type of 1 given here is the one the found case expects in its callback.
  node("/", "个人文档", -1, nullptr, 1);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    vlsp().clearRequests();
    performer_->calls.clear();
    // The notices pile up over the cases, so each case compares just the part added after this
    // length.
    const std::size_t noticesBefore = storeNotices().size();
    kit::Reachability::setDeviceNetwork(c.online ? ns::NetworkKind::WiFi : ns::NetworkKind::None);
    // The case name goes into the id, so no case meets a row left by an earlier one.
    auto rel = node("gns://Q/" + std::string(c.name), "x", c.size, nullptr);
    if (c.path) rel->docDetail()->setPath(c.path);
    int calls = 0;
    std::shared_ptr<DocRelation> parent;
    // Neither 0 nor 1, so a type of 1 afterwards can only have come from the callback.
    std::int64_t type = -1;
    // The test reads calls straight after this without running the loop, so the completion has to
    // be called before the function returns.
    PXDData::updateParentDocRelation_Completion(rel, [&](std::shared_ptr<DocRelation> p, std::int64_t t) {
      ++calls;
      parent = p;
      type = t;
    });
    // The network kind is set for the whole process, so it is put back before the next case or
    // test.
    kit::Reachability::setDeviceNetwork(ns::NetworkKind::WiFi);
    EXPECT_EQ(calls, c.calledBack ? 1 : 0);
    EXPECT_EQ(vlsp().requestsFor("/file", "getinfobypath").size(), c.lookups);
    EXPECT_EQ(performer_->calls, c.seen);
    const auto notices = storeNotices();
    EXPECT_EQ(std::vector<std::string>(notices.begin() + noticesBefore, notices.end()), c.notices);
    if (c.calledBack) {
      ASSERT_TRUE(parent);
      EXPECT_EQ(parent->docID(), docid("Alice/Documents"));
      EXPECT_EQ(type, 1);
      // The scheme mark is cut off before the path is sent; the server gets the bare names.
      EXPECT_EQ(vlsp().requestsFor("/file", "getinfobypath")[0].json["namepath"],
                ns::Value("Alice/Documents/readme.txt"));
    }
  }
}

TEST_F(SearchParent, MetadataIsWaitedForAndFailuresFollowTheFlag) {
  const std::string id = docid("Alice/Documents/readme.txt");
  // The answer is the return value itself, so the request has to be finished when the call comes
  // back.
  auto answer = PXDData::getObjectMetadataMessage_WithRequestFlag_withFileName(id, std::string("open"),
                                                                              std::string("readme.txt"));
  ASSERT_TRUE(answer);
  EXPECT_EQ(answer->get("name"), ns::Value("readme.txt"));
  EXPECT_EQ(answer->get("rev"), ns::Value(org().entry(id)->rev));
  EXPECT_TRUE(performer_->calls.empty());
  ASSERT_EQ(vlsp().requestsFor("/file", "metadata").size(), 1u);
  EXPECT_EQ(vlsp().requestsFor("/file", "metadata")[0].json["docid"], ns::Value(id));

  // The flag does not change the null result of a failure. It decides whether the user hears of
  // it: InsertNewFile fails silently, open reports through the performer.
  struct Case {
    const char* flag;
    bool told;
  };
  for (const Case& c : {Case{"InsertNewFile", false}, Case{"open", true}}) {
    SCOPED_TRACE(c.flag);
    performer_->calls.clear();
    vlsp().answerError("/file", "metadata", 403, 403002, "不可以");
    EXPECT_FALSE(PXDData::getObjectMetadataMessage_WithRequestFlag_withFileName(id, std::string(c.flag),
                                                                               std::string("readme.txt")));
    EXPECT_EQ(performer_->calls.empty(), !c.told);
    // The server's error object under 200 is no metadata either.
    performer_->calls.clear();
    vlsp().answerError("/file", "metadata", 200, 404006, "gone");
    EXPECT_FALSE(PXDData::getObjectMetadataMessage_WithRequestFlag_withFileName(id, std::string(c.flag),
                                                                               std::string("readme.txt")));
    EXPECT_EQ(performer_->calls.empty(), !c.told);
  }

  // A 200 answer that is no JSON object gives nothing.
  vlsp().on("/file", "metadata", [](const corvane::test::ServerRequest&, corvane::test::ServerResponse& out) {
    out.status = 200;
    // Valid JSON, but an array, so there is no dictionary to return even though the status says
    // success.
    out.body = "[1,2]";
  });
  EXPECT_FALSE(PXDData::getObjectMetadataMessage_WithRequestFlag_withFileName(id, std::string("open"), std::nullopt));

  // A server marked unreachable answers at once: nothing is asked of it.
  vlsp().clearRequests();
  store().setSIsAvailableNetwork(false);
  EXPECT_FALSE(PXDData::getObjectMetadataMessage_WithRequestFlag_withFileName(id, std::string("InsertNewFile"),
                                                                             std::nullopt));
  // The request log was cleared just before the call, so an empty list speaks for this call alone.
  EXPECT_TRUE(vlsp().requestsFor("/file", "metadata").empty());
  // The store is shared between tests; left at false, the flag would stop later ones from reaching
  // the server.
  store().setSIsAvailableNetwork(true);
}

}  // namespace
