#include "common/store/TreeMerge.h"

#include <algorithm>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <utility>

#include "common/helpers/NSString+KivelaLength.h"
#include "common/model/FolderStructEntities.h"
#include "common/store/DocRelationHelpers.h"
#include "common/store/TreeFetch.h"
#include "common/transfer/DownloadSteps.h"
#include "platform/coredata/EntityDescription.h"
#include "platform/coredata/ManagedObjectContext.h"
#include "platform/coredata/Predicate.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Text.h"
#include "platform/uikit/TextLayout.h"

namespace {

constexpr std::string_view kGNS = "gns://";
constexpr const char* kMergeLibraryRoot = "/";

template <class T>
std::shared_ptr<T> insertRecord(const std::shared_ptr<cd::ManagedObjectContext>& context) {
  return std::dynamic_pointer_cast<T>(
      cd::EntityDescription::insertNewObjectForEntityForName_inManagedObjectContext(T::kEntityName, context));
}

// Holds the tree context's lock for a merge's whole run.
class ContextLock {
 public:
  explicit ContextLock(const std::shared_ptr<cd::ManagedObjectContext>& context) : context_(context) {
    context_->lock();
  }
  ~ContextLock() { context_->unlock(); }
  ContextLock(const ContextLock&) = delete;
  ContextLock& operator=(const ContextLock&) = delete;

 private:
  std::shared_ptr<cd::ManagedObjectContext> context_;
};

// A merge runs on its context's own queue, from whichever thread it is
// asked: it then holds the context's lock only there, and every step of it
// that goes through the queue runs at once instead of waiting for a queue
// that waits for the lock.
void onContextQueue(const std::shared_ptr<cd::ManagedObjectContext>& context, const std::function<void()>& merge) {
  context->performBlockAndWait(merge);
}

void saveIgnoringFailure(const std::shared_ptr<cd::ManagedObjectContext>& context) {
  // Nothing changed: no trip to the context's queue.
  if (!context->hasChanges()) return;
  ns::ErrorPtr error;
  bool saved = false;
  context->performBlockAndWait([&] { saved = !context->hasChanges() || context->save(&error); });
  // The changes stay in the context and go with its next save.
  if (!saved) ns::Log("Saving the document tree failed: " + (error ? error->localizedDescription() : std::string()));
}

std::optional<std::string> mergeTextOf(const ns::Value& value) {
  if (value.isString()) return value.string();
  if (value.isNumber()) return value.stringValue();
  return std::nullopt;
}

std::optional<std::int64_t> numberOf(const ns::Value& value) {
  if (value.isNumber()) return value.integerValue();
  if (value.isString() && !value.string().empty()) return value.integerValue();
  return std::nullopt;
}

std::optional<ns::Date> timeOf(const ns::Value& value) {
  if (value.isNilOrNull()) return std::nullopt;
  return DocRelationHelpers::getDateFromNumberTime(value);
}

// A listed time replaces a different stored one; an unlisted one clears it.
void updateTimes(DocDetail& detail, const ns::Dictionary& entry) {
  auto modified = timeOf(entry.get("modified"));
  if (detail.modified() != modified) detail.setModified(modified);
  auto clientTime = timeOf(entry.get("client_mtime"));
  if (detail.client_mtime() != clientTime) detail.setClient_mtime(clientTime);
}

std::vector<std::string> splitPath(std::string_view text, char separator) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  while (true) {
    auto cut = text.find(separator, start);
    parts.emplace_back(text.substr(start, cut == std::string_view::npos ? std::string_view::npos : cut - start));
    if (cut == std::string_view::npos) break;
    start = cut + 1;
  }
  return parts;
}

std::string_view withoutGNS(std::string_view id) {
  if (id.substr(0, kGNS.size()) == kGNS) id.remove_prefix(kGNS.size());
  return id;
}

std::shared_ptr<DocDetail> mergeDetailOf(const std::shared_ptr<cd::ManagedObjectContext>& context,
                                    const std::shared_ptr<DocRelation>& relation) {
  auto detail = relation->docDetail();
  if (!detail) {
    detail = insertRecord<DocDetail>(context);
    relation->setDocDetail(detail);
  }
  return detail;
}

// A folder listing's entry written whole into a detail.
void fillListedDetail(DocDetail& detail, const ns::Dictionary& entry) {
  detail.setDocName(TreeMerge::shownNameOf(entry.get("name")));
  detail.setRev(mergeTextOf(entry.get("rev")));
  detail.setDataSize(numberOf(entry.get("size")));
  detail.setAttr(numberOf(entry.get("attr")));
  detail.setClient_mtime(timeOf(entry.get("client_mtime")));
  detail.setModified(timeOf(entry.get("modified")));
}

// The new name reaches the node's download, upload and recent-file records.
void rename(const TreeMerge::Tree& tree, DocRelation& relation, DocDetail& detail, const std::string& name) {
  if (detail.docName() == name) return;
  detail.setDocName(name);
  if (auto download = relation.docDownload(); download && download->docName() != name) {
    download->setDocName(name);
    if (tree.downloadListChanged) tree.downloadListChanged();
  }
  if (auto upload = relation.docUpload(); upload && upload->docName() != name) upload->setDocName(name);
  if (auto history = relation.history(); history && history->docName() != name) history->setDocName(name);
}

// Links of a node that stops being a top-level entry: its root detail is
// reachable from nowhere else, so it goes.
void dropRootDetail(const std::shared_ptr<cd::ManagedObjectContext>& context, DocDetail& detail) {
  if (auto root = detail.rootFolderDetail()) {
    detail.setRootFolderDetail(nullptr);
    context->deleteObject(root);
  }
}

struct OptionalTextHash {
  std::size_t operator()(const std::optional<std::string>& text) const noexcept {
    return text ? std::hash<std::string>()(*text) : 0x9e3779b9u;
  }
};

// What a merge reads of the nodes it may keep, loaded in a few statements for
// all of them: their details and the details' library-root records.
void prefetchForMerge(const std::shared_ptr<cd::ManagedObjectContext>& context, const TreeMerge::Records& nodes) {
  if (nodes.empty()) return;
  context->prefetchRelationships(nodes, {"docDetail.rootFolderDetail"});
}

