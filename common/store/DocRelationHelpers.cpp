/*
 * Turns server answers, transfer rows and search hits into DocRelation entries with their
 * DocDetail, and derives ids, display paths, file types and link addresses. Document ids are cut
 * into levels by objectIdsOf, on which the root id and buildSearchParentChain rest. New records go
 * into the context of the row or relation they belong to, or into the one passed in. Of the
 * functions here only buildSearchParentChain saves; after the others the changes wait in the
 * context for the caller to save.
 */
#include "common/store/DocRelationHelpers.h"

#include "common/store/DataStoreCore.h"

#include <cmath>
#include <cstdio>
#include <type_traits>

#include "common/helpers/Common.h"
#include "common/helpers/NSString+FileString.h"
#include "common/model/FolderStructEntities.h"
#include "common/store/TreeFetch.h"
#include "platform/coredata/EntityDescription.h"
#include "platform/coredata/ManagedObjectContext.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Text.h"

namespace {

constexpr std::string_view kScheme = "gns://";

// The object ids of a document id: its "/"-separated parts after "gns:" and
// the empty part.
std::vector<std::string_view> objectIdsOf(std::string_view docid) {
  std::vector<std::string_view> parts;
  std::size_t start = 0;
  while (true) {
    std::size_t slash = docid.find('/', start);
    parts.push_back(docid.substr(start, slash == std::string_view::npos ? std::string_view::npos : slash - start));
    if (slash == std::string_view::npos) break;
    start = slash + 1;
  }
  if (parts.size() <= 2) return {};
  return {parts.begin() + 2, parts.end()};
}

struct LibraryRoot {
  std::string_view doctype;
  std::string_view typeName;
  std::string_view displayRoot;
};

// Lookups take the first matching row. The two "customdoc" rows differ only in their type name and
// share a display root, so a search by doctype gives the same answer whichever comes first. A
// changed root must be changed in both.
constexpr LibraryRoot kLibraryRoots[] = {
    {"userdoc", "个人文档", "/My Documents"},
    {"customdoc", "部门文档", "/Libraries"},
    {"customdoc", "知识库", "/Libraries"},
    {"groupdoc", "群组文档", "/Shared Workspace"},
    {"sharedoc", "共享文档", "/Shared Documents"},
};

// A number is accepted as its text; null, missing and other kinds give nothing, which lets callers
// tell an absent field from an empty string.
std::optional<std::string> textOf(const ns::Value& value) {
  if (value.isString()) return value.stringValue();
  if (value.isNumber()) return value.description();
  return std::nullopt;
}

// Returns the existing detail or inserts one into the relation's own context and links it. The
// result is null only when the insert yields no DocDetail, so callers test it before writing.
std::shared_ptr<DocDetail> detailOf(const std::shared_ptr<DocRelation>& relation) {
  if (auto detail = relation->docDetail()) return detail;
  auto detail = std::dynamic_pointer_cast<DocDetail>(
      cd::EntityDescription::insertNewObjectForEntityForName_inManagedObjectContext(DocDetail::kEntityName,
                                                                                    relation->managedObjectContext()));
  if (detail) relation->setDocDetail(detail);
  return detail;
}

// Serves the four row kinds, which share docID, docName, dataSize and setDocRelation. The id goes
// to the relation, the name and size to its detail, and the row is pointed at the new relation.
// The revision is not copied: relationOfRecord sets it afterwards for downloads and uploads.
template <class Row>
std::shared_ptr<DocRelation> relationForRow(const std::shared_ptr<Row>& row) {
  if (!row) return nullptr;
  auto context = row->managedObjectContext();
  auto relation = std::dynamic_pointer_cast<DocRelation>(
      cd::EntityDescription::insertNewObjectForEntityForName_inManagedObjectContext(DocRelation::kEntityName, context));
  auto detail = std::dynamic_pointer_cast<DocDetail>(
      cd::EntityDescription::insertNewObjectForEntityForName_inManagedObjectContext(DocDetail::kEntityName, context));
  if (!relation || !detail) return nullptr;
  relation->setDocID(row->docID());
  detail->setDocName(row->docName());
  detail->setDataSize(row->dataSize());
  relation->setDocDetail(detail);
  row->setDocRelation(relation);
  return relation;
}

}  // namespace

// ---------------------------------------------------------------- times

