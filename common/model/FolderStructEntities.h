// The record classes of the document-tree model "FolderStruct", shared by
// both generations: one property per attribute and relationship, and
// fetchRequest() for the entity. Inserts and fetches hand out these classes
// once ObjectModels has registered them.
//
// Value sets stored in their fields are below the classes.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "common/model/EntityValues.h"
#include "platform/coredata/FetchRequest.h"
#include "platform/coredata/ManagedObject.h"

// Forward declarations let the classes name each other in shared_ptr signatures whatever their
// order below, as with DocRelation and DocDetail, where each returns the other. Bodies that cast
// or convert these pointers need the complete classes, so the relationship accessors are defined
// in the .cpp file, where this header has been read to its end.
class DocRelation;
class DocDetail;
class RootFolderDetail;
class SearchDocDetail;
class DocDownload;
class DocUpload;
class DocPhotoAutoUpload;
class DocPreview;
class DocThumbnail;
class History;
class DocWaterMark;
class DocRecycle;

// One node of the document tree.
class DocRelation : public cd::ManagedObject {
 public:
  // fetchRequest() asks for this name, so it has to match the entity in the model. Renaming the
  // C++ class can leave the string as it is; changing the string makes the request ask for another
  // entity.
  static constexpr const char* kEntityName = "DocRelation";
  // Builds a new request on each call, carrying the entity name and nothing else. No record is
  // needed to call it, and conditions are left to the caller.
  static cd::FetchRequest fetchRequest() { return cd::FetchRequest(kEntityName); }

  // A missing value gives nullopt, while a stored empty string gives an optional that holds "".
  // Code that treats both as having no ID has to check for both.
  std::optional<std::string> docID() const { return EntityValues::text(*this, "docID"); }
  // The string is taken by value and moved on, so passing a temporary or std::move saves a copy.
  // The key literal must be the same as in the getter: a misspelt one still compiles, but reads
  // and writes would then use different keys.
  void setDocID(std::optional<std::string> value) { EntityValues::setText(*this, "docID", std::move(value)); }
  // From here on the accessors hand out other records as shared pointers and not as optionals, so
  // the check before use is on the pointer.
  std::shared_ptr<DocRelation> parent() const;
  void setParent(const std::shared_ptr<DocRelation>& object);
  // Builds a new vector on each call. Keep the result if it is needed more than once, and call
  // again after adding or removing a child.
  std::vector<std::shared_ptr<DocRelation>> children() const;
  void addChildrenObject(const std::shared_ptr<DocRelation>& object);
  void removeChildrenObject(const std::shared_ptr<DocRelation>& object);
  // The eight links from here to docWaterMark each lead to one record of another class, and each
  // of those classes has a docRelation() for the way back.
  std::shared_ptr<DocDetail> docDetail() const;
  void setDocDetail(const std::shared_ptr<DocDetail>& object);
  std::shared_ptr<DocDownload> docDownload() const;
  void setDocDownload(const std::shared_ptr<DocDownload>& object);
  std::shared_ptr<DocUpload> docUpload() const;
  void setDocUpload(const std::shared_ptr<DocUpload>& object);
  std::shared_ptr<DocPreview> docPreview() const;
  void setDocPreview(const std::shared_ptr<DocPreview>& object);
  std::shared_ptr<DocThumbnail> docThumbnail() const;
  void setDocThumbnail(const std::shared_ptr<DocThumbnail>& object);
  std::shared_ptr<History> history() const;
  void setHistory(const std::shared_ptr<History>& object);
  std::shared_ptr<DocPhotoAutoUpload> docPhotoAutoUpload() const;
  void setDocPhotoAutoUpload(const std::shared_ptr<DocPhotoAutoUpload>& object);
  std::shared_ptr<DocWaterMark> docWaterMark() const;
  void setDocWaterMark(const std::shared_ptr<DocWaterMark>& object);
};

// What is known of one entry.
class DocDetail : public cd::ManagedObject {
 public:
  static constexpr const char* kEntityName = "DocDetail";
  // The record classes all have kEntityName and fetchRequest() under the same names, so a template
  // can write T::fetchRequest() with the record class as T. Keep both members when adding a class.
  static cd::FetchRequest fetchRequest() { return cd::FetchRequest(kEntityName); }

