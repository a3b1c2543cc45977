/*
 * Runs the model's named fetch templates and turns their rows into the ordered lists a folder or
 * the library screen shows. folderContents is the main path: it chooses templates by the kind of
 * folder, fetches, sorts folders and files apart and joins them with folders first. Sorting goes
 * through KeyedRows, which computes one key per row, by name or by time as the user's setting
 * says. The library screen first gets its groups from libraryGroups, then one list per group.
 */
#include "common/store/TreeFetch.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "common/model/FolderStructEntities.h"
#include "platform/coredata/ManagedObjectContext.h"
#include "platform/coredata/ManagedObjectModel.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Text.h"
#include "platform/foundation/UserDefaults.h"

namespace {

// The docID of the library list itself; folderContents answers it with groups instead of one
// folder's children.
constexpr const char* kLibraryRoot = "/";

std::shared_ptr<RootFolderDetail> rootDetailOf(const DocRelation& relation) {
  auto detail = relation.docDetail();
  return detail ? detail->rootFolderDetail() : nullptr;
}

std::optional<std::int64_t> displayorderOf(const DocRelation& relation) {
  auto root = rootDetailOf(relation);
  // A missing detail, root detail or order all come out as no value.
  return root ? root->displayorder() : std::nullopt;
}

bool hasDisplayorder(const DocRelation& relation) {
  auto order = displayorderOf(relation);
  // An order of 0 or below counts as not set, like a missing one.
  return order && *order >= 1;
}

// The library types in the order the list shows them: personal, group,
// shared, custom, archive (the stored numbers put custom before shared).
std::optional<std::int64_t> typeIndexOf(const ns::Dictionary& descriptor) {
  static const std::pair<const char*, std::int64_t> kByName[] = {
      {"userdoc", 1}, {"groupdoc", 2}, {"sharedoc", 3}, {"customdoc", 4}, {"archivedoc", 5}};
  // The name decides when it is known; the number is consulted only for a missing or unknown name.
  // "customdoc" gives 4, and so does the number 3 without a name.
  const ns::Value& name = descriptor.get("doctype");
  if (name.isString()) {
    for (const auto& [text, index] : kByName) {
      if (name.string() == text) return index;
    }
  }
  const ns::Value& number = descriptor.get("olddoctype");
  if (number.isNumber()) {
    switch (number.integerValue()) {
      case 1: return 1;
      case 2: return 2;
      case 3: return 4;
      case 4: return 3;
      case 5: return 5;
      default: break;
    }
  }
  return std::nullopt;
}

// A missing value sorts before any number.
bool numberBefore(const ns::Value& a, const ns::Value& b) {
  // Two missing values are equal, neither before the other, as std::stable_sort needs of its
  // comparison.
  if (!a.isNumber()) return b.isNumber();
  if (!b.isNumber()) return false;
  return a.integerValue() < b.integerValue();
}

TreeFetch::Relations fetchRelations(const std::shared_ptr<cd::ManagedObjectContext>& context, const char* name,
                                    ns::Dictionary variables) {
  return TreeFetch::relationsOf(TreeFetch::runTemplate(context, name, std::move(variables)));
}

TreeFetch::Relations joined(TreeFetch::Relations folders, const TreeFetch::Relations& files) {
  folders.insert(folders.end(), files.begin(), files.end());
  return folders;
}

}  // namespace

// The caller must already be inside the context's block; runTemplate is the form that enters it. A
// null context, a missing model, an unknown template and a failed fetch all give no rows, so an
// empty result does not prove that nothing matched.
TreeFetch::Records TreeFetch::runTemplateInPlace(const std::shared_ptr<cd::ManagedObjectContext>& context,
                                                 std::string_view name,
                                                 const std::optional<ns::Dictionary>& variables) {
  Records records;
  if (!context) return records;
  auto model = context->managedObjectModel();
  if (!model) return records;
  std::optional<cd::FetchRequest> request;
  ns::ErrorPtr error;
  if (variables) {
    request = model->fetchRequestFromTemplateWithName_substitutionVariables(name, *variables, &error);
  } else {
    request = model->fetchRequestTemplateForName(name);
  }
  if (request) records = context->executeFetchRequest_error(*request, &error);
  if (error) ns::Log("Fetch " + std::string(name) + " failed: " + error->localizedDescription());
  return records;
}

