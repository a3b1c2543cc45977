#include "common/model/ObjectModels.h"

#include <initializer_list>
#include <utility>
#include <vector>

#include "common/model/FolderStructEntities.h"
#include "common/model/UniversalMessageEntities.h"
#include "platform/coredata/ValueTransformer.h"
#include "platform/foundation/Dispatch.h"

namespace {

using cd::AttributeType;
using cd::DeleteRule;
using cd::Expression;
using cd::Predicate;

// "name:kind", kinds: text, int, real, date, flag, or a transformer's name
// after "archived=".
void addAttributes(cd::EntityDescription& entity, std::initializer_list<const char*> specs) {
  for (std::string_view spec : specs) {
    auto colon = spec.find(':');
    std::string name(spec.substr(0, colon));
    std::string_view kind = spec.substr(colon + 1);
    if (kind == "text") {
      entity.addAttribute(name, AttributeType::String);
    } else if (kind == "int") {
      entity.addAttribute(name, AttributeType::Integer64);
    } else if (kind == "real") {
      entity.addAttribute(name, AttributeType::Double);
    } else if (kind == "date") {
      entity.addAttribute(name, AttributeType::Date);
    } else if (kind == "flag") {
      // A number 0 or 1, as the records have always kept it.
      entity.addAttribute(name, AttributeType::Integer16);
    } else {
      entity.addAttribute(name, AttributeType::Transformable)
          .setValueTransformerName(std::string(kind.substr(std::string_view("archived=").size())));
    }
  }
}

// A to-one link from a node to a record of its own: deleting the node lets go
// of the record, which keeps its own ids and paths.
void addNodeRecord(cd::EntityDescription& relation, cd::EntityDescription& record, const char* name) {
  relation.addRelationship(name, record.name(), false).setInverseName("docRelation").setDeleteRule(DeleteRule::Nullify);
  record.addRelationship("docRelation", "DocRelation", false).setInverseName(name).setDeleteRule(DeleteRule::Nullify);
}

void indexAttribute(cd::EntityDescription& entity, std::string_view name) {
  for (const auto& a : entity.attributes())
    if (a->name() == name) a->setIndexed(true);
}

Expression key(const char* path) { return Expression::keyPath(path); }
Expression var(const char* name) { return Expression::variable(name); }
Predicate statusIn(const std::vector<int>& states) {
  ns::Array values;
  for (int s : states) values.emplace_back(s);
  return key("status").in(values);
}

void addTemplate(cd::ManagedObjectModel& model, const std::string& name, const char* entity,
                 std::optional<Predicate> predicate) {
  cd::FetchRequest request(entity);
  request.setPredicate(std::move(predicate));
  model.setFetchRequestTemplate_forName(std::move(request), name);
}

const char* const kPhotoKinds[] = {"", "_VIDEO", "_ISALL"};

// A braced list's backing array lives only to the end of its full
// expression, so the states are owned here.
struct PhotoState {
  const char* suffix;
  std::optional<std::vector<int>> states;
};

void buildFolderStruct(cd::ManagedObjectModel& model) {
  auto& relation = model.addEntity("DocRelation");
  relation.addAttribute("docID", AttributeType::String).setIndexed(true);
  relation.addRelationship("parent", "DocRelation", false).setInverseName("children").setDeleteRule(DeleteRule::Nullify);
  relation.addRelationship("children", "DocRelation", true).setInverseName("parent").setDeleteRule(DeleteRule::Cascade);
  relation.addRelationship("docDetail", "DocDetail", false).setInverseName("docRelation").setDeleteRule(DeleteRule::Cascade);

  auto& detail = model.addEntity("DocDetail");
  addAttributes(detail, {"docName:text", "dataSize:int", "rev:text", "modified:date", "client_mtime:date", "attr:int",
                         "cachePath:text", "downloadStatus:int", "editor:text", "path:text", "site:text",
                         "isFavorite:flag", "viewMode:int"});
  detail.addRelationship("docRelation", "DocRelation", false).setInverseName("docDetail");
  detail.addRelationship("rootFolderDetail", "RootFolderDetail", false)
      .setInverseName("docDetail")
      .setDeleteRule(DeleteRule::Cascade);
  detail.addRelationship("searchDocDetail", "SearchDocDetail", false)
      .setInverseName("docDetail")
      .setDeleteRule(DeleteRule::Cascade);

  auto& root = model.addEntity("RootFolderDetail");
  addAttributes(root, {"docType:int", "doctype:text", "typeName:text", "view_doctype:int", "view_doctypename:text",
                       "view_name:text", "view_type:int", "displayorder:int", "isFake:flag"});
  root.addRelationship("docDetail", "DocDetail", false).setInverseName("rootFolderDetail");

  auto& search = model.addEntity("SearchDocDetail");
  addAttributes(search, {"baseName:text", "content:text", "created:date", "creator:text", "ext:text", "access:int",
                         "csflevel:int", "score:real", "parentpath:text", "tags:archived=tags"});
  search.addRelationship("docDetail", "DocDetail", false).setInverseName("searchDocDetail");

  auto& download = model.addEntity("DocDownload");
  addAttributes(download, {"docID:text", "docName:text", "dataSize:int", "downloadedSize:int", "progress:real",
                           "status:int", "rev:text", "cachePath:text", "downloadDate:date", "cacheType:int",
                           "currentNeedCacheType:int", "handleType:int"});
  // A download task's events find their record by the document's id; the
  // lists' picks (the running one, the queue's head, whether any is left)
  // read the first of a state by date through the index over both, so a
  // pick costs the same however many records a batch made.
  indexAttribute(download, "docID");
  download.addIndexOver({"status", "downloadDate"});
  addNodeRecord(relation, download, "docDownload");

  auto& upload = model.addEntity("DocUpload");
  addAttributes(upload, {"docID:text", "docName:text", "parentDocID:text", "fileUrl:text", "cachePath:text",
                         "fileDate:date", "uploadDate:date", "dataSize:int", "uploadedSize:int", "progress:real",
                         "status:int", "rev:text", "uploadid:text", "currentPartIndex:text", "partsMessageDic:text",
                         "isUploadCancelled:flag", "sourceVersion:text"});
  addNodeRecord(relation, upload, "docUpload");

  auto& preview = model.addEntity("DocPreview");
  addAttributes(preview, {"docID:text", "docName:text", "dataSize:int", "previewedSize:int", "progress:real",
                          "status:int", "rev:text", "cachePath:text"});
  addNodeRecord(relation, preview, "docPreview");

  auto& thumbnail = model.addEntity("DocThumbnail");
  addAttributes(thumbnail, {"docID:text", "docName:text", "rev:text", "cachePath:text", "status:int",
                            "previewedSize:int"});
  addNodeRecord(relation, thumbnail, "docThumbnail");

  auto& history = model.addEntity("History");
  addAttributes(history, {"docID:text", "docName:text", "dataSize:int", "cachePath:text", "lastOpenDate:date"});
  addNodeRecord(relation, history, "history");

  auto& photo = model.addEntity("DocPhotoAutoUpload");
  addAttributes(photo, {"docID:text", "docName:text", "parentDocID:text", "fileUrl:text", "cachePath:text",
                        "uploadDate:date", "dataSize:int", "uploadedSize:int", "progress:real", "status:int",
                        "rev:text", "uploadid:text", "currentPartIndex:text", "partsMessageDic:text",
                        "messageDic:archived=messageDic", "isUploadCancelled:flag", "propertyType:int",
                        "sourceVersion:text"});
  // The backup's next record and its counts of what is left, by kind or for
  // all kinds, and a scan's look-up of the assets already recorded, read
  // from these rather than from every record.
  indexAttribute(photo, "fileUrl");
  photo.addIndexOver({"propertyType", "status", "uploadDate"});
  photo.addIndexOver({"status", "uploadDate"});
  addNodeRecord(relation, photo, "docPhotoAutoUpload");

  auto& watermark = model.addEntity("DocWaterMark");
  addAttributes(watermark, {"docID:text", "docName:text", "dataSize:int", "cachePath:text", "rev:text", "status:int",
                            "downloadedSize:int"});
  addNodeRecord(relation, watermark, "docWaterMark");

  auto& recycle = model.addEntity("DocRecycle");
  addAttributes(recycle, {"docID:text", "docName:text", "dataSize:int", "rev:text", "doctype:text", "typename:text",
                          "editor:text", "modified:int", "path:text", "isRoot:flag", "totalSize:int", "viewMode:int"});
  recycle.addRelationship("parent", "DocRecycle", false).setDeleteRule(DeleteRule::Nullify);
  recycle.addRelationship("docThumbnail", "DocThumbnail", false)
      .setInverseName("docRecycle")
      .setDeleteRule(DeleteRule::Nullify);
  thumbnail.addRelationship("docRecycle", "DocRecycle", false)
      .setInverseName("docThumbnail")
      .setDeleteRule(DeleteRule::Nullify);

  // The templates. Folders have a size of -1 (called with SIZE -1), files
  // one of 0 or more (called with SIZE 0).
  const auto docID = key("docID");
  const auto parentID = key("parent.docID");
  const auto size = key("docDetail.dataSize");
  const auto rootType = key("docDetail.rootFolderDetail.docType");
  const auto viewType = key("docDetail.rootFolderDetail.view_doctype");
  const ns::Value libraryRoot("/");
  const char* node = "DocRelation";
  addTemplate(model, "FETCH_BY_DOCID", node, docID == var("DOCID"));
  addTemplate(model, "FETCH_GET_ROOT", node, docID == libraryRoot && rootType == var("DOCTYPE"));
  addTemplate(model, "FETCH_CHILD_BY_PARENT", node, parentID == var("DOCID"));
  addTemplate(model, "FETCH_CHILD_BY_PARENT_FOLDER", node, parentID == var("DOCID") && size == var("SIZE"));
  addTemplate(model, "FETCH_CHILD_BY_PARENT_FILE", node, parentID == var("DOCID") && size >= var("SIZE"));
  addTemplate(model, "FETCH_BY_DOCTYPE", node, parentID == libraryRoot && rootType == var("DOCTYPE"));
  addTemplate(model, "FETCH_BY_DOCTYPE_FOLDER", node,
              parentID == var("DOCID") && rootType == var("DOCTYPE") && size == var("SIZE"));
  addTemplate(model, "FETCH_BY_DOCTYPE_FILE", node,
              parentID == var("DOCID") && rootType == var("DOCTYPE") && size >= var("SIZE"));
  addTemplate(model, "FETCH_BY_VIEW_DOCTYPE_FOLDER", node,
              parentID == var("DOCID") && viewType == var("VIEW_DOCTYPE") && size == var("SIZE"));
  addTemplate(model, "FETCH_BY_VIEW_DOCTYPE_FILE", node,
              parentID == var("DOCID") && viewType == var("VIEW_DOCTYPE") && size >= var("SIZE"));
  addTemplate(model, "FETCH_ROOTFOLDERDETAIL_ALL", node, key("docDetail.rootFolderDetail") != ns::Value());
  addTemplate(model, "FETCH_ROOTFOLDERDETAIL_ALLVIEWDOCTYPEVALUE", "RootFolderDetail",
              key("docDetail.docRelation.parent.docID") == libraryRoot);

  const char* dl = "DocDownload";
  addTemplate(model, "FETCH_DOCDOWNLOAD_ALL", dl, std::nullopt);
  addTemplate(model, "FETCH_DOCDOWNLOAD_LOADARR", dl, statusIn({0, 1, 2, 3, 4, 6}));
  addTemplate(model, "FETCH_DOCDOWNLOAD_LOADEDARR", dl, key("status") == ns::Value(5));
  addTemplate(model, "FETCH_DOCDOWNLOAD_WAIT", dl, key("status") == ns::Value(0));
  // Downloading when the process ended.
  addTemplate(model, "FETCH_DOCDOWNLOAD_KILLED", dl, key("status") == ns::Value(1));
  addTemplate(model, "FETCH_DOCDOWNLOAD_NEEDTOPAUSE", dl, statusIn({0, 1, 3, 4}));
  addTemplate(model, "FETCH_DOCDOWNLOAD_ACCOUNTRELOGIN", dl, key("status") == ns::Value(7));
  addTemplate(model, "FETCH_DOCDOWNLOAD_BY_DOCID", dl, docID == var("DOCID"));

  const char* ul = "DocUpload";
  addTemplate(model, "FETCH_DOCUPLOAD_UNUPLOADED", ul, key("status") != ns::Value(1));
  addTemplate(model, "FETCH_DOCUPLOAD_UPLOADED", ul, key("status") == ns::Value(1));
  addTemplate(model, "FETCH_DOCUPLOAD_WAITUPLOAD", ul, key("status") == ns::Value(0));
  addTemplate(model, "FETCH_DOCUPLOAD_WAITNETANDWATIWIFIANDUPLOADING", ul, statusIn({11, 10, 3}));
  addTemplate(model, "FETCH_DOCUPLOAD_NEEDTOPAUSE", ul, statusIn({0, 3, 10, 11}));
  addTemplate(model, "FETCH_DOCUPLOAD_BY_DOCID", ul, docID == var("DOCID"));

  addTemplate(model, "FETCH_DOCPREVIEW_ING", "DocPreview", key("status") == ns::Value(1));
  addTemplate(model, "FETCH_PREVIEW_BY_DOCID", "DocPreview", docID == var("DOCID"));
  addTemplate(model, "FETCH_HISTORY_ALL", "History", std::nullopt);
  addTemplate(model, "FETCH_HISTORY_BY_DOCID", "History", docID == var("DOCID"));
  addTemplate(model, "FETCH_DOCRECYCLE_BY_ISROOT", "DocRecycle", key("isRoot") == var("ISROOT"));
  addTemplate(model, "FETCH_CHILDDOCRECYCLE_BY_PARENT", "DocRecycle", parentID == var("DOCID"));

  const PhotoState states[] = {
      {"_UPLOADING", {{3}}},
      // What is still to back up: a failed row is no one's to send (gone, or
      // given up) until a scan finds its item again and it waits anew.
      {"_NEEDUPLOAD", {{0, 2, 3, 10, 11}}},
      // Waiting to start, and the rows parked until a network or Wi-Fi comes.
      {"_WAITING", {{0, 10, 11}}},
      {"_PAUSE", {{2}}},
      {"_SUCCESS", {{1}}},
      {"_ALL", std::nullopt},
  };
  for (const char* kind : kPhotoKinds) {
    std::optional<Predicate> ofKind;
    if (std::string_view(kind).empty()) ofKind = key("propertyType") == ns::Value(1);
    if (std::string_view(kind) == "_VIDEO") ofKind = key("propertyType") == ns::Value(2);
    for (const PhotoState& s : states) {
      std::optional<Predicate> p = ofKind;
      if (s.states) p = p ? (*p && statusIn(*s.states)) : statusIn(*s.states);
      addTemplate(model, std::string("FETCH_DOCPHOTOAUTOUPLOAD") + kind + s.suffix, "DocPhotoAutoUpload", p);
    }
  }
}

void buildUniversalMessage(cd::ManagedObjectModel& model) {
  auto& server = model.addEntity("ServerMessage");
  server.addAttribute("serverIP", AttributeType::String).setIndexed(true);
  addAttributes(server, {"saveIPTime:int", "serverConfig:archived=serverConfig"});
  server.addRelationship("childrenAccounts", "Account", true)
      .setInverseName("parentServerMessage")
      .setDeleteRule(DeleteRule::Cascade);
  auto& account = model.addEntity("Account");
  addAttributes(account, {"accountName:text", "saveAccountTime:int"});
  account.addRelationship("parentServerMessage", "ServerMessage", false)
      .setInverseName("childrenAccounts")
      .setDeleteRule(DeleteRule::Nullify);

  addTemplate(model, "FETCH_SERVERMESSAGE_ALL", "ServerMessage", std::nullopt);
  addTemplate(model, "FETCH_SERVERMESSAGE_BY_SERVERIP", "ServerMessage", key("serverIP") == var("SERVERIP"));
  addTemplate(model, "FETCH_ACCOUNT_BY_SERVERIP", "Account", key("parentServerMessage.serverIP") == var("SERVERIP"));
  addTemplate(model, "FETCH_ACCOUNT_BY_ACCOUNTNAME", "Account", key("accountName") == var("ACCOUNTNAME"));
}

template <class T>
void registerClass() {
  cd::ManagedObject::registerClassForEntityName(T::kEntityName, [] { return std::make_shared<T>(); });
}

}  // namespace

