/*
 * Implements the links between the records of the document tree, with each accessor reading or
 * writing a relationship by its key string. A DocRelation is the hub: it points to its parent, its
 * children and one record each for detail, transfers, preview, thumbnail and history, and those
 * records point back with docRelation(). RootFolderDetail and SearchDocDetail sit one step further
 * out, on DocDetail. DocRecycle entries link to each other by parent and meet the tree through
 * DocThumbnail. The key strings must match the relationship names in the model, since the compiler
 * does not check them.
 */
#include "common/model/FolderStructEntities.h"

// The type in angle brackets has to name the class at the other end of the relationship. Here that
// is DocRelation itself, because parents and children are nodes of one kind.
std::shared_ptr<DocRelation> DocRelation::parent() const { return objectForKeyAs<DocRelation>("parent"); }
void DocRelation::setParent(const std::shared_ptr<DocRelation>& object) { setObject_forKey(object, "parent"); }
// Each element is cast to DocRelation and left out if the cast fails, so the result can be shorter
// than the stored set, for example when the classes have not been registered yet. The vector is a
// separate list of shared records: removing children while looping over it does not disturb the
// loop, and editing the vector does not change the relationship.
std::vector<std::shared_ptr<DocRelation>> DocRelation::children() const { return EntityValues::objects<DocRelation>(*this, "children"); }
// Adds one record to the to-many relationship by key, so a caller does not have to rebuild the
// list that children() returns.
void DocRelation::addChildrenObject(const std::shared_ptr<DocRelation>& object) { addObject_forKey(object, "children"); }
void DocRelation::removeChildrenObject(const std::shared_ptr<DocRelation>& object) { removeObject_forKey(object, "children"); }
std::shared_ptr<DocDetail> DocRelation::docDetail() const { return objectForKeyAs<DocDetail>("docDetail"); }
void DocRelation::setDocDetail(const std::shared_ptr<DocDetail>& object) { setObject_forKey(object, "docDetail"); }
std::shared_ptr<DocDownload> DocRelation::docDownload() const { return objectForKeyAs<DocDownload>("docDownload"); }
void DocRelation::setDocDownload(const std::shared_ptr<DocDownload>& object) { setObject_forKey(object, "docDownload"); }
std::shared_ptr<DocUpload> DocRelation::docUpload() const { return objectForKeyAs<DocUpload>("docUpload"); }
void DocRelation::setDocUpload(const std::shared_ptr<DocUpload>& object) { setObject_forKey(object, "docUpload"); }
std::shared_ptr<DocPreview> DocRelation::docPreview() const { return objectForKeyAs<DocPreview>("docPreview"); }
void DocRelation::setDocPreview(const std::shared_ptr<DocPreview>& object) { setObject_forKey(object, "docPreview"); }
std::shared_ptr<DocThumbnail> DocRelation::docThumbnail() const { return objectForKeyAs<DocThumbnail>("docThumbnail"); }
void DocRelation::setDocThumbnail(const std::shared_ptr<DocThumbnail>& object) { setObject_forKey(object, "docThumbnail"); }
std::shared_ptr<History> DocRelation::history() const { return objectForKeyAs<History>("history"); }
void DocRelation::setHistory(const std::shared_ptr<History>& object) { setObject_forKey(object, "history"); }
std::shared_ptr<DocPhotoAutoUpload> DocRelation::docPhotoAutoUpload() const { return objectForKeyAs<DocPhotoAutoUpload>("docPhotoAutoUpload"); }
void DocRelation::setDocPhotoAutoUpload(const std::shared_ptr<DocPhotoAutoUpload>& object) { setObject_forKey(object, "docPhotoAutoUpload"); }
std::shared_ptr<DocWaterMark> DocRelation::docWaterMark() const { return objectForKeyAs<DocWaterMark>("docWaterMark"); }
void DocRelation::setDocWaterMark(const std::shared_ptr<DocWaterMark>& object) { setObject_forKey(object, "docWaterMark"); }

