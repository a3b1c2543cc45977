#include "PXDController/PXD_PersonalModule/PXDMessage/PXDMessageNotificationController.h"

#include "newgen/transfer/PXDTransferAnswers.h"
#include "PXDController/PXD_PersonalModule/PXDMessage/PXDShareMessageCell.h"
#include "common/views/PXDNavigationBar.h"
#include "common/views/PXDSingleAlertView.h"
#include "common/helpers/PXDUtil.h"
#include "common/metadata/MessageCentreScreen+Impl.h"
#include "common/router/ModuleRouter.h"
#include "common/router/RouterObjects.h"
#include "newgen/request/PXDPingRequest.h"
#include "newgen/request/PXDRequestManager.h"
#include "newgen/requests/entry/PXDGetInfoByPathRequest.h"
#include "newgen/requests/metadata/PXDGetMessageRequest.h"
#include "newgen/requests/metadata/PXDReadMessageRequest.h"
#include "newgen/store/PXDData+Presentation.h"
#include "newgen/store/PXDData.h"

template class MessageCentreScreen<PXDMessageCentreTraits>;


std::uint64_t PXDMessageCentreTraits::korpPort() { return PXDRequestManager::sharedManager()->sPortKORP(); }

std::shared_ptr<ui::ViewController> PXDMessageCentreTraits::browserAt(const std::shared_ptr<DocRelation>& folder,
                                                                     std::int64_t rootType, const std::string& docid) {
  ns::Dictionary params{{"DocRelation", routerRecordValue(folder)},
                        {"handleType", "searchDocument"},
                        {"InternalFile", docid},
                        {"rootFolderType", static_cast<long long>(rootType)}};
  return ModuleRouter::sharedInstance().Action_PXDCategoryTableViewController(ns::Value(params));
}

std::shared_ptr<PXDMessageNotificationController> PXDMessageNotificationController::initWithNotificationDictionary(
    const std::optional<ns::Dictionary>& dictionary) {
  auto screen = std::make_shared<PXDMessageNotificationController>();
  screen->pointAtMessageOf(dictionary);
  if (dictionary) screen->notificationType_ = nonEmptyText(*dictionary, "messagetype");
  return screen;
}