// What deciding on and deleting the nodes a merge leaves reads of them.
void prefetchForRemoval(const std::shared_ptr<cd::ManagedObjectContext>& context,
                        const std::vector<std::shared_ptr<DocRelation>>& nodes) {
  if (nodes.empty()) return;
  TreeMerge::Records records(nodes.begin(), nodes.end());
  context->prefetchRelationships(records, {"docDownload", "docPreview", "docDetail", "children"});
}

// The nodes of the old list by id (the first node of an id wins) and which of
// them a merge kept. A folder holds thousands: the ids are read in place into
// one buffer and found through an open table of positions, so that neither
// building nor dropping it costs an allocation per node.
class OldNodes {
 public:
  static constexpr std::size_t npos = static_cast<std::size_t>(-1);

  // Only each id's hash is kept, the id itself read where its record keeps
  // it when a hash matches: a large folder's ids are megabytes.
  explicit OldNodes(const TreeMerge::Records& records)
      : records_(records), nodes_(records.size()), hashes_(records.size(), 0), first_(records.size(), npos),
        kept_(records.size(), 0) {
    std::size_t capacity = 16;
    while (capacity < 2 * records.size()) capacity *= 2;
    slots_.assign(capacity, npos);
    for (std::size_t i = 0; i < records.size(); ++i) {
      auto* relation = dynamic_cast<DocRelation*>(records[i].get());
      if (!(nodes_[i] = relation)) continue;
      bool hasID = false;
      relation->readValueForKey("docID", [&](const ns::Value& v) {
        if (v.isNilOrNull()) return;
        hasID = true;
        hashes_[i] = v.isString() ? hashOf(v.string()) : hashOf(v.stringValue());
      });
      if (!hasID) continue;
      std::size_t& slot = slots_[probe(i)];
      if (slot == npos) slot = i;
      first_[i] = slot;
    }
  }
  // The position of the id's node in the old list, npos for none.
  std::size_t indexOf(std::string_view id) const { return slots_[probe(id)]; }
  std::shared_ptr<DocRelation> at(std::size_t i) const { return {records_[i], nodes_[i]}; }
  void keep(std::size_t i) { kept_[i] = 1; }
  // Takes the kept nodes out of the list the nodes were read from (which
  // ends this use of it); answers the rest.
  std::vector<std::shared_ptr<DocRelation>> removeKept(TreeMerge::Records& records) const {
    std::vector<std::shared_ptr<DocRelation>> left;
    TreeMerge::Records remaining;
    for (std::size_t i = 0; i < records.size(); ++i) {
      // A record listed twice goes with its first place.
      const std::size_t first = first_[i];
      if (first != npos && kept_[first] && nodes_[first] == nodes_[i]) continue;
      if (nodes_[i]) left.push_back(at(i));
      remaining.push_back(std::move(records[i]));
    }
    records = std::move(remaining);
    return left;
  }

 private:
  static std::size_t hashOf(std::string_view id) { return std::hash<std::string_view>()(id); }
  bool holdsID(std::size_t i, std::string_view id) const {
    return nodes_[i]->readValueForKey("docID", [&](const ns::Value& v) {
      return v.isString() ? v.string() == id : !v.isNilOrNull() && v.stringValue() == id;
    });
  }
  // The slot that holds the id, or the free one it would take.
  std::size_t probe(std::string_view id) const {
    const std::size_t mask = slots_.size() - 1, hash = hashOf(id);
    for (std::size_t h = hash & mask;; h = (h + 1) & mask)
      if (slots_[h] == npos || (hashes_[slots_[h]] == hash && holdsID(slots_[h], id))) return h;
  }
  // The same for the id of the old node `i`, read once.
  std::size_t probe(std::size_t i) const {
    std::size_t found = 0;
    nodes_[i]->readValueForKey("docID", [&](const ns::Value& v) {
      found = v.isString() ? probe(std::string_view(v.string())) : probe(std::string_view(v.stringValue()));
    });
    return found;
  }

  const TreeMerge::Records& records_;
  std::vector<DocRelation*> nodes_;
  std::vector<std::size_t> hashes_;
  std::vector<std::size_t> slots_;
  std::vector<std::size_t> first_;
  std::vector<char> kept_;
};

// Finds nodes by id anywhere in the tree: the nodes of the listed ids are
// read in one fetch, and nodes the merge makes are added as it goes. A
// listing holds thousands of ids: the index keeps views of them, not copies.
class TreeIndex {
 public:
  TreeIndex() = default;
  TreeIndex(const std::shared_ptr<cd::ManagedObjectContext>& context, const std::vector<std::string>& ids) {
    lookUp(context, ids.begin(), ids.end());
  }
  // Adds the tree's nodes of these ids, those it holds already left out.
  // `storeOnly` reads the store alone: right while the context's only
  // changes are those of the nodes the index holds, and it does not judge
  // every changed record anew for each statement.
  template <class It>
  void lookUp(const std::shared_ptr<cd::ManagedObjectContext>& context, It from, It to, bool storeOnly = false) {
    std::vector<std::string_view> wanted;
    for (It it = from; it != to; ++it)
      if (!byID_.contains(std::string_view(*it))) wanted.emplace_back(*it);
    // Grown by doubling: a listing's slices each come here, and a reserve of
    // just what a slice adds would rehash every id held before it each time.
    const std::size_t needed = byID_.size() + wanted.size();
    if (needed > byID_.bucket_count() * byID_.max_load_factor())
      byID_.reserve(std::max(needed, 2 * byID_.size()));
    // In slices, so that no statement binds more values than the store allows.
    constexpr std::size_t kSlice = 500;
    for (std::size_t start = 0; start < wanted.size(); start += kSlice) {
      auto end = std::min(wanted.size(), start + kSlice);
      ns::Array values;
      values.reserve(end - start);
      for (std::size_t i = start; i < end; ++i) values.push_back(ns::Value(std::string(wanted[i])));
      cd::FetchRequest request(DocRelation::kEntityName);
      request.setPredicate(cd::Expression::keyPath("docID").in(values));
      if (storeOnly) request.setIncludesPendingChanges(false);
      ns::ErrorPtr error;
      auto records = context->executeFetchRequest_error(request, &error);
      prefetchForMerge(context, records);
      for (const auto& record : records) {
        auto relation = std::dynamic_pointer_cast<DocRelation>(record);
        if (!relation) continue;
        if (auto id = relation->docID()) addOwned(relation, std::move(*id));
      }
      if (error) ns::Log("Looking nodes up by id failed: " + error->localizedDescription());
    }
  }
  std::shared_ptr<DocRelation> find(std::string_view id) const {
    auto it = byID_.find(id);
    return it == byID_.end() ? nullptr : it->second;
  }
  bool holds(std::string_view id) const { return byID_.contains(id); }
  // `id` is the node's id and outlives the index (a listing's own text).
  void add(const std::shared_ptr<DocRelation>& relation, std::string_view id) { byID_.emplace(id, relation); }
  // An id made on the way, kept by the index; answers the kept text.
  std::string_view addOwned(const std::shared_ptr<DocRelation>& relation, std::string id) {
    const std::string_view kept = owned_.emplace_back(std::move(id));
    add(relation, kept);
    return kept;
  }