ns::Date DocRelationHelpers::getDateFromNumberTime(const ns::Value& time) {
  // Integer division keeps whole seconds and truncates toward zero.
  const std::int64_t micro = time.integerValue();
  // For example, 1700000000999999 becomes 1700000000 seconds, and -1500000 becomes -1.
  return ns::Date::dateWithTimeIntervalSince1970(static_cast<double>(micro / 1000000));
}

std::string DocRelationHelpers::getCurrentTime() {
  // Present-day microsecond counts are near 1.7e15, below 2^53 (about 9.0e15), so a double can
  // hold them as whole numbers; trunc drops what is left of a microsecond before the cast.
  const double micro = std::trunc(ns::Date::date().timeIntervalSince1970() * 1000000.0);
  char text[32];
  std::snprintf(text, sizeof text, "%lld", static_cast<long long>(micro));
  return text;
}

// ---------------------------------------------------------------- ids

std::string DocRelationHelpers::getGNSFromDocid_index(std::string_view docid, std::size_t index) {
  const auto ids = objectIdsOf(docid);
  std::string out(kScheme);
  for (std::size_t i = 0; i < ids.size() && i <= index; ++i) {
    if (i > 0) out += '/';
    out += ids[i];
  }
  return out;
}

std::string DocRelationHelpers::getRootDocidFromDocid(std::string_view docid) {
  return getGNSFromDocid_index(docid, 0);
}

// ---------------------------------------------------------------- names and paths

std::string DocRelationHelpers::getBaseNameFromDocName(std::string_view name) {
  // Names may use either separator, so backslashes become slashes first: "dir\sub\a.txt" is then
  // cut like "dir/sub/a.txt" and gives "a.txt".
  std::string slashed(name);
  for (char& c : slashed) {
    if (c == '\\') c = '/';
  }
  return lastPathComponentOfPath(slashed);
}

std::optional<std::string> DocRelationHelpers::displayRootForTypeName(std::string_view typeName) {
  for (const auto& root : kLibraryRoots) {
    if (root.typeName == typeName) return std::string(root.displayRoot);
  }
  return std::nullopt;
}

std::optional<std::string> DocRelationHelpers::displayRootForDoctype(std::string_view doctype) {
  for (const auto& root : kLibraryRoots) {
    if (root.doctype == doctype) return std::string(root.displayRoot);
  }
  return std::nullopt;
}

// The result is one more than the number of "/"-separated parts: "a/b" has two parts and gives 3,
// and an empty name gives 2.
std::int32_t DocRelationHelpers::getIsTopDirFromDocName(std::string_view name) {
  std::int32_t parts = 1;
  for (char c : name) {
    if (c == '/') ++parts;
  }
  return parts + 1;
}

// The index is inclusive here too: the names A, B and C with index 1 and "userdoc" give "/My
// Documents/A/B". A doctype outside kLibraryRoots gives nothing, and an index past the end uses
// every name.
std::optional<std::string> DocRelationHelpers::getPathFromDocName_index_docType(const std::vector<std::string>& names,
                                                                                std::size_t index,
                                                                                std::string_view doctype) {
  auto path = displayRootForDoctype(doctype);
  if (!path) return std::nullopt;
  for (std::size_t i = 0; i < names.size() && i <= index; ++i) *path += "/" + names[i];
  return path;
}

std::string DocRelationHelpers::removeFirstPathComponent(const std::string& path) {
  // The loop below starts at 1 to skip the first part. The parts "a", "b", "c" give "b/c"; when
  // the first part is "/" itself, only that root is dropped, so "/", "a", "b" give "a/b".
  const auto parts = pathComponentsOfPath(path);
  std::string out;
  for (std::size_t i = 1; i < parts.size(); ++i) {
    if (parts[i] == "/") {
      // Only a leading "/" survives a rebuild; a trailing one is dropped.
      if (i == 1) out = "/";
      continue;
    }
    if (!out.empty() && out.back() != '/') out += '/';
    out += parts[i];
  }
  return out;
}

// ---------------------------------------------------------------- records

std::shared_ptr<DocRelation> DocRelationHelpers::creatDocRelationFromHistory(const std::shared_ptr<History>& row) {
  return relationForRow(row);
}

std::shared_ptr<DocRelation> DocRelationHelpers::creatDocRelationFromDocDownload(
    const std::shared_ptr<DocDownload>& row) {
  return relationForRow(row);
}

