// Server listings merged into the tree on a real store: relisting changes
// nothing, renames reach the transfer and history records, protected nodes
// are detached and never deleted, multi-level top-level ids make their levels
// and placeholders, display orders, recycle-bin paging, and a listing that
// arrives after sign-out.
#include <gtest/gtest.h>

#include <map>

#include "tests/newgen/store/TreeFixture.h"

namespace {

constexpr std::int64_t kSecond = 1000000;  // server times are microseconds

// The client time is one second before the server time, so a test can see if the two fields were
// swapped: the default entry gives 1600000000 and 1599999999 seconds.
ns::Value fileEntry(const std::string& id, const std::string& name, std::int64_t size, const std::string& rev = "r1",
                    std::int64_t modified = 1600000000 * kSecond) {
  return ns::Dictionary{{"docid", id},     {"name", name},         {"rev", rev},
                        {"size", size},    {"attr", 0},            {"modified", modified},
                        {"client_mtime", modified - kSecond}};
}

ns::Value topEntry(const std::string& id, const std::string& name, std::int64_t size, std::int64_t doctype = 1,
                   ns::Dictionary extra = {}) {
  ns::Dictionary entry{{"docid", id},     {"docname", name}, {"doctype", doctype}, {"newdoctype", "userdoc"},
                       {"typename", "个人文档"}, {"otag", "o1"},  {"size", size},        {"attr", 3}};
  // Applied last, so a key in extra replaces the default of the same name as well as adding new
  // ones.
  for (const auto& [key, value] : extra) entry.set(key, value);
  return entry;
}

// Everything a listing can change, per node, to compare two states of the tree.
std::map<std::string, std::string> snapshot(const PXDData::Records& nodes) {
  std::map<std::string, std::string> out;
  for (const auto& record : nodes) {
    auto n = std::dynamic_pointer_cast<DocRelation>(record);
    auto d = n->docDetail();
    // Unset numbers become -99 because -1 is a real value here, the size of a folder. An unset
    // size and a folder size therefore give different texts.
    std::string text = TreeFixture::parentIDOf(n) + "|" + d->docName().value_or("-") + "|" + d->rev().value_or("-") +
                       "|" + std::to_string(d->dataSize().value_or(-99)) + "|" + std::to_string(d->attr().value_or(-99)) +
                       "|" + std::to_string(d->modified() ? d->modified()->timeIntervalSince1970() : -1) + "|" +
                       std::to_string(d->client_mtime() ? d->client_mtime()->timeIntervalSince1970() : -1);
    // A node without a root detail gets no "root:" part at all, so gaining or losing the detail
    // shows up as a change even when its fields are unset.
    if (auto r = d->rootFolderDetail()) {
      text += "|root:" + std::to_string(r->isFake().value_or(false)) + ":" +
              std::to_string(r->displayorder().value_or(-99)) + ":" + r->doctype().value_or("-");
    }
    // The object's address is part of the key. Two nodes with one id keep separate entries, and a
    // relisting that swapped a node for a new object beside the old one would not compare equal.
    out[n->docID().value_or("") + "@" + std::to_string(reinterpret_cast<std::uintptr_t>(n.get()))] = text;
  }
  return out;
}

class TreeMergeTest : public TreeFixture {
 protected:
  // The folder has no parent and no root detail, so it stands apart from the library trees that
  // some tests build. It is saved so that later checks for unsaved changes start from a clean
  // context.
  void SetUp() override {
    TreeFixture::SetUp();
    folder = node("gns://F", "folder", -1, nullptr);
    ASSERT_TRUE(context->save());
  }

  // The old list is fetched anew for every call, as the merge takes entries out of the list it is
  // given. Nodes outside the folder are not in it, even if the listing names them.
  void listFolder(const ns::Array& entries, bool deleteOld = true) {
    auto old = childrenOf("gns://F");
    PXDData::updateListDocDataFromNewArray_withParentDoc_withOldArray_deleteOldRelation(entries, folder, old, deleteOld);
  }

  PXDData::Records allNodes() {
    return context->executeFetchRequest_error(cd::FetchRequest(DocRelation::kEntityName));
  }

