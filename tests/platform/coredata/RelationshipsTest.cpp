// Both ends of a relationship move together, in memory and in the file, and
// deleting a record applies the delete rules of its relationships.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "platform/coredata/EntityDescription.h"
#include "tests/platform/coredata/TreeStore.h"

namespace corvane::test {
namespace {

using cd::EntityDescription;

TEST_F(TreeStoreTest, InversesFollowEveryChangeOfEitherEnd) {
  auto a = addEntry(context, "gns://A", "A", -1, nullptr);
  auto b = addEntry(context, "gns://B", "B", -1, nullptr);
  auto x = addEntry(context, "gns://A/X", "x", 1, a);
  auto y = addEntry(context, "gns://A/Y", "y", 2, nullptr);
  a->addObject_forKey(y, "children");
  EXPECT_EQ(y->objectForKey("parent"), a);
  EXPECT_EQ(docIDs(a->objectsForKey("children")), (std::vector<std::string>{"gns://A/X", "gns://A/Y"}));

  // Moving from either end leaves the old parent.
  x->setObject_forKey(b, "parent");
  EXPECT_EQ(docIDs(a->objectsForKey("children")), (std::vector<std::string>{"gns://A/Y"}));
  EXPECT_EQ(docIDs(b->objectsForKey("children")), (std::vector<std::string>{"gns://A/X"}));
  b->addObject_forKey(y, "children");
  EXPECT_TRUE(a->objectsForKey("children").empty());
  a->setObjects_forKey({x}, "children");
  EXPECT_EQ(docIDs(b->objectsForKey("children")), (std::vector<std::string>{"gns://A/Y"}));

  // One to one: a detail taken by another node leaves its first node.
  auto xDetail = x->objectForKey("docDetail");
  y->setObject_forKey(xDetail, "docDetail");
  EXPECT_EQ(xDetail->objectForKey("docRelation"), y);
  EXPECT_FALSE(x->objectForKey("docDetail"));
  ASSERT_TRUE(context->save());

  // The file agrees, read by another coordinator.
  auto reader = makeContext(cd::ConcurrencyType::MainQueue, openCoordinator());
  auto readA = fetch("FETCH_BY_DOCID", {{"DOCID", "gns://A"}}, reader);
  ASSERT_EQ(readA.size(), 1u);
  EXPECT_EQ(docIDs(readA[0]->objectsForKey("children")), (std::vector<std::string>{"gns://A/X"}));
  auto readY = fetch("FETCH_BY_DOCID", {{"DOCID", "gns://A/Y"}}, reader);
  ASSERT_EQ(readY.size(), 1u);
  EXPECT_EQ(docNames(readY), (std::vector<std::string>{"x"}));
  EXPECT_EQ(readY[0]->objectForKey("parent")->stringForKey("docID"), "gns://B");
  EXPECT_FALSE(fetch("FETCH_BY_DOCID", {{"DOCID", "gns://A/X"}}, reader)[0]->objectForKey("docDetail"));
  // The old detail of y has no node any more; it stays as a record of its own.
  EXPECT_EQ(rowCount("DocDetail"), 4);
}

TEST_F(TreeStoreTest, DeletingCascadesAndNullifiesAsDeclared) {
  auto library = addEntry(context, "/", "root", -1, nullptr);
  auto rootDetail = EntityDescription::insertNewObjectForEntityForName_inManagedObjectContext("RootFolderDetail", context);
  rootDetail->setValue_forKey(1, "docType");
  library->objectForKey("docDetail")->setObject_forKey(rootDetail, "rootFolderDetail");
  auto folder = addEntry(context, "gns://F", "F", -1, library);
  auto file = addEntry(context, "gns://F/1", "1.txt", 10, folder);
  addEntry(context, "gns://F/2", "2.txt", 20, folder);
  auto download = EntityDescription::insertNewObjectForEntityForName_inManagedObjectContext("DocDownload", context);
  download->setValue_forKey("gns://F/1", "docID");
  file->setObject_forKey(download, "docDownload");
  ASSERT_TRUE(context->save());
  ASSERT_EQ(rowCount("DocRelation"), 4);

  // Children and details cascade; the download record only lets go.
  context->deleteObject(folder);
  EXPECT_TRUE(file->isDeleted());
  EXPECT_FALSE(download->objectForKey("docRelation"));
  EXPECT_TRUE(library->objectsForKey("children").empty());
  // Nothing reaches the file before the save.
  EXPECT_EQ(rowCount("DocRelation"), 4);
  ASSERT_TRUE(context->save());
  EXPECT_EQ(rowCount("DocRelation"), 1);
  EXPECT_EQ(rowCount("DocDetail"), 1);
  EXPECT_EQ(rowCount("DocDownload"), 1);
  EXPECT_EQ(textColumn("SELECT COUNT(*) FROM \"DocDownload\" WHERE \"doc_relation\" IS NULL"),
            (std::vector<std::string>{"1"}));
  EXPECT_FALSE(file->managedObjectContext());
  EXPECT_EQ(download->stringForKey("docID"), "gns://F/1");

  // Deleting a detail nullifies its node's link; its root detail cascades.
  context->deleteObject(library->objectForKey("docDetail"));
  EXPECT_FALSE(library->objectForKey("docDetail"));
  ASSERT_TRUE(context->save());
  EXPECT_EQ(rowCount("RootFolderDetail"), 0);
  EXPECT_EQ(rowCount("DocRelation"), 1);
}

TEST_F(TreeStoreTest, ARecordInsertedAndDeletedBeforeSavingNeverReachesTheFile) {
  auto folder = addEntry(context, "gns://F", "F", -1, nullptr);
  auto file = addEntry(context, "gns://F/1", "1", 1, folder);
  context->deleteObject(file);
  EXPECT_FALSE(file->managedObjectContext());
  EXPECT_TRUE(folder->objectsForKey("children").empty());
  ASSERT_TRUE(context->save());
  EXPECT_EQ(rowCount("DocRelation"), 1);
  EXPECT_EQ(rowCount("DocDetail"), 1);
}

// The cascade reaches records only the context holds: an unsaved one goes
// from the context at once, while the records around it still read it.
TEST_F(TreeStoreTest, CascadesThroughUnsavedRecordsOnlyTheContextHolds) {
  for (bool deleteNode : {true, false}) {
    SCOPED_TRACE(deleteNode ? "the node is deleted" : "the detail is deleted");
    auto folder = addEntry(context, "gns://F", "F", -1, nullptr);
    auto file = addEntry(context, "gns://F/X", "x", 1, folder);
    ASSERT_TRUE(context->save());
    auto detail = file->objectForKey("docDetail");
    {
      auto search =
          EntityDescription::insertNewObjectForEntityForName_inManagedObjectContext("SearchDocDetail", context);
      search->setValue_forKey(2.5, "score");
      detail->setObject_forKey(search, "searchDocDetail");
    }
    detail.reset();
    context->deleteObject(deleteNode ? file : file->objectForKey("docDetail"));
    ASSERT_TRUE(context->save());
    EXPECT_EQ(rowCount("SearchDocDetail"), 0);
    EXPECT_EQ(rowCount("DocRelation"), deleteNode ? 1 : 2);
    EXPECT_EQ(rowCount("DocDetail"), 1);
    // The folder takes what is left with it, ready for the next round.
    context->deleteObject(folder);
    ASSERT_TRUE(context->save());
    ASSERT_EQ(rowCount("DocRelation"), 0);
    ASSERT_EQ(rowCount("DocDetail"), 0);
  }
}

// Rules on a small model of their own, one case per rule.
TEST(DeleteRules, DenyRefusesTheSaveAndNoActionLeavesNoDanglingLink) {
  TempDir dir;
  auto model = std::make_shared<cd::ManagedObjectModel>();
  auto& account = model->addEntity("Account");
  account.addAttribute("accountName", cd::AttributeType::String);
  account.addRelationship("server", "ServerMessage", false).setInverseName("accounts");
  account.addRelationship("note", "Note", false);  // no inverse
  auto& server = model->addEntity("ServerMessage");
  server.addAttribute("serverIP", cd::AttributeType::String);
  server.addRelationship("accounts", "Account", true).setInverseName("server").setDeleteRule(cd::DeleteRule::Deny);
  model->addEntity("Note").addAttribute("text", cd::AttributeType::String);
  auto coordinator = cd::PersistentStoreCoordinator::initWithManagedObjectModel(model);
  ASSERT_TRUE(coordinator->addPersistentStoreWithType_configuration_URL_options_error(
      cd::StoreType::SQLite, "", dir.file("UniversalMessage.sqlite"), {}));
  auto ctx = cd::ManagedObjectContext::create(cd::ConcurrencyType::MainQueue);
  ctx->setPersistentStoreCoordinator(coordinator);
  auto insert = [&](const char* e) {
    return cd::EntityDescription::insertNewObjectForEntityForName_inManagedObjectContext(e, ctx);
  };
  auto s = insert("ServerMessage");
  auto a = insert("Account");
  auto note = insert("Note");
  a->setObject_forKey(s, "server");
  a->setObject_forKey(note, "note");
  ASSERT_TRUE(ctx->save());

  ctx->deleteObject(s);
  ns::ErrorPtr error;
  EXPECT_FALSE(ctx->save(&error));
  ASSERT_TRUE(error);
  EXPECT_EQ(error->code(), cd::ValidationError);
  ctx->rollback();
  EXPECT_FALSE(s->isDeleted());
  EXPECT_EQ(a->objectForKey("server"), s);

  // A link without an inverse to a deleted record reads as nothing, in this
  // context and in a fresh one.
  ctx->deleteObject(note);
  ASSERT_TRUE(ctx->save(&error));
  EXPECT_FALSE(a->objectForKey("note"));
  auto fresh = cd::ManagedObjectContext::create(cd::ConcurrencyType::MainQueue);
  fresh->setPersistentStoreCoordinator(coordinator);
  auto accounts = fresh->executeFetchRequest_error(cd::FetchRequest("Account"));
  ASSERT_EQ(accounts.size(), 1u);
  EXPECT_FALSE(accounts[0]->objectForKey("note"));
}

}  // namespace
}  // namespace corvane::test

