#include "PXDController/PXD_PersonalModule/PXDMessage/PXDShareMessageCell.h"

#include "PXDController/PXDScreenHelpers.h"
#include "common/metadata/ShareMessageCellCore+Impl.h"
#include "newgen/requests/entry/PXDGetInfoByPathRequest.h"
#include "newgen/store/PXDData.h"
#include "newgen/store/PXDUserPathManager.h"
#include "newgen/transfer/PXDTransferAnswers.h"
#include "newgen/transfer/PXDPreviewDownloadRequest.h"
#include "platform/uikit/Image.h"

template class ShareMessageCellOn<PXDShareMessageCellTraits>;

const TransferAnswers::Table& PXDShareMessageCellTraits::judgeTable() { return PXDTransferAnswers::table(); }

std::string PXDShareMessageCellTraits::localized(std::string_view key) { return pxdscreen::localized(key); }

ns::URL PXDShareMessageCellTraits::shareMessageFolder() {
  return PXDUserPathManager::getShareMessageURLWithForceCreate(true);
}
