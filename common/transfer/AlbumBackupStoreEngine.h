// The album backup engine over a generation's data store (PXDData, KMData):
// both keep the backup's records in the store's tree context, save them and
// the backup state through the store and mark the backup in its transfer
// flag alike. The generation's engine adds the rest.
#pragma once

#include <memory>

#include "common/request/BaseRequestCore.h"
#include "common/store/TransferSchedule.h"
#include "common/transfer/AlbumBackupEngine.h"

template <class Store>
class AlbumBackupStoreEngine : public AlbumBackupEngine {
 protected:
  DataStoreCore& engineStore() const override { return *Store::sharedInstance(); }
  std::shared_ptr<cd::ManagedObjectContext> recordContext() const override {
    auto op = Store::sharedInstance()->coreDataOperator();
    return op ? op->managedObjectContext() : nullptr;
  }
  void storeRecords() override { Store::sharedInstance()->saveUploadFileToCoreData(); }
  RequestOutcome askBackedUpFile(const std::string& docid) override { return Store::lookUpUploadedFile(docid); }
  void storeBackupState() override { Store::sharedInstance()->savePhotoInfoToFile(); }
  BackupKinds kindsInPhotoInfoFile() const override {
    const ns::Dictionary file = Store::sharedInstance()->photoInfoInFile();
    return {file.get("isAutoSavePhotoOpen").boolValue(), file.get("isAutoSaveVideoOpen").boolValue()};
  }
  void markBackupRunning(bool running) override {
    Store::sharedInstance()->changeTransferFlag(running ? TransferSchedule::kPhotoBackupBit
                                                        : -TransferSchedule::kPhotoBackupBit);
  }
};
