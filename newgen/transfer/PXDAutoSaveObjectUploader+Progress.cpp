/*
 * Turns the byte counts of the part being sent into the backup header's text, as long as the user
 * is logged in and at least one backup switch is on.
 */
#include "common/model/FolderStructEntities.h"
#include "common/router/PXDTransferScreen.h"
#include "newgen/store/PXDData.h"
#include "newgen/transfer/PXDAutoSaveObjectUploader.h"
#include "newgen/transfer/PXDUploadList.h"

namespace {

constexpr std::int64_t kBackupHeaderUploading = 3;

}  // namespace

void PXDAutoSaveObjectUploader::partUploadDidSendBodyData_ofDataSize(std::int64_t bytesSent, std::int64_t dataSize) {
  auto store = PXDData::sharedInstance();
  if (!store->sFlagIsLogin() || (!store->isAutoSavePhotoOpen() && !store->isAutoSaveVideoOpen())) return;
  auto sent = countPartBytesSent(bytesSent, dataSize);
  // Without a count from countPartBytesSent the header keeps its text.
  if (!sent) return;
  if (auto screen = PXDUploadList::screen())
    screen->updateTextOnHeaderWithUploadedSize_andTotolSize_andStatus(*sent, dataSize, kBackupHeaderUploading);
}