  // A DocDetail has no docID of its own. The ID is on the node, reached by docRelation() and then
  // docID().
  std::optional<std::string> docName() const { return EntityValues::text(*this, "docName"); }
  void setDocName(std::optional<std::string> value) { EntityValues::setText(*this, "docName", std::move(value)); }
  // An unknown size and an empty file stay apart: the first reads as nullopt, the second as 0.
  // Using value_or(0) merges the two.
  std::optional<std::int64_t> dataSize() const { return EntityValues::integer(*this, "dataSize"); }
  void setDataSize(std::optional<std::int64_t> value) { EntityValues::setInteger(*this, "dataSize", std::move(value)); }
  // Kept as text. Comparing two optionals with == is also true when both are missing, so check
  // that there is a value before taking equality to mean an unchanged document.
  std::optional<std::string> rev() const { return EntityValues::text(*this, "rev"); }
  void setRev(std::optional<std::string> value) { EntityValues::setText(*this, "rev", std::move(value)); }
  // modified and client_mtime are separate attributes. Writing one leaves the other as it was, so
  // code that updates an entry has to set both if both should follow.
  std::optional<ns::Date> modified() const { return EntityValues::date(*this, "modified"); }
  void setModified(std::optional<ns::Date> value) { EntityValues::setDate(*this, "modified", std::move(value)); }
  std::optional<ns::Date> client_mtime() const { return EntityValues::date(*this, "client_mtime"); }
  void setClient_mtime(std::optional<ns::Date> value) { EntityValues::setDate(*this, "client_mtime", std::move(value)); }
  // The number is passed through as stored, without masking or checking. To change part of it,
  // read the old value first and write the whole number back.
  std::optional<std::int64_t> attr() const { return EntityValues::integer(*this, "attr"); }
  void setAttr(std::optional<std::int64_t> value) { EntityValues::setInteger(*this, "attr", std::move(value)); }
  // Several record classes have a cachePath under this same key. Each belongs to its own record,
  // so setting it here does not move the path kept in a DocDownload or a DocPreview.
  std::optional<std::string> cachePath() const { return EntityValues::text(*this, "cachePath"); }
  void setCachePath(std::optional<std::string> value) { EntityValues::setText(*this, "cachePath", std::move(value)); }
  // Holds a DocDownloadStatus number, 5 for Finished for example. The setter writes this record
  // alone, so a caller that changes DocDownload.status has to write the mirror as well to keep the
  // two in step.
  std::optional<std::int64_t> downloadStatus() const { return EntityValues::integer(*this, "downloadStatus"); }
  // An enum class does not convert to a number by itself, so callers cast:
  // static_cast<std::int64_t>(DocDownloadStatus::Paused) stores 2. Passing std::nullopt clears the
  // attribute, which then reads as nothing and not as Waiting.
  void setDownloadStatus(std::optional<std::int64_t> value) { EntityValues::setInteger(*this, "downloadStatus", std::move(value)); }
  std::optional<std::string> editor() const { return EntityValues::text(*this, "editor"); }
  void setEditor(std::optional<std::string> value) { EntityValues::setText(*this, "editor", std::move(value)); }
  std::optional<std::string> path() const { return EntityValues::text(*this, "path"); }
  void setPath(std::optional<std::string> value) { EntityValues::setText(*this, "path", std::move(value)); }
  std::optional<std::string> site() const { return EntityValues::text(*this, "site"); }
  void setSite(std::optional<std::string> value) { EntityValues::setText(*this, "site", std::move(value)); }
  // Has three states: missing, false and true. A bare if (isFavorite()) tests whether a value is
  // present, so a stored 0 passes it; use value_or(false) to test the flag itself.
  std::optional<bool> isFavorite() const { return EntityValues::flag(*this, "isFavorite"); }
  void setIsFavorite(std::optional<bool> value) { EntityValues::setFlag(*this, "isFavorite", std::move(value)); }
  std::optional<std::int64_t> viewMode() const { return EntityValues::integer(*this, "viewMode"); }
  void setViewMode(std::optional<std::int64_t> value) { EntityValues::setInteger(*this, "viewMode", std::move(value)); }
  std::shared_ptr<DocRelation> docRelation() const;
  void setDocRelation(const std::shared_ptr<DocRelation>& object);
  // This link and searchDocDetail() lead to records that extend this one. Neither of those classes
  // has docName or dataSize, so the name and size of a library root or a search hit are read from
  // here.
  std::shared_ptr<RootFolderDetail> rootFolderDetail() const;
  void setRootFolderDetail(const std::shared_ptr<RootFolderDetail>& object);
  std::shared_ptr<SearchDocDetail> searchDocDetail() const;
  void setSearchDocDetail(const std::shared_ptr<SearchDocDetail>& object);
};

// A library root, top-level entry or group placeholder.
class RootFolderDetail : public cd::ManagedObject {
 public:
  static constexpr const char* kEntityName = "RootFolderDetail";
  static cd::FetchRequest fetchRequest() { return cd::FetchRequest(kEntityName); }

  // docType and doctype differ in the case of one letter and are two attributes. This one is an
  // integer holding a RootFolderType, such as 2 for groupdoc; the next one is text.
  std::optional<std::int64_t> docType() const { return EntityValues::integer(*this, "docType"); }
  void setDocType(std::optional<std::int64_t> value) { EntityValues::setInteger(*this, "docType", std::move(value)); }
  std::optional<std::string> doctype() const { return EntityValues::text(*this, "doctype"); }
  void setDoctype(std::optional<std::string> value) { EntityValues::setText(*this, "doctype", std::move(value)); }
  std::optional<std::string> typeName() const { return EntityValues::text(*this, "typeName"); }
  void setTypeName(std::optional<std::string> value) { EntityValues::setText(*this, "typeName", std::move(value)); }
  // Three similar names follow, each with its own key: view_doctype and view_type are integers,
  // view_doctypename is text. Setting one does not update the others.
  std::optional<std::int64_t> view_doctype() const { return EntityValues::integer(*this, "view_doctype"); }
  void setView_doctype(std::optional<std::int64_t> value) { EntityValues::setInteger(*this, "view_doctype", std::move(value)); }
  std::optional<std::string> view_doctypename() const { return EntityValues::text(*this, "view_doctypename"); }
  void setView_doctypename(std::optional<std::string> value) { EntityValues::setText(*this, "view_doctypename", std::move(value)); }
  std::optional<std::string> view_name() const { return EntityValues::text(*this, "view_name"); }
  void setView_name(std::optional<std::string> value) { EntityValues::setText(*this, "view_name", std::move(value)); }
  std::optional<std::int64_t> view_type() const { return EntityValues::integer(*this, "view_type"); }
  void setView_type(std::optional<std::int64_t> value) { EntityValues::setInteger(*this, "view_type", std::move(value)); }
  // std::optional orders nullopt before every value, so an ascending sort on displayorder() puts
  // records without a number ahead of those with 0 or a negative one. Use value_or with a large
  // number to send them to the end.
  std::optional<std::int64_t> displayorder() const { return EntityValues::integer(*this, "displayorder"); }
  void setDisplayorder(std::optional<std::int64_t> value) { EntityValues::setInteger(*this, "displayorder", std::move(value)); }
  // Comparing the result with == true is true for a stored non-zero number and false both for a
  // stored 0 and for a missing value, so it treats an unmarked record as not fake.
  std::optional<bool> isFake() const { return EntityValues::flag(*this, "isFake"); }
  void setIsFake(std::optional<bool> value) { EntityValues::setFlag(*this, "isFake", std::move(value)); }
  std::shared_ptr<DocDetail> docDetail() const;
  void setDocDetail(const std::shared_ptr<DocDetail>& object);
};