  std::shared_ptr<DocRelation> folder;
};

TEST_F(TreeMergeTest, FolderListingMakesNodesAndRelistingChangesNothing) {
  const ns::Array listing{fileEntry("gns://F/D", "docs", -1), fileEntry("gns://F/A", "a.txt", 10),
                          fileEntry("gns://F/B", "b.txt", 20)};
  listFolder(listing);
  EXPECT_FALSE(context->hasChanges()) << "a listing is saved at once";
  ASSERT_EQ(childrenOf("gns://F").size(), 3u);
  auto a = byID("gns://F/A");
  ASSERT_TRUE(a);
  EXPECT_EQ(nameOf(a), "a.txt");
  EXPECT_EQ(parentIDOf(a), "gns://F");
  // The listing carries microseconds and the node holds seconds: 1600000000 * 1000000 comes back
  // as 1600000000.
  EXPECT_EQ(a->docDetail()->modified()->timeIntervalSince1970(), 1600000000);
  EXPECT_EQ(a->docDetail()->client_mtime()->timeIntervalSince1970(), 1599999999);
  EXPECT_FALSE(a->docDetail()->downloadStatus());

  const auto before = snapshot(allNodes());
  // The snapshot reaches details through their nodes, so a detail that no node points to would be
  // missed there. The row count catches it.
  const auto details = count("DocDetail");
  listFolder(listing);
  EXPECT_EQ(snapshot(allNodes()), before);
  EXPECT_EQ(count("DocDetail"), details);
  // New nodes and unchanged names must not reload the download list; a rename is what does, as the
  // rename test shows.
  EXPECT_EQ(*reloads, 0);
}

// The old list as callers hand it in: a record may come twice, two records
// may share an id (the first one is the node the listing keeps), and an id
// may come as a number.
TEST_F(TreeMergeTest, TheOldListsFirstNodeOfAnIdIsKeptAndItsOtherNodesGo) {
  // Both nodes have the same id and parent, so their order in the old list is the one thing that
  // decides which is kept. Here a comes before stale.
  auto a = node("gns://F/A", "a.txt", 10, folder);
  auto stale = node("gns://F/A", "stale.txt", 10, folder);
  auto numbered = node("12345", "n.txt", 30, folder);
  auto gone = node("gns://F/G", "gone.txt", 40, folder);
  ASSERT_TRUE(context->save());
  // The repeats of a are spread out on purpose, with a last one at the end, so removing a single
  // occurrence or a neighbouring run would not be enough.
  PXDData::Records old{a, gone, a, stale, numbered, a};
  ns::Dictionary byNumber = fileEntry("", "n2.txt", 31).dictionary();
  // The id is the number 12345 while the stored node has the string "12345". The merge has to
  // compare them as text, or it would make a second node and drop the first.
  byNumber.set("docid", 12345);
  PXDData::updateListDocDataFromNewArray_withParentDoc_withOldArray_deleteOldRelation(
      ns::Array{fileEntry("gns://F/A", "a2.txt", 11), byNumber}, folder, old, true);

  EXPECT_EQ(nameOf(a), "a2.txt");
  EXPECT_EQ(nameOf(numbered), "n2.txt");
  EXPECT_EQ(numbered->docDetail()->dataSize(), 31);
  EXPECT_FALSE(a->isDeleted() || !a->managedObjectContext()) << "a record listed twice was taken for a leaving one";
  // The test's own pointers keep these objects alive after deletion, so it can ask them for their
  // context. Having none means the deletion has gone through.
  EXPECT_FALSE(stale->managedObjectContext()) << "the second node of an id stayed";
  EXPECT_FALSE(gone->managedObjectContext());
  // The list is changed in place. From a, gone, a, stale, numbered, a the merge takes out each a
  // and numbered, which leaves gone and stale in their old order.
  EXPECT_EQ(old, (PXDData::Records{gone, stale})) << "the list keeps what the listing did not";
  EXPECT_EQ(childrenOf("gns://F").size(), 2u);
}

TEST_F(TreeMergeTest, ChangedEntriesUpdateWhatChangedAndKeepLocalState) {
  auto a = node("gns://F/A", "a.txt", 10, folder);
  a->docDetail()->setRev("r1");
  // Cache path, download status and favourite mark are known to this device and are absent from a
  // listing entry. A merge that rebuilt the detail from the entry would lose them.
  a->docDetail()->setCachePath("F/A/downloadCache/a.txt");
  a->docDetail()->setDownloadStatus(5);
  a->docDetail()->setIsFavorite(true);
  // An old time of 5 seconds makes the update visible, since the entry brings 1600000000.
  a->docDetail()->setModified(ns::Date::dateWithTimeIntervalSince1970(5));
  ASSERT_TRUE(context->save());

  ns::Dictionary changed = fileEntry("gns://F/A", "a.txt", 11, "r2").dictionary();
  changed.remove("client_mtime");
  listFolder({changed});
  auto d = byID("gns://F/A")->docDetail();
  EXPECT_EQ(d->rev(), "r2");
  EXPECT_EQ(d->dataSize(), 11);
  EXPECT_EQ(d->modified()->timeIntervalSince1970(), 1600000000);
  EXPECT_FALSE(d->client_mtime()) << "an unlisted time is cleared";
  EXPECT_EQ(d->cachePath(), "F/A/downloadCache/a.txt");
  EXPECT_EQ(d->downloadStatus(), 5);
  EXPECT_EQ(d->isFavorite(), true);
}

// The name is stored four times: in the node's detail and in the download, upload and history
// records linked to the node. The merge must change them together, or the transfer and history
// lists would go on showing the old name.
TEST_F(TreeMergeTest, RenameReachesDownloadUploadAndHistoryAndReloadsTheDownloadListOnce) {
  auto a = node("gns://F/A", "old.txt", 10, folder);
  auto download = insert<DocDownload>();
  download->setDocID("gns://F/A");
  download->setDocName("old.txt");
  download->setStatus(5);
  a->setDocDownload(download);
  auto upload = insert<DocUpload>();
  upload->setDocName("old.txt");
  a->setDocUpload(upload);
  auto history = insert<History>();
  history->setDocName("old.txt");
  a->setHistory(history);
  ASSERT_TRUE(context->save());

  // Size and rev play no part here; the name is what differs between the stored node and the entry
  // in a way that touches the linked records.
  listFolder({fileEntry("gns://F/A", "new.txt", 10)});
  EXPECT_EQ(nameOf(a), "new.txt");
  EXPECT_EQ(download->docName(), "new.txt");
  EXPECT_EQ(upload->docName(), "new.txt");
  EXPECT_EQ(history->docName(), "new.txt");
  EXPECT_EQ(*reloads, 1);
  EXPECT_FALSE(context->hasChanges());

  listFolder({fileEntry("gns://F/A", "new.txt", 10)});
  EXPECT_EQ(*reloads, 1) << "an unchanged name asks for no reload";
}

// A download, thumbnail or preview record protects a node. With deleteOld a plain unlisted node is
// deleted, without it the node is detached; a protected node is detached in both cases.
TEST_F(TreeMergeTest, UnlistedNodesAreDeletedOrDetachedButProtectedOnesNeverDeleted) {
  struct Case {
    bool deleteOld;
    bool plainSurvives;
  };
  for (const Case c : {Case{true, false}, Case{false, true}}) {
    SCOPED_TRACE(c.deleteOld ? "browser" : "chooser");
    // Clears what the previous round left, including its detached nodes. They have no parent but
    // still answer to their ids, so byID could otherwise find a node from the wrong round.
    for (const auto& record : allNodes()) {
      if (record != folder) context->deleteObject(record);
    }
    auto plain = node("gns://F/P", "plain.txt", 1, folder);
    auto downloaded = node("gns://F/D", "d.txt", 1, folder);
    downloaded->setDocDownload(insert<DocDownload>());
    auto thumbnailed = node("gns://F/T", "t.jpg", 1, folder);
    thumbnailed->setDocThumbnail(insert<DocThumbnail>());
    auto previewed = node("gns://F/V", "v.pdf", 1, folder);
    previewed->setDocPreview(insert<DocPreview>());
    auto kept = node("gns://F/K", "k.txt", 1, folder);
    ASSERT_TRUE(context->save());

    listFolder({fileEntry("gns://F/K", "k.txt", 1)}, c.deleteOld);
    // One child is expected with either flag. The plain node that survives in the second round
    // does so without a parent, so it no longer counts as a child of the folder.
    EXPECT_EQ(childrenOf("gns://F").size(), 1u);
    EXPECT_EQ(byID("gns://F/P") != nullptr, c.plainSurvives);
    for (const char* id : {"gns://F/D", "gns://F/T", "gns://F/V"}) {
      auto n = byID(id);
      ASSERT_TRUE(n) << id;
      EXPECT_FALSE(n->parent()) << id;
      EXPECT_TRUE(n->docDetail()) << id;
    }
    EXPECT_TRUE(byID("gns://F/D")->docDownload());

    // A detached node listed again hangs under the listing folder once more.
    listFolder({fileEntry("gns://F/K", "k.txt", 1), fileEntry("gns://F/D", "d2.txt", 2)}, c.deleteOld);
    // The detached node was not in the folder's old list, so the merge must have looked it up by
    // id. The download record still on it shows that this is the earlier node and not a new one.
    auto back = byID("gns://F/D");
    EXPECT_EQ(parentIDOf(back), "gns://F");
    EXPECT_EQ(nameOf(back), "d2.txt");
    EXPECT_TRUE(back->docDownload());
  }
}

TEST_F(TreeMergeTest, TopLevelEntryListedInAFolderBecomesAnOrdinaryEntry) {
  auto root = libraryRoot(1);
  // The node hangs under the library root, not under the folder, though its id starts with the
  // folder's id. It is therefore missing from the old list and has to be found by id.
  auto top = node("gns://F/E", "entry", -1, root);
  auto rootDetail = insert<RootFolderDetail>();
  rootDetail->setDocType(1);
  top->docDetail()->setRootFolderDetail(rootDetail);
  ASSERT_TRUE(context->save());
  // Two rows at this point, one for the library root and one for the entry. After the folder
  // listing just the library root's row should remain.
  const auto roots = count("RootFolderDetail");

  listFolder({fileEntry("gns://F/E", "entry", -1)});
  auto e = byID("gns://F/E");
  EXPECT_FALSE(e->docDetail()->rootFolderDetail());
  EXPECT_EQ(parentIDOf(e), "/") << "a node that has a parent is not moved";
  EXPECT_EQ(count("RootFolderDetail"), roots - 1) << "the dropped root detail leaves no orphan row";
}

TEST_F(TreeMergeTest, ListingAfterSignOutChangesNothing) {
  // Each of the three merges gets something it could damage: a child of the folder, a library
  // entry and a recycle row. All are left out of the listings below with deletion switched on.
  node("gns://F/A", "a.txt", 1, folder);
  auto recycle = insert<DocRecycle>();
  recycle->setDocID("gns://R");
  recycle->setIsRoot(true);
  auto root = libraryRoot(1);
  node("gns://T", "top", -1, root)->docDetail()->setRootFolderDetail(insert<RootFolderDetail>());
  ASSERT_TRUE(context->save());
  const auto before = snapshot(allNodes());
  const auto recycleRows = count("DocRecycle");

  // The flag drops after the data is saved and before any merge is called, which is the case of a
  // reply that comes in late. Each merge must then stop before it inserts, deletes or detaches.
  store->setSFlagIsLogin(false);
  listFolder({fileEntry("gns://F/B", "b.txt", 1)});
  auto topOld = PXDData::getFetchResultWithFetchName_withFetchVariables("FETCH_ROOTFOLDERDETAIL_ALL", std::nullopt);
  PXDData::updateEntryDocDataFromNewArray_withParentDoc_withOldArray_deleteOldRelation({topEntry("gns://U", "u", 1)},
                                                                                        root, topOld, true);
  auto recycleOld = PXDData::getFetchResultWithFetchName_withFetchVariables("FETCH_DOCRECYCLE_BY_ISROOT",
                                                                            ns::Dictionary{{"ISROOT", 1}});
  auto rows = PXDData::getRecycleArrayFromArray_isRoot_docRecycleParent_oldRecycleArray_isDeleteOld(
      {ns::Dictionary{{"docid", "gns://S"}, {"docname", "s"}}}, true, nullptr, recycleOld, true);

  // The recycle merge hands back an empty result, so a caller cannot show rows that were not
  // stored.
  EXPECT_TRUE(rows.empty());
  EXPECT_EQ(snapshot(allNodes()), before);
  EXPECT_EQ(count("DocRecycle"), recycleRows);
  EXPECT_FALSE(context->hasChanges());
}

// ---- the library list

class TopLevelMergeTest : public TreeMergeTest {
 protected:
  // The root has type 1, the default doctype of topEntry, so entries built without a type land
  // under this root and need no new one.
  void SetUp() override {
    TreeMergeTest::SetUp();
    screenRoot = libraryRoot(1);
    ASSERT_TRUE(context->save());
  }
  // The screen is the node whose listing is open. It matters for unlisted nodes, since those
  // between the library root and the screen must keep their place; without one the library root
  // itself is used.
  void listTop(const ns::Array& entries, bool deleteOld = true, std::shared_ptr<DocRelation> screen = nullptr) {
    auto old = PXDData::getFetchResultWithFetchName_withFetchVariables("FETCH_ROOTFOLDERDETAIL_ALL", std::nullopt);
    PXDData::updateEntryDocDataFromNewArray_withParentDoc_withOldArray_deleteOldRelation(
        entries, screen ? screen : screenRoot, old, deleteOld);
  }
  std::shared_ptr<DocRelation> screenRoot;
};

TEST_F(TopLevelMergeTest, MultiLevelIdsMakeTheirLevelsAndPlaceholders) {
  struct Level {
    const char* id;
    const char* name;
    const char* parent;  // "/" for the library root
    bool isFake;
    std::int64_t size;
  };
  struct Case {
    const char* what;
    ns::Array listing;
    std::vector<Level> levels;
  };
  // A listed upper level must end up real in either order. Listed after its child, it turns the
  // placeholder into a real entry; listed before, it must not be turned into a placeholder by the
  // child.
  const Case cases[] = {
      {"two levels",
       {topEntry("gns://A/B", "X/Y", 10)},
       {{"gns://A", "X", "/", true, -1}, {"gns://A/B", "Y", "gns://A", false, 10}}},
      {"a name holding '/'",
       {topEntry("gns://A/B", "X/Y/Z", 10)},
       {{"gns://A", "X", "/", true, -1}, {"gns://A/B", "Y/Z", "gns://A", false, 10}}},
      {"three levels, four name parts",
       {topEntry("gns://A/B/C", "p/q/r/s", 10)},
       {{"gns://A", "p", "/", true, -1}, {"gns://A/B", "q", "gns://A", true, -1}, {"gns://A/B/C", "r/s", "gns://A/B", false, 10}}},
      {"fewer names than levels",
       {topEntry("gns://A/B", "X", 10)},
       {{"gns://A", "X", "/", false, 10}}},
      {"the upper level listed too",
       {topEntry("gns://A/B", "X/Y", 10), topEntry("gns://A", "X", -1)},
       {{"gns://A", "X", "/", false, -1}, {"gns://A/B", "Y", "gns://A", false, 10}}},
      {"the upper level listed first",
       {topEntry("gns://A", "X", -1), topEntry("gns://A/B", "X/Y", 10)},
       {{"gns://A", "X", "/", false, -1}, {"gns://A/B", "Y", "gns://A", false, 10}}},
      {"a folder entry keeps -1",
       {topEntry("gns://A/B", "X/Y", -1)},
       {{"gns://A", "X", "/", true, -1}, {"gns://A/B", "Y", "gns://A", false, -1}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The library root is kept so that each case can check its children; everything else goes, so
    // a level made by one case cannot serve the next.
    for (const auto& record : allNodes()) {
      if (record != folder && record != screenRoot) context->deleteObject(record);
    }
    ASSERT_TRUE(context->save());
    listTop(c.listing);
    for (const auto& level : c.levels) {
      auto n = byID(level.id);
      ASSERT_TRUE(n) << level.id;
      EXPECT_EQ(nameOf(n), level.name) << level.id;
      EXPECT_EQ(parentIDOf(n), level.parent) << level.id;
      auto root = n->docDetail()->rootFolderDetail();
      ASSERT_TRUE(root) << level.id;
      EXPECT_EQ(root->isFake().value_or(false), level.isFake) << level.id;
      EXPECT_EQ(n->docDetail()->dataSize(), level.size) << level.id;
      // Placeholders take the type and the rev of the entry that needed them, so these two checks
      // hold for every level, fake or not.
      EXPECT_EQ(root->docType(), 1) << level.id;
      EXPECT_EQ(n->docDetail()->rev(), "o1") << level.id;
    }
    if (c.levels.size() == 1) {
      EXPECT_FALSE(byID("gns://A/B"));
    }
    // A level deeper down that was hung directly under the root, or a second node for the top
    // level, would raise this above one.
    EXPECT_EQ(screenRoot->children().size(), 1u) << "level 0 hangs under the existing library root";
  }
}

TEST_F(TopLevelMergeTest, MissingLibraryRootIsMadeOnceAndRelistingChangesNothing) {
  // Type 2 has no library root yet and two entries need one, while type 1 already has the root
  // from SetUp. The middle entry also needs a placeholder for its upper level.
  const ns::Array listing{topEntry("gns://G1", "group one", -1, 2), topEntry("gns://G2/S", "group two/sub", 5, 2),
                          topEntry("gns://M", "mine", -1, 1)};
  listTop(listing);
  // The first entry of type 2 makes the root and the second must find it, even though both come in
  // one listing.
  auto groupRoots = PXDData::getFetchResultWithFetchName_withFetchVariables("FETCH_GET_ROOT", ns::Dictionary{{"DOCTYPE", 2}});
  ASSERT_EQ(groupRoots.size(), 1u);
  EXPECT_EQ(std::dynamic_pointer_cast<DocRelation>(groupRoots.front())->children().size(), 2u);
  EXPECT_EQ(parentIDOf(byID("gns://M")), "/");
  EXPECT_FALSE(context->hasChanges());

  const auto before = snapshot(allNodes());
  // Root details are counted for the same reason as details above: one left without a node would
  // not appear in the snapshot.
  const auto rootDetails = count("RootFolderDetail");
  listTop(listing);
  EXPECT_EQ(snapshot(allNodes()), before);
  EXPECT_EQ(count("RootFolderDetail"), rootDetails);
}

TEST_F(TopLevelMergeTest, DisplayOrderFollowsTheListing) {
  struct Case {
    ns::Value listed;  // Nil: not listed
    std::optional<std::int64_t> stored;
  };
  // The steps run on one node, each starting from what the last one stored. A positive order is
  // stored, 0 keeps the stored value, -5 becomes -1, and a missing key clears it. The final 0
  // comes after the clearing and so leaves the order unset.
  const Case steps[] = {
      {2, 2}, {0, 2}, {-5, -1}, {7, 7}, {ns::Value(), std::nullopt}, {0, std::nullopt},
  };
  for (const auto& step : steps) {
    SCOPED_TRACE(step.listed.description());
    ns::Dictionary extra;
    // Leaving the key out is a different case from listing 0, so a Nil step adds nothing to the
    // entry.
    if (!step.listed.isNil()) extra.set("displayorder", step.listed);
    listTop({topEntry("gns://C", "custom", -1, 3, extra)});
    EXPECT_EQ(byID("gns://C")->docDetail()->rootFolderDetail()->displayorder(), step.stored);
  }
}

TEST_F(TopLevelMergeTest, UnlistedNodesFollowTheFlagButRootsAndThePathToTheScreenStay) {
  auto keep = node("gns://K", "k", -1, screenRoot);
  keep->docDetail()->setRootFolderDetail(insert<RootFolderDetail>());
  // P is not listed but lies between the library root and the placeholder used as the screen.
  // Detaching it would cut the open screen off from its library.
  auto onPath = node("gns://P", "p", -1, screenRoot);
  onPath->docDetail()->setRootFolderDetail(insert<RootFolderDetail>());
  auto placeholder = node("gns://P/Q", "q", -1, onPath);
  auto fake = insert<RootFolderDetail>();
  fake->setIsFake(true);
  fake->setDocType(1);
  placeholder->docDetail()->setRootFolderDetail(fake);
  // X and Y both go unlisted and differ in the download record alone, so the second listing shows
  // what that record changes.
  auto gone = node("gns://X", "x", 1, screenRoot);
  gone->docDetail()->setRootFolderDetail(insert<RootFolderDetail>());
  auto goneDownloaded = node("gns://Y", "y", 1, screenRoot);
  goneDownloaded->docDetail()->setRootFolderDetail(insert<RootFolderDetail>());
  goneDownloaded->setDocDownload(insert<DocDownload>());
  ASSERT_TRUE(context->save());

  // A chooser on the placeholder's screen: nothing is deleted.
  listTop({topEntry("gns://K", "k", -1)}, false, placeholder);
  for (const char* id : {"gns://K", "gns://P", "gns://P/Q", "gns://X", "gns://Y"}) EXPECT_TRUE(byID(id)) << id;
  EXPECT_EQ(parentIDOf(byID("gns://P")), "/") << "on the way to the screen";
  EXPECT_EQ(parentIDOf(byID("gns://P/Q")), "gns://P");
  // X is off the path to the screen, so it loses its parent, but without deleteOld it can still be
  // found by id.
  EXPECT_EQ(parentIDOf(byID("gns://X")), "");
  EXPECT_EQ(screenRoot->docDetail()->rootFolderDetail()->docType(), 1);

  // The browser at the top: unprotected ones go, protected ones stay detached.
  listTop({topEntry("gns://K", "k", -1)}, true);
  EXPECT_FALSE(byID("gns://X"));
  // The screen is now the library root, so P is no longer on the way to it and is treated like any
  // other unlisted node.
  EXPECT_FALSE(byID("gns://P"));
  // Y was already detached by the first listing. The second one, with deletion on, comes across it
  // again and must still spare it.
  ASSERT_TRUE(byID("gns://Y"));
  EXPECT_EQ(parentIDOf(byID("gns://Y")), "");
  EXPECT_EQ(parentIDOf(byID("gns://K")), "/");
  EXPECT_TRUE(byID("/")) << "library roots stay";
}

TEST_F(TopLevelMergeTest, NewLevelPicksUpTheRecordsOfItsId) {
  // These records carry an id but belong to no node, as no node with that id exists yet. When the
  // listing makes one, the merge has to find them by id and link them, or the file would seem
  // never downloaded or opened.
  auto download = insert<DocDownload>();
  download->setDocID("gns://N");
  auto history = insert<History>();
  history->setDocID("gns://N");
  ASSERT_TRUE(context->save());
  listTop({topEntry("gns://N", "n.txt", 4)});
  auto n = byID("gns://N");
  EXPECT_EQ(n->docDownload(), download);
  EXPECT_EQ(n->history(), history);
}

// ---- the recycle bin

TEST_F(TreeMergeTest, RecyclePagesKeepEarlierPagesAndTheFirstPageReplacesThem) {
  auto parentRow = insert<DocRecycle>();
  parentRow->setDocID("gns://R");
  parentRow->setIsRoot(true);
  ASSERT_TRUE(context->save());
  auto entry = [](const char* id, const char* name, std::int64_t modified) {
    return ns::Value(ns::Dictionary{{"docid", id}, {"name", name}, {"editor", "ed"}, {"modified", modified},
                                    {"path", "/p"}, {"size", 3}});
  };
  // Fetches the rows under the parent, merges one page and returns the names the merge handed
  // back. The flag for the first page is passed on as the one that deletes old rows.
  auto page = [&](const ns::Array& entries, bool first) {
    auto old = PXDData::getFetchResultWithFetchName_withFetchVariables("FETCH_CHILDDOCRECYCLE_BY_PARENT",
                                                                       ns::Dictionary{{"DOCID", "gns://R"}});
    auto rows = PXDData::getRecycleArrayFromArray_isRoot_docRecycleParent_oldRecycleArray_isDeleteOld(
        entries, false, parentRow, old, first);
    std::vector<std::string> names;
    for (const auto& r : rows) names.push_back(r->docName().value_or(""));
    return names;
  };
  auto listed = [&] {
    std::vector<std::string> ids;
    for (const auto& r : PXDData::getFetchResultWithFetchName_withFetchVariables(
             "FETCH_CHILDDOCRECYCLE_BY_PARENT", ns::Dictionary{{"DOCID", "gns://R"}}))
      ids.push_back(r->valueForKey("docID").stringValue());
    // Sorted because the test is about which rows exist, not the order in which the fetch returns
    // them.
    std::sort(ids.begin(), ids.end());
    return ids;
  };

  // The entries come in as b, then a, and the names must come back that way: the result follows
  // the server's order, not the names or the times.
  EXPECT_EQ(page({entry("gns://R/b", "b", 2), entry("gns://R/a", "a", 1)}, true), (std::vector<std::string>{"b", "a"}));
  // A later page returns its own rows alone, here c, while the store keeps the two from the first
  // page. A caller that shows the whole bin has to add the pages together.
  EXPECT_EQ(page({entry("gns://R/c", "c", 3)}, false), (std::vector<std::string>{"c"}));
  EXPECT_EQ(listed(), (std::vector<std::string>{"gns://R/a", "gns://R/b", "gns://R/c"}));
  EXPECT_FALSE(context->hasChanges());

  // Starting again from the first page lists a alone. Its row is updated to "a2" and time 9, and b
  // and c, which came from different pages, are both removed.
  EXPECT_EQ(page({entry("gns://R/a", "a2", 9)}, true), (std::vector<std::string>{"a2"}));
  EXPECT_EQ(listed(), (std::vector<std::string>{"gns://R/a"}));
  auto a = PXDData::getFetchResultWithFetchName_withFetchVariables("FETCH_CHILDDOCRECYCLE_BY_PARENT",
                                                                   ns::Dictionary{{"DOCID", "gns://R"}});
  ASSERT_EQ(a.size(), 1u);
  EXPECT_EQ(a.front()->valueForKey("modified").integerValue(), 9);
  EXPECT_EQ(a.front()->valueForKey("path").stringValue(), "/p");
}

TEST_F(TreeMergeTest, RecycleLibraryRowsAreMadeAndUpdated) {
  // Library rows have no parent row; the isRoot flag is what marks them, and the old rows are
  // fetched by that same flag.
  auto libraries = [&](const ns::Array& entries) {
    auto old = PXDData::getFetchResultWithFetchName_withFetchVariables("FETCH_DOCRECYCLE_BY_ISROOT",
                                                                       ns::Dictionary{{"ISROOT", 1}});
    return PXDData::getRecycleArrayFromArray_isRoot_docRecycleParent_oldRecycleArray_isDeleteOld(entries, true, nullptr,
                                                                                                 old, true);
  };
  auto first = libraries({ns::Dictionary{{"docid", "gns://L"}, {"docname", "mine"}, {"doctype", "userdoc"},
                                         {"typename", "个人文档"}, {"otag", "o1"}, {"size", -1}}});
  ASSERT_EQ(first.size(), 1u);
  EXPECT_EQ(first[0]->isRoot(), true);
  EXPECT_EQ(first[0]->doctype(), "userdoc");
  auto second = libraries({ns::Dictionary{{"docid", "gns://L"}, {"docname", "renamed"}, {"doctype", "userdoc"},
                                          {"typename", "个人文档"}, {"otag", "o2"}, {"size", -1}}});
  ASSERT_EQ(second.size(), 1u);
  // Compares pointers: the second listing must reuse the row found by its docid. The tag from otag
  // lands in rev, as it does for nodes in the tree.
  EXPECT_EQ(second[0], first[0]) << "the same row is updated";
  EXPECT_EQ(second[0]->docName(), "renamed");
  EXPECT_EQ(second[0]->rev(), "o2");
  // Checks the whole table, so a leftover duplicate would be noticed even if the merge did not
  // return it.
  EXPECT_EQ(count("DocRecycle"), 1u);
}

}  // namespace
