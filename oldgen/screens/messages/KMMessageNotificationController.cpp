#include "oldgen/screens/messages/KMMessageNotificationController.h"

#include "oldgen/transfer/KMTransferAnswers.h"
#include "common/views/PXDNavigationBar.h"
#include "common/helpers/PXDUtil.h"
#include "common/views/SingleAlertView.h"
#include "common/metadata/MessageCentreScreen+Impl.h"
#include "common/router/RouterObjects.h"
#include "oldgen/request/KMPingRequest.h"
#include "oldgen/requests/entries/KMGetInfoByPathRequest.h"
#include "oldgen/requests/metadata/KMGetMessageRequest.h"
#include "oldgen/requests/metadata/KMReadMessageRequest.h"
#include "oldgen/screens/browser/yvCategoryTableViewController.h"
#include "oldgen/screens/messages/KMShareMessageCell.h"
#include "oldgen/store/KMData.h"

template class MessageCentreScreen<KMMessageCentreTraits>;


std::uint64_t KMMessageCentreTraits::korpPort() { return static_cast<std::uint64_t>(KMData::sharedInstance()->sPortKORP()); }

std::shared_ptr<ui::ViewController> KMMessageCentreTraits::browserAt(const std::shared_ptr<DocRelation>& folder,
                                                                    std::int64_t rootType, const std::string& docid) {
  return yvCategoryTableViewController::initWithDoc_rootFolderType_withHandleType_withInternalFile(
      std::make_shared<RouterRecord>(folder), static_cast<std::int32_t>(rootType), "searchDocument", docid);
}

std::shared_ptr<KMMessageNotificationController> KMMessageNotificationController::initWithNotificationDictionary(
    const std::optional<ns::Dictionary>& dictionary) {
  auto screen = init();
  screen->pointAtMessageOf(dictionary);
  return screen;
}