// Search-hit data of an entry.
class SearchDocDetail : public cd::ManagedObject {
 public:
  static constexpr const char* kEntityName = "SearchDocDetail";
  static cd::FetchRequest fetchRequest() { return cd::FetchRequest(kEntityName); }

  // To get from a search hit to its document ID, follow docDetail(), then docRelation(), then
  // docID(); this record holds no ID itself.
  std::optional<std::string> baseName() const { return EntityValues::text(*this, "baseName"); }
  void setBaseName(std::optional<std::string> value) { EntityValues::setText(*this, "baseName", std::move(value)); }
  std::optional<std::string> content() const { return EntityValues::text(*this, "content"); }
  void setContent(std::optional<std::string> value) { EntityValues::setText(*this, "content", std::move(value)); }
  // A date here, as are the two times in DocDetail, so they can be handled with the same code once
  // each has been checked for a value.
  std::optional<ns::Date> created() const { return EntityValues::date(*this, "created"); }
  void setCreated(std::optional<ns::Date> value) { EntityValues::setDate(*this, "created", std::move(value)); }
  std::optional<std::string> creator() const { return EntityValues::text(*this, "creator"); }
  void setCreator(std::optional<std::string> value) { EntityValues::setText(*this, "creator", std::move(value)); }
  std::optional<std::string> ext() const { return EntityValues::text(*this, "ext"); }
  void setExt(std::optional<std::string> value) { EntityValues::setText(*this, "ext", std::move(value)); }
  // access and csflevel are plain numbers passed through unchanged. A missing one reads as nullopt
  // and not as level 0, so the caller decides what an unknown level permits.
  std::optional<std::int64_t> access() const { return EntityValues::integer(*this, "access"); }
  void setAccess(std::optional<std::int64_t> value) { EntityValues::setInteger(*this, "access", std::move(value)); }
  std::optional<std::int64_t> csflevel() const { return EntityValues::integer(*this, "csflevel"); }
  void setCsflevel(std::optional<std::int64_t> value) { EntityValues::setInteger(*this, "csflevel", std::move(value)); }
  // In a descending sort on score(), records without a score come last, because nullopt compares
  // less than every number, 0 and negatives included.
  std::optional<double> score() const { return EntityValues::real(*this, "score"); }
  void setScore(std::optional<double> value) { EntityValues::setReal(*this, "score", std::move(value)); }
  std::optional<std::string> parentpath() const { return EntityValues::text(*this, "parentpath"); }
  void setParentpath(std::optional<std::string> value) { EntityValues::setText(*this, "parentpath", std::move(value)); }
  // The result is an ns::Value and not an optional, so test it with isNilOrNull() before reading
  // tags from it. The typed readers in EntityValues make that test for the caller; this one does
  // not.
  ns::Value tags() const { return EntityValues::value(*this, "tags"); }
  // To clear the tags pass a default-constructed ns::Value, which is what the typed setters write
  // when they are given nothing.
  void setTags(const ns::Value& value) { EntityValues::setValue(*this, "tags", value); }
  std::shared_ptr<DocDetail> docDetail() const;
  void setDocDetail(const std::shared_ptr<DocDetail>& object);
};

// One download.
class DocDownload : public cd::ManagedObject {
 public:
  static constexpr const char* kEntityName = "DocDownload";
  static cd::FetchRequest fetchRequest() { return cd::FetchRequest(kEntityName); }

