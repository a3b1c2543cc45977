#include "tests/platform/coredata/TreeStore.h"

#include <sqlite3.h>

#include "platform/coredata/ValueTransformer.h"

namespace corvane::test {

using cd::AttributeType;
using cd::DeleteRule;
using cd::Expression;

std::shared_ptr<cd::ManagedObjectModel> makeTreeModel(TreeModelOptions options) {
  auto model = std::make_shared<cd::ManagedObjectModel>();

  auto& relation = model->addEntity("DocRelation");
  relation.addAttribute("docID", AttributeType::String).setIndexed(true);
  relation.addRelationship("parent", "DocRelation", false).setInverseName("children").setDeleteRule(DeleteRule::Nullify);
  relation.addRelationship("children", "DocRelation", true).setInverseName("parent").setDeleteRule(DeleteRule::Cascade);
  relation.addRelationship("docDetail", "DocDetail", false).setInverseName("docRelation").setDeleteRule(DeleteRule::Cascade);
  relation.addRelationship("docDownload", "DocDownload", false)
      .setInverseName("docRelation")
      .setDeleteRule(DeleteRule::Nullify);

  auto& detail = model->addEntity("DocDetail");
  detail.addAttribute("docName", AttributeType::String);
  detail.addAttribute("dataSize", AttributeType::Integer64);
  detail.addAttribute("rev", AttributeType::String);
  detail.addAttribute("modified", AttributeType::Date);
  detail.addAttribute("attr", options.attrAsText ? AttributeType::String : AttributeType::Integer32);
  detail.addAttribute("viewMode", AttributeType::Integer16);
  detail.addAttribute("isFavorite", AttributeType::Boolean);
  if (options.laterVersion) detail.addAttribute("editor", AttributeType::String);
  detail.addRelationship("docRelation", "DocRelation", false).setInverseName("docDetail");
  detail.addRelationship("rootFolderDetail", "RootFolderDetail", false)
      .setInverseName("docDetail")
      .setDeleteRule(DeleteRule::Cascade);
  detail.addRelationship("searchDocDetail", "SearchDocDetail", false)
      .setInverseName("docDetail")
      .setDeleteRule(DeleteRule::Cascade);

  auto& root = model->addEntity("RootFolderDetail");
  root.addAttribute("docType", AttributeType::Integer16);
  root.addAttribute("doctype", AttributeType::String);
  root.addAttribute("view_doctype", AttributeType::Integer32);
  root.addAttribute("displayorder", AttributeType::Integer32);
  root.addAttribute("isFake", AttributeType::Boolean);
  root.addRelationship("docDetail", "DocDetail", false).setInverseName("rootFolderDetail");

  auto& search = model->addEntity("SearchDocDetail");
  search.addAttribute("tags", AttributeType::Transformable).setValueTransformerName("tags");
  search.addAttribute("score", AttributeType::Double);
  search.addRelationship("docDetail", "DocDetail", false).setInverseName("searchDocDetail");

  auto& download = model->addEntity("DocDownload");
  download.addAttribute("docID", AttributeType::String);
  download.addAttribute("status", AttributeType::Integer16);
  download.addAttribute("progress", AttributeType::Double);
  download.addAttribute("downloadDate", AttributeType::Date);
  download.addAttribute("resumeState", AttributeType::Binary);
  download.addRelationship("docRelation", "DocRelation", false).setInverseName("docDownload");
  if (options.laterVersion) download.addIndexOver({"status", "downloadDate"});

  if (options.laterVersion) {
    auto& history = model->addEntity("History");
    history.addAttribute("docID", AttributeType::String);
    history.addAttribute("lastOpenDate", AttributeType::Date);
  }

  auto docID = Expression::keyPath("docID");
  auto parentID = Expression::keyPath("parent.docID");
  auto size = Expression::keyPath("docDetail.dataSize");
  auto var = [](const char* name) { return Expression::variable(name); };
  auto add = [&](const char* name, const char* entity, cd::Predicate p) {
    cd::FetchRequest request(entity);
    request.setPredicate(std::move(p));
    model->setFetchRequestTemplate_forName(request, name);
  };
  add("FETCH_BY_DOCID", "DocRelation", docID == var("DOCID"));
  add("FETCH_CHILD_BY_PARENT", "DocRelation", parentID == var("DOCID"));
  add("FETCH_CHILD_BY_PARENT_FOLDER", "DocRelation", parentID == var("DOCID") && size == var("SIZE"));
  add("FETCH_CHILD_BY_PARENT_FILE", "DocRelation", parentID == var("DOCID") && size >= var("SIZE"));
  add("FETCH_GET_ROOT", "DocRelation",
      docID == "/" && Expression::keyPath("docDetail.rootFolderDetail.docType") == var("DOCTYPE"));
  add("FETCH_ROOTFOLDERDETAIL_ALL", "DocRelation", Expression::keyPath("docDetail.rootFolderDetail") != nullptr);
  add("FETCH_DOCDOWNLOAD_BY_DOCID", "DocDownload", docID == var("DOCID"));
  return model;
}

void TreeStoreTest::SetUp() {
  cd::ValueTransformer::setValueTransformer_forName(
      std::make_shared<cd::PropertyListValueTransformer>(ns::Value::Type::Array), "tags");
  ns::ErrorPtr error;
  coordinator = openCoordinator({}, {}, &error);
  ASSERT_TRUE(coordinator) << (error ? error->localizedDescription() : "");
  context = makeContext(cd::ConcurrencyType::MainQueue, coordinator);
}

std::shared_ptr<cd::PersistentStoreCoordinator> TreeStoreTest::openCoordinator(TreeModelOptions model,
                                                                              cd::StoreOptions options,
                                                                              ns::ErrorPtr* error) {
  auto c = cd::PersistentStoreCoordinator::initWithManagedObjectModel(makeTreeModel(model));
  ns::ErrorPtr failure;
  if (!c->addPersistentStoreWithType_configuration_URL_options_error(cd::StoreType::SQLite, "", storePath(), options,
                                                                     &failure)) {
    if (error) *error = failure;
    return nullptr;
  }
  return c;
}

std::shared_ptr<cd::ManagedObjectContext> TreeStoreTest::makeContext(
    cd::ConcurrencyType type, const std::shared_ptr<cd::PersistentStoreCoordinator>& c) {
  auto ctx = cd::ManagedObjectContext::create(type);
  ctx->setPersistentStoreCoordinator(c);
  ctx->setMergePolicy(cd::MergePolicy::MergeByPropertyObjectTrump);
  return ctx;
}

ObjectPtr TreeStoreTest::addEntry(const std::shared_ptr<cd::ManagedObjectContext>& ctx, const std::string& docID,
                                  const std::string& name, long long size, const ObjectPtr& parent) {
  auto node = cd::EntityDescription::insertNewObjectForEntityForName_inManagedObjectContext("DocRelation", ctx);
  node->setValue_forKey(docID, "docID");
  auto detail = cd::EntityDescription::insertNewObjectForEntityForName_inManagedObjectContext("DocDetail", ctx);
  detail->setValue_forKey(name, "docName");
  detail->setValue_forKey(size, "dataSize");
  node->setObject_forKey(detail, "docDetail");
  if (parent) node->setObject_forKey(parent, "parent");
  return node;
}

Objects TreeStoreTest::fetch(const std::string& templateName, ns::Dictionary variables,
                             const std::shared_ptr<cd::ManagedObjectContext>& ctx) {
  auto c = ctx ? ctx : context;
  auto request = c->managedObjectModel()->fetchRequestFromTemplateWithName_substitutionVariables(templateName, variables);
  if (!request) return {};
  return c->executeFetchRequest_error(*request);
}

std::vector<std::string> TreeStoreTest::docIDs(const Objects& nodes) {
  std::vector<std::string> out;
  for (const auto& n : nodes) out.push_back(n->stringForKey("docID"));
  return out;
}

std::vector<std::string> TreeStoreTest::docNames(const Objects& nodes) {
  std::vector<std::string> out;
  for (const auto& n : nodes) {
    auto detail = n->entityName() == "DocDetail" ? n : n->objectForKey("docDetail");
    out.push_back(detail ? detail->stringForKey("docName") : "(no detail)");
  }
  return out;
}

namespace {
struct Raw {
  sqlite3* db = nullptr;
  explicit Raw(const std::string& path) {
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK)
      ADD_FAILURE() << "cannot open " << path;
  }
  ~Raw() { sqlite3_close(db); }
};
}  // namespace

long long TreeStoreTest::rowCount(const std::string& table) const {
  auto rows = textColumn("SELECT COUNT(*) FROM \"" + table + "\"");
  return rows.empty() ? -1 : std::stoll(rows.front());
}

std::vector<std::string> TreeStoreTest::textColumn(const std::string& sql) const {
  Raw raw(storePath());
  std::vector<std::string> out;
  sqlite3_stmt* s = nullptr;
  if (sqlite3_prepare_v2(raw.db, sql.c_str(), -1, &s, nullptr) != SQLITE_OK) {
    ADD_FAILURE() << sql << ": " << sqlite3_errmsg(raw.db);
    return out;
  }
  while (sqlite3_step(s) == SQLITE_ROW) {
    auto text = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
    out.push_back(text ? text : "NULL");
  }
  sqlite3_finalize(s);
  return out;
}

void TreeStoreTest::rawExec(const std::string& sql) const {
  Raw raw(storePath());
  char* message = nullptr;
  if (sqlite3_exec(raw.db, sql.c_str(), nullptr, nullptr, &message) != SQLITE_OK)
    ADD_FAILURE() << sql << ": " << (message ? message : "?");
  sqlite3_free(message);
}

}  // namespace corvane::test
