/*
 * Makes tree entries for finished uploads, refreshes the library roots and clears rows the user
 * may not see. A finished upload's metadata can wait in a single locked slot:
 * keepEndedFileMetadata fills it, and either entry function empties it before falling back to its
 * metadata call. Requests and merges come in as callbacks, while inserting, linking and deleting
 * rows happens here on the given context.
 */
#include "common/store/TreeEntries.h"

#include <mutex>
#include <utility>

#include "common/model/FolderStructEntities.h"
#include "common/store/DataStoreCore.h"
#include "common/store/DocRelationHelpers.h"
#include "common/store/TreeFetch.h"
#include "common/store/TreeMerge.h"
#include "platform/coredata/EntityDescription.h"
#include "platform/coredata/ManagedObjectContext.h"
#include "platform/foundation/Log.h"

namespace TreeEntries {

namespace {

// Null without an id as well as when no folder matches, so callers test one result for both.
std::shared_ptr<DocRelation> folderWithID(const std::shared_ptr<cd::ManagedObjectContext>& context,
                                          const std::optional<std::string>& id) {
  if (!id) return nullptr;
  return TreeFetch::firstRelation(TreeFetch::runTemplate(context, "FETCH_BY_DOCID", ns::Dictionary{{"DOCID", *id}}));
}

std::shared_ptr<DocRelation> insertRelation(const std::shared_ptr<cd::ManagedObjectContext>& context) {
  return std::dynamic_pointer_cast<DocRelation>(
      cd::EntityDescription::insertNewObjectForEntityForName_inManagedObjectContext(DocRelation::kEntityName, context));
}

std::int64_t rootTypeOf(const std::shared_ptr<cd::ManagedObjectContext>& context, const std::string& rootID) {
  return DocRelationHelpers::rootFolderTypeOf(DocRelationHelpers::relationOfDocID(context, rootID));
}

// The slot: `m` guards both fields, and no metadata means the slot is free.
struct EndedFile {
  std::mutex m;
  std::string docid;
  std::optional<ns::Dictionary> metadata;
};
EndedFile& endedFile() {
  // Created on first use and not destroyed, so it stays usable while other static objects are torn
  // down at exit.
  static auto* kept = new EndedFile;
  return *kept;
}

std::optional<ns::Dictionary> takeEndedFileMetadata(const std::string& docid) {
  EndedFile& kept = endedFile();
  std::lock_guard lock(kept.m);
  // Another file's docid leaves the kept answer in place. Testing the metadata too keeps an empty
  // docid from matching a free slot.
  if (kept.docid != docid || !kept.metadata) return std::nullopt;
  kept.docid.clear();
  // Taking the answer frees the slot, so one answer serves one entry.
  return std::exchange(kept.metadata, std::nullopt);
}

}  // namespace

void keepEndedFileMetadata(const std::string& docid, std::optional<ns::Dictionary> metadata) {
  EndedFile& kept = endedFile();
  std::lock_guard lock(kept.m);
  // A newer answer replaces one not yet taken, and passing no metadata clears the slot.
  kept.docid = metadata ? docid : std::string();
  kept.metadata = std::move(metadata);
}

// Works on the context directly, without performBlockAndWait, so the caller must already be on the
// context's queue.
std::shared_ptr<DocRelation> entryOfUpload(const std::shared_ptr<cd::ManagedObjectContext>& context,
                                           const std::shared_ptr<DocUpload>& docUpload,
                                           const std::shared_ptr<DocRelation>& parentDocRelation,
                                           const MetadataFetch& metadata) {
  auto docID = docUpload ? docUpload->docID() : std::nullopt;
  if (!docID || docID->empty()) {
    ns::Log("---docUpload is in different context---");
    return nullptr;
  }
  // The record may have been taken away while its upload ended (its row
  // deleted): there is nothing left to link the entry to.
  if (docUpload->isDeleted() || docUpload->managedObjectContext() != context) {
    ns::Log("---docUpload is in different context---");
    return nullptr;
  }
  auto relation = insertRelation(context);
  relation->setDocUpload(docUpload);
  relation->setDocID(*docID);
  auto answer = takeEndedFileMetadata(*docID);
  if (!answer) answer = metadata(*docID);
  if (!answer) {
    // Without this the context would keep an entry that has a docID and an upload but no details.
    context->deleteObject(relation);
    return nullptr;
  }
  relation->setDocDetail(TreeMerge::insertDetailFromMetadata(context, *answer));
  auto parent = parentDocRelation ? parentDocRelation : folderWithID(context, docUpload->parentDocID());
  // With no folder found the entry is still returned, just without a parent; the photo form gives
  // up in that case.
  if (parent) relation->setParent(parent);
  return relation;
}

std::shared_ptr<DocRelation> entryOfPhotoUpload(const std::shared_ptr<cd::ManagedObjectContext>& context,
                                                const std::shared_ptr<DocPhotoAutoUpload>& paUpload,
                                                const MetadataFetch& metadata) {
  if (!paUpload) return nullptr;
  std::optional<std::string> docID;
  std::optional<std::string> parentDocID;
  // The ids are copied out inside the block so that the metadata call, which may wait for the
  // server, runs outside it.
  context->performBlockAndWait([&] {
    docID = paUpload->docID();
    parentDocID = paUpload->parentDocID();
  });
  auto answer = takeEndedFileMetadata(docID.value_or(""));
  if (!answer) answer = metadata(docID.value_or(""));
  if (!answer) return nullptr;
  // The folder is looked up before anything is inserted, so giving up here leaves no row to
  // delete.
  auto parent = folderWithID(context, parentDocID);
  if (!parent) return nullptr;
  std::shared_ptr<DocRelation> relation;
  context->performBlockAndWait([&] {
    relation = insertRelation(context);
    relation->setDocPhotoAutoUpload(paUpload);
    relation->setDocID(docID);
    relation->setParent(parent);
    relation->setDocDetail(TreeMerge::insertDetailFromMetadata(context, *answer));
    ns::ErrorPtr error;
    context->save(&error);
  });
  return relation;
}

void refreshLibraryRoots(const std::shared_ptr<cd::ManagedObjectContext>& context, const LibraryRootsCalls& calls) {
  auto personal = std::dynamic_pointer_cast<DocRelation>(
      DocRelationHelpers::firstOfFetch(context, "FETCH_GET_ROOT", "DOCTYPE", ns::Value(std::int64_t{1})));
  std::optional<ns::Value> converted = calls.listRoots();
  // A failed listing, an answer that is not an array, or a lost network leaves the tree as it was.
  // The old list is read after the wait, so the merge compares against the roots as they are then.
  if (!converted || !converted->isArray() || !calls.reachable()) return;
  Records oldArray = calls.rootFolderDetails();
  calls.merge(converted->array(), personal, oldArray);
}

std::int64_t rootFolderTypeFromDocID(const std::shared_ptr<cd::ManagedObjectContext>& context,
                                     const std::string& docid, const std::function<void()>& refreshLibraryRoots) {
  const std::string rootID = DocRelationHelpers::getRootDocidFromDocid(docid);
  if (!DocRelationHelpers::relationOfDocID(context, rootID)) refreshLibraryRoots();
  // The root is looked up again because the refresh may just have added it.
  return rootTypeOf(context, rootID);
}

void removeRowsWithoutPermission(DataStoreCore& store, const std::shared_ptr<cd::ManagedObjectContext>& context,
                                 std::vector<std::shared_ptr<DocRelation>>& relations) {
  for (const auto& relation : relations) {
    if (!relation) continue;
    if (relation->docDownload() || relation->docUpload() || relation->history() || relation->docPreview() ||
        relation->docThumbnail()) {
      // These records still hang on the row, so it is kept and only loses its parent, which takes
      // it out of the folder.
      relation->setParent(nullptr);
    } else {
      context->deleteObject(relation);
    }
  }
  relations.clear();
  context->save();
  store.createMyDefineViewWithTitle_image("没有权限执行此操作", "哭脸");
}

}  // namespace TreeEntries