  // docID and docName are held here as well as on DocRelation and DocDetail. The setters write
  // this record alone, so a rename has to be written in each record that should show it.
  std::optional<std::string> docID() const { return EntityValues::text(*this, "docID"); }
  void setDocID(std::optional<std::string> value) { EntityValues::setText(*this, "docID", std::move(value)); }
  std::optional<std::string> docName() const { return EntityValues::text(*this, "docName"); }
  void setDocName(std::optional<std::string> value) { EntityValues::setText(*this, "docName", std::move(value)); }
  std::optional<std::int64_t> dataSize() const { return EntityValues::integer(*this, "dataSize"); }
  void setDataSize(std::optional<std::int64_t> value) { EntityValues::setInteger(*this, "dataSize", std::move(value)); }
  // Nothing links downloadedSize, dataSize and progress. When downloadedSize goes from 50 to 100
  // with a dataSize of 200, progress() still returns what was last written, so the code that
  // reports progress has to set both.
  std::optional<std::int64_t> downloadedSize() const { return EntityValues::integer(*this, "downloadedSize"); }
  void setDownloadedSize(std::optional<std::int64_t> value) { EntityValues::setInteger(*this, "downloadedSize", std::move(value)); }
  std::optional<double> progress() const { return EntityValues::real(*this, "progress"); }
  void setProgress(std::optional<double> value) { EntityValues::setReal(*this, "progress", std::move(value)); }
  // Holds a DocDownloadStatus. Check for a value before static_cast<DocDownloadStatus>(*status()),
  // since dereferencing an empty optional is undefined behaviour.
  std::optional<std::int64_t> status() const { return EntityValues::integer(*this, "status"); }
  void setStatus(std::optional<std::int64_t> value) { EntityValues::setInteger(*this, "status", std::move(value)); }
  // Separate from DocDetail.rev: writing one leaves the other alone, so the two can differ and can
  // be compared.
  std::optional<std::string> rev() const { return EntityValues::text(*this, "rev"); }
  void setRev(std::optional<std::string> value) { EntityValues::setText(*this, "rev", std::move(value)); }
  std::optional<std::string> cachePath() const { return EntityValues::text(*this, "cachePath"); }
  void setCachePath(std::optional<std::string> value) { EntityValues::setText(*this, "cachePath", std::move(value)); }
  std::optional<ns::Date> downloadDate() const { return EntityValues::date(*this, "downloadDate"); }
  void setDownloadDate(std::optional<ns::Date> value) { EntityValues::setDate(*this, "downloadDate", std::move(value)); }
  // cacheType, currentNeedCacheType and handleType are three independent numbers. Changing
  // currentNeedCacheType does not change cacheType; a caller that wants them equal writes both.
  std::optional<std::int64_t> cacheType() const { return EntityValues::integer(*this, "cacheType"); }
  void setCacheType(std::optional<std::int64_t> value) { EntityValues::setInteger(*this, "cacheType", std::move(value)); }
  std::optional<std::int64_t> currentNeedCacheType() const { return EntityValues::integer(*this, "currentNeedCacheType"); }
  void setCurrentNeedCacheType(std::optional<std::int64_t> value) { EntityValues::setInteger(*this, "currentNeedCacheType", std::move(value)); }
  std::optional<std::int64_t> handleType() const { return EntityValues::integer(*this, "handleType"); }
  void setHandleType(std::optional<std::int64_t> value) { EntityValues::setInteger(*this, "handleType", std::move(value)); }
  std::shared_ptr<DocRelation> docRelation() const;
  void setDocRelation(const std::shared_ptr<DocRelation>& object);
};

// One upload of a local file.
class DocUpload : public cd::ManagedObject {
 public:
  static constexpr const char* kEntityName = "DocUpload";
  static cd::FetchRequest fetchRequest() { return cd::FetchRequest(kEntityName); }

  std::optional<std::string> docID() const { return EntityValues::text(*this, "docID"); }
  void setDocID(std::optional<std::string> value) { EntityValues::setText(*this, "docID", std::move(value)); }
  std::optional<std::string> docName() const { return EntityValues::text(*this, "docName"); }
  void setDocName(std::optional<std::string> value) { EntityValues::setText(*this, "docName", std::move(value)); }
  // The parent is named by its ID as text, not by a relationship. No DocRelation is reached
  // through it, and moving a node with DocRelation::setParent() leaves this string as it was.
  std::optional<std::string> parentDocID() const { return EntityValues::text(*this, "parentDocID"); }
  void setParentDocID(std::optional<std::string> value) { EntityValues::setText(*this, "parentDocID", std::move(value)); }
  // Plain text, returned as stored. Building a URL or a file path from it, and handling text that
  // does not parse, is up to the caller.
  std::optional<std::string> fileUrl() const { return EntityValues::text(*this, "fileUrl"); }
  void setFileUrl(std::optional<std::string> value) { EntityValues::setText(*this, "fileUrl", std::move(value)); }
  std::optional<std::string> cachePath() const { return EntityValues::text(*this, "cachePath"); }
  void setCachePath(std::optional<std::string> value) { EntityValues::setText(*this, "cachePath", std::move(value)); }
  // fileDate and uploadDate have separate keys, and setting one does not fill in the other.
  // DocPhotoAutoUpload has an uploadDate but no fileDate, so code that serves both classes cannot
  // rely on it.
  std::optional<ns::Date> fileDate() const { return EntityValues::date(*this, "fileDate"); }
  void setFileDate(std::optional<ns::Date> value) { EntityValues::setDate(*this, "fileDate", std::move(value)); }
  std::optional<ns::Date> uploadDate() const { return EntityValues::date(*this, "uploadDate"); }
  void setUploadDate(std::optional<ns::Date> value) { EntityValues::setDate(*this, "uploadDate", std::move(value)); }
  std::optional<std::int64_t> dataSize() const { return EntityValues::integer(*this, "dataSize"); }
  void setDataSize(std::optional<std::int64_t> value) { EntityValues::setInteger(*this, "dataSize", std::move(value)); }
  // Written independently of progress and of the recorded parts below. Resetting an upload
  // therefore means setting this to 0 or clearing it as a step of its own.
  std::optional<std::int64_t> uploadedSize() const { return EntityValues::integer(*this, "uploadedSize"); }
  void setUploadedSize(std::optional<std::int64_t> value) { EntityValues::setInteger(*this, "uploadedSize", std::move(value)); }
  std::optional<double> progress() const { return EntityValues::real(*this, "progress"); }
  void setProgress(std::optional<double> value) { EntityValues::setReal(*this, "progress", std::move(value)); }
  // Holds a DocUploadStatus, whose numbers differ from those of downloads: 1 is Finished here but
  // Downloading in DocDownloadStatus. Cast with the enum that belongs to the class.
  std::optional<std::int64_t> status() const { return EntityValues::integer(*this, "status"); }
  void setStatus(std::optional<std::int64_t> value) { EntityValues::setInteger(*this, "status", std::move(value)); }
  std::optional<std::string> rev() const { return EntityValues::text(*this, "rev"); }
  void setRev(std::optional<std::string> value) { EntityValues::setText(*this, "rev", std::move(value)); }
  // uploadid, currentPartIndex, partsMessageDic and sourceVersion are four attributes with four
  // setters, and no setter touches a second one. To start an upload over, clear each of them, or
  // values of the earlier upload stay beside the new ones.
  std::optional<std::string> uploadid() const { return EntityValues::text(*this, "uploadid"); }
  void setUploadid(std::optional<std::string> value) { EntityValues::setText(*this, "uploadid", std::move(value)); }
  // The index is text, so convert it before counting or comparing: as strings, "10" sorts before
  // "9". A value that was stored as a number also comes back as text.
  std::optional<std::string> currentPartIndex() const { return EntityValues::text(*this, "currentPartIndex"); }
  void setCurrentPartIndex(std::optional<std::string> value) { EntityValues::setText(*this, "currentPartIndex", std::move(value)); }
  std::optional<std::string> partsMessageDic() const { return EntityValues::text(*this, "partsMessageDic"); }
  void setPartsMessageDic(std::optional<std::string> value) { EntityValues::setText(*this, "partsMessageDic", std::move(value)); }
  // DocUploadStatus has no cancelled state, so cancelling is recorded here, beside status. Setting
  // this flag does not change status(), and code that picks uploads to run has to look at both.
  std::optional<bool> isUploadCancelled() const { return EntityValues::flag(*this, "isUploadCancelled"); }
  void setIsUploadCancelled(std::optional<bool> value) { EntityValues::setFlag(*this, "isUploadCancelled", std::move(value)); }
  // The version of the source the recorded parts were read from
  // (UploadParts::versionText); none in a store older than it, or before
  // any part was recorded.
  std::optional<std::string> sourceVersion() const { return EntityValues::text(*this, "sourceVersion"); }
  // Write it together with the parts it describes. Clearing it gives the same reading as a record
  // that has no parts yet, so a cleared version beside remaining parts says nothing about their
  // source.
  void setSourceVersion(std::optional<std::string> value) { EntityValues::setText(*this, "sourceVersion", std::move(value)); }
  std::shared_ptr<DocRelation> docRelation() const;
  void setDocRelation(const std::shared_ptr<DocRelation>& object);
};