std::shared_ptr<DocRelation> DocRelationHelpers::creatDocRelationFromDocUpload(const std::shared_ptr<DocUpload>& row) {
  return relationForRow(row);
}

std::shared_ptr<DocRelation> DocRelationHelpers::creatDocRelationFromDocPreview(
    const std::shared_ptr<DocPreview>& row) {
  auto relation = relationForRow(row);
  // The relation's own preview link is set at once; the other three row kinds leave theirs to
  // updateUploadDownloadRecentPreviewAndRelation.
  if (relation) relation->setDocPreview(row);
  return relation;
}

// Looks up the four row kinds by the relation's document id and links the first of each. A kind
// without a match keeps the link it had, so calling this again never clears one. A relation
// without an id searches with a null value.
std::shared_ptr<DocRelation> DocRelationHelpers::updateUploadDownloadRecentPreviewAndRelation(
    const std::shared_ptr<DocRelation>& relation) {
  if (!relation) return relation;
  auto context = relation->managedObjectContext();
  const ns::Value docID = relation->docID() ? ns::Value(*relation->docID()) : ns::Value();
  auto first = [&](std::string_view name) { return firstOfFetch(context, name, "DOCID", docID); };
  if (auto row = std::dynamic_pointer_cast<DocDownload>(first("FETCH_DOCDOWNLOAD_BY_DOCID"))) {
    relation->setDocDownload(row);
  }
  if (auto row = std::dynamic_pointer_cast<DocUpload>(first("FETCH_DOCUPLOAD_BY_DOCID"))) relation->setDocUpload(row);
  if (auto row = std::dynamic_pointer_cast<History>(first("FETCH_HISTORY_BY_DOCID"))) relation->setHistory(row);
  if (auto row = std::dynamic_pointer_cast<DocPreview>(first("FETCH_PREVIEW_BY_DOCID"))) relation->setDocPreview(row);
  return relation;
}

// Without an answer the entry is detached or deleted, so a caller must not go on using the
// relation as a live entry afterwards. With one, the detail is made if needed, and a missing name,
// revision or "modified" leaves the stored value, while "client_mtime" and the size are written in
// any case.
void DocRelationHelpers::updateSpecialDocDataFromNewDic_withDocRelation(const std::optional<ns::Dictionary>& answer,
                                                                        const std::shared_ptr<DocRelation>& relation) {
  if (!relation) return;
  if (!answer) {
    // The entry is gone. A downloaded copy stays listed among the transfers.
    if (relation->docDownload()) {
      relation->setParent(nullptr);
    } else if (auto context = relation->managedObjectContext()) {
      context->deleteObject(relation);
    }
    return;
  }
  auto detail = detailOf(relation);
  if (!detail) return;
  detail->setClient_mtime(getDateFromNumberTime(answer->get("client_mtime")));
  // A missing server time keeps the stored one rather than showing 1970.
  if (!answer->get("modified").isNilOrNull()) detail->setModified(getDateFromNumberTime(answer->get("modified")));
  // Only the last path component is stored, whereas
  // getNewDocRelationWhenDownloadFromDic_oldDocRelation stores the name as it comes.
  if (auto name = textOf(answer->get("name"))) detail->setDocName(getBaseNameFromDocName(*name));
  auto rev = textOf(answer->get("rev"));
  if (rev && rev != detail->rev()) detail->setRev(rev);
  detail->setDataSize(answer->get("size").integerValue());
}

// Touches only values that are present and different, so unchanged metadata writes nothing. A
// relation without a detail is not given one here; its download can still take the watermark
// value.
void DocRelationHelpers::refreshEntryFromMetadata(const std::shared_ptr<DocRelation>& relation,
                                                  const ns::Dictionary& metadata, bool withWatermarkNeed) {
  if (!relation) return;
  if (auto detail = relation->docDetail()) {
    const ns::Value& size = metadata.get("size");
    if (size.isNumber() && detail->dataSize() != size.integerValue()) detail->setDataSize(size.integerValue());
    // As text whatever its JSON type: the download record takes it the same
    // way, and the two are compared.
    const ns::Value& rev = metadata.get("rev");
    if (!rev.isNilOrNull() && detail->rev() != rev.stringValue()) detail->setRev(rev.stringValue());
  }
  if (!withWatermarkNeed) return;
  const ns::Value& watermark = metadata.get("needdownloadwatermark");
  // The value is kept on the download record, so it is dropped when the relation has none. A null
  // or missing entry leaves the stored need as it was.
  if (auto download = relation->docDownload(); download && !watermark.isNilOrNull()) {
    const std::int64_t need = watermark.integerValue();
    if (download->currentNeedCacheType() != need) download->setCurrentNeedCacheType(need);
  }
}

