#include "oldgen/screens/comments/CommentViewController.h"

#include "common/views/MyDefineView.h"
#include "common/views/PXDNavigationBar.h"
#include "common/views/SingleAlertView.h"
#include "oldgen/transfer/KMTransferAnswers.h"
#include "common/metadata/CommentScreen+Impl.h"
#include "oldgen/requests/account/KMGetUserAccountMessageRequest.h"
#include "oldgen/requests/metadata/KMDeleteCommentRequest.h"
#include "oldgen/requests/metadata/KMGetCommentRequest.h"
#include "oldgen/requests/metadata/KMSendCommentRequest.h"
#include "oldgen/screens/comments/CommentTableViewCell.h"
#include "oldgen/store/KMData.h"

template class CommentScreen<KMCommentTraits>;

const TransferAnswers::Table& KMCommentTraits::judgeTable() { return KMTransferAnswers::table(); }

std::string KMCommentTraits::localized(std::string_view key) {
  return KMData::sharedInstance()->getLocalizableStringForKey_withTable(key);
}