// One photo or video of the album backup.
class DocPhotoAutoUpload : public cd::ManagedObject {
 public:
  static constexpr const char* kEntityName = "DocPhotoAutoUpload";
  static cd::FetchRequest fetchRequest() { return cd::FetchRequest(kEntityName); }

  // Has the attributes of DocUpload under the same keys, apart from fileDate, and adds messageDic
  // and propertyType. The two classes have no common base below cd::ManagedObject, so a change to
  // how uploads are recorded in one has to be repeated in the other.
  std::optional<std::string> docID() const { return EntityValues::text(*this, "docID"); }
  void setDocID(std::optional<std::string> value) { EntityValues::setText(*this, "docID", std::move(value)); }
  std::optional<std::string> docName() const { return EntityValues::text(*this, "docName"); }
  void setDocName(std::optional<std::string> value) { EntityValues::setText(*this, "docName", std::move(value)); }
  std::optional<std::string> parentDocID() const { return EntityValues::text(*this, "parentDocID"); }
  void setParentDocID(std::optional<std::string> value) { EntityValues::setText(*this, "parentDocID", std::move(value)); }
  std::optional<std::string> fileUrl() const { return EntityValues::text(*this, "fileUrl"); }
  void setFileUrl(std::optional<std::string> value) { EntityValues::setText(*this, "fileUrl", std::move(value)); }
  std::optional<std::string> cachePath() const { return EntityValues::text(*this, "cachePath"); }
  void setCachePath(std::optional<std::string> value) { EntityValues::setText(*this, "cachePath", std::move(value)); }
  std::optional<ns::Date> uploadDate() const { return EntityValues::date(*this, "uploadDate"); }
  void setUploadDate(std::optional<ns::Date> value) { EntityValues::setDate(*this, "uploadDate", std::move(value)); }
  std::optional<std::int64_t> dataSize() const { return EntityValues::integer(*this, "dataSize"); }
  void setDataSize(std::optional<std::int64_t> value) { EntityValues::setInteger(*this, "dataSize", std::move(value)); }
  std::optional<std::int64_t> uploadedSize() const { return EntityValues::integer(*this, "uploadedSize"); }
  void setUploadedSize(std::optional<std::int64_t> value) { EntityValues::setInteger(*this, "uploadedSize", std::move(value)); }
  std::optional<double> progress() const { return EntityValues::real(*this, "progress"); }
  void setProgress(std::optional<double> value) { EntityValues::setReal(*this, "progress", std::move(value)); }
  // Holds a DocPhotoAutoUploadStatus. Its numbers agree with DocUploadStatus, but 1 is called
  // Succeeded here.
  std::optional<std::int64_t> status() const { return EntityValues::integer(*this, "status"); }
  void setStatus(std::optional<std::int64_t> value) { EntityValues::setInteger(*this, "status", std::move(value)); }
  std::optional<std::string> rev() const { return EntityValues::text(*this, "rev"); }
  void setRev(std::optional<std::string> value) { EntityValues::setText(*this, "rev", std::move(value)); }
  std::optional<std::string> uploadid() const { return EntityValues::text(*this, "uploadid"); }
  void setUploadid(std::optional<std::string> value) { EntityValues::setText(*this, "uploadid", std::move(value)); }
  std::optional<std::string> currentPartIndex() const { return EntityValues::text(*this, "currentPartIndex"); }
  void setCurrentPartIndex(std::optional<std::string> value) { EntityValues::setText(*this, "currentPartIndex", std::move(value)); }
  // Text, while messageDic below is an ns::Value. They are two attributes, and writing one does
  // not convert it into the other.
  std::optional<std::string> partsMessageDic() const { return EntityValues::text(*this, "partsMessageDic"); }
  void setPartsMessageDic(std::optional<std::string> value) { EntityValues::setText(*this, "partsMessageDic", std::move(value)); }
  // To store a changed table, pass it back through setMessageDic(). As with tags, a missing table
  // has to be tested on the Value itself.
  ns::Value messageDic() const { return EntityValues::value(*this, "messageDic"); }
  // Chosen when the argument is a named value, which the caller can go on using afterwards. A
  // temporary or std::move(table) selects the overload below, and the caller should then not rely
  // on what its variable holds.
  void setMessageDic(const ns::Value& value) { EntityValues::setValue(*this, "messageDic", value); }
  // Taken over, not copied: a part's end hands its table on.
  void setMessageDic(ns::Value&& value) { setValue_forKey(std::move(value), "messageDic"); }
  std::optional<bool> isUploadCancelled() const { return EntityValues::flag(*this, "isUploadCancelled"); }
  void setIsUploadCancelled(std::optional<bool> value) { EntityValues::setFlag(*this, "isUploadCancelled", std::move(value)); }
  // A plain number with no enum among the value sets below; a missing one reads as nullopt, which
  // is not the same as type 0.
  std::optional<std::int64_t> propertyType() const { return EntityValues::integer(*this, "propertyType"); }
  void setPropertyType(std::optional<std::int64_t> value) { EntityValues::setInteger(*this, "propertyType", std::move(value)); }
  // The version of the source the recorded parts were read from
  // (UploadParts::versionText); none in a store older than it, or before
  // any part was recorded.
  std::optional<std::string> sourceVersion() const { return EntityValues::text(*this, "sourceVersion"); }
  void setSourceVersion(std::optional<std::string> value) { EntityValues::setText(*this, "sourceVersion", std::move(value)); }
  std::shared_ptr<DocRelation> docRelation() const;
  void setDocRelation(const std::shared_ptr<DocRelation>& object);
};

