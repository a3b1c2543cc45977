#include "oldgen/screens/messages/KMShareMessageCell.h"

#include "common/metadata/ShareMessageCellCore+Impl.h"
#include "oldgen/requests/entries/KMGetInfoByPathRequest.h"
#include "oldgen/store/KMData.h"
#include "oldgen/store/KMUserPathManager.h"
#include "oldgen/transfer/KMTransferAnswers.h"
#include "oldgen/transfer/KMPreviewDownloadRequest.h"
#include "platform/uikit/Image.h"

template class ShareMessageCellOn<KMShareMessageCellTraits>;

const TransferAnswers::Table& KMShareMessageCellTraits::judgeTable() { return KMTransferAnswers::table(); }

std::string KMShareMessageCellTraits::localized(std::string_view key) {
  return KMData::sharedInstance()->getLocalizableStringForKey_withTable(key);
}

ns::URL KMShareMessageCellTraits::shareMessageFolder() { return KMUserPathManager::getShareMessageURLWithForceCreate(true); }