TreeFetch::Records TreeFetch::runTemplate(const std::shared_ptr<cd::ManagedObjectContext>& context,
                                          std::string_view name, const std::optional<ns::Dictionary>& variables) {
  Records records;
  // The block fills the local list by reference, which works because the call waits for the block
  // to end.
  if (context) context->performBlockAndWait([&] { records = runTemplateInPlace(context, name, variables); });
  return records;
}

// Asks for the number alone, without loading the records. A null context, a missing model or an
// unknown template counts 0.
std::size_t TreeFetch::countTemplate(const std::shared_ptr<cd::ManagedObjectContext>& context, std::string_view name) {
  std::size_t n = 0;
  if (!context) return n;
  context->performBlockAndWait([&] {
    auto model = context->managedObjectModel();
    if (auto request = model ? model->fetchRequestTemplateForName(name) : std::nullopt) {
      ns::ErrorPtr error;
      n = context->countForFetchRequest_error(*request, &error);
      if (error) ns::Log("Count " + std::string(name) + " failed: " + error->localizedDescription());
    }
  });
  return n;
}

// Searches on the private context but hands back the main context's object. A managed object
// belongs to the context it came from, so only its object ID is carried across. The result has one
// record at most.
TreeFetch::Records TreeFetch::runSingleTemplate(const std::shared_ptr<cd::ManagedObjectContext>& privateContext,
                                                const std::shared_ptr<cd::ManagedObjectContext>& mainContext,
                                                std::string_view name,
                                                const std::optional<ns::Dictionary>& variables, Single single) {
  Records found;
  if (!privateContext || !mainContext) return found;
  std::optional<cd::ManagedObjectID> id;
  privateContext->performBlockAndWait([&] {
    auto records = runTemplateInPlace(privateContext, name, variables);
    // With two matches, FirstMatch takes the first, while the other mode takes none because it
    // wants exactly one.
    if (records.size() == 1 || (single == Single::FirstMatch && !records.empty())) id = records.front()->objectID();
  });
  if (!id) return found;
  std::shared_ptr<cd::ManagedObject> record;
  mainContext->performBlockAndWait([&] { record = mainContext->objectWithID(*id); });
  if (record) found.push_back(std::move(record));
  return found;
}

// Rows of another entity are dropped, so the result can be shorter than the input but holds no
// null rows; the sorting below dereferences its rows and relies on that.
TreeFetch::Relations TreeFetch::relationsOf(const Records& records) {
  Relations relations;
  relations.reserve(records.size());
  for (const auto& record : records) {
    if (auto relation = std::dynamic_pointer_cast<DocRelation>(record)) relations.push_back(std::move(relation));
  }
  return relations;
}

std::shared_ptr<DocRelation> TreeFetch::firstRelation(const Records& records) {
  for (const auto& record : records) {
    if (auto relation = std::dynamic_pointer_cast<DocRelation>(record)) return relation;
  }
  return nullptr;
}

bool TreeFetch::isSortByTime() {
  auto method = ns::UserDefaults::standardUserDefaults()->stringForKey("sortMethod");
  // Only the exact text "1" sorts by time; a missing or different setting sorts by name.
  return method && *method == "1";
}