// One preview download.
class DocPreview : public cd::ManagedObject {
 public:
  static constexpr const char* kEntityName = "DocPreview";
  static cd::FetchRequest fetchRequest() { return cd::FetchRequest(kEntityName); }

  std::optional<std::string> docID() const { return EntityValues::text(*this, "docID"); }
  void setDocID(std::optional<std::string> value) { EntityValues::setText(*this, "docID", std::move(value)); }
  std::optional<std::string> docName() const { return EntityValues::text(*this, "docName"); }
  void setDocName(std::optional<std::string> value) { EntityValues::setText(*this, "docName", std::move(value)); }
  std::optional<std::int64_t> dataSize() const { return EntityValues::integer(*this, "dataSize"); }
  void setDataSize(std::optional<std::int64_t> value) { EntityValues::setInteger(*this, "dataSize", std::move(value)); }
  // Independent of dataSize and progress, as downloadedSize is in DocDownload; the three are
  // written separately.
  std::optional<std::int64_t> previewedSize() const { return EntityValues::integer(*this, "previewedSize"); }
  void setPreviewedSize(std::optional<std::int64_t> value) { EntityValues::setInteger(*this, "previewedSize", std::move(value)); }
  std::optional<double> progress() const { return EntityValues::real(*this, "progress"); }
  void setProgress(std::optional<double> value) { EntityValues::setReal(*this, "progress", std::move(value)); }
  // The value sets below are tied to DocDownload, DocUpload and DocPhotoAutoUpload, not to this
  // class. Look at the code that writes this number before casting it to one of those enums.
  std::optional<std::int64_t> status() const { return EntityValues::integer(*this, "status"); }
  void setStatus(std::optional<std::int64_t> value) { EntityValues::setInteger(*this, "status", std::move(value)); }
  std::optional<std::string> rev() const { return EntityValues::text(*this, "rev"); }
  void setRev(std::optional<std::string> value) { EntityValues::setText(*this, "rev", std::move(value)); }
  std::optional<std::string> cachePath() const { return EntityValues::text(*this, "cachePath"); }
  void setCachePath(std::optional<std::string> value) { EntityValues::setText(*this, "cachePath", std::move(value)); }
  std::shared_ptr<DocRelation> docRelation() const;
  void setDocRelation(const std::shared_ptr<DocRelation>& object);
};

// One thumbnail.
class DocThumbnail : public cd::ManagedObject {
 public:
  static constexpr const char* kEntityName = "DocThumbnail";
  static cd::FetchRequest fetchRequest() { return cd::FetchRequest(kEntityName); }

  // With docID and rev both on the record, a caller can match a thumbnail to a document and its
  // rev without following a link.
  std::optional<std::string> docID() const { return EntityValues::text(*this, "docID"); }
  void setDocID(std::optional<std::string> value) { EntityValues::setText(*this, "docID", std::move(value)); }
  std::optional<std::string> docName() const { return EntityValues::text(*this, "docName"); }
  void setDocName(std::optional<std::string> value) { EntityValues::setText(*this, "docName", std::move(value)); }
  std::optional<std::string> rev() const { return EntityValues::text(*this, "rev"); }
  void setRev(std::optional<std::string> value) { EntityValues::setText(*this, "rev", std::move(value)); }
  std::optional<std::string> cachePath() const { return EntityValues::text(*this, "cachePath"); }
  void setCachePath(std::optional<std::string> value) { EntityValues::setText(*this, "cachePath", std::move(value)); }
  std::optional<std::int64_t> status() const { return EntityValues::integer(*this, "status"); }
  void setStatus(std::optional<std::int64_t> value) { EntityValues::setInteger(*this, "status", std::move(value)); }
  // Unlike DocPreview, this class has neither dataSize nor progress, so there is no total here to
  // measure previewedSize against.
  std::optional<std::int64_t> previewedSize() const { return EntityValues::integer(*this, "previewedSize"); }
  void setPreviewedSize(std::optional<std::int64_t> value) { EntityValues::setInteger(*this, "previewedSize", std::move(value)); }
  // A thumbnail can be linked to a tree node, to a recycle-bin entry through docRecycle(), or to
  // neither. Check both pointers; nothing in this class makes one exclude the other.
  std::shared_ptr<DocRelation> docRelation() const;
  void setDocRelation(const std::shared_ptr<DocRelation>& object);
  std::shared_ptr<DocRecycle> docRecycle() const;
  void setDocRecycle(const std::shared_ptr<DocRecycle>& object);
};