 private:
  std::deque<std::string> owned_;
  std::unordered_map<std::string_view, std::shared_ptr<DocRelation>> byID_;
};

// Ids kept for the length of a merge, end to end in large blocks of their
// own: a listing's tens of thousands of ids cost neither a block each nor,
// once the merge is over, holes between the records it made.
class IdTexts {
 public:
  std::string_view keep(std::string_view id) {
    if (blocks_.empty() || kBlock - used_ < id.size()) {
      blocks_.push_back(std::make_unique<char[]>(std::max(kBlock, id.size())));
      used_ = 0;
    }
    char* at = blocks_.back().get() + used_;
    std::copy(id.begin(), id.end(), at);
    used_ += id.size();
    return {at, id.size()};
  }

 private:
  // Above the allocator's threshold for pages of their own.
  static constexpr std::size_t kBlock = 256 * 1024;
  std::vector<std::unique_ptr<char[]>> blocks_;
  std::size_t used_ = 0;
};

// A node a merge made, with its id as the listing (or the index) holds it.
struct MadeNode {
  std::string_view id;
  DocRelation* node;
};

// The download, upload, recent-file and preview records of the nodes' ids go
// to the nodes: each kind read in one fetch for all of them (in slices of
// ids, or the kind's whole table when it holds fewer records than there are
// ids, as it mostly does), the first record of an id winning as a fetch of
// that id alone gives it. A kind without records costs one count.
void takeRecordsOfTheirIDs(const std::shared_ptr<cd::ManagedObjectContext>& context, const std::vector<MadeNode>& nodes) {
  if (nodes.empty()) return;
  std::unordered_map<std::string_view, DocRelation*> byID;
  ns::Array ids;
  auto lookUp = [&] {
    if (!byID.empty()) return;
    byID.reserve(nodes.size());
    for (const auto& made : nodes) byID.emplace(made.id, made.node);
  };
  auto give = [&]<class Record>(void (DocRelation::*set)(const std::shared_ptr<Record>&)) {
    const cd::FetchRequest all(Record::kEntityName);
    ns::ErrorPtr error;
    const std::size_t stored = context->countForFetchRequest_error(all, &error);
    if (!error && stored == 0) return;
    lookUp();
    std::unordered_set<std::string> given;
    auto take = [&](const cd::FetchRequest& request) {
      ns::ErrorPtr failure;
      for (const auto& found : context->executeFetchRequest_error(request, &failure)) {
        auto record = std::dynamic_pointer_cast<Record>(found);
        auto id = record ? record->docID() : std::nullopt;
        if (!id || !given.insert(*id).second) continue;
        if (auto node = byID.find(*id); node != byID.end()) (node->second->*set)(record);
      }
      if (failure) ns::Log("Looking records up by id failed: " + failure->localizedDescription());
    };
    if (!error && stored <= byID.size()) {
      take(all);
      return;
    }
    if (ids.empty()) {
      ids.reserve(byID.size());
      for (const auto& made : nodes)
        if (byID.at(made.id) == made.node) ids.emplace_back(std::string(made.id));
    }
    constexpr std::size_t kSlice = 500;
    for (std::size_t start = 0; start < ids.size(); start += kSlice) {
      const auto end = std::min(ids.size(), start + kSlice);
      cd::FetchRequest request(Record::kEntityName);
      request.setPredicate(cd::Expression::keyPath("docID").in(
          ns::Array(ids.begin() + static_cast<std::ptrdiff_t>(start), ids.begin() + static_cast<std::ptrdiff_t>(end))));
      take(request);
    }
  };
  give(&DocRelation::setDocDownload);
  give(&DocRelation::setDocUpload);
  give(&DocRelation::setHistory);
  give(&DocRelation::setDocPreview);
}

void detachOrDelete(const std::shared_ptr<cd::ManagedObjectContext>& context, const std::shared_ptr<DocRelation>& node,
                    bool deleteOld) {
  if (deleteOld && !TreeMerge::isProtected(*node)) {
    context->deleteObject(node);
  } else if (node->parent()) {
    node->setParent(nullptr);
  }
}

// ---- the library list

struct TopLevelEntry {
  const ns::Dictionary* entry;
  std::string docid;
  std::vector<std::string> names;
};

// The names of an entry's levels: a name may itself hold "/", so surplus
// parts belong to the entry's own name.
std::vector<std::string> levelNames(std::string_view docid, const ns::Value& docname) {
  if (!docname.isString()) return {};
  auto levels = splitPath(withoutGNS(docid), '/').size();
  auto names = splitPath(docname.string(), '/');
  if (levels == 0 || names.size() <= levels) return names;
  std::vector<std::string> cut(names.begin(), names.begin() + static_cast<std::ptrdiff_t>(levels - 1));
  std::string own;
  for (std::size_t i = levels - 1; i < names.size(); ++i) {
    if (i > levels - 1) own += '/';
    own += names[i];
  }
  cut.push_back(std::move(own));
  return cut;
}

class LibraryRoots {
 public:
  explicit LibraryRoots(const std::shared_ptr<cd::ManagedObjectContext>& context) : context_(context) {}

  // The library root of the type, made when missing.
  std::shared_ptr<DocRelation> rootFor(const ns::Value& doctype) {
    auto type = numberOf(doctype);
    auto key = type.value_or(kNoType);
    if (auto it = roots_.find(key); it != roots_.end()) return it->second;
    auto root = TreeFetch::firstRelation(TreeFetch::runTemplateInPlace(
        context_, "FETCH_GET_ROOT", ns::Dictionary{{"DOCTYPE", type ? ns::Value(*type) : ns::Value::null()}}));
    if (!root) {
      root = insertRecord<DocRelation>(context_);
      root->setDocID(std::string(kMergeLibraryRoot));
      auto detail = insertRecord<DocDetail>(context_);
      root->setDocDetail(detail);
      auto rootDetail = insertRecord<RootFolderDetail>(context_);
      rootDetail->setDocType(type);
      detail->setRootFolderDetail(rootDetail);
    }
    roots_.emplace(key, root);
    return root;
  }

