// Every named fetch of the two models, run through the data store's runners
// against a real store, selects what its callers rely on; archived values
// come back as the class their transformer names.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <span>

#include "common/model/ObjectModels.h"
#include "common/model/UniversalMessageEntities.h"
#include "platform/coredata/EntityDescription.h"
#include "tests/newgen/store/StoreFixture.h"

namespace {

using Ids = std::vector<std::string>;

class FetchTemplatesTest : public StoreFixture {
 protected:
  void SetUp() override {
    StoreFixture::SetUp();
    op = makeOperator();
    context = op->managedObjectContext();
  }

  // Inserts into the tree's context under the entity name the class itself gives. The result is
  // null if the model makes another class for that entity. Records of the universal store need its
  // own context and are not made with this.
  template <class T>
  std::shared_ptr<T> insert() {
    return std::dynamic_pointer_cast<T>(
        cd::EntityDescription::insertNewObjectForEntityForName_inManagedObjectContext(T::kEntityName, context));
  }

  // A node with its detail (and a root detail when type is given).
  std::shared_ptr<DocRelation> node(const std::string& docID, std::int64_t size, std::shared_ptr<DocRelation> parent,
                                    std::optional<std::int64_t> type = std::nullopt,
                                    std::optional<std::int64_t> viewType = std::nullopt) {
    // The size tells the kinds apart: -1 makes a folder, 0 or more a file. A root detail is added
    // only when type is given, and viewType is ignored without it. With type alone the view type
    // is passed on as no value. A null parent leaves the node at the top.
    auto n = insert<DocRelation>();
    n->setDocID(docID);
    auto d = insert<DocDetail>();
    d->setDocName(docID);
    d->setDataSize(size);
    n->setDocDetail(d);
    if (type) {
      auto r = insert<RootFolderDetail>();
      r->setDocType(type);
      r->setView_doctype(viewType);
      d->setRootFolderDetail(r);
    }
    if (parent) n->setParent(parent);
    return n;
  }

  // Sorted because the order of a fetch is not what is tested. Expected lists must be in plain
  // string order: "u-1" comes before "u0", "u10" before "u2", and capitals before small letters.
  // Duplicates are kept, so two nodes with one docID show up twice.
  Ids run(const std::string& name, std::optional<ns::Dictionary> variables = std::nullopt) {
    Ids ids = docIDsOf(PXDFetchTemplateRunner::getFetchResultWithFetchName_withFetchVariables(*op, name, variables));
    std::sort(ids.begin(), ids.end());
    return ids;
  }

  // A template, its variables (none when empty) and the docIDs it selects.
  struct Case {
    const char* name;
    ns::Dictionary variables;
    Ids selected;
  };
  // EXPECT and the trace let the remaining templates run after a wrong one, and name the one that
  // failed.
  void expectSelections(std::span<const Case> cases) {
    for (const Case& c : cases) {
      SCOPED_TRACE(c.name);
      EXPECT_EQ(run(c.name, c.variables.empty() ? std::nullopt : std::optional(c.variables)), c.selected);
    }
  }