// Overwrites the whole set of fields, so an entry without "editor", "name" or "rev" clears the
// stored one. That differs from updateSpecialDocDataFromNewDic_withDocRelation, which keeps what
// the answer omits. The same relation is returned, even when no detail could be made.
std::shared_ptr<DocRelation> DocRelationHelpers::getNewDocRelationWhenDownloadFromDic_oldDocRelation(
    const ns::Dictionary& entry, const std::shared_ptr<DocRelation>& relation) {
  if (!relation) return relation;
  auto detail = detailOf(relation);
  if (!detail) return relation;
  detail->setClient_mtime(getDateFromNumberTime(entry.get("client_mtime")));
  detail->setEditor(textOf(entry.get("editor")));
  detail->setModified(getDateFromNumberTime(entry.get("modified")));
  detail->setDocName(textOf(entry.get("name")));
  detail->setRev(textOf(entry.get("rev")));
  detail->setDataSize(entry.get("size").integerValue());
  return relation;
}

// ---------------------------------------------------------------- file types

std::optional<std::string> DocRelationHelpers::getFileTypeFromName(std::string_view name,
                                                                   const std::optional<ns::Dictionary>& fileTypes) {
  // The extension is lowered before the lookup, so "PNG" and "png" find the same entry; the
  // table's keys must therefore be in lower case. No extension, no table or no entry gives
  // nothing.
  auto extension = extensionName(name);
  if (!extension || !fileTypes) return std::nullopt;
  return textOf(fileTypes->get(ns::lowercaseString(*extension)));
}

namespace {

// The extension after the last "." of the last path component; a hidden
// file's leading "." starts no extension.
std::string pathExtensionOf(const std::string& name) {
  const std::string last = lastPathComponentOfPath(name);
  // "a.tar.gz" gives "gz", while ".profile" gives an empty text because its only dot is at 0. A
  // name ending in a dot gives an empty text as well.
  const std::size_t dot = last.rfind('.');
  if (dot == std::string::npos || dot == 0) return {};
  return last.substr(dot + 1);
}

// The common form the picture filter tests: the name and size to judge by, and the record to put
// into the result, which need not be the item that was read.
struct PictureCandidate {
  std::optional<std::string> name;
  std::optional<std::int64_t> size;
  std::shared_ptr<cd::ManagedObject> added;
};

// Where the name and size come from depends on the kind. A relation gives both from its detail. A
// download or history row gives its own size, but takes the name from its relation's detail and
// puts that relation forward. An upload gives its own name and size and itself. A missing relation
// or detail yields no candidate.
template <class Record>
std::optional<PictureCandidate> candidateOf(const std::shared_ptr<cd::ManagedObject>& item) {
  auto record = std::dynamic_pointer_cast<Record>(item);
  if (!record) return std::nullopt;
  if constexpr (std::is_same_v<Record, DocRelation>) {
    auto detail = record->docDetail();
    if (!detail) return std::nullopt;
    return PictureCandidate{detail->docName(), detail->dataSize(), record};
  } else if constexpr (std::is_same_v<Record, DocDownload> || std::is_same_v<Record, History>) {
    auto relation = record->docRelation();
    auto detail = relation ? relation->docDetail() : nullptr;
    if (!detail) return std::nullopt;
    return PictureCandidate{detail->docName(), record->dataSize(), relation};
  } else {
    return PictureCandidate{record->docName(), record->dataSize(), record};
  }
}

// A record read as the first kind it is of.
template <class... Records>
std::optional<PictureCandidate> candidateOfAny(const std::shared_ptr<cd::ManagedObject>& item) {
  // The fold tries the kinds from left to right, and once one has given a candidate the later ones
  // are not tried.
  std::optional<PictureCandidate> found;
  ((found = found ? found : candidateOf<Records>(item)), ...);
  return found;
}

template <class... Record>
void addPictures(const DocRelationHelpers::Records& items, const std::optional<ns::Dictionary>& fileTypes,
                 DocRelationHelpers::Records& out) {
  for (const auto& item : items) {
    auto candidate = candidateOfAny<Record...>(item);
    // An item of size -1 is a folder, as in buildSearchParentChain, and is left out even if its
    // name ends like a picture's. An item without a size passes, since an empty optional does not
    // equal -1.
    if (!candidate || !candidate->name || candidate->size == std::int64_t{-1}) continue;
    const std::string extension = pathExtensionOf(*candidate->name);
    if (extension.empty() || !fileTypes) continue;
    if (textOf(fileTypes->get(ns::lowercaseString(extension))) == DocRelationHelpers::kPictureType) {
      out.push_back(candidate->added);
    }
  }
}

}  // namespace

