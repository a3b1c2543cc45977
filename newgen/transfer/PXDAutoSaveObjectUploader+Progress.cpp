#include "common/model/FolderStructEntities.h"
#include "common/router/PXDTransferScreen.h"
#include "newgen/store/PXDData.h"
#include "newgen/transfer/PXDAutoSaveObjectUploader.h"
#include "newgen/transfer/PXDUploadList.h"

namespace {

constexpr std::uint64_t kBackupHeaderRefreshEvery = 5;
constexpr std::int64_t kBackupHeaderUploading = 3;

}  // namespace

void PXDAutoSaveObjectUploader::partUploadDidSendBodyData_ofDataSize(std::int64_t bytesSent, std::int64_t dataSize) {
  auto store = PXDData::sharedInstance();
  if (!store->sFlagIsLogin() || (!store->isAutoSavePhotoOpen() && !store->isAutoSaveVideoOpen())) return;
  const std::int64_t sent = uploadedLength_.fetch_add(bytesSent) + bytesSent;
  setUploadProgress(dataSize != 0 ? static_cast<float>(sent) / static_cast<float>(dataSize) : 0.0f);
  // The count runs on across parts and assets; only the fifth resets it.
  if (uploadRefreshCount_.fetch_add(1) + 1 != kBackupHeaderRefreshEvery) return;
  setUploadRefreshCount(0);
  if (auto screen = PXDUploadList::screen())
    screen->updateTextOnHeaderWithUploadedSize_andTotolSize_andStatus(sent, dataSize, kBackupHeaderUploading);
}