namespace corvane::test {
namespace {

// What every node's relationships lead to, read one record at a time.
struct NodeView {
  std::string docID;
  std::string detailName;  // "" for none
  std::vector<std::string> children;
  std::string rootTypeName;  // "" for no library-root record
  bool operator==(const NodeView&) const = default;
};
void PrintTo(const NodeView& v, std::ostream* os) {
  *os << v.docID << " detail=" << v.detailName << " children=" << testing::PrintToString(v.children)
      << " root=" << v.rootTypeName;
}

// Prefetching gives exactly what reading each record gives, unsaved changes
// of both ends included, and leaves the records it read loaded.
TEST_F(TreeStoreTest, PrefetchedRelationshipsAreThoseEachRecordReads) {
  auto viewsOf = [](const Objects& nodes) {
    std::vector<NodeView> out;
    for (const auto& node : nodes) {
      auto detail = node->objectForKey("docDetail");
      auto rootRecord = detail ? detail->objectForKey("rootFolderDetail") : nullptr;
      out.push_back({node->stringForKey("docID"), detail ? detail->stringForKey("docName") : "",
                     docIDs(node->objectsForKey("children")),
                     rootRecord ? rootRecord->stringForKey("doctype") : ""});
    }
    return out;
  };
  auto root = addEntry(context, "gns://R", "root", -1, nullptr);
  for (const char* id : {"A", "B", "C", "D", "E"})
    addEntry(context, std::string("gns://R/") + id, std::string("name ") + id, 1, root);
  addEntry(context, "gns://R/A/1", "inner", 1, fetch("FETCH_BY_DOCID", {{"DOCID", "gns://R/A"}})[0]);
  // Library-root records behind two details, one of which moves below.
  for (const char* id : {"A", "B"}) {
    auto rootRecord = cd::EntityDescription::insertNewObjectForEntityForName_inManagedObjectContext("RootFolderDetail", context);
    rootRecord->setValue_forKey(std::string("type ") + id, "doctype");
    rootRecord->setObject_forKey(fetch("FETCH_BY_DOCID", {{"DOCID", std::string("gns://R/") + id}})[0]->objectForKey("docDetail"),
                                 "docDetail");
  }
  ASSERT_TRUE(context->save());

  // The same unsaved changes in two fresh contexts: one prefetches, one reads.
  auto changed = [&](const std::shared_ptr<cd::ManagedObjectContext>& c) {
    Objects nodes = fetch("FETCH_CHILD_BY_PARENT", {{"DOCID", "gns://R"}}, c);
    auto byID = [&](const std::string& id) {
      for (const auto& n : nodes)
        if (n->stringForKey("docID") == id) return n;
      return ObjectPtr();
    };
    // B's detail moves to C, D gets a new one, E's is deleted, and a new node
    // joins under R.
    byID("gns://R/C")->setObject_forKey(byID("gns://R/B")->objectForKey("docDetail"), "docDetail");
    auto made = cd::EntityDescription::insertNewObjectForEntityForName_inManagedObjectContext("DocDetail", c);
    made->setValue_forKey("made", "docName");
    made->setObject_forKey(byID("gns://R/D"), "docRelation");
    c->deleteObject(byID("gns://R/E")->objectForKey("docDetail"));
    addEntry(c, "gns://R/F", "new", 1, fetch("FETCH_BY_DOCID", {{"DOCID", "gns://R"}}, c)[0]);
    // Fresh records again, as a later listing would fetch them.
    return fetch("FETCH_CHILD_BY_PARENT", {{"DOCID", "gns://R"}}, c);
  };
  auto readCoordinator = openCoordinator();
  auto reading = makeContext(cd::ConcurrencyType::MainQueue, readCoordinator);
  auto prefetching = makeContext(cd::ConcurrencyType::MainQueue, openCoordinator());
  Objects read = changed(reading);
  Objects prefetched = changed(prefetching);
  ASSERT_EQ(prefetched.size(), 6u);

  // A key path goes on from the records its first step reached.
  prefetching->prefetchRelationships(prefetched, {"docDetail.rootFolderDetail", "children", "noSuchKey",
                                                  "docDetail.noSuchKey"});
  for (const auto& node : prefetched) {
    EXPECT_FALSE(node->isFault());
    if (auto detail = node->objectForKey("docDetail")) {
      EXPECT_FALSE(detail->isFault()) << node->stringForKey("docID");
      if (auto rootRecord = detail->objectForKey("rootFolderDetail")) {
        EXPECT_FALSE(rootRecord->isFault()) << node->stringForKey("docID");
      }
    }
  }
  const std::vector<NodeView> expected = viewsOf(read);
  EXPECT_EQ(viewsOf(prefetched), expected);
  // The table is the changes' own, not an echo of the prefetch.
  auto find = [&](const std::string& id) {
    return *std::find_if(expected.begin(), expected.end(), [&](const NodeView& v) { return v.docID == id; });
  };
  EXPECT_EQ(find("gns://R/B").detailName, "");
  EXPECT_EQ(find("gns://R/C").detailName, "name B");
  EXPECT_EQ(find("gns://R/D").detailName, "made");
  EXPECT_EQ(find("gns://R/E").detailName, "");
  EXPECT_EQ(find("gns://R/A").children, std::vector<std::string>{"gns://R/A/1"});
  EXPECT_EQ(find("gns://R/A").rootTypeName, "type A");
  EXPECT_EQ(find("gns://R/C").rootTypeName, "type B");
  EXPECT_EQ(find("gns://R/B").rootTypeName, "");

  // Records of another context are not this context's to prefetch.
  prefetching->prefetchRelationships(read, {"docDetail"});
  EXPECT_EQ(viewsOf(read), expected);
}

// What a record's relationships lead to is read again once anybody else has
// written to the store (another context, another connection to the file),
// and kept while only this context has.
TEST_F(TreeStoreTest, RelationshipsReadBeforeSomebodyElsesSaveAreReadAgain) {
  auto root = addEntry(context, "gns://R", "root", -1, nullptr);
  addEntry(context, "gns://R/A", "a", 1, root);
  ASSERT_TRUE(context->save());
  auto children = [&] {
    auto ids = docIDs(fetch("FETCH_BY_DOCID", {{"DOCID", "gns://R"}}).at(0)->objectsForKey("children"));
    std::sort(ids.begin(), ids.end());
    return ids;
  };
  ASSERT_EQ(children(), (std::vector<std::string>{"gns://R/A"}));

  struct Writer {
    const char* what;
    std::shared_ptr<cd::ManagedObjectContext> context;
  } writers[] = {
      {"another context of the coordinator", makeContext(cd::ConcurrencyType::MainQueue, coordinator)},
      {"another connection to the file", makeContext(cd::ConcurrencyType::MainQueue, openCoordinator())},
  };
  std::vector<std::string> expected = {"gns://R/A"};
  for (const auto& w : writers) {
    SCOPED_TRACE(w.what);
    const std::string id = "gns://R/" + std::to_string(expected.size());
    addEntry(w.context, id, "new", 1, fetch("FETCH_BY_DOCID", {{"DOCID", "gns://R"}}, w.context).at(0));
    ASSERT_TRUE(w.context->save());
    expected.push_back(id);
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(children(), expected);
  }
  // This context's own save keeps what it knows right without reading again.
  addEntry(context, "gns://R/own", "own", 1, fetch("FETCH_BY_DOCID", {{"DOCID", "gns://R"}}).at(0));
  ASSERT_TRUE(context->save());
  expected.push_back("gns://R/own");
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(children(), expected);
}

// A to-many side kept as none, one or many records changes between those
// as children come and go, from either end, on records new to the context
// and on records read from the file alike: each reading gives each child
// once, where it was last put.
TEST_F(TreeStoreTest, ChildrenComingAndGoingThroughNoneOneAndManyAreEachReadOnce) {
  struct Step {
    const char* child;
    const char* parent;  // "" for none
    bool fromParentsEnd;
    std::vector<std::string> f, g;  // the children of F and G after it, sorted
  };
  const std::vector<Step> steps = {
      {"A", "F", false, {"A"}, {}},
      {"B", "F", true, {"A", "B"}, {}},
      {"C", "F", false, {"A", "B", "C"}, {}},
      {"B", "", false, {"A", "C"}, {}},
      {"A", "G", true, {"C"}, {"A"}},
      {"C", "G", false, {}, {"A", "C"}},
      {"B", "G", true, {}, {"A", "B", "C"}},
      {"A", "F", false, {"A"}, {"B", "C"}},
      {"C", "", true, {"A"}, {"B"}},
  };
  auto walk = [&](const std::shared_ptr<cd::ManagedObjectContext>& in, std::map<std::string, ObjectPtr> nodes) {
    auto sorted = [&](const char* id) {
      auto ids = docIDs(nodes.at(id)->objectsForKey("children"));
      std::sort(ids.begin(), ids.end());
      return ids;
    };
    for (const auto& step : steps) {
      SCOPED_TRACE(std::string(step.child) + " to \"" + step.parent + "\"");
      const ObjectPtr child = nodes.at(step.child);
      const ObjectPtr old = child->objectForKey("parent");
      const ObjectPtr parent = *step.parent ? nodes.at(step.parent) : nullptr;
      if (!step.fromParentsEnd)
        child->setObject_forKey(parent, "parent");
      else if (parent)
        parent->addObject_forKey(child, "children");
      else
        old->removeObject_forKey(child, "children");
      EXPECT_EQ(sorted("F"), step.f);
      EXPECT_EQ(sorted("G"), step.g);
      EXPECT_EQ(child->objectForKey("parent"), parent);
    }
    ASSERT_TRUE(in->save());
  };
  // All new to the context.
  std::map<std::string, ObjectPtr> made;
  for (const char* id : {"F", "G", "A", "B", "C"}) made[id] = addEntry(context, id, id, 1, nullptr);
  walk(context, made);

  // Read from the file by a fresh context, every child back under F first.
  auto reader = makeContext(cd::ConcurrencyType::MainQueue, openCoordinator());
  std::map<std::string, ObjectPtr> read;
  for (const char* id : {"F", "G", "A", "B", "C"}) read[id] = fetch("FETCH_BY_DOCID", {{"DOCID", id}}, reader).at(0);
  for (const char* id : {"A", "B", "C"}) read[id]->setObject_forKey(read["F"], "parent");
  ASSERT_TRUE(reader->save());
  auto again = makeContext(cd::ConcurrencyType::MainQueue, openCoordinator());
  std::map<std::string, ObjectPtr> stored;
  for (const char* id : {"F", "G", "A", "B", "C"}) stored[id] = fetch("FETCH_BY_DOCID", {{"DOCID", id}}, again).at(0);
  EXPECT_EQ(stored["F"]->objectsForKey("children").size(), 3u);
  // The walk's first step finds A under F already: it starts from F's three.
  stored["B"]->setObject_forKey(nullptr, "parent");
  stored["C"]->setObject_forKey(nullptr, "parent");
  walk(again, stored);
  auto last = makeContext(cd::ConcurrencyType::MainQueue, openCoordinator());
  auto f = fetch("FETCH_BY_DOCID", {{"DOCID", "F"}}, last).at(0);
  auto g = fetch("FETCH_BY_DOCID", {{"DOCID", "G"}}, last).at(0);
  EXPECT_EQ(docIDs(f->objectsForKey("children")), steps.back().f);
  auto gChildren = docIDs(g->objectsForKey("children"));
  std::sort(gChildren.begin(), gChildren.end());
  EXPECT_EQ(gChildren, steps.back().g);
}

}  // namespace
}  // namespace corvane::test
