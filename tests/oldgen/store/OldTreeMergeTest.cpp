// The old store's listing merges, through the shared merge with the old
// rules: the level names and placeholder levels of the entry list, renames
// reaching the transfer records and the download list, what stays of the
// rows no longer listed, and where the old rules differ from the new ones.
#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <thread>

#include "common/store/TreeMerge.h"
#include "oldgen/screens/transfer/DownloadViewController.h"
#include "oldgen/screens/transfer/TransferViewController.h"
#include "platform/foundation/RunLoop.h"
#include "tests/oldgen/store/OldTreeFixture.h"

namespace {

ns::Value folderItem(const std::string& id, const std::string& name, std::int64_t size) {
  return ns::Dictionary{{"docid", id}, {"name", name}, {"rev", "r1"}, {"size", size}, {"attr", 0}};
}

ns::Value entry(const std::string& id, const std::string& name, std::int64_t size, std::int64_t doctype = 1) {
  return ns::Dictionary{{"docid", id},        {"docname", name},     {"doctype", doctype}, {"newdoctype", "userdoc"},
                        {"typename", "个人文档"}, {"otag", "o1"},        {"size", size},       {"attr", 3}};
}

class OldTreeMergeTest : public OldTreeFixture {
 protected:
  void SetUp() override {
    OldTreeFixture::SetUp();
    folder = node("gns://F", "folder", -1);
    root = rootRow("/", "", -1, 1);
    ASSERT_TRUE(context->save());
  }
  void listFolder(const ns::Array& items, bool deleteOld = true) {
    auto old = childrenOf("gns://F");
    KMData::updateListDocDataFromNewArray_withParentDoc_withOldArray_deleteOldRelation(items, folder, old, deleteOld);
  }
  void listEntries(const ns::Array& entries, bool deleteOld = false, std::shared_ptr<DocRelation> screen = nullptr) {
    auto old = KMData::getFetchResultWithFetchName_withFetchVariables("FETCH_ROOTFOLDERDETAIL_ALL", std::nullopt);
    KMData::updateEntryDocDataFromNewArray_withParentDoc_withOldArray_deleteOldRelation(entries, screen ? screen : root,
                                                                                        old, deleteOld);
  }
  bool isFake(const std::string& id) {
    auto n = byID(id);
    return n && n->docDetail()->rootFolderDetail() && n->docDetail()->rootFolderDetail()->isFake().value_or(false);
  }
  // The downloads the download list shows now.
  static std::size_t shownDownloads() {
    ns::RunLoop::main().drain();
    std::size_t shown = 0;
    for (const auto& section : TransferViewController::sharedManager()->downloadController()->downloadArr())
      shown += section.size();
    return shown;
  }