namespace {

// The folder order's keys, made once per row before sorting: a sort
// compares each row many times.

// By time: shown to the second, so times within one second are equal; no
// time counts as the earliest.
std::optional<double> secondsOf(const std::shared_ptr<DocDetail>& detail) {
  auto modified = detail ? detail->modified() : std::nullopt;
  if (!modified) return std::nullopt;
  // 100.2 and 100.9 both become 100, so such rows count as equal and stay in the order they came.
  return std::floor(modified->timeIntervalSince1970());
}

bool secondsBefore(const std::optional<double>& a, const std::optional<double>& b) {
  // Newest first: 200 comes before 100, and a row without a time goes after those with one. Two
  // rows without a time are equal.
  if (!a || !b) return a.has_value() && !b.has_value();
  return *a > *b;
}

// By name: the name's collation key, then the name itself, added to `out`.
// The key ends with its only zero byte, so comparing two of these orders by
// the key first and by the names' bytes among equal keys.
void appendNameKey(const std::shared_ptr<DocDetail>& detail, std::string& out) {
  const std::string name = detail ? detail->docName().value_or("") : "";
  // `out` may already hold other rows' keys. Remembering where this one begins lets the test below
  // tell an empty collation key from the end of the previous row's text.
  const std::size_t start = out.size();
  ns::appendLocalizedStandardSortKey(name, out);
  // The zero byte sorts below every other byte, so a key that is the beginning of a longer one
  // comes first, and the name after it is compared only when the keys are equal.
  if (out.size() == start || out.back() != '\0') out.push_back('\0');
  out += name;
}

// Rows with their keys, sorted at the end; rows the order cannot tell apart
// keep their order. The name keys lie in one buffer and only the rows'
// positions move while sorting.
class KeyedRows {
 public:
  // The order is fixed for the life of the object, since `add` fills only the part of the key that
  // this order compares.
  explicit KeyedRows(bool byTime) : byTime_(byTime) {}
  void reserve(std::size_t n) {
    keys_.reserve(n);
    rows_.reserve(n);
  }
  void add(std::shared_ptr<DocRelation> row, const std::shared_ptr<DocDetail>& detail) {
    Key key;
    if (byTime_) {
      key.seconds = secondsOf(detail);
    } else {
      // The position is kept rather than a view, because names_ can move in memory as later names
      // are appended.
      key.start = names_.size();
      appendNameKey(detail, names_);
      key.length = names_.size() - key.start;
    }
    // Keys and rows are added in step, so one index finds both the row and its key.
    keys_.push_back(key);
    rows_.push_back(std::move(row));
  }
  // Moves the rows out and so uses the object up, which is why it can be called only on an rvalue.
  TreeFetch::Relations sorted() && {
    // Positions are 32-bit, so the number of rows must fit in that. If rows A, B, C sort as C, A,
    // B, this ends as 2, 0, 1 and the rows are then moved out in that order.
    std::vector<std::uint32_t> order(rows_.size());
    for (std::uint32_t i = 0; i < order.size(); ++i) order[i] = i;
    if (byTime_) {
      std::stable_sort(order.begin(), order.end(), [this](std::uint32_t a, std::uint32_t b) {
        return secondsBefore(keys_[a].seconds, keys_[b].seconds);
      });
    } else {
      std::stable_sort(order.begin(), order.end(),
                       [this](std::uint32_t a, std::uint32_t b) { return nameKey(a) < nameKey(b); });
    }
    TreeFetch::Relations out;
    out.reserve(order.size());
    for (std::uint32_t i : order) out.push_back(std::move(rows_[i]));
    return out;
  }

 private:
  // `seconds` is filled when sorting by time, `start` and `length` when sorting by name.
  struct Key {
    std::optional<double> seconds;
    std::size_t start = 0, length = 0;
  };
  // The view is made afresh for each comparison and points into names_, so no row may be added
  // while one is in use.
  std::string_view nameKey(std::uint32_t i) const {
    return std::string_view(names_).substr(keys_[i].start, keys_[i].length);
  }