// One recently opened document.
class History : public cd::ManagedObject {
 public:
  static constexpr const char* kEntityName = "History";
  static cd::FetchRequest fetchRequest() { return cd::FetchRequest(kEntityName); }

  // docID, docName, dataSize and cachePath are held here too, so a list of recent documents can be
  // shown without following docRelation(). The price is that a later rename does not reach this
  // record by itself.
  std::optional<std::string> docID() const { return EntityValues::text(*this, "docID"); }
  void setDocID(std::optional<std::string> value) { EntityValues::setText(*this, "docID", std::move(value)); }
  std::optional<std::string> docName() const { return EntityValues::text(*this, "docName"); }
  void setDocName(std::optional<std::string> value) { EntityValues::setText(*this, "docName", std::move(value)); }
  std::optional<std::int64_t> dataSize() const { return EntityValues::integer(*this, "dataSize"); }
  void setDataSize(std::optional<std::int64_t> value) { EntityValues::setInteger(*this, "dataSize", std::move(value)); }
  std::optional<std::string> cachePath() const { return EntityValues::text(*this, "cachePath"); }
  void setCachePath(std::optional<std::string> value) { EntityValues::setText(*this, "cachePath", std::move(value)); }
  // One date and not a list: setting it again replaces the earlier time, so the record tells when
  // the document was last opened but not how often.
  std::optional<ns::Date> lastOpenDate() const { return EntityValues::date(*this, "lastOpenDate"); }
  void setLastOpenDate(std::optional<ns::Date> value) { EntityValues::setDate(*this, "lastOpenDate", std::move(value)); }
  std::shared_ptr<DocRelation> docRelation() const;
  void setDocRelation(const std::shared_ptr<DocRelation>& object);
};

// A watermarked download (kept for the store's shape; nothing uses it).
class DocWaterMark : public cd::ManagedObject {
 public:
  static constexpr const char* kEntityName = "DocWaterMark";
  static cd::FetchRequest fetchRequest() { return cd::FetchRequest(kEntityName); }

  std::optional<std::string> docID() const { return EntityValues::text(*this, "docID"); }
  void setDocID(std::optional<std::string> value) { EntityValues::setText(*this, "docID", std::move(value)); }
  std::optional<std::string> docName() const { return EntityValues::text(*this, "docName"); }
  void setDocName(std::optional<std::string> value) { EntityValues::setText(*this, "docName", std::move(value)); }
  std::optional<std::int64_t> dataSize() const { return EntityValues::integer(*this, "dataSize"); }
  void setDataSize(std::optional<std::int64_t> value) { EntityValues::setInteger(*this, "dataSize", std::move(value)); }
  std::optional<std::string> cachePath() const { return EntityValues::text(*this, "cachePath"); }
  void setCachePath(std::optional<std::string> value) { EntityValues::setText(*this, "cachePath", std::move(value)); }
  std::optional<std::string> rev() const { return EntityValues::text(*this, "rev"); }
  void setRev(std::optional<std::string> value) { EntityValues::setText(*this, "rev", std::move(value)); }
  std::optional<std::int64_t> status() const { return EntityValues::integer(*this, "status"); }
  void setStatus(std::optional<std::int64_t> value) { EntityValues::setInteger(*this, "status", std::move(value)); }
  // There is no progress attribute here as there is in DocDownload. A share would have to be
  // worked out from downloadedSize and dataSize, checking first that dataSize is present and not
  // 0.
  std::optional<std::int64_t> downloadedSize() const { return EntityValues::integer(*this, "downloadedSize"); }
  void setDownloadedSize(std::optional<std::int64_t> value) { EntityValues::setInteger(*this, "downloadedSize", std::move(value)); }
  std::shared_ptr<DocRelation> docRelation() const;
  void setDocRelation(const std::shared_ptr<DocRelation>& object);
};

// One entry of a recycle-bin listing.
class DocRecycle : public cd::ManagedObject {
 public:
  static constexpr const char* kEntityName = "DocRecycle";
  static cd::FetchRequest fetchRequest() { return cd::FetchRequest(kEntityName); }

