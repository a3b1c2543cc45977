// Entries both data stores put into the document tree outside a listing:
// a finished upload's entry (the file form and the photo-backup form, which
// differ), the library roots listed and merged, the root type of a document,
// and the rows of a folder the user may no longer see. Each store hands in
// its own requests and merge as calls.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/Value.h"

class DataStoreCore;
class DocPhotoAutoUpload;
class DocRelation;
class DocUpload;
namespace cd {
class ManagedObject;
class ManagedObjectContext;
}  // namespace cd

namespace TreeEntries {

using Records = std::vector<std::shared_ptr<cd::ManagedObject>>;
// The entry's metadata answer, waited for; nothing on any failure.
using MetadataFetch = std::function<std::optional<ns::Dictionary>(const std::string& docid)>;

// The metadata an upload's completion was answered for the file it ended,
// kept (one file at a time) until that upload's entry is made from it, so
// the server is not asked a second time.
void keepEndedFileMetadata(const std::string& docid, std::optional<ns::Dictionary> metadata);

// The file form: the relation is inserted before the server is asked (unless
// the completion kept its answer) and deleted again without an answer; the
// given parent, else the folder of the record's parentDocID, else none. Not
// saved.
std::shared_ptr<DocRelation> entryOfUpload(const std::shared_ptr<cd::ManagedObjectContext>& context,
                                           const std::shared_ptr<DocUpload>& docUpload,
                                           const std::shared_ptr<DocRelation>& parentDocRelation,
                                           const MetadataFetch& metadata);
// The photo form: the server is asked first; nothing is made when the
// folder of the record's parentDocID is not in the tree. Saved.
std::shared_ptr<DocRelation> entryOfPhotoUpload(const std::shared_ptr<cd::ManagedObjectContext>& context,
                                                const std::shared_ptr<DocPhotoAutoUpload>& paUpload,
                                                const MetadataFetch& metadata);

struct LibraryRootsCalls {
  // The converted entry list of the library-root listing, waited for (7 s);
  // nothing when it failed (the request reports that itself).
  std::function<std::optional<ns::Value>()> listRoots;
  // Asked once the answer is there.
  std::function<bool()> reachable;
  // The store's top-level merge with the group root of type 1 and the
  // root-folder details as the old list.
  std::function<void(const ns::Array& entries, const std::shared_ptr<DocRelation>& personal, Records& oldArray)>
      merge;
  std::function<Records()> rootFolderDetails;
};
// Lists the user's libraries and merges them under the personal group root.
void refreshLibraryRoots(const std::shared_ptr<cd::ManagedObjectContext>& context, const LibraryRootsCalls& calls);

// The root type of the document's library root; the roots are refreshed
// once when that root is not in the tree. 0 when none is found.
std::int64_t rootFolderTypeFromDocID(const std::shared_ptr<cd::ManagedObjectContext>& context,
                                     const std::string& docid, const std::function<void()>& refreshLibraryRoots);

// Rows with a download, upload, history, preview or thumbnail record are
// detached from the tree, the others deleted; the list is emptied, the
// context saved (also for no rows) and the store tells the user.
void removeRowsWithoutPermission(DataStoreCore& store, const std::shared_ptr<cd::ManagedObjectContext>& context,
                                 std::vector<std::shared_ptr<DocRelation>>& relations);

}  // namespace TreeEntries