std::shared_ptr<DocRelation> DocDetail::docRelation() const { return objectForKeyAs<DocRelation>("docRelation"); }
void DocDetail::setDocRelation(const std::shared_ptr<DocRelation>& object) { setObject_forKey(object, "docRelation"); }
// From a node the way here is docDetail() and then rootFolderDetail(), so there are two pointers
// to check before use.
std::shared_ptr<RootFolderDetail> DocDetail::rootFolderDetail() const { return objectForKeyAs<RootFolderDetail>("rootFolderDetail"); }
void DocDetail::setRootFolderDetail(const std::shared_ptr<RootFolderDetail>& object) { setObject_forKey(object, "rootFolderDetail"); }
std::shared_ptr<SearchDocDetail> DocDetail::searchDocDetail() const { return objectForKeyAs<SearchDocDetail>("searchDocDetail"); }
void DocDetail::setSearchDocDetail(const std::shared_ptr<SearchDocDetail>& object) { setObject_forKey(object, "searchDocDetail"); }

std::shared_ptr<DocDetail> RootFolderDetail::docDetail() const { return objectForKeyAs<DocDetail>("docDetail"); }
void RootFolderDetail::setDocDetail(const std::shared_ptr<DocDetail>& object) { setObject_forKey(object, "docDetail"); }

// The key "docDetail" also appears in DocRelation and RootFolderDetail. It is looked up on the
// record itself, so these are three separate relationships that lead to the same class.
std::shared_ptr<DocDetail> SearchDocDetail::docDetail() const { return objectForKeyAs<DocDetail>("docDetail"); }
void SearchDocDetail::setDocDetail(const std::shared_ptr<DocDetail>& object) { setObject_forKey(object, "docDetail"); }

std::shared_ptr<DocRelation> DocDownload::docRelation() const { return objectForKeyAs<DocRelation>("docRelation"); }
void DocDownload::setDocRelation(const std::shared_ptr<DocRelation>& object) { setObject_forKey(object, "docRelation"); }

std::shared_ptr<DocRelation> DocUpload::docRelation() const { return objectForKeyAs<DocRelation>("docRelation"); }
void DocUpload::setDocRelation(const std::shared_ptr<DocRelation>& object) { setObject_forKey(object, "docRelation"); }

std::shared_ptr<DocRelation> DocPhotoAutoUpload::docRelation() const { return objectForKeyAs<DocRelation>("docRelation"); }
void DocPhotoAutoUpload::setDocRelation(const std::shared_ptr<DocRelation>& object) { setObject_forKey(object, "docRelation"); }

std::shared_ptr<DocRelation> DocPreview::docRelation() const { return objectForKeyAs<DocRelation>("docRelation"); }
void DocPreview::setDocRelation(const std::shared_ptr<DocRelation>& object) { setObject_forKey(object, "docRelation"); }

std::shared_ptr<DocRelation> DocThumbnail::docRelation() const { return objectForKeyAs<DocRelation>("docRelation"); }
void DocThumbnail::setDocRelation(const std::shared_ptr<DocRelation>& object) { setObject_forKey(object, "docRelation"); }
// The second owner a thumbnail can have, beside the tree node that docRelation() gives.
std::shared_ptr<DocRecycle> DocThumbnail::docRecycle() const { return objectForKeyAs<DocRecycle>("docRecycle"); }
void DocThumbnail::setDocRecycle(const std::shared_ptr<DocRecycle>& object) { setObject_forKey(object, "docRecycle"); }

std::shared_ptr<DocRelation> History::docRelation() const { return objectForKeyAs<DocRelation>("docRelation"); }
void History::setDocRelation(const std::shared_ptr<DocRelation>& object) { setObject_forKey(object, "docRelation"); }

std::shared_ptr<DocRelation> DocWaterMark::docRelation() const { return objectForKeyAs<DocRelation>("docRelation"); }
void DocWaterMark::setDocRelation(const std::shared_ptr<DocRelation>& object) { setObject_forKey(object, "docRelation"); }

// Same key as DocRelation::parent(), but the type differs: a recycle-bin entry has another bin
// entry as its parent, not a tree node.
std::shared_ptr<DocRecycle> DocRecycle::parent() const { return objectForKeyAs<DocRecycle>("parent"); }
void DocRecycle::setParent(const std::shared_ptr<DocRecycle>& object) { setObject_forKey(object, "parent"); }
// The other end of DocThumbnail::docRecycle(). The key is named after the class it leads to, so
// the two ends use different strings.
std::shared_ptr<DocThumbnail> DocRecycle::docThumbnail() const { return objectForKeyAs<DocThumbnail>("docThumbnail"); }
void DocRecycle::setDocThumbnail(const std::shared_ptr<DocThumbnail>& object) { setObject_forKey(object, "docThumbnail"); }
