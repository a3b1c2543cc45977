#include "PXDController/PXD_CommentModule/PXDCommentViewController.h"

#include "PXDController/PXD_CommentModule/PXDCommentTableViewCell.h"
#include "PXDController/PXDScreenHelpers.h"
#include "common/views/MyDefineView.h"
#include "common/views/PXDNavigationBar.h"
#include "common/views/PXDSingleAlertView.h"
#include "newgen/transfer/PXDTransferAnswers.h"
#include "common/metadata/CommentScreen+Impl.h"
#include "newgen/requests/account/PXDGetUserAccountMessageRequest.h"
#include "newgen/requests/metadata/PXDDeleteCommentRequest.h"
#include "newgen/requests/metadata/PXDGetCommentRequest.h"
#include "newgen/requests/metadata/PXDSendCommentRequest.h"
#include "newgen/store/PXDData+Presentation.h"
#include "newgen/store/PXDData.h"

template class CommentScreen<PXDCommentTraits>;

const TransferAnswers::Table& PXDCommentTraits::judgeTable() { return PXDTransferAnswers::table(); }

std::string PXDCommentTraits::localized(std::string_view key) { return pxdscreen::localized(key); }

std::shared_ptr<PXDCommentViewController> PXDCommentViewController::initWithDocName_gns(std::string name,
                                                                                        std::string gns) {
  auto screen = std::make_shared<PXDCommentViewController>();
  screen->setDocument(std::move(name), std::move(gns));
  return screen;
}