// The first item decides the kind for the whole list, and items of another kind are skipped. An
// empty list, a null first item or a first item that is a history row gives an empty result. For
// downloads the result holds their relations, for uploads the uploads themselves.
DocRelationHelpers::Records DocRelationHelpers::getSpecialFilesFromArray(
    const Records& items, const std::optional<ns::Dictionary>& fileTypes) {
  Records out;
  if (items.empty() || !items.front()) return out;
  const auto& first = items.front();
  if (std::dynamic_pointer_cast<DocRelation>(first)) {
    addPictures<DocRelation>(items, fileTypes, out);
  } else if (std::dynamic_pointer_cast<DocDownload>(first)) {
    addPictures<DocDownload>(items, fileTypes, out);
  } else if (std::dynamic_pointer_cast<DocUpload>(first)) {
    addPictures<DocUpload>(items, fileTypes, out);
  }
  return out;
}

DocRelationHelpers::Records DocRelationHelpers::getSpecialFilesFromArray(
    const std::vector<Records>& groups, const std::optional<ns::Dictionary>& fileTypes) {
  // Group order and the order within each group carry over into the result. Duplicates are kept,
  // and a relation or upload in a group adds nothing.
  Records joined;
  for (const auto& group : groups) joined.insert(joined.end(), group.begin(), group.end());
  Records out;
  // The groups of a grouped screen hold downloads or recent-file rows, both
  // read through their relation's name and their own size.
  addPictures<DocDownload, History>(joined, fileTypes, out);
  return out;
}

// ---------------------------------------------------------------- search parents

std::shared_ptr<cd::ManagedObject> DocRelationHelpers::firstOfFetch(
    const std::shared_ptr<cd::ManagedObjectContext>& context, std::string_view name, std::string_view variable,
    const ns::Value& value) {
  // The variable's name must be the one the template uses, such as "DOCID". When several records
  // match, the first one fetched is taken, so callers rely on the id being unique or on any match
  // being good enough.
  ns::Dictionary variables;
  variables.set(std::string(variable), value);
  auto found = TreeFetch::runTemplate(context, name, variables);
  return found.empty() ? nullptr : found.front();
}

std::shared_ptr<DocRelation> DocRelationHelpers::relationOfDocID(
    const std::shared_ptr<cd::ManagedObjectContext>& context, const std::string& docid) {
  return std::dynamic_pointer_cast<DocRelation>(firstOfFetch(context, "FETCH_BY_DOCID", "DOCID", ns::Value(docid)));
}

// A missing root, detail, root folder detail or type all end in 0, so a caller cannot tell them
// apart.
std::int64_t DocRelationHelpers::rootFolderTypeOf(const std::shared_ptr<DocRelation>& root) {
  auto detail = root ? root->docDetail() : nullptr;
  auto rootDetail = detail ? detail->rootFolderDetail() : nullptr;
  return rootDetail ? rootDetail->docType().value_or(0) : 0;
}