  // A recycle-bin entry has no docRelation() and no DocDetail. Its name, size, path and editor are
  // therefore attributes of this record and are not shared with the tree.
  std::optional<std::string> docID() const { return EntityValues::text(*this, "docID"); }
  void setDocID(std::optional<std::string> value) { EntityValues::setText(*this, "docID", std::move(value)); }
  std::optional<std::string> docName() const { return EntityValues::text(*this, "docName"); }
  void setDocName(std::optional<std::string> value) { EntityValues::setText(*this, "docName", std::move(value)); }
  std::optional<std::int64_t> dataSize() const { return EntityValues::integer(*this, "dataSize"); }
  void setDataSize(std::optional<std::int64_t> value) { EntityValues::setInteger(*this, "dataSize", std::move(value)); }
  std::optional<std::string> rev() const { return EntityValues::text(*this, "rev"); }
  void setRev(std::optional<std::string> value) { EntityValues::setText(*this, "rev", std::move(value)); }
  // Text, like RootFolderDetail.doctype. There is no integer docType here, so RootFolderType does
  // not apply to it directly.
  std::optional<std::string> doctype() const { return EntityValues::text(*this, "doctype"); }
  void setDoctype(std::optional<std::string> value) { EntityValues::setText(*this, "doctype", std::move(value)); }
  // typename is a C++ keyword, hence the trailing underscore on the getter. The stored key has
  // none, and neither has setTypename(), so do not add it to the string.
  std::optional<std::string> typename_() const { return EntityValues::text(*this, "typename"); }
  void setTypename(std::optional<std::string> value) { EntityValues::setText(*this, "typename", std::move(value)); }
  std::optional<std::string> editor() const { return EntityValues::text(*this, "editor"); }
  void setEditor(std::optional<std::string> value) { EntityValues::setText(*this, "editor", std::move(value)); }
  // An integer here, while DocDetail.modified is an ns::Date. The two cannot be assigned to each
  // other, and converting needs the unit used by the code that wrote the number.
  std::optional<std::int64_t> modified() const { return EntityValues::integer(*this, "modified"); }
  void setModified(std::optional<std::int64_t> value) { EntityValues::setInteger(*this, "modified", std::move(value)); }
  std::optional<std::string> path() const { return EntityValues::text(*this, "path"); }
  void setPath(std::optional<std::string> value) { EntityValues::setText(*this, "path", std::move(value)); }
  // Stored separately from parent(). Setting a parent does not clear the flag, and setting the
  // flag does not detach the entry, so a caller that moves an entry has to keep both in agreement.
  std::optional<bool> isRoot() const { return EntityValues::flag(*this, "isRoot"); }
  void setIsRoot(std::optional<bool> value) { EntityValues::setFlag(*this, "isRoot", std::move(value)); }
  // A second size beside dataSize, with its own key; neither is computed from the other.
  std::optional<std::int64_t> totalSize() const { return EntityValues::integer(*this, "totalSize"); }
  void setTotalSize(std::optional<std::int64_t> value) { EntityValues::setInteger(*this, "totalSize", std::move(value)); }
  std::optional<std::int64_t> viewMode() const { return EntityValues::integer(*this, "viewMode"); }
  void setViewMode(std::optional<std::int64_t> value) { EntityValues::setInteger(*this, "viewMode", std::move(value)); }
  // Links lead upwards: this class has no children() as DocRelation does, so finding the entries
  // under one takes a fetch or a pass over the list.
  std::shared_ptr<DocRecycle> parent() const;
  void setParent(const std::shared_ptr<DocRecycle>& object);
  std::shared_ptr<DocThumbnail> docThumbnail() const;
  void setDocThumbnail(const std::shared_ptr<DocThumbnail>& object);
};
// RootFolderDetail.docType (variable "DOCTYPE"); 0 where the library is unknown.
enum class RootFolderType : std::int64_t { Unknown = 0, userdoc = 1, groupdoc = 2, customdoc = 3, sharedoc = 4, archivedoc = 5 };

// DocDownload.status, mirrored in DocDetail.downloadStatus.
enum class DocDownloadStatus : std::int64_t {
  // 0 is a real state, so status().value_or(0) turns a record without a status into a waiting one.
  // These numbers are what the store holds, so renumbering them would change the meaning of
  // records already saved.
  Waiting = 0,
  Downloading = 1,
  Paused = 2,
  // Held states are 3 and 4 for downloads but 10 and 11 for uploads, and 3 means Uploading there.
  // A number taken from one kind of record must not be read with the other kind's enum.
  WaitingForWiFi = 3,
  WaitingForNetwork = 4,
  // The end of a download is 5, and the same 5 belongs in DocDetail.downloadStatus. Comparing with
  // > Finished does not mean further along: 6 is a failure and 7 a stop that will be resumed.
  Finished = 5,
  // Positive here, while both upload enums use -1. A test such as status < 0 finds failed uploads
  // but misses failed downloads.
  Failed = 6,
  // Stopped because the sign-in became invalid; resumed after the next sign-in.
  AccountRelogin = 7,
};

// DocUpload.status.
enum class DocUploadStatus : std::int64_t {
  // Negative, so the stored type has to be signed. The underlying std::int64_t is the type
  // EntityValues reads and writes, and the cast back and forth loses nothing.
  Failed = -1,
  Waiting = 0,
  Finished = 1,
  Paused = 2,
  // Larger than Finished, so the numbers do not follow the course of an upload. Compare with named
  // states and not with < or >.
  Uploading = 3,
  // The numbers jump from 3 to 10. Casting a stored 5 still compiles and gives a value equal to
  // none of the names, so a switch over this enum needs a default case.
  WaitingForWiFi = 10,
  WaitingForNetwork = 11,
};

// DocPhotoAutoUpload.status.
enum class DocPhotoAutoUploadStatus : std::int64_t {
  // Has the same numbers as DocUploadStatus but is a distinct type: comparing a value of one with
  // a value of the other does not compile, so shared code has to compare the integers or cast.
  Failed = -1,
  Waiting = 0,
  // The same number as DocUploadStatus::Finished, under another name.
  Succeeded = 1,
  Paused = 2,
  Uploading = 3,
  // Uploads that wait for some reason are 0, 10 and 11, so a query for them has to list the three
  // numbers. A range from 0 to 11 would also take in Succeeded, Paused and Uploading.
  WaitingForWiFi = 10,
  WaitingForNetwork = 11,
};