  std::shared_ptr<DocRelation> folder, root;
};

TEST_F(OldTreeMergeTest, EntryLevelsTakeTheirNamesAndOnlyUnlistedUpperLevelsArePlaceholders) {
  struct Level {
    const char* id;
    const char* name;
    const char* parent;
    bool isFake;
    std::int64_t size;
  };
  struct Case {
    const char* what;
    ns::Array listing;
    std::vector<Level> levels;
    std::vector<const char*> absent;
  };
  const Case cases[] = {
      {"two ids, three names", {entry("gns://A/B", "x/y/z", 100)},
       {{"gns://A", "x", "/", true, -1}, {"gns://A/B", "y/z", "gns://A", false, 100}}, {}},
      {"one id, two names", {entry("gns://A", "a/b", 100)}, {{"gns://A", "a/b", "/", false, 100}}, {}},
      {"three ids, four names", {entry("gns://A/B/C", "p/q/r/s", 100)},
       {{"gns://A", "p", "/", true, -1}, {"gns://A/B", "q", "gns://A", true, -1},
        {"gns://A/B/C", "r/s", "gns://A/B", false, 100}}, {}},
      {"fewer names than ids", {entry("gns://A/B", "x", 100)}, {{"gns://A", "x", "/", false, 100}}, {"gns://A/B"}},
      {"the upper level listed after", {entry("gns://A/B", "x/y", 100), entry("gns://A", "x", -1)},
       {{"gns://A", "x", "/", false, -1}, {"gns://A/B", "y", "gns://A", false, 100}}, {}},
      {"the upper level listed before", {entry("gns://A", "x", -1), entry("gns://A/B", "x/y", 100)},
       {{"gns://A", "x", "/", false, -1}, {"gns://A/B", "y", "gns://A", false, 100}}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (const char* id : {"gns://A/B/C", "gns://A/B", "gns://A"})
      if (auto n = byID(id)) context->deleteObject(n);
    ASSERT_TRUE(context->save());
    listEntries(c.listing);
    for (const Level& level : c.levels) {
      auto n = byID(level.id);
      ASSERT_TRUE(n) << level.id;
      EXPECT_EQ(nameOf(n), level.name) << level.id;
      EXPECT_EQ(parentIDOf(n), level.parent) << level.id;
      EXPECT_EQ(isFake(level.id), level.isFake) << level.id;
      EXPECT_EQ(n->docDetail()->dataSize(), level.size) << level.id;
      EXPECT_EQ(n->docDetail()->rootFolderDetail()->docType(), 1) << level.id;
    }
    for (const char* id : c.absent) EXPECT_FALSE(byID(id)) << id;
  }
}

TEST_F(OldTreeMergeTest, AKeptUpperLevelIsAPlaceholderExactlyWhileItIsNotListed) {
  // Each listing finds the rows of the one before in the old list.
  struct Step {
    ns::Array listing;
    bool upperIsFake;
  };
  const Step steps[] = {
      {{entry("gns://A/B", "x/y", 100)}, true},
      {{entry("gns://A/B", "x/y", 100), entry("gns://A", "x", -1)}, false},
      {{entry("gns://A/B", "x/y", 100)}, true},
      {{entry("gns://A", "x", -1), entry("gns://A/B", "x/y", 100)}, false},
      {{entry("gns://A", "x", -1), entry("gns://A/B", "x/y", 100)}, false},
  };
  for (std::size_t i = 0; i < std::size(steps); ++i) {
    SCOPED_TRACE(i);
    listEntries(steps[i].listing);
    EXPECT_EQ(isFake("gns://A"), steps[i].upperIsFake);
    EXPECT_FALSE(isFake("gns://A/B"));
    EXPECT_EQ(byID("gns://A")->docDetail()->dataSize(), -1);
    EXPECT_EQ(parentIDOf(byID("gns://A")), "/");
  }
}

TEST_F(OldTreeMergeTest, ARenameReachesTheTransferRecordsAndOnlyADownloadRenameReloadsTheList) {
  auto file = node("gns://F/a", "a.txt", 10, folder);
  auto download = insert<DocDownload>();
  download->setDocName(std::string("a.txt"));
  download->setStatus(5);
  file->setDocDownload(download);
  auto upload = insert<DocUpload>();
  upload->setDocName(std::string("a.txt"));
  file->setDocUpload(upload);
  auto history = insert<History>();
  history->setDocName(std::string("a.txt"));
  file->setHistory(history);
  auto uploadOnly = node("gns://F/u", "u.txt", 10, folder);
  auto otherUpload = insert<DocUpload>();
  otherUpload->setDocName(std::string("u.txt"));
  uploadOnly->setDocUpload(otherUpload);
  ASSERT_TRUE(context->save());
  auto list = TransferViewController::sharedManager()->downloadController();
  list->refreshDataView();
  const std::size_t before = shownDownloads();
  // A finished download the list has not read yet: it shows once the list
  // is read again.
  auto unseen = insert<DocDownload>();
  unseen->setStatus(5);
  ASSERT_TRUE(context->save());

  struct Step {
    const char* what;
    ns::Array listing;
    std::string fileName, uploadName;
    bool reloaded;
  };
  const Step steps[] = {
      {"same names", {folderItem("gns://F/a", "a.txt", 10), folderItem("gns://F/u", "u.txt", 10)}, "a.txt", "u.txt",
       false},
      {"only the upload's entry renamed", {folderItem("gns://F/a", "a.txt", 10), folderItem("gns://F/u", "v.txt", 10)},
       "a.txt", "v.txt", false},
      {"the download's entry renamed", {folderItem("gns://F/a", "b.txt", 10), folderItem("gns://F/u", "v.txt", 10)},
       "b.txt", "v.txt", true},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    listFolder(step.listing);
    EXPECT_EQ(nameOf(file), step.fileName);
    EXPECT_EQ(download->docName(), step.fileName);
    EXPECT_EQ(upload->docName(), step.fileName);
    EXPECT_EQ(history->docName(), step.fileName);
    EXPECT_EQ(otherUpload->docName(), step.uploadName);
    EXPECT_EQ(shownDownloads(), before + (step.reloaded ? 1 : 0));
  }

  // The entry list renames its levels the same way.
  auto top = rootRow("gns://T", "t", -1, 1, root);
  auto topDownload = insert<DocDownload>();
  topDownload->setDocName(std::string("t"));
  top->setDocDownload(topDownload);
  ASSERT_TRUE(context->save());
  listEntries({entry("gns://T", "t2", -1)});
  EXPECT_EQ(nameOf(top), "t2");
  EXPECT_EQ(topDownload->docName(), "t2");
}

TEST_F(OldTreeMergeTest, RowsNoLongerListedAreDeletedOrDetachedAndTheRootsAndPathStay) {
  // Entry list: the root rows, the rows on the path to the shown
  // placeholder, a protected row and a plain one.
  auto upper = rootRow("gns://P", "p", -1, 1, root);
  upper->docDetail()->rootFolderDetail()->setIsFake(true);
  auto shown = rootRow("gns://P/Q", "q", -1, 1, upper);
  auto withThumbnail = rootRow("gns://T", "t", 5, 1, root);
  withThumbnail->setDocThumbnail(insert<DocThumbnail>());
  auto plain = rootRow("gns://X", "x", 5, 1, root);
  auto otherRoot = rootRow("/", "", -1, 2);
  ASSERT_TRUE(context->save());
  listEntries({}, true, shown);
  EXPECT_EQ(byID("gns://P"), upper);
  EXPECT_EQ(parentIDOf(upper), "/");
  EXPECT_EQ(parentIDOf(shown), "gns://P");
  EXPECT_FALSE(otherRoot->isDeleted());
  EXPECT_FALSE(root->isDeleted());
  EXPECT_EQ(byID("gns://T"), withThumbnail);
  EXPECT_EQ(parentIDOf(withThumbnail), "");
  EXPECT_FALSE(byID("gns://X"));

  // Folder listing: the same choice, and with deletion off nothing goes.
  auto kept = node("gns://F/k", "k", 5, folder);
  kept->setDocThumbnail(insert<DocThumbnail>());
  node("gns://F/d", "d", 5, folder);
  node("gns://F/e", "e", 5, folder);
  ASSERT_TRUE(context->save());
  listFolder({folderItem("gns://F/e", "e", 5)}, true);
  EXPECT_EQ(parentIDOf(byID("gns://F/k")), "");
  EXPECT_FALSE(byID("gns://F/d"));
  EXPECT_EQ(parentIDOf(byID("gns://F/e")), "gns://F");
  listFolder({}, false);
  ASSERT_TRUE(byID("gns://F/e"));
  EXPECT_EQ(parentIDOf(byID("gns://F/e")), "");
}

TEST_F(OldTreeMergeTest, TheOldRulesWhereTheGenerationsDiffer) {
  // A detached row found by id at level 0 joins the root row of its type.
  auto detached = node("gns://D", "d", -1);
  // Records of ids the tree has no rows for yet.
  auto entryDownload = insert<DocDownload>();
  entryDownload->setDocID(std::string("gns://N"));
  auto itemDownload = insert<DocDownload>();
  itemDownload->setDocID(std::string("gns://F/n"));
  // A library with an administrator's order.
  auto ordered = rootRow("gns://O", "o", -1, 3, rootRow("/", "", -1, 3));
  ordered->docDetail()->rootFolderDetail()->setDisplayorder(4);
  ASSERT_TRUE(context->save());
  // The old store merges whether or not a user is signed in.
  store->setSFlagIsLogin(false);

  listEntries({entry("gns://D", "d", -1, 2), entry("gns://N", "n", 5), entry("gns://O", "o", -1, 3)});
  ASSERT_TRUE(detached->parent());
  EXPECT_EQ(detached->parent()->docID(), "/");
  EXPECT_EQ(detached->parent()->docDetail()->rootFolderDetail()->docType(), 2);
  EXPECT_EQ(detached->docDetail()->rootFolderDetail()->docType(), 2);
  auto made = byID("gns://N");
  ASSERT_TRUE(made);
  EXPECT_FALSE(made->docDownload());
  EXPECT_EQ(ordered->docDetail()->rootFolderDetail()->displayorder(), 4);

  listFolder({folderItem("gns://F/n", "n", 5)});
  auto item = byID("gns://F/n");
  ASSERT_TRUE(item);
  EXPECT_EQ(item->docDownload(), itemDownload);
  EXPECT_EQ(parentIDOf(item), "gns://F");
  EXPECT_FALSE(context->hasChanges());
}

// The tree can be cleared (sign-out, a server change) while a folder's
// listing is on its way: its answer then has no folder to list into.
TEST_F(OldTreeMergeTest, AListingForAFolderDeletedMeanwhileChangesNothing) {
  for (bool saved : {false, true}) {
    SCOPED_TRACE(saved ? "deletion saved" : "deletion unsaved");
    const std::string id = saved ? "gns://S" : "gns://U";
    auto gone = node(id, "gone", -1);
    ASSERT_TRUE(context->save());
    auto old = childrenOf(id);
    context->deleteObject(gone);
    if (saved) {
      ASSERT_TRUE(context->save());
    }
    EXPECT_NO_THROW(KMData::updateListDocDataFromNewArray_withParentDoc_withOldArray_deleteOldRelation(
        {folderItem(id + "/n", "n", 5)}, gone, old, true));
    EXPECT_FALSE(byID(id + "/n"));
  }
}

// A merge may be asked for on a context of either kind, from any thread. On
// a private-queue context the old rules' made nodes and the new rules' made
// libraries still take the transfer, history and preview records of their
// ids (the first record of an id when it has two), and the merge ends.
TEST_F(OldTreeMergeTest, OnAPrivateQueueContextAMergeEndsAndItsNewNodesTakeTheRecordsOfTheirIDs) {
  struct Case {
    const char* what;
    TreeMerge::Rules rules;
    bool topLevel;
    std::string id;
  } cases[] = {
      {"old rules, folder listing", TreeMerge::Rules::oldGeneration(), false, "gns://F/n"},
      {"new rules, library list", TreeMerge::Rules::newGeneration(), true, "gns://N"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto download = insert<DocDownload>();
    download->setDocID(c.id);
    auto later = insert<DocDownload>();
    later->setDocID(c.id);
    auto upload = insert<DocUpload>();
    upload->setDocID(c.id);
    auto history = insert<History>();
    history->setDocID(c.id);
    auto preview = insert<DocPreview>();
    preview->setDocID(c.id);
    auto other = insert<DocDownload>();
    other->setDocID(c.id + "x");
    ASSERT_TRUE(context->save());

    auto queued = cd::ManagedObjectContext::create(cd::ConcurrencyType::PrivateQueue);
    queued->setPersistentStoreCoordinator(context->persistentStoreCoordinator());
    std::shared_ptr<DocRelation> level;
    queued->performBlockAndWait([&] {
      level = std::dynamic_pointer_cast<DocRelation>(queued->objectWithID((c.topLevel ? root : folder)->objectID()));
    });
    ASSERT_TRUE(level);
    const ns::Array listing{c.topLevel ? entry(c.id, "n", 5) : folderItem(c.id, "n", 5),
                            c.topLevel ? entry(c.id + "y", "m", 5) : folderItem(c.id + "y", "m", 5)};
    // On a thread of its own, so that a merge that never ends fails here.
    auto ended = std::make_shared<std::promise<void>>();
    auto merged = ended->get_future();
    std::thread([queued, level, listing, c, ended] {
      TreeMerge::Records none;
      const TreeMerge::Tree tree{queued, true, nullptr, c.rules};
      if (c.topLevel)
        TreeMerge::mergeTopLevelListing(tree, listing, level, none, false);
      else
        TreeMerge::mergeFolderListing(tree, listing, level, none, true);
      ended->set_value();
    }).detach();
    ASSERT_EQ(merged.wait_for(std::chrono::seconds(60)), std::future_status::ready) << "the merge never ended";

    auto made = byID(c.id);
    ASSERT_TRUE(made);
    ASSERT_TRUE(made->docDownload());
    EXPECT_EQ(made->docDownload()->objectID(), download->objectID());
    ASSERT_TRUE(made->docUpload());
    EXPECT_EQ(made->docUpload()->objectID(), upload->objectID());
    ASSERT_TRUE(made->history());
    EXPECT_EQ(made->history()->objectID(), history->objectID());
    ASSERT_TRUE(made->docPreview());
    EXPECT_EQ(made->docPreview()->objectID(), preview->objectID());
    auto neighbour = byID(c.id + "y");
    ASSERT_TRUE(neighbour);
    EXPECT_FALSE(neighbour->docDownload() || neighbour->docUpload() || neighbour->history() || neighbour->docPreview());
    treerecords::clearTree(context);
    folder = node("gns://F", "folder", -1);
    root = rootRow("/", "", -1, 1);
    ASSERT_TRUE(context->save());
  }
}

}  // namespace