std::shared_ptr<DocRelation> DocRelationHelpers::buildSearchParentChain(
    const std::shared_ptr<cd::ManagedObjectContext>& context, const ns::Dictionary& hit,
    const std::string& internalPath, const std::function<void()>& refreshLibraryRoots) {
  std::vector<std::string> names;
  for (std::size_t start = 0;;) {
    const std::size_t slash = internalPath.find('/', start);
    names.push_back(internalPath.substr(start, slash == std::string::npos ? std::string::npos : slash - start));
    if (slash == std::string::npos) break;
    start = slash + 1;
  }
  const std::string docid = hit.get("docid").stringValue();
  // The scheme alone names no level: no library is listed for it.
  const std::size_t levels = docid.size() <= std::string_view(kScheme).size() ? 0 : objectIdsOf(docid).size();
  const std::int64_t size = hit.get("size").integerValue();
  const bool folderHit = size == -1;

  std::shared_ptr<DocRelation> previous;
  std::shared_ptr<DocRelation> result;
  for (std::size_t i = 0; i < levels; ++i) {
    const std::string levelID = getGNSFromDocid_index(docid, i);
    const bool last = i + 1 == levels;
    auto relation = relationOfDocID(context, levelID);
    if (relation) {
      // An entry found already keeps its parent and its stored details; only one without a parent
      // is attached. The hit's values go into newly made entries alone.
      if (!relation->parent() && previous) relation->setParent(previous);
    } else if (i > 0) {
      relation = std::dynamic_pointer_cast<DocRelation>(
          cd::EntityDescription::insertNewObjectForEntityForName_inManagedObjectContext(DocRelation::kEntityName,
                                                                                        context));
      auto detail = std::dynamic_pointer_cast<DocDetail>(
          cd::EntityDescription::insertNewObjectForEntityForName_inManagedObjectContext(DocDetail::kEntityName,
                                                                                        context));
      // Leaves the loop with what has been built so far; the save below still runs.
      if (!relation || !detail) break;
      relation->setDocID(levelID);
      relation->setDocDetail(detail);
      if (last) {
        detail->setClient_mtime(getDateFromNumberTime(hit.get("client_mtime")));
        detail->setModified(getDateFromNumberTime(hit.get("modified")));
        detail->setDocName(textOf(hit.get("name")));
        detail->setRev(textOf(hit.get("rev")));
        detail->setDataSize(size);
      } else {
        // A path shorter than the id leaves the level without a name.
        if (i < names.size()) detail->setDocName(names[i]);
        // Levels above the hit are folders, so they get the folder size -1.
        detail->setDataSize(-1);
      }
      if (previous) relation->setParent(previous);
    } else if (refreshLibraryRoots) {
      // A library is never inserted here: the caller's function is asked to refresh the roots, and
      // the lookup is repeated. If it still finds nothing, previous stays null and the next level
      // is left without a parent.
      refreshLibraryRoots();
      relation = relationOfDocID(context, levelID);
    }

    if (folderHit) {
      if (last) result = relation;
    } else {
      // True for the second-to-last level: with three levels, at i = 1.
      if (i + 2 == levels) result = relation;
      if (last && relation) updateUploadDownloadRecentPreviewAndRelation(relation);
    }
    previous = relation;
  }
  ns::ErrorPtr error;
  // A failed save is only logged, and the result is still returned with its changes unsaved in the
  // context.
  if (context && !context->save(&error) && error) {
    ns::Log("Saving the search parents failed: " + error->localizedDescription());
  }
  return result;
}

// ---------------------------------------------------------------- links

std::optional<std::string> DocRelationHelpers::getLinkFromLink_withDicPort_withHttps(
    const std::optional<std::string>& link, const ns::Dictionary& hostInfo, const ns::Dictionary& config,
    bool sessionUsesHttps) {
  if (!link || link->empty()) return link;
  // The "https" entry of the configuration outranks the session's choice: a value of 0 selects
  // plain HTTP and "port" even when the session uses HTTPS. Scheme and port are chosen by the same
  // flag so that they match.
  const ns::Value https = config.get("https");
  const bool secure = https.isNilOrNull() ? sessionUsesHttps : https.integerValue() != 0;
  const std::int64_t port = hostInfo.get(secure ? "https_port" : "port").integerValue();
  return std::string("http") + (secure ? "s" : "") + "://" + hostInfo.get("host").stringValue() + ":" +
         std::to_string(port) + "/#/link/" + *link;
}

// Takes the fallback HTTPS choice from the store, then applies the customer edition's host change.
std::optional<std::string> DocRelationHelpers::getLinkFromLink_withDicPort_withHttps(
    const DataStoreCore& store, const std::optional<std::string>& link, const ns::Dictionary& hostInfo,
    const ns::Dictionary& config) {
  auto address = getLinkFromLink_withDicPort_withHttps(link, hostInfo, config, store.sUseHttps());
  // An empty link comes back unchanged and must not reach modifyKestroUrl, which expects a URL
  // with a port; the built address has one.
  if (!address || address == link || !store.isKestro()) return address;
  return store.modifyKestroUrl(*address);
}
