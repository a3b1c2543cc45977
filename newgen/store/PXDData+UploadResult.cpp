#include "common/model/FolderStructEntities.h"
#include "common/store/TreeFetch.h"
#include "common/store/TreeMerge.h"
#include "newgen/store/PXDCoreDataOperator.h"
#include "newgen/store/PXDData.h"
#include "platform/coredata/EntityDescription.h"

namespace {

// Failures stay silent: the upload itself succeeded.
constexpr const char* kInsertNewFile = "InsertNewFile";

std::shared_ptr<DocRelation> folderWithID(const std::shared_ptr<cd::ManagedObjectContext>& context,
                                          const std::optional<std::string>& id) {
  if (!id) return nullptr;
  return TreeFetch::firstRelation(TreeFetch::runTemplate(context, "FETCH_BY_DOCID", ns::Dictionary{{"DOCID", *id}}));
}

std::shared_ptr<DocRelation> insertRelation(const std::shared_ptr<cd::ManagedObjectContext>& context) {
  return std::dynamic_pointer_cast<DocRelation>(
      cd::EntityDescription::insertNewObjectForEntityForName_inManagedObjectContext(DocRelation::kEntityName, context));
}

}  // namespace

std::shared_ptr<DocRelation> PXDData::updateUploadedDocRelationFromDocUpload_withParentDocRelation(
    const std::shared_ptr<DocUpload>& docUpload, const std::shared_ptr<DocRelation>& parentDocRelation) {
  if (!docUpload) return nullptr;
  auto docID = docUpload->docID();
  if (!docID || docID->empty()) return nullptr;
  auto context = sharedInstance()->coreDataOperator()->managedObjectContext();
  auto relation = insertRelation(context);
  relation->setDocUpload(docUpload);
  relation->setDocID(*docID);
  auto metadata = getObjectMetadataMessage_WithRequestFlag_withFileName(*docID, kInsertNewFile, std::nullopt);
  if (!metadata) {
    context->deleteObject(relation);
    return nullptr;
  }
  relation->setDocDetail(TreeMerge::insertDetailFromMetadata(context, *metadata));
  auto parent = parentDocRelation ? parentDocRelation : folderWithID(context, docUpload->parentDocID());
  if (parent) relation->setParent(parent);
  return relation;
}

std::shared_ptr<DocRelation> PXDData::updateUploadedDocRelationFromPaUpload_withParentDocRelation(
    const std::shared_ptr<DocPhotoAutoUpload>& paUpload, const std::shared_ptr<DocRelation>&) {
  if (!paUpload) return nullptr;
  auto context = sharedInstance()->coreDataOperator()->managedObjectContext();
  std::optional<std::string> docID;
  std::optional<std::string> parentDocID;
  context->performBlockAndWait([&] {
    docID = paUpload->docID();
    parentDocID = paUpload->parentDocID();
  });
  auto metadata = getObjectMetadataMessage_WithRequestFlag_withFileName(docID.value_or(""), kInsertNewFile, std::nullopt);
  if (!metadata) return nullptr;
  auto parent = folderWithID(context, parentDocID);
  if (!parent) return nullptr;
  std::shared_ptr<DocRelation> relation;
  context->performBlockAndWait([&] {
    relation = insertRelation(context);
    relation->setDocPhotoAutoUpload(paUpload);
    relation->setDocID(docID);
    relation->setParent(parent);
    relation->setDocDetail(TreeMerge::insertDetailFromMetadata(context, *metadata));
    ns::ErrorPtr error;
    context->save(&error);
  });
  return relation;
}