  bool byTime_;
  std::vector<Key> keys_;
  std::string names_;
  TreeFetch::Relations rows_;
};

// A folder's children as its two lists, each sorted: folders (size -1) and
// files (size 0 or more), as the two sized child fetches would give them;
// a child of any other size, or without one, is in neither. Each child's
// details are read once, for its list and its key.
void splitAndSort(TreeFetch::Relations children, TreeFetch::Relations& folders, TreeFetch::Relations& files) {
  // Read once, so both lists follow the same order even if the setting changes meanwhile.
  const bool byTime = TreeFetch::isSortByTime();
  KeyedRows folderRows(byTime), fileRows(byTime);
  fileRows.reserve(children.size());
  for (auto& child : children) {
    // Read before the child is moved into a list; afterwards `child` is empty.
    auto detail = child->docDetail();
    const auto size = detail ? detail->dataSize() : std::nullopt;
    if (!size) continue;
    // Size -1 goes to the folders and size 0, an empty file, to the files; -2 goes to neither.
    if (*size == -1) {
      folderRows.add(std::move(child), detail);
    } else if (*size >= 0) {
      fileRows.add(std::move(child), detail);
    }
  }
  folders = std::move(folderRows).sorted();
  files = std::move(fileRows).sorted();
}

}  // namespace

// Gives the same order as the sorted lists, since it uses the same time and name keys. Both keys
// are built anew on each call, so it suits single comparisons rather than sorting a long list.
// Rows that tie give false both ways round.
bool TreeFetch::comesBefore(const DocRelation& a, const DocRelation& b, bool byTime) {
  const auto detailA = a.docDetail(), detailB = b.docDetail();
  if (byTime) return secondsBefore(secondsOf(detailA), secondsOf(detailB));
  std::string keyA, keyB;
  appendNameKey(detailA, keyA);
  appendNameKey(detailB, keyB);
  return keyA < keyB;
}

// The rows must not be null. They are moved out while keyed, and the list is then replaced by the
// sorted one.
void TreeFetch::sortByNameOrTime(Relations& relations) {
  if (relations.size() < 2) return;
  KeyedRows rows(isSortByTime());
  rows.reserve(relations.size());
  for (auto& relation : relations) {
    // Fetched in its own statement because the next one moves the relation away.
    auto detail = relation->docDetail();
    rows.add(std::move(relation), detail);
  }
  relations = std::move(rows).sorted();
}

bool TreeFetch::isUseDisplayorderForRootCustomFolder(const Relations& relations) {
  // One row with an order of 1 or more is enough to switch the whole group over.
  bool use = std::any_of(relations.begin(), relations.end(), [](const auto& r) { return r && hasDisplayorder(*r); });
  ns::Log(use ? "使用显示顺序排序" : "没有使用显示顺序排序");
  return use;
}

// Rows with an order come first by that number, the rest follow by name or time. Orders 3, none,
// 1, 0 become 1, 3 and then the rows with none and 0 in the usual order.
TreeFetch::Relations TreeFetch::sortFetchResultFolderUseDisplayorder(const Relations& relations) {
  Relations ordered;
  Relations rest;
  for (const auto& relation : relations) {
    (relation && hasDisplayorder(*relation) ? ordered : rest).push_back(relation);
  }
  // Reading the order without a test is sound here, as hasDisplayorder let only rows with a value
  // into `ordered`. Equal orders keep the order they were fetched in.
  std::stable_sort(ordered.begin(), ordered.end(),
                   [](const auto& a, const auto& b) { return *displayorderOf(*a) < *displayorderOf(*b); });
  sortByNameOrTime(rest);
  ordered.insert(ordered.end(), rest.begin(), rest.end());
  return ordered;
}

namespace {
// The old store tells groups apart without the view type's name; the first
// row's name still titles the group.
ns::Dictionary withoutTypeName(ns::Dictionary descriptor) {
  // Works on its own copy, so the caller's descriptor keeps the name.
  descriptor.remove("view_doctypename");
  return descriptor;
}
}  // namespace

