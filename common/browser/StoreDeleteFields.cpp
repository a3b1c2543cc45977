#include "common/browser/StoreDeleteFields.h"

#include "common/model/FolderStructEntities.h"
#include "common/router/RouterObjects.h"
#include "common/store/DataStoreCore.h"

namespace browser {

StoreDeleteFields::StoreDeleteFields(std::shared_ptr<DataStoreCore> store) : fields_(std::move(store)) {}

std::vector<std::shared_ptr<DocRelation>> StoreDeleteFields::deletesHandleArr() const {
  std::vector<std::shared_ptr<DocRelation>> entries;
  for (const ns::Value& v : fields_->deletesHandleArr())
    if (auto entry = routerRecordOf<DocRelation>(v)) entries.push_back(entry);
  return entries;
}

void StoreDeleteFields::setDeletesHandleArr(std::vector<std::shared_ptr<DocRelation>> entries) {
  ns::Array values;
  // Records travel in the store's array boxed as router values do.
  for (auto& entry : entries) values.push_back(routerRecordValue(entry));
  fields_->setDeletesHandleArr(std::move(values));
}

void StoreDeleteFields::setIsDeleting(bool deleting) { fields_->setIsDeleting(deleting); }

void StoreDeleteFields::resetDeleteNotices() {
  fields_->setIsAuthorityNotice(true);
  fields_->setIsAlertAppeared(false);
  fields_->setIsAuthorityClicked(true);
  fields_->setIsDeleteFileLockedNotice(true);
  fields_->setIsDeleteSelectOptionBlock(false);
  fields_->setIsDeleteContinueCurrentDeleteBlock(true);
}

bool StoreDeleteFields::deleteStoppedIn(const DataStoreCore& store) {
  return store.isAlertAppeared() || store.isIPDisabled() || !store.sFlagIsLogin();
}

bool StoreDeleteFields::deleteStopped() const { return deleteStoppedIn(*fields_); }

bool StoreDeleteFields::isDeleteSelectOptionBlock() const { return fields_->isDeleteSelectOptionBlock(); }
void StoreDeleteFields::setIsDeleteSelectOptionBlock(bool ticked) { fields_->setIsDeleteSelectOptionBlock(ticked); }
bool StoreDeleteFields::isDeleteContinueCurrentDeleteBlock() const {
  return fields_->isDeleteContinueCurrentDeleteBlock();
}
void StoreDeleteFields::setIsDeleteContinueCurrentDeleteBlock(bool proceed) {
  fields_->setIsDeleteContinueCurrentDeleteBlock(proceed);
}

}  // namespace browser
