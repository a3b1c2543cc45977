// Small helpers both data stores use around the document tree: server times,
// document ids and display paths, relations for transfer, history and preview
// rows, filling a relation's detail, file types, the picture list and external
// link addresses. Nothing here saves a context: the caller saves when done.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/foundation/Date.h"
#include "platform/foundation/Value.h"

namespace cd {
class ManagedObject;
class ManagedObjectContext;
}  // namespace cd
class DataStoreCore;
class DocRelation;
class DocDownload;
class DocUpload;
class DocPreview;
class History;

class DocRelationHelpers {
 public:
  // ---- times
  // Server time (microseconds since 1970, a number or numeric text; Nil
  // counts as 0) to whole seconds, truncated toward zero.
  static ns::Date getDateFromNumberTime(const ns::Value& time);
  // Now on the process clock, as decimal microseconds since 1970.
  static std::string getCurrentTime();

  // ---- document ids ("gns://" and one object id per level)
  // "gns://" and the first index + 1 object ids; an index past the last
  // level gives the whole id.
  static std::string getGNSFromDocid_index(std::string_view docid, std::size_t index);
  // The id of the library root: "gns://" and the first object id.
  static std::string getRootDocidFromDocid(std::string_view docid);

  // ---- display names and paths
  // Every "\" read as "/", then the last path component.
  static std::string getBaseNameFromDocName(std::string_view name);
  // The display root of a library by its type name ("个人文档", ...) or by
  // the server's doctype text ("userdoc", ...); nothing for any other.
  static std::optional<std::string> displayRootForTypeName(std::string_view typeName);
  static std::optional<std::string> displayRootForDoctype(std::string_view doctype);
  // The number of "/"-separated parts of the text plus one.
  static std::int32_t getIsTopDirFromDocName(std::string_view name);
  // The doctype's display root, then "/" and each of names 0..index; nothing
  // for a doctype outside the table. An index past the end takes all names.
  static std::optional<std::string> getPathFromDocName_index_docType(const std::vector<std::string>& names,
                                                                     std::size_t index, std::string_view doctype);
  // The path rebuilt from its components without the first (a leading "/"
  // is a component).
  static std::string removeFirstPathComponent(const std::string& path);

  // ---- records (in the row's or relation's own context; never saved)
  // A new relation with the row's id and a new detail with its name and
  // size, linked to the row (the preview row also as the relation's
  // docPreview). No parent.
  static std::shared_ptr<DocRelation> creatDocRelationFromHistory(const std::shared_ptr<History>& row);
  static std::shared_ptr<DocRelation> creatDocRelationFromDocDownload(const std::shared_ptr<DocDownload>& row);
  static std::shared_ptr<DocRelation> creatDocRelationFromDocUpload(const std::shared_ptr<DocUpload>& row);
  static std::shared_ptr<DocRelation> creatDocRelationFromDocPreview(const std::shared_ptr<DocPreview>& row);
  // Links the first download, upload, history and preview rows of the
  // relation's id; a kind without rows keeps its link.
  static std::shared_ptr<DocRelation> updateUploadDownloadRecentPreviewAndRelation(
      const std::shared_ptr<DocRelation>& relation);
  // With an answer: times, name (last component), size and a changed
  // revision into the detail. Without one the entry is gone: a relation with
  // a download is only detached from its parent, any other is deleted.
  static void updateSpecialDocDataFromNewDic_withDocRelation(const std::optional<ns::Dictionary>& answer,
                                                             const std::shared_ptr<DocRelation>& relation);
  // An entry dictionary's times, editor, name, revision and size into the
  // relation's detail (one is made when it has none).
  static std::shared_ptr<DocRelation> getNewDocRelationWhenDownloadFromDic_oldDocRelation(
      const ns::Dictionary& entry, const std::shared_ptr<DocRelation>& relation);
  // A metadata answer into the entry before it is opened or downloaded:
  // "size" and "rev" into the detail when they differ, "needdownloadwatermark"
  // into the download record's currentNeedCacheType when it differs. A key
  // that is absent or null changes nothing; an entry without a detail or a
  // record gets none. withWatermarkNeed NO leaves the record alone.
  static void refreshEntryFromMetadata(const std::shared_ptr<DocRelation>& relation, const ns::Dictionary& metadata,
                                       bool withWatermarkNeed = true);

  // ---- file types and pictures
  // The lower-cased extension's entry in the file-type table (nothing
  // without a "."; "name." looks up "").
  static std::optional<std::string> getFileTypeFromName(std::string_view name,
                                                        const std::optional<ns::Dictionary>& fileTypes);
  // The type name of pictures in the file-type table.
  static constexpr const char* kPictureType = "img_normal";
  using Records = std::vector<std::shared_ptr<cd::ManagedObject>>;
  // The pictures of a list for the picture viewer, in list order. Every
  // record is read as the kind of the first: a relation (its detail's name
  // and size), a download (its relation's name, its own size; its relation
  // is added) or an upload (its own name and size); other kinds give
  // nothing. Folders (size -1) are left out.
  static Records getSpecialFilesFromArray(const Records& items, const std::optional<ns::Dictionary>& fileTypes);
  // Lists of downloads or recent-file rows (read as downloads), joined in
  // order.
  static Records getSpecialFilesFromArray(const std::vector<Records>& groups,
                                          const std::optional<ns::Dictionary>& fileTypes);

  // ---- search parents
  // The first record of a named fetch of the context's model with one
  // variable; null when none (or the fetch fails).
  static std::shared_ptr<cd::ManagedObject> firstOfFetch(const std::shared_ptr<cd::ManagedObjectContext>& context,
                                                         std::string_view name, std::string_view variable,
                                                         const ns::Value& value);
  // The node of an id in the tree ("FETCH_BY_DOCID").
  static std::shared_ptr<DocRelation> relationOfDocID(const std::shared_ptr<cd::ManagedObjectContext>& context,
                                                      const std::string& docid);
  // The root-folder type of the node's library root; 0 without one.
  static std::int64_t rootFolderTypeOf(const std::shared_ptr<DocRelation>& root);
  // Makes a hit a member of the tree: one node per level of its "docid",
  // found or made (a level above the hit is a folder named by the internal
  // path, the hit takes its own name, size, revision and times), each hung
  // from the one above unless it has a parent already. A library root is
  // never made: when it is unknown refreshLibraryRoots is asked once, and
  // the tree is looked at again. The result is a folder hit's own node or
  // the node holding a file hit (whose transfer rows are attached to it).
  // The context is saved (a failure is only logged).
  static std::shared_ptr<DocRelation> buildSearchParentChain(const std::shared_ptr<cd::ManagedObjectContext>& context,
                                                             const ns::Dictionary& hit,
                                                             const std::string& internalPath,
                                                             const std::function<void()>& refreshLibraryRoots);

  // ---- links
  // "http[s]://host:port/#/link/<id>"; the configuration's "https" (when
  // present) or else sessionUsesHttps picks the scheme and the host
  // dictionary's "https_port" or "port". A nil or empty id is returned as it is.
  static std::optional<std::string> getLinkFromLink_withDicPort_withHttps(const std::optional<std::string>& link,
                                                                          const ns::Dictionary& hostInfo,
                                                                          const ns::Dictionary& config,
                                                                          bool sessionUsesHttps);
  // The same with the store's https flag, rewritten for the store's
  // customer edition when it is flagged.
  static std::optional<std::string> getLinkFromLink_withDicPort_withHttps(const DataStoreCore& store,
                                                                          const std::optional<std::string>& link,
                                                                          const ns::Dictionary& hostInfo,
                                                                          const ns::Dictionary& config);
};
