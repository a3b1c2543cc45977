// The store's fields of a delete chain, as both generations' browsers keep
// them in their data store for common/browser/EntryDeleteChain; each browser
// adds its overlay, shield, dialogs and requests.
#pragma once

#include <memory>

#include "common/browser/EntryDeleteChain.h"

class DataStoreCore;

namespace browser {

class StoreDeleteFields : public DeleteChainHost {
 public:
  explicit StoreDeleteFields(std::shared_ptr<DataStoreCore> store);

  std::vector<std::shared_ptr<DocRelation>> deletesHandleArr() const override;
  void setDeletesHandleArr(std::vector<std::shared_ptr<DocRelation>> entries) override;
  void setIsDeleting(bool deleting) override;
  void resetDeleteNotices() override;
  bool deleteStopped() const override;
  bool isDeleteSelectOptionBlock() const override;
  void setIsDeleteSelectOptionBlock(bool ticked) override;
  bool isDeleteContinueCurrentDeleteBlock() const override;
  void setIsDeleteContinueCurrentDeleteBlock(bool proceed) override;

  // An alert up, the address refused or the user signed out.
  static bool deleteStoppedIn(const DataStoreCore& store);

 private:
  std::shared_ptr<DataStoreCore> fields_;
};

}  // namespace browser