  // Both are set in SetUp. A test that wants to read the stores afresh has to let go of both
  // before it makes a new operator.
  std::shared_ptr<PXDCoreDataOperator> op;
  std::shared_ptr<cd::ManagedObjectContext> context;
};

TEST_F(FetchTemplatesTest, TheTreeTemplatesSelectNodesByParentTypeAndSize) {
  // Two roots share the docID "/", and only the type in their root details, 1 or 3, tells them
  // apart. C1 and C3 are folders and C2 a file of size 10; C3 has no view type, so the view
  // templates must pass it over.
  auto personalRoot = node("/", -1, nullptr, 1);
  auto customRoot = node("/", -1, nullptr, 3);
  auto personal = node("gns://U", -1, personalRoot, 1);
  node("gns://C1", -1, customRoot, 3, 7);
  node("gns://C2", 10, customRoot, 3, 7);
  node("gns://C3", -1, customRoot, 3);
  node("gns://U/F", -1, personal);
  node("gns://U/a", 0, personal);
  node("gns://U/b", 5, personal);
  ASSERT_TRUE(context->save());

  // SIZE works differently in the two kinds of template: the folder ones want exactly that size,
  // -1, while the file ones take it as the lowest, so SIZE 0 selects a (size 0) and b (size 5).
  // FETCH_BY_DOCTYPE with 1 gives U and not the root, which has type 1 too.
  // FETCH_ROOTFOLDERDETAIL_ALL leaves out the three nodes below U, which have no root detail.
  const Case cases[] = {
      {"FETCH_BY_DOCID", {{"DOCID", "gns://U/a"}}, {"gns://U/a"}},
      {"FETCH_CHILD_BY_PARENT", {{"DOCID", "gns://U"}}, {"gns://U/F", "gns://U/a", "gns://U/b"}},
      {"FETCH_CHILD_BY_PARENT_FOLDER", {{"DOCID", "gns://U"}, {"SIZE", -1}}, {"gns://U/F"}},
      // A file of size 0 is a file.
      {"FETCH_CHILD_BY_PARENT_FILE", {{"DOCID", "gns://U"}, {"SIZE", 0}}, {"gns://U/a", "gns://U/b"}},
      {"FETCH_BY_DOCTYPE", {{"DOCTYPE", 1}}, {"gns://U"}},
      {"FETCH_BY_DOCTYPE_FOLDER", {{"DOCID", "/"}, {"DOCTYPE", 3}, {"SIZE", -1}}, {"gns://C1", "gns://C3"}},
      {"FETCH_BY_DOCTYPE_FILE", {{"DOCID", "/"}, {"DOCTYPE", 3}, {"SIZE", 0}}, {"gns://C2"}},
      {"FETCH_BY_VIEW_DOCTYPE_FOLDER", {{"DOCID", "/"}, {"VIEW_DOCTYPE", 7}, {"SIZE", -1}}, {"gns://C1"}},
      {"FETCH_BY_VIEW_DOCTYPE_FILE", {{"DOCID", "/"}, {"VIEW_DOCTYPE", 7}, {"SIZE", 0}}, {"gns://C2"}},
      {"FETCH_ROOTFOLDERDETAIL_ALL", {}, {"/", "/", "gns://C1", "gns://C2", "gns://C3", "gns://U"}},
  };
  expectSelections(cases);

  auto root = PXDFetchTemplateRunner::getFetchResultWithFetchName_withFetchVariables(*op, "FETCH_GET_ROOT",
                                                                                     ns::Dictionary{{"DOCTYPE", 3}});
  // Exactly one of the two "/" nodes may come back. Their docIDs are the same, so the type is
  // checked below to see that it is the right one.
  ASSERT_EQ(root.size(), 1u);
  auto typed = std::dynamic_pointer_cast<DocRelation>(root[0]);
  ASSERT_TRUE(typed);
  EXPECT_EQ(typed->docID(), "/");
  EXPECT_EQ(typed->docDetail()->rootFolderDetail()->docType(), 3);

  // The root details the library groups are made from: the top-level entries'.
  auto details = PXDFetchTemplateRunner::getFetchResultWithFetchName_withFetchVariables(
      *op, "FETCH_ROOTFOLDERDETAIL_ALLVIEWDOCTYPEVALUE", std::nullopt);
  // This template gives root details and not nodes, so the docID is reached by going back from
  // detail to node. node() sets only the forward links; the way back exists because setting one
  // side of a relation fills the other. Six root details exist, and the two of the roots are left
  // out.
  Ids owners;
  for (const auto& d : details) {
    auto detail = std::dynamic_pointer_cast<RootFolderDetail>(d);
    ASSERT_TRUE(detail);
    owners.push_back(*detail->docDetail()->docRelation()->docID());
  }
  std::sort(owners.begin(), owners.end());
  EXPECT_EQ(owners, (Ids{"gns://C1", "gns://C2", "gns://C3", "gns://U"}));

  // A template without its variables, or one that does not exist: nothing.
  EXPECT_TRUE(run("FETCH_BY_DOCID").empty());
  EXPECT_TRUE(run("FETCH_NO_SUCH_TEMPLATE").empty());
}

TEST_F(FetchTemplatesTest, TheTransferTemplatesSelectByState) {
  // The docID carries the status, so the lists below can be read as lists of states: "d5" is the
  // download with status 5.
  for (int status = 0; status <= 7; ++status) {
    auto d = insert<DocDownload>();
    d->setDocID("d" + std::to_string(status));
    d->setStatus(status);
  }
  for (int status : {-1, 0, 1, 2, 3, 10, 11}) {
    auto u = insert<DocUpload>();
    u->setDocID("u" + std::to_string(status));
    u->setStatus(status);
  }
  for (int status : {1, 2, 3}) {
    auto p = insert<DocPreview>();
    p->setDocID("p" + std::to_string(status));
    p->setStatus(status);
  }
  for (const char* id : {"h1", "h2"}) insert<History>()->setDocID(std::string(id));
  // A library entry marked as root and one row under it: ISROOT has to find the first only, and
  // the child template the second through its parent's docID.
  auto library = insert<DocRecycle>();
  library->setDocID("r/");
  library->setIsRoot(true);
  auto row = insert<DocRecycle>();
  row->setDocID("r/a");
  row->setIsRoot(false);
  row->setParent(library);
  ASSERT_TRUE(context->save());

  // The records were made in each state, so a template that selects one state too many or too few
  // fails. FETCH_DOCDOWNLOAD_LOADARR, for example, takes the states 0 to 7 without 5 and 7, and
  // FETCH_DOCUPLOAD_UNUPLOADED takes all of the seven upload states but 1.
  const Case cases[] = {
      {"FETCH_DOCDOWNLOAD_ALL", {}, {"d0", "d1", "d2", "d3", "d4", "d5", "d6", "d7"}},
      {"FETCH_DOCDOWNLOAD_LOADARR", {}, {"d0", "d1", "d2", "d3", "d4", "d6"}},
      {"FETCH_DOCDOWNLOAD_LOADEDARR", {}, {"d5"}},
      {"FETCH_DOCDOWNLOAD_WAIT", {}, {"d0"}},
      {"FETCH_DOCDOWNLOAD_KILLED", {}, {"d1"}},
      // Paused, finished, failed and interrupted-by-sign-in records stay as they are.
      {"FETCH_DOCDOWNLOAD_NEEDTOPAUSE", {}, {"d0", "d1", "d3", "d4"}},
      {"FETCH_DOCDOWNLOAD_ACCOUNTRELOGIN", {}, {"d7"}},
      {"FETCH_DOCDOWNLOAD_BY_DOCID", {{"DOCID", "d3"}}, {"d3"}},
      // Failed uploads count as not uploaded.
      {"FETCH_DOCUPLOAD_UNUPLOADED", {}, {"u-1", "u0", "u10", "u11", "u2", "u3"}},
      {"FETCH_DOCUPLOAD_UPLOADED", {}, {"u1"}},
      {"FETCH_DOCUPLOAD_WAITUPLOAD", {}, {"u0"}},
      {"FETCH_DOCUPLOAD_WAITNETANDWATIWIFIANDUPLOADING", {}, {"u10", "u11", "u3"}},
      {"FETCH_DOCUPLOAD_NEEDTOPAUSE", {}, {"u0", "u10", "u11", "u3"}},
      {"FETCH_DOCUPLOAD_BY_DOCID", {{"DOCID", "u2"}}, {"u2"}},
      {"FETCH_DOCPREVIEW_ING", {}, {"p1"}},
      {"FETCH_PREVIEW_BY_DOCID", {{"DOCID", "p3"}}, {"p3"}},
      {"FETCH_HISTORY_ALL", {}, {"h1", "h2"}},
      {"FETCH_HISTORY_BY_DOCID", {{"DOCID", "h2"}}, {"h2"}},
      {"FETCH_DOCRECYCLE_BY_ISROOT", {{"ISROOT", 1}}, {"r/"}},
      {"FETCH_CHILDDOCRECYCLE_BY_PARENT", {{"DOCID", "r/"}}, {"r/a"}},
  };
  expectSelections(cases);
}

TEST_F(FetchTemplatesTest, ThePhotoBackupTemplatesSelectByKindAndState) {
  // One picture (1) and one video (2) in each state.
  for (int kind : {1, 2}) {
    // Two kinds in seven states make 14 records; "p10" is the picture and "v10" the video with
    // status 10.
    for (int status : {-1, 0, 1, 2, 3, 10, 11}) {
      auto p = insert<DocPhotoAutoUpload>();
      p->setDocID((kind == 1 ? "p" : "v") + std::to_string(status));
      p->setPropertyType(kind);
      p->setStatus(status);
    }
  }
  ASSERT_TRUE(context->save());
  // Keyed by the end of the template's name. The states are kept as text because they are joined
  // to the kind's letter to form a docID.
  const std::map<std::string, Ids> states = {
      {"_UPLOADING", {"3"}},
      {"_NEEDUPLOAD", {"0", "10", "11", "2", "3"}},
      {"_WAITING", {"0", "10", "11"}},
      {"_PAUSE", {"2"}},
      {"_SUCCESS", {"1"}},
      {"_ALL", {"-1", "0", "1", "10", "11", "2", "3"}},
  };
  auto names = ObjectModels::photoAutoUploadTemplateNames();
  // Six endings times three middles. Together with the search for each built name below, the count
  // shows that the list holds these names and no others.
  EXPECT_EQ(names.size(), 18u);
  for (const auto& [suffix, statuses] : states) {
    for (const char* infix : {"", "_VIDEO", "_ISALL"}) {
      std::string name = std::string("FETCH_DOCPHOTOAUTOUPLOAD") + infix + suffix;
      SCOPED_TRACE(name);
      EXPECT_NE(std::find(names.begin(), names.end(), name), names.end());
      Ids expected;
      for (const char* prefix : {"p", "v"}) {
        // A name without a middle part selects pictures only, "_VIDEO" videos only, and "_ISALL"
        // skips neither line. For "_PAUSE" that gives p2, then v2, then both.
        if (std::string(infix).empty() && std::string(prefix) == "v") continue;
        if (std::string(infix) == "_VIDEO" && std::string(prefix) == "p") continue;
        for (const auto& s : statuses) expected.push_back(prefix + s);
      }
      // run() sorts its result, so the expected docIDs have to be sorted in the same way.
      std::sort(expected.begin(), expected.end());
      EXPECT_EQ(run(name), expected);
    }
  }
}

TEST_F(FetchTemplatesTest, ServersAndAccountsAndTheirArchivedValues) {
  auto universal = op->universalManagedObjectContext();
  // Inserts into the universal context, where insert() would use the tree's. The result is the
  // general type, so callers cast it.
  auto make = [&](const char* entity) {
    return cd::EntityDescription::insertNewObjectForEntityForName_inManagedObjectContext(entity, universal);
  };
  auto a = std::dynamic_pointer_cast<ServerMessage>(make("ServerMessage"));
  ASSERT_TRUE(a);
  a->setServerIP("10.0.0.1");
  a->setSaveIPTime(100);
  a->setServerConfig(ns::Dictionary{{"version", "6.0.7"}, {"sslport", 443}});
  auto b = std::dynamic_pointer_cast<ServerMessage>(make("ServerMessage"));
  b->setServerIP("10.0.0.2");
  // One account name on two servers and two names on one server. Selecting by name must therefore
  // find alice on both servers, and selecting by server must find alice and bob, two records each
  // time.
  for (auto [name, server] : {std::pair{"alice", a}, std::pair{"bob", a}, std::pair{"alice", b}}) {
    auto account = std::dynamic_pointer_cast<Account>(make("Account"));
    account->setAccountName(std::string(name));
    // Only the account's side is set; the server's childrenAccounts is read further down and must
    // list both accounts all the same.
    account->setParentServerMessage(server);
  }
  // The archived values of the document tree.
  auto search = insert<SearchDocDetail>();
  search->setTags(ns::Array{"合同", "2024"});
  auto photo = insert<DocPhotoAutoUpload>();
  photo->setDocID("p");
  photo->setMessageDic(ns::Dictionary{{"uploadid", "u1"}, {"parts", ns::Array{1, 2}}});
  // The two stores have separate contexts, so each needs its own save.
  ASSERT_TRUE(universal->save());
  ASSERT_TRUE(context->save());

  // A later launch reads them back.
  op.reset();
  // The old contexts are let go together with the operator. The new ones start without objects, so
  // what is read below comes out of the files and not from values still in memory.
  context.reset();
  universal.reset();
  op = makeOperator();
  context = op->managedObjectContext();
  // Captures op by reference, so it runs against the operator made just above. The universal store
  // has its own runner; the tree's would look in the other store.
  auto servers = [&](const char* name, std::optional<ns::Dictionary> v) {
    return PXDFetchTemplateRunner::getUnivsersalFetchResultWithFetchName_withFetchVariables(*op, name, v);
  };
  EXPECT_EQ(servers("FETCH_SERVERMESSAGE_ALL", std::nullopt).size(), 2u);
  auto found = servers("FETCH_SERVERMESSAGE_BY_SERVERIP", ns::Dictionary{{"SERVERIP", "10.0.0.1"}});
  ASSERT_EQ(found.size(), 1u);
  auto server = std::dynamic_pointer_cast<ServerMessage>(found[0]);
  ASSERT_TRUE(server);
  EXPECT_EQ(server->saveIPTime(), 100);
  // The dictionary went into the file as an archive, so its type is checked before its content: it
  // has to come back as a dictionary and not as raw data.
  ASSERT_TRUE(server->serverConfig().isDictionary());
  EXPECT_EQ(server->serverConfig().dictionary().get("version"), ns::Value("6.0.7"));
  EXPECT_EQ(server->childrenAccounts().size(), 2u);
  EXPECT_EQ(servers("FETCH_ACCOUNT_BY_SERVERIP", ns::Dictionary{{"SERVERIP", "10.0.0.1"}}).size(), 2u);
  EXPECT_EQ(servers("FETCH_ACCOUNT_BY_ACCOUNTNAME", ns::Dictionary{{"ACCOUNTNAME", "alice"}}).size(), 2u);
  EXPECT_EQ(servers("FETCH_ACCOUNT_BY_ACCOUNTNAME", ns::Dictionary{{"ACCOUNTNAME", "carol"}}).size(), 0u);
  // The tree's templates are not the server store's.
  EXPECT_TRUE(servers("FETCH_DOCDOWNLOAD_ALL", std::nullopt).empty());

  // An empty template name selects nothing and does not fail. The search details are then read
  // with a plain request for their entity.
  auto searches = PXDFetchTemplateRunner::runTemplate(context, "", std::nullopt);
  EXPECT_TRUE(searches.empty());
  cd::FetchRequest all(SearchDocDetail::kEntityName);
  // at() throws when nothing was found, so a lost record fails the test here and not through a bad
  // access.
  auto tags = std::dynamic_pointer_cast<SearchDocDetail>(context->executeFetchRequest_error(all).at(0))->tags();
  ASSERT_TRUE(tags.isArray());
  EXPECT_EQ(tags.array(), (ns::Array{"合同", "2024"}));
  // The photo was saved without a kind or a state, and this template must find it nevertheless, as
  // it asks for neither.
  auto photos = PXDFetchTemplateRunner::runTemplate(context, "FETCH_DOCPHOTOAUTOUPLOAD_ISALL_ALL", std::nullopt);
  ASSERT_EQ(photos.size(), 1u);
  auto message = std::dynamic_pointer_cast<DocPhotoAutoUpload>(photos[0])->messageDic();
  ASSERT_TRUE(message.isDictionary());
  EXPECT_EQ(message.dictionary().get("uploadid"), ns::Value("u1"));
}

}  // namespace