 private:
  static constexpr std::int64_t kNoType = INT64_MIN;
  std::shared_ptr<cd::ManagedObjectContext> context_;
  std::map<std::int64_t, std::shared_ptr<DocRelation>> roots_;
};

void setListedRootFields(RootFolderDetail& root, const ns::Dictionary& entry, bool keepsDisplayorder) {
  root.setDoctype(mergeTextOf(entry.get("newdoctype")));
  root.setDocType(numberOf(entry.get("doctype")));
  root.setTypeName(mergeTextOf(entry.get("typename")));
  root.setView_doctype(numberOf(entry.get("view_doctype")));
  root.setView_doctypename(mergeTextOf(entry.get("view_doctypename")));
  root.setView_name(mergeTextOf(entry.get("view_name")));
  root.setView_type(numberOf(entry.get("view_type")));
  if (keepsDisplayorder) root.setDisplayorder(numberOf(entry.get("displayorder")));
}

// The size a level gets: a folder's -1 stays; the levels above the entry are
// folders; the entry itself has the listed size.
std::optional<std::int64_t> levelSize(const ns::Dictionary& entry, bool isLast) {
  auto size = numberOf(entry.get("size"));
  if (size && *size == -1) return -1;
  return isLast ? size : std::optional<std::int64_t>(-1);
}

void fillLevelDetail(DocDetail& detail, const ns::Dictionary& entry, const std::string& name, bool isLast) {
  detail.setDocName(name);
  detail.setRev(mergeTextOf(entry.get("otag")));
  detail.setDataSize(levelSize(entry, isLast));
  detail.setAttr(numberOf(entry.get("attr")));
  detail.setClient_mtime(timeOf(entry.get("client_mtime")));
  detail.setModified(timeOf(entry.get("modified")));
}

void updateKeptLevel(const TreeMerge::Tree& tree, const std::shared_ptr<DocRelation>& node, DocDetail& detail,
                     const ns::Dictionary& entry, const std::string& name, bool isLast, bool isListed,
                     const std::shared_ptr<DocRelation>& parent) {
  const bool keepsDisplayorder = tree.rules.keepsDisplayorder;
  rename(tree, *node, detail, name);
  if (auto attr = numberOf(entry.get("attr")); detail.attr() != attr) detail.setAttr(attr);
  if (auto rev = mergeTextOf(entry.get("otag")); detail.rev() != rev) detail.setRev(rev);
  updateTimes(detail, entry);
  if (!node->parent() && parent) node->setParent(parent);
  if (isLast) {
    if (auto size = numberOf(entry.get("size")); detail.dataSize() != size) detail.setDataSize(size);
  }
  auto root = detail.rootFolderDetail();
  if (!root) return;
  if (isLast) {
    if (root->isFake().value_or(false)) root->setIsFake(false);
  } else if (!root->isFake().value_or(false)) {
    root->setIsFake(!isListed);
  }
  auto setText = [&](std::optional<std::string> current, const char* key, auto setter) {
    if (auto listed = mergeTextOf(entry.get(key)); current != listed) (root.get()->*setter)(listed);
  };
  setText(root->doctype(), "newdoctype", &RootFolderDetail::setDoctype);
  setText(root->typeName(), "typename", &RootFolderDetail::setTypeName);
  setText(root->view_doctypename(), "view_doctypename", &RootFolderDetail::setView_doctypename);
  setText(root->view_name(), "view_name", &RootFolderDetail::setView_name);
  if (entry.contains("view_doctype")) {
    if (auto listed = numberOf(entry.get("view_doctype")); root->view_doctype() != listed) root->setView_doctype(listed);
  }
  if (entry.contains("view_type")) {
    if (auto listed = numberOf(entry.get("view_type")); root->view_type() != listed) root->setView_type(listed);
  }
  if (!keepsDisplayorder) return;
  if (!entry.contains("displayorder")) {
    if (root->displayorder()) root->setDisplayorder(std::nullopt);
  } else if (auto order = numberOf(entry.get("displayorder")); order && *order != 0) {
    std::int64_t stored = *order >= 1 ? *order : -1;
    if (root->displayorder() != stored) root->setDisplayorder(stored);
  }
}

bool beginsWith(const std::optional<std::string>& text, const std::optional<std::string>& prefix) {
  return text && prefix && text->compare(0, prefix->size(), *prefix) == 0;
}

// ---- search hits

void fillSearchDetail(SearchDocDetail& search, const ns::Dictionary& hit) {
  search.setExt(mergeTextOf(hit.get("ext")));
  search.setBaseName(mergeTextOf(hit.get("basename")));
  search.setContent(mergeTextOf(hit.get("content")));
  search.setAccess(numberOf(hit.get("access")));
  const ns::Value& score = hit.get("score");
  search.setScore(score.isNumber() || score.isString() ? std::optional<double>(score.doubleValue()) : std::nullopt);
  search.setCreated(timeOf(hit.get("created")));
  search.setCreator(mergeTextOf(hit.get("creator")));
  search.setCsflevel(numberOf(hit.get("csflevel")));
  const ns::Value& tags = hit.get("tags");
  search.setTags(tags.isArray() ? tags : ns::Value());
  search.setParentpath(mergeTextOf(hit.get("parentpath")));
}

}  // namespace

namespace {

// An id one level below the folder's: the folder's id, "/", and one more
// component.
bool isChildID(std::string_view id, std::string_view folderID) {
  if (folderID.empty() || id.size() <= folderID.size() + 1 || !id.starts_with(folderID) ||
      id[folderID.size()] != '/')
    return false;
  return id.substr(folderID.size() + 1).find('/') == std::string_view::npos;
}

}  // namespace