// Gives one descriptor for each distinct group among the root details. The first row of a group
// supplies its descriptor, and later equal rows add nothing.
std::vector<ns::Dictionary> TreeFetch::libraryGroups(const std::shared_ptr<cd::ManagedObjectContext>& context,
                                                     const Rules& rules) {
  std::vector<ns::Dictionary> descriptors;
  auto sameGroup = [&](const ns::Dictionary& a, const ns::Dictionary& b) {
    return rules.groupsToldByTypeName ? a == b : withoutTypeName(a) == withoutTypeName(b);
  };
  for (const auto& record : runTemplate(context, "FETCH_ROOTFOLDERDETAIL_ALLVIEWDOCTYPEVALUE", std::nullopt)) {
    auto root = std::dynamic_pointer_cast<RootFolderDetail>(record);
    if (!root) continue;
    auto docType = root->docType();
    auto doctype = root->doctype();
    auto viewDoctype = root->view_doctype();
    // A row without any of the three type fields belongs to no group.
    if (!docType && !doctype && !viewDoctype) continue;
    ns::Dictionary descriptor;
    if (doctype) descriptor.set("doctype", *doctype);
    // Zero is left out like a missing number, so rows with 0 and rows without one fall into the
    // same group. folderContents also chooses its templates by whether "view_doctype" is present.
    if (docType && *docType != 0) descriptor.set("olddoctype", *docType);
    if (viewDoctype && *viewDoctype != 0) descriptor.set("view_doctype", *viewDoctype);
    if (auto viewName = root->view_name()) descriptor.set("view_name", *viewName);
    if (auto typeName = root->view_doctypename()) descriptor.set("view_doctypename", *typeName);
    if (std::none_of(descriptors.begin(), descriptors.end(),
                     [&](const ns::Dictionary& known) { return sameGroup(known, descriptor); })) {
      descriptors.push_back(std::move(descriptor));
    }
  }
  // The index is added only after the duplicates are gone, so the comparison above sees just the
  // stored fields.
  for (auto& descriptor : descriptors) {
    if (auto index = typeIndexOf(descriptor)) descriptor.set("typeIndex", *index);
  }
  std::stable_sort(descriptors.begin(), descriptors.end(), [](const ns::Dictionary& a, const ns::Dictionary& b) {
    // Asking both ways round finds a tie in typeIndex, and only then does "view_doctype" decide:
    // index 2 with view type 3 comes before index 2 with 7. Groups without an index come first.
    if (numberBefore(a.get("typeIndex"), b.get("typeIndex"))) return true;
    if (numberBefore(b.get("typeIndex"), a.get("typeIndex"))) return false;
    return numberBefore(a.get("view_doctype"), b.get("view_doctype"));
  });
  return descriptors;
}

