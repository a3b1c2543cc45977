#include "common/model/FolderStructEntities.h"
#include "common/store/TreeMerge.h"
#include "newgen/store/PXDCoreDataOperator.h"
#include "newgen/store/PXDData.h"
#include "platform/uikit/TextLayout.h"

std::shared_ptr<DocRelation> PXDData::updateSearchRecord(const ns::Dictionary& hit) {
  return TreeMerge::updateSearchRecord(sharedInstance()->coreDataOperator()->managedObjectContext(), hit);
}

void PXDData::updateSearchDocRelationFromDocRelation(const std::shared_ptr<DocRelation>& relation) {
  TreeMerge::updateSearchDocRelationFromDocRelation(sharedInstance()->coreDataOperator()->managedObjectContext(),
                                                    relation);
}

std::shared_ptr<DocRelation> PXDData::getNewDocRelation_FromOldDocRealtion(const std::shared_ptr<DocRelation>& newRelation,
                                                                          const std::shared_ptr<DocRelation>& oldRelation) {
  return TreeMerge::getNewDocRelation_FromOldDocRealtion(newRelation, oldRelation);
}

ui::AttributedString PXDData::getAttributedStringFromString(const std::string& text) {
  return TreeMerge::getAttributedStringFromString(text);
}