void ObjectModels::registerEntityClassesAndTransformers() {
  static ns::OnceFlag once;
  ns::dispatchOnce(once, [] {
    registerClass<DocRelation>();
    registerClass<DocDetail>();
    registerClass<RootFolderDetail>();
    registerClass<SearchDocDetail>();
    registerClass<DocDownload>();
    registerClass<DocUpload>();
    registerClass<DocPhotoAutoUpload>();
    registerClass<DocPreview>();
    registerClass<DocThumbnail>();
    registerClass<History>();
    registerClass<DocWaterMark>();
    registerClass<DocRecycle>();
    registerClass<ServerMessage>();
    registerClass<Account>();
    using cd::PropertyListValueTransformer;
    cd::ValueTransformer::setValueTransformer_forName(
        std::make_shared<PropertyListValueTransformer>(ns::Value::Type::Dictionary), "serverConfig");
    cd::ValueTransformer::setValueTransformer_forName(
        std::make_shared<PropertyListValueTransformer>(ns::Value::Type::Array), "tags");
    cd::ValueTransformer::setValueTransformer_forName(
        std::make_shared<PropertyListValueTransformer>(ns::Value::Type::Dictionary), "messageDic");
  });
}

std::shared_ptr<cd::ManagedObjectModel> ObjectModels::folderStructModel() {
  registerEntityClassesAndTransformers();
  auto model = std::make_shared<cd::ManagedObjectModel>();
  buildFolderStruct(*model);
  return model;
}

std::shared_ptr<cd::ManagedObjectModel> ObjectModels::universalMessageModel() {
  registerEntityClassesAndTransformers();
  auto model = std::make_shared<cd::ManagedObjectModel>();
  buildUniversalMessage(*model);
  return model;
}

std::shared_ptr<cd::ManagedObjectModel> ObjectModels::modelNamed(std::string_view name) {
  if (name == kFolderStruct) return folderStructModel();
  if (name == kUniversalMessage) return universalMessageModel();
  return nullptr;
}

std::vector<std::string> ObjectModels::photoAutoUploadTemplateNames() {
  std::vector<std::string> names;
  for (const char* kind : kPhotoKinds) {
    for (const char* state : {"_UPLOADING", "_NEEDUPLOAD", "_WAITING", "_PAUSE", "_SUCCESS", "_ALL"}) {
      names.push_back(std::string("FETCH_DOCPHOTOAUTOUPLOAD") + kind + state);
    }
  }
  return names;
}