TreeMerge::Rules TreeMerge::Rules::oldGeneration() {
  Rules rules;
  rules.onlyWhileSignedIn = false;
  rules.keepsDisplayorder = false;
  rules.foundFirstLevelJoinsLibraryRoot = true;
  rules.madeLevelTakesRecords = false;
  rules.madeFolderEntryTakesRecords = true;
  rules.deepestAncestorTakesHitSize = true;
  rules.listsOnlyOwnChildren = true;
  return rules;
}

bool TreeMerge::isProtected(const DocRelation& relation) {
  return relation.docDownload() || relation.docUpload() || relation.history() || relation.docPreview() ||
         relation.docThumbnail();
}

bool TreeMerge::isOverlongName(const ns::Value& name) {
  if (!name.isString()) return false;
  const std::string& text = name.string();
  // Each UTF-16 unit takes 1 to 3 UTF-8 bytes (a pair of units 4), so the
  // count lies between a third of the bytes and the bytes.
  const std::size_t cap = DownloadSteps::kLongestCachePathCount;
  if (text.size() <= cap) return false;
  if (text.size() > 3 * cap) return true;
  return ns::utf16Length(text) > cap;
}

std::optional<std::string> TreeMerge::shownNameOf(const ns::Value& name) {
  if (!isOverlongName(name)) return mergeTextOf(name);
  const std::string& text = name.string();
  const std::size_t cap = DownloadSteps::kLongestCachePathCount;
  constexpr std::string_view kCut = "\u2026";
  // A short extension stays; the stem is cut at a whole character, read no
  // further than the most bytes the kept characters can take.
  std::string_view extension;
  if (const auto dot = text.rfind('.'); dot != std::string::npos && text.size() - dot <= 16)
    extension = std::string_view(text).substr(dot);
  const std::size_t room = cap - ns::utf16Length(extension) - ns::utf16Length(kCut);
  std::size_t end = std::min(text.size() - extension.size(), 3 * room + 4);
  while (end > 0 && end < text.size() && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
  return ns::prefixOfGraphemes(std::string_view(text).substr(0, end), room) + std::string(kCut) + std::string(extension);
}

void TreeMerge::mergeFolderListing(const Tree& tree, const ns::Array& entries, const std::shared_ptr<DocRelation>& folder,
                                   Records& oldChildren, bool deleteOld) {
  mergeFolderListingInSlices(tree, [&](const SliceTaker& take) { take(entries, nullptr); }, folder, oldChildren,
                             deleteOld);
}

void TreeMerge::mergeFolderListing(const Tree& tree, ns::Array&& entries, const std::shared_ptr<DocRelation>& folder,
                                   Records& oldChildren, bool deleteOld) {
  mergeFolderListingInSlices(tree, [&](const SliceTaker& take) { take(entries, &entries); }, folder, oldChildren,
                             deleteOld);
}

void TreeMerge::mergeFolderListing(const Tree& tree, const Slices& slices, const std::shared_ptr<DocRelation>& folder,
                                   Records& oldChildren, bool deleteOld) {
  mergeFolderListingInSlices(
      tree,
      [&](const SliceTaker& take) {
        slices([&](ns::Array&& slice) { take(slice, &slice); });
      },
      folder, oldChildren, deleteOld);
}

void TreeMerge::mergeFolderListingInSlices(const Tree& tree, const std::function<void(const SliceTaker&)>& slices,
                                           const std::shared_ptr<DocRelation>& folder, Records& oldChildren,
                                           bool deleteOld) {
  const auto& context = tree.context;
  // Signed out (or nowhere to list into): the listing is ignored whole, so
  // it cannot take the folder's children with it.
  if (!context || (tree.rules.onlyWhileSignedIn && !tree.signedIn) || !folder || !folder->docID()) return;
  onContextQueue(context, [&] { mergeFolderListingHere(tree, slices, folder, oldChildren, deleteOld); });
}

// Each slice's entries go once merged when the slice comes with `freed`
// (the slice itself). What the merge knows of the slices before (the old
// nodes listed, the ids new to the folder, the nodes made) it keeps to the
// end, so slices merge as the whole listing would.
void TreeMerge::mergeFolderListingHere(const Tree& tree, const std::function<void(const SliceTaker&)>& slices,
                                       const std::shared_ptr<DocRelation>& folder, Records& oldChildren,
                                       bool deleteOld) {
  const auto& context = tree.context;
  {
    ContextLock lock(context);
    // The tree was cleared while the listing was on its way.
    if (folder->isDeleted() || folder->managedObjectContext() != context) return;
    prefetchForMerge(context, oldChildren);
    OldNodes old(oldChildren);
    const std::string folderID = folder->docID().value_or("");
    // The ids of the entries new to the folder, in the listing's order, as
    // the merge keeps them: the new nodes' index and records outlive each
    // entry.
    IdTexts idTexts;
    std::vector<std::string_view> unmatched;
    // A repeat of a kept node is told by the node it claims, one of an id
    // new to the folder by the index (which holds every such id of the
    // slices before) or the slice's own few; a re-listing adds no lookups.
    std::vector<char> claimed(tree.rules.listsOnlyOwnChildren ? oldChildren.size() : 0, 0);
    TreeIndex index;
    std::vector<MadeNode> made;
    // Unchanged before the merge: every change later is a node the index
    // holds (made or found), so the later slices' lookups read the store.
    const bool storeOnly = !context->hasChanges();
    slices([&](const ns::Array& entries, ns::Array* freed) {
      // Each entry's id and old node, found once; ids that are texts are read
      // where the listing keeps them.
      std::vector<std::string> numericIDs(entries.size());
      std::vector<std::optional<std::string_view>> ids(entries.size());
      std::vector<std::size_t> oldOf(entries.size(), OldNodes::npos);
      const std::size_t firstUnmatched = unmatched.size();
      std::unordered_set<std::string_view> newInSlice;
      const auto leaveOut = [&](std::size_t i, const char* why) {
        ns::Log("folder listing: a row whose id " + std::string(why) + " was left out (" + std::string(*ids[i]) + ")");
        ids[i].reset();
        oldOf[i] = OldNodes::npos;
      };
      for (std::size_t i = 0; i < entries.size(); ++i) {
        const ns::Dictionary* entry = entries[i].dictionaryPtr();
        if (!entry) continue;
        const ns::Value& docid = entry->get("docid");
        if (docid.isString()) {
          ids[i] = docid.string();
        } else if (auto text = mergeTextOf(docid)) {
          numericIDs[i] = std::move(*text);
          ids[i] = numericIDs[i];
        } else {
          continue;
        }
        if (tree.rules.listsOnlyOwnChildren && !isChildID(*ids[i], folderID)) {
          leaveOut(i, "is no child of the listed folder");
          continue;
        }
        oldOf[i] = old.indexOf(*ids[i]);
        if (tree.rules.listsOnlyOwnChildren &&
            (oldOf[i] != OldNodes::npos ? std::exchange(claimed[oldOf[i]], char{1}) != 0
                                        : newInSlice.contains(*ids[i]) || index.holds(*ids[i]))) {
          leaveOut(i, "was listed before");
          continue;
        }
        if (oldOf[i] != OldNodes::npos) continue;
        const std::string_view kept = unmatched.emplace_back(idTexts.keep(*ids[i]));
        if (tree.rules.listsOnlyOwnChildren) newInSlice.insert(kept);
      }
      index.lookUp(context, unmatched.cbegin() + static_cast<std::ptrdiff_t>(firstUnmatched), unmatched.cend(),
                   storeOnly);
      // What a rename reaches, read for all the renamed nodes at once.
      TreeMerge::Records renamed;
      for (std::size_t i = 0; i < entries.size(); ++i) {
        if (oldOf[i] == OldNodes::npos) continue;
        const ns::Value& listed = entries[i].dictionaryPtr()->get("name");
        if (!listed.isString() && !listed.isNumber()) continue;
        const auto node = old.at(oldOf[i]);
        auto detail = node->docDetail();
        const auto shown = shownNameOf(listed);
        if (!detail || !detail->readValueForKey("docName", [&](const ns::Value& v) {
              return v.isString() && listed.isString() && shown && v.string() == *shown;
            }))
          renamed.push_back(node);
      }
      if (!renamed.empty()) context->prefetchRelationships(renamed, {"docDownload", "docUpload", "history"});
      auto nextUnmatched = unmatched.cbegin() + static_cast<std::ptrdiff_t>(firstUnmatched);
      for (std::size_t i = 0; i < entries.size(); ++i) {
        if (!ids[i]) {
          if (freed) (*freed)[i] = ns::Value();
          continue;
        }
        const std::string_view id = oldOf[i] == OldNodes::npos ? std::string_view(*nextUnmatched++) : *ids[i];
        const ns::Dictionary* entry = entries[i].dictionaryPtr();
        auto name = shownNameOf(entry->get("name"));
        auto rev = mergeTextOf(entry->get("rev"));
        auto size = numberOf(entry->get("size"));
        auto attr = numberOf(entry->get("attr"));
        if (oldOf[i] != OldNodes::npos) {
          const auto node = old.at(oldOf[i]);
          auto detail = mergeDetailOf(context, node);
          if (name) rename(tree, *node, *detail, *name);
          if (detail->rev() != rev) detail->setRev(rev);
          updateTimes(*detail, *entry);
          if (detail->dataSize() != size) detail->setDataSize(size);
          if (detail->attr() != attr) detail->setAttr(attr);
          dropRootDetail(context, *detail);
          old.keep(oldOf[i]);
        } else if (auto found = index.find(id)) {
          if (!found->parent()) found->setParent(folder);
          auto detail = mergeDetailOf(context, found);
          dropRootDetail(context, *detail);
          fillListedDetail(*detail, *entry);
        } else {
          auto node = insertRecord<DocRelation>(context);
          node->setDocID(std::string(id));
          node->setParent(folder);
          auto detail = insertRecord<DocDetail>(context);
          fillListedDetail(*detail, *entry);
          node->setDocDetail(detail);
          if (tree.rules.madeFolderEntryTakesRecords) made.push_back({id, node.get()});
          index.add(node, id);
        }
        if (freed) {
          ids[i].reset();
          (*freed)[i] = ns::Value();
        }
      }
    });
    takeRecordsOfTheirIDs(context, made);
    auto leaving = old.removeKept(oldChildren);
    prefetchForRemoval(context, leaving);
    for (const auto& node : leaving) detachOrDelete(context, node, deleteOld);
  }
  saveIgnoringFailure(context);
}

void TreeMerge::mergeTopLevelListing(const Tree& tree, const ns::Array& entries,
                                     const std::shared_ptr<DocRelation>& screen, Records& oldNodes, bool deleteOld) {
  const auto& context = tree.context;
  if (!context || (tree.rules.onlyWhileSignedIn && !tree.signedIn) || !screen || !screen->docID()) return;
  onContextQueue(context, [&] { mergeTopLevelListingHere(tree, entries, screen, oldNodes, deleteOld); });
}

void TreeMerge::mergeTopLevelListingHere(const Tree& tree, const ns::Array& entries,
                                         const std::shared_ptr<DocRelation>& screen, Records& oldNodes,
                                         bool deleteOld) {
  const auto& context = tree.context;
  {
    ContextLock lock(context);
    std::vector<TopLevelEntry> listed;
    std::unordered_set<std::string> listedIDs;
    for (const auto& value : entries) {
      const ns::Dictionary* entry = value.dictionaryPtr();
      auto id = entry ? mergeTextOf(entry->get("docid")) : std::nullopt;
      if (!id) continue;
      listedIDs.insert(*id);
      listed.push_back({entry, *id, levelNames(*id, entry->get("docname"))});
    }
    prefetchForMerge(context, oldNodes);
    OldNodes old(oldNodes);
    std::vector<std::string> levelIDs;
    for (const auto& item : listed) {
      for (std::size_t i = 0; i < item.names.size(); ++i) {
        auto id = DocRelationHelpers::getGNSFromDocid_index(item.docid, i);
        if (old.indexOf(id) == OldNodes::npos) levelIDs.push_back(std::move(id));
      }
    }
    TreeIndex index(context, levelIDs);
    LibraryRoots roots(context);
    std::vector<MadeNode> made;

    for (const auto& item : listed) {
      const ns::Dictionary& entry = *item.entry;
      const std::size_t count = item.names.size();
      std::shared_ptr<DocRelation> previous;
      for (std::size_t i = 0; i < count; ++i) {
        const bool isLast = i + 1 == count;
        const std::string& name = item.names[i];
        const std::string id = DocRelationHelpers::getGNSFromDocid_index(item.docid, i);
        const bool isListed = listedIDs.count(id) > 0;
        if (const std::size_t at = old.indexOf(id); at != OldNodes::npos) {
          const auto node = old.at(at);
          auto detail = mergeDetailOf(context, node);
          auto parent = node->parent() ? nullptr : (i == 0 ? roots.rootFor(entry.get("doctype")) : previous);
          updateKeptLevel(tree, node, *detail, entry, name, isLast, isListed, parent);
          old.keep(at);
          previous = node;
        } else if (auto found = index.find(id)) {
          if (!found->parent()) {
            if (previous) {
              found->setParent(previous);
            } else if (tree.rules.foundFirstLevelJoinsLibraryRoot) {
              found->setParent(roots.rootFor(entry.get("doctype")));
            }
          }
          auto detail = mergeDetailOf(context, found);
          auto root = detail->rootFolderDetail();
          if (!root) {
            root = insertRecord<RootFolderDetail>(context);
            detail->setRootFolderDetail(root);
          }
          fillLevelDetail(*detail, entry, name, isLast);
          bool placeholder = count > 1 && detail->dataSize() == -1 && !isLast && !isListed;
          root->setIsFake(placeholder);
          setListedRootFields(*root, entry, tree.rules.keepsDisplayorder);
          previous = found;
        } else {
          auto node = insertRecord<DocRelation>(context);
          node->setDocID(id);
          node->setParent(i == 0 ? roots.rootFor(entry.get("doctype")) : previous);
          auto detail = insertRecord<DocDetail>(context);
          fillLevelDetail(*detail, entry, name, isLast);
          node->setDocDetail(detail);
          auto root = insertRecord<RootFolderDetail>(context);
          root->setIsFake(count >= 2 && detail->dataSize() == -1 && !isLast);
          setListedRootFields(*root, entry, tree.rules.keepsDisplayorder);
          detail->setRootFolderDetail(root);
          const std::string_view kept = index.addOwned(node, id);
          if (tree.rules.madeLevelTakesRecords) made.push_back({kept, node.get()});
          previous = node;
        }
      }
    }
    takeRecordsOfTheirIDs(context, made);

    const auto screenID = screen->docID();
    auto leaving = old.removeKept(oldNodes);
    prefetchForRemoval(context, leaving);
    for (const auto& node : leaving) {
      auto id = node->docID();
      if (id == kMergeLibraryRoot || beginsWith(screenID, id)) continue;
      detachOrDelete(context, node, deleteOld);
    }
  }
  saveIgnoringFailure(context);
}

std::vector<std::shared_ptr<DocRecycle>> TreeMerge::mergeRecycleListing(const Tree& tree, const ns::Array& entries,
                                                                       bool isRoot,
                                                                       const std::shared_ptr<DocRecycle>& parent,
                                                                       Records& oldRows, bool deleteOld) {
  std::vector<std::shared_ptr<DocRecycle>> result;
  const auto& context = tree.context;
  if (!context || !tree.signedIn) return result;
  // The old rows by id, each id's rows in their order: an entry takes the
  // first of its id that no earlier entry took.
  std::vector<std::shared_ptr<DocRecycle>> olds;
  std::unordered_map<std::optional<std::string>, std::deque<std::size_t>, OptionalTextHash> byID;
  for (const auto& record : oldRows) {
    if (auto row = std::dynamic_pointer_cast<DocRecycle>(record)) {
      byID[row->docID()].push_back(olds.size());
      olds.push_back(row);
    }
  }
  std::vector<bool> taken(olds.size(), false);
  for (const auto& value : entries) {
    const ns::Dictionary* entry = value.dictionaryPtr();
    if (!entry) continue;
    auto id = mergeTextOf(entry->get("docid"));
    auto size = numberOf(entry->get("size"));
    std::shared_ptr<DocRecycle> row;
    auto same = byID.find(id);
    if (same != byID.end() && !same->second.empty()) {
      taken[same->second.front()] = true;
      row = olds[same->second.front()];
      same->second.pop_front();
      auto update = [](auto current, auto listed, auto set) {
        if (current != listed) set(listed);
      };
      if (isRoot) {
        update(row->doctype(), mergeTextOf(entry->get("doctype")), [&](auto v) { row->setDoctype(v); });
        update(row->rev(), mergeTextOf(entry->get("otag")), [&](auto v) { row->setRev(v); });
        update(row->docName(), mergeTextOf(entry->get("docname")), [&](auto v) { row->setDocName(v); });
        update(row->typename_(), mergeTextOf(entry->get("typename")), [&](auto v) { row->setTypename(v); });
      } else {
        update(row->editor(), mergeTextOf(entry->get("editor")), [&](auto v) { row->setEditor(v); });
        update(row->modified(), numberOf(entry->get("modified")), [&](auto v) { row->setModified(v); });
        update(row->docName(), mergeTextOf(entry->get("name")), [&](auto v) { row->setDocName(v); });
        update(row->path(), mergeTextOf(entry->get("path")), [&](auto v) { row->setPath(v); });
      }
      update(row->dataSize(), size, [&](auto v) { row->setDataSize(v); });
    } else {
      row = insertRecord<DocRecycle>(context);
      if (isRoot) {
        row->setIsRoot(true);
        row->setDoctype(mergeTextOf(entry->get("doctype")));
        row->setRev(mergeTextOf(entry->get("otag")));
        row->setDocName(mergeTextOf(entry->get("docname")));
        row->setTypename(mergeTextOf(entry->get("typename")));
      } else {
        row->setEditor(mergeTextOf(entry->get("editor")));
        row->setModified(numberOf(entry->get("modified")));
        row->setDocName(mergeTextOf(entry->get("name")));
        row->setPath(mergeTextOf(entry->get("path")));
        row->setParent(parent);
      }
      row->setDocID(id);
      row->setDataSize(size);
    }
    result.push_back(row);
  }
  if (deleteOld) {
    for (std::size_t i = 0; i < olds.size(); ++i)
      if (!taken[i]) context->deleteObject(olds[i]);
  }
  saveIgnoringFailure(context);
  return result;
}

// ---- search hits

std::shared_ptr<DocRelation> TreeMerge::updateSearchRecord(const std::shared_ptr<cd::ManagedObjectContext>& context,
                                                           const ns::Dictionary& hit) {
  auto id = mergeTextOf(hit.get("docid"));
  if (!context || !id) return nullptr;
  auto relation = TreeFetch::firstRelation(TreeFetch::runTemplateInPlace(context, "FETCH_BY_DOCID", {{{"DOCID", *id}}}));
  if (relation) {
    auto detail = mergeDetailOf(context, relation);
    auto search = detail->searchDocDetail();
    if (!search) search = insertRecord<SearchDocDetail>(context);
    fillSearchDetail(*search, hit);
    detail->setSearchDocDetail(search);
    return relation;
  }
  relation = insertRecord<DocRelation>(context);
  relation->setDocID(*id);
  auto detail = insertRecord<DocDetail>(context);
  detail->setDocName(mergeTextOf(hit.get("basename")));
  detail->setEditor(mergeTextOf(hit.get("editor")));
  detail->setModified(timeOf(hit.get("modified")));
  detail->setDataSize(numberOf(hit.get("size")));
  auto search = insertRecord<SearchDocDetail>(context);
  fillSearchDetail(*search, hit);
  detail->setSearchDocDetail(search);
  relation->setDocDetail(detail);
  return relation;
}

void TreeMerge::updateSearchDocRelationFromDocRelation(const std::shared_ptr<cd::ManagedObjectContext>& context,
                                                       const std::shared_ptr<DocRelation>& relation,
                                                       const Rules& rules) {
  if (!context || !relation) return;
  context->performBlockAndWait([&] {
    auto detail = relation->docDetail();
    auto search = detail ? detail->searchDocDetail() : nullptr;
    auto path = search ? search->parentpath() : std::nullopt;
    std::vector<std::string> names;
    if (path && !withoutGNS(*path).empty()) names = splitPath(withoutGNS(*path), '/');
    auto id = relation->docID().value_or("");
    // Only as many levels as the hit's id has above the hit itself.
    auto levels = splitPath(withoutGNS(id), '/').size();
    if (names.size() >= levels) names.resize(levels > 0 ? levels - 1 : 0);
    std::shared_ptr<DocRelation> previous;
    for (std::size_t i = 0; i < names.size(); ++i) {
      auto levelID = DocRelationHelpers::getGNSFromDocid_index(id, i);
      auto found = TreeFetch::firstRelation(TreeFetch::runTemplateInPlace(context, "FETCH_BY_DOCID", {{{"DOCID", levelID}}}));
      if (found) {
        if (!found->parent()) found->setParent(previous);
      } else {
        found = insertRecord<DocRelation>(context);
        found->setDocID(levelID);
        found->setParent(previous);
        auto levelDetail = insertRecord<DocDetail>(context);
        levelDetail->setDocName(names[i]);
        const bool deepest = i + 1 == names.size();
        levelDetail->setDataSize(deepest && rules.deepestAncestorTakesHitSize && detail ? detail->dataSize()
                                                                                        : std::optional<std::int64_t>(-1));
        levelDetail->setAttr(detail ? detail->attr() : std::nullopt);
        found->setDocDetail(levelDetail);
      }
      previous = found;
    }
    relation->setParent(previous);
    ns::ErrorPtr error;
    if (context->hasChanges() && !context->save(&error)) {
      ns::Log("Saving the document tree failed: " + (error ? error->localizedDescription() : std::string()));
    }
  });
}

std::shared_ptr<DocRelation> TreeMerge::getNewDocRelation_FromOldDocRealtion(const std::shared_ptr<DocRelation>& fresh,
                                                                            const std::shared_ptr<DocRelation>& kept) {
  if (!fresh || !kept) return kept;
  auto context = kept->managedObjectContext();
  auto from = fresh->docDetail();
  if (!context || !from) return kept;
  auto to = mergeDetailOf(context, kept);
  to->setDocName(from->docName());
  to->setEditor(from->editor());
  to->setModified(from->modified());
  to->setDataSize(from->dataSize());
  auto search = insertRecord<SearchDocDetail>(context);
  if (auto source = from->searchDocDetail()) {
    search->setExt(source->ext());
    search->setBaseName(source->baseName());
    search->setContent(source->content());
    search->setAccess(source->access());
    search->setScore(source->score());
    search->setCsflevel(source->csflevel());
    search->setParentpath(source->parentpath());
  }
  to->setSearchDocDetail(search);
  return kept;
}

ui::AttributedString TreeMerge::getAttributedStringFromString(const std::string& text) {
  static constexpr std::string_view kOpen = "<em>";
  static constexpr std::string_view kClose = "</em>";
  std::string working = text;
  std::vector<std::pair<std::size_t, std::size_t>> spans;  // UTF-16 location, length
  while (true) {
    auto open = working.find(kOpen);
    if (open == std::string::npos) break;
    working.erase(open, kOpen.size());
    auto close = working.find(kClose, open);
    // An unmatched marker marks the rest of the text.
    std::size_t end = close == std::string::npos ? working.size() : close;
    if (close != std::string::npos) working.erase(close, kClose.size());
    auto location = ns::utf16Length(std::string_view(working).substr(0, open));
    spans.emplace_back(location, ns::utf16Length(std::string_view(working).substr(open, end - open)));
  }
  // Closing markers without an opening one are not shown either.
  for (auto stray = working.find(kClose); stray != std::string::npos; stray = working.find(kClose)) {
    auto location = ns::utf16Length(std::string_view(working).substr(0, stray));
    working.erase(stray, kClose.size());
    for (auto& span : spans) {
      if (span.first > location) span.first -= kClose.size();
    }
  }
  ui::AttributedString result(working);
  ui::TextAttributes red;
  red.foregroundColor = ui::Color::redColor();
  for (const auto& [location, length] : spans) {
    if (length > 0) result.addAttributes_range(red, location, length);
  }
  return result;
}

// ---- finished uploads

std::shared_ptr<DocDetail> TreeMerge::insertDetailFromMetadata(const std::shared_ptr<cd::ManagedObjectContext>& context,
                                                              const ns::Dictionary& metadata) {
  auto detail = insertRecord<DocDetail>(context);
  detail->setDocName(mergeTextOf(metadata.get("name")));
  detail->setRev(mergeTextOf(metadata.get("rev")));
  detail->setDataSize(metadata.get("size").integerValue());
  detail->setDownloadStatus(std::nullopt);
  detail->setClient_mtime(DocRelationHelpers::getDateFromNumberTime(metadata.get("client_mtime")));
  detail->setModified(metadata.contains("modified") ? timeOf(metadata.get("modified")) : std::nullopt);
  return detail;
}
