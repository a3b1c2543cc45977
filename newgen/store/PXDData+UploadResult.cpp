// Finished uploads as tree entries, over the shared TreeEntries with the new
// metadata request.
#include "common/store/TreeEntries.h"
#include "newgen/requests/entry/PXDGetObjectInfoRequest.h"
#include "newgen/store/PXDCoreDataOperator.h"
#include "newgen/store/PXDData.h"

namespace {

// Failures stay silent: the upload itself succeeded.
std::optional<ns::Dictionary> insertedFileMetadata(const std::string& docid) {
  // Looks up the entry's metadata under the insert-new-file flag, with no file name given. It has
  // the shape of a plain function so that both entry builders below can take it as a callback.
  return PXDData::getObjectMetadataMessage_WithRequestFlag_withFileName(
      docid, std::string(ObjectInfoCalls::kInsertNewFile), std::nullopt);
}

}  // namespace

RequestOutcome PXDData::lookUpUploadedFile(const std::string& docid) {
  return ObjectInfoCalls::askUploadedFile<PXDGetObjectInfoRequest>(docid);
}

std::shared_ptr<DocRelation> PXDData::updateUploadedDocRelationFromDocUpload_withParentDocRelation(
    const std::shared_ptr<DocUpload>& docUpload, const std::shared_ptr<DocRelation>& parentDocRelation) {
  // The metadata lookup is passed as a function, which leaves it to TreeEntries whether and when
  // to ask. The entry is made in the main tree context, so the returned object belongs to that
  // context.
  return TreeEntries::entryOfUpload(sharedInstance()->coreDataOperator()->managedObjectContext(), docUpload,
                                    parentDocRelation, insertedFileMetadata);
}

// The parent argument is unnamed and not used: entryOfPhotoUpload receives just the upload record,
// the context and the metadata lookup.
std::shared_ptr<DocRelation> PXDData::updateUploadedDocRelationFromPaUpload_withParentDocRelation(
    const std::shared_ptr<DocPhotoAutoUpload>& paUpload, const std::shared_ptr<DocRelation>&) {
  return TreeEntries::entryOfPhotoUpload(sharedInstance()->coreDataOperator()->managedObjectContext(), paUpload,
                                         insertedFileMetadata);
}