// The library root gives one list per group, another folder a single list. When listing is not
// allowed the lists are still there but empty, so their number does not depend on the sign-in.
TreeFetch::FolderContents TreeFetch::folderContents(const std::shared_ptr<cd::ManagedObjectContext>& context,
                                                    const std::shared_ptr<DocRelation>& relation, Rows rows,
                                                    bool signedIn, const Rules& rules) {
  FolderContents contents;
  const bool withFiles = rows == Rows::FoldersAndFiles;
  // The folders-only form lists whatever the store holds, signed in or not.
  const bool mayList = signedIn || !withFiles || !rules.onlyWhileSignedIn;
  auto docID = relation ? relation->docID() : std::nullopt;
  if (!docID) {
    // Without a document id the full form still answers with one empty list, while the
    // folders-only form answers with no list.
    if (withFiles) contents.lists.emplace_back();
    return contents;
  }

  if (*docID == kLibraryRoot) {
    contents.isTopLevel = true;
    contents.descriptors = libraryGroups(context, rules);
    for (const auto& descriptor : contents.descriptors) {
      Relations group;
      if (!descriptor.empty() && mayList) {
        const char* folderTemplate = "FETCH_BY_DOCTYPE_FOLDER";
        const char* fileTemplate = "FETCH_BY_DOCTYPE_FILE";
        ns::Dictionary variables{{"DOCID", *docID}};
        // A group with a view type is fetched by that number; otherwise the old type is used,
        // passed as an explicit null when the group has none.
        if (descriptor.contains("view_doctype")) {
          folderTemplate = "FETCH_BY_VIEW_DOCTYPE_FOLDER";
          fileTemplate = "FETCH_BY_VIEW_DOCTYPE_FILE";
          variables.set("VIEW_DOCTYPE", descriptor.get("view_doctype"));
        } else {
          const ns::Value& type = descriptor.get("olddoctype");
          variables.set("DOCTYPE", type.isNil() ? ns::Value::null() : type);
        }
        // A copy, because the folder fetch needs SIZE -1 and the file fetch below reuses the same
        // variables with SIZE 0.
        ns::Dictionary folderVariables = variables;
        folderVariables.set("SIZE", -1);
        Relations folders = fetchRelations(context, folderTemplate, std::move(folderVariables));
        if (folders.size() >= 2) {
          // Index 4 is the custom libraries, reached by the name "customdoc" or the old number 3.
          // Other groups sort by name or time whatever display orders they hold.
          if (rules.customLibrariesByDisplayorder && descriptor.get("typeIndex").integerValue() == 4) {
            bool use = isUseDisplayorderForRootCustomFolder(folders);
            contents.isUseDisplayorder = use;
            if (use) {
              folders = sortFetchResultFolderUseDisplayorder(folders);
            } else {
              sortByNameOrTime(folders);
            }
          } else {
            sortByNameOrTime(folders);
          }
        }
        Relations files;
        if (withFiles) {
          variables.set("SIZE", 0);
          files = fetchRelations(context, fileTemplate, std::move(variables));
          sortByNameOrTime(files);
        }
        group = joined(std::move(folders), files);
      }
      // Added even when the group is empty, so that the list at a position belongs to the
      // descriptor at the same position.
      contents.lists.push_back(std::move(group));
    }
    return contents;
  }

  Relations folders;
  Relations files;
  auto root = rootDetailOf(*relation);
  // A fake root's rows are fetched by library type instead of by parent. A missing flag counts as
  // not fake.
  if (mayList && root && root->isFake().value_or(false)) {
    ns::Dictionary variables{{"DOCID", *docID}, {"DOCTYPE", root->docType() ? ns::Value(*root->docType()) : ns::Value::null()}};
    ns::Dictionary folderVariables = variables;
    folderVariables.set("SIZE", -1);
    folders = fetchRelations(context, "FETCH_BY_DOCTYPE_FOLDER", std::move(folderVariables));
    if (withFiles) {
      variables.set("SIZE", 0);
      files = fetchRelations(context, "FETCH_BY_DOCTYPE_FILE", std::move(variables));
    }
  } else if (mayList && withFiles) {
    // One fetch of the children and their details in a few statements,
    // rather than two fetches that each join the details row by row.
    if (context) {
      // The fetch, the prefetch and the sort share one block because reading the children's
      // details also has to happen on the context's queue. The prefetch comes before splitAndSort,
      // which reads each child's detail and could otherwise cause a store access per row.
      context->performBlockAndWait([&] {
        Records children = runTemplateInPlace(context, "FETCH_CHILD_BY_PARENT", ns::Dictionary{{"DOCID", *docID}});
        context->prefetchRelationships(children, {"docDetail"});
        splitAndSort(relationsOf(children), folders, files);
      });
    }
    // Returns here because splitAndSort has already ordered both lists; the sorting at the end is
    // for the other branches.
    contents.lists.push_back(joined(std::move(folders), files));
    return contents;
  } else if (mayList) {
    folders = fetchRelations(context, "FETCH_CHILD_BY_PARENT_FOLDER", {{"DOCID", *docID}, {"SIZE", -1}});
  }
  // Reached by fake roots, by the folders-only form and when listing is not allowed; in the last
  // case both lists are empty and one empty list is added.
  sortByNameOrTime(folders);
  sortByNameOrTime(files);
  contents.lists.push_back(joined(std::move(folders), files));
  return contents;
}
