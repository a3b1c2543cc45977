// The owner check in front of the internal-link screen, shared by every list
// that offers internal sharing.
#include "PXDController/PXD_CommomModule/PXDTableViewController.h"
#include "common/request/MetadataCalls.h"
#include "common/transfer/JudgedReading.h"
#include "common/transfer/TransferAnswers.h"
#include "newgen/transfer/PXDTransferAnswers.h"
#include "common/model/FolderStructEntities.h"
#include "common/router/ModuleRouter.h"
#include "common/router/RouterObjects.h"
#include "common/request/AnswerReading.h"
#include "newgen/requests/account/PXDGetUserAccountMessageRequest.h"
#include "newgen/requests/sharing/PXDOwnerInfoRequset.h"
#include "newgen/store/PXDData.h"
#include "platform/foundation/Dispatch.h"
#include "platform/uikit/NavigationController.h"

bool PXDTableViewController::accountMayShare() {
  auto userRequest = PXDGetUserAccountMessageRequest::init();
  userRequest->setRequestFlag(std::string("userMessage"));
  std::optional<ns::Dictionary> user = userRequest->sendRequestNativeSyncResult();
  if (!user) {
    PXDData::removePreventViewFromMainViewWithTime(0);
    return false;
  }
  if (user->get("freezestatus").boolValue()) {
    PXDData::sharedInstance()->createMyDefineViewWithTitle_image("无法执行共享，您的账号已被冻结", "哭脸");
    PXDData::removePreventViewFromMainViewWithTime(0);
    return false;
  }
  return true;
}

void PXDTableViewController::openInternalLinkScreenAfterOwnerCheck(const std::shared_ptr<DocRelation>& entry,
                                                                   std::optional<std::int32_t> rootFolderType,
                                                                   std::optional<std::int64_t> libraryType,
                                                                   std::optional<ns::Value> searchedLink) {
  auto request = PXDOwnerInfoRequset::initWithGNS_AndMethod(entry ? entry->docID().value_or("") : "", "check");
  auto built = request->sendRequestNativeSync();
  if (!entry || !built) {
    PXDData::removePreventViewFromMainViewWithTime(0);
    return;
  }
  auto self = std::static_pointer_cast<PXDTableViewController>(shared_from_this());
  request->useDefineDataTaskWithRequest_handleType_preventViewType_completionHandler(
      *built, std::nullopt, std::string("transparent"),
      [self, request, entry, rootFolderType, libraryType, searchedLink](
          std::optional<ns::Data> data, ns::URLResponsePtr response, ns::ErrorPtr error) {
        // The sharing screen takes "isowner" as it came: without it (a body
        // that is no JSON object too) it opens with an empty text for it.
        const std::optional<ns::Dictionary> answer = MetadataCalls::readOwnerAnswer(
            PXDTransferAnswers::table().row(TransferAnswers::kOwnerCheck), PXDRequestOutcome{data, response, error},
            [&request](const RequestOutcome& failed) {
              request->checkDataException_withResponse_withError(failed.data, failed.response, failed.error);
            });
        if (answer) {
          const ns::Value isOwner = answer->contains("isowner") ? answer->get("isowner") : ns::Value(std::string());
          ns::DispatchQueue::main()->async([self, entry, rootFolderType, libraryType, searchedLink, isOwner] {
            ns::Dictionary params;
            params.set("docRelation", routerRecordValue(entry));
            if (rootFolderType) params.set("rootFolderType", ns::Value(static_cast<std::int64_t>(*rootFolderType)));
            params.set("isOwner", isOwner);
            if (libraryType)
              params.set("isMyDocument", ns::Value(static_cast<std::int64_t>(*libraryType == 1 ? 1 : 0)));
            if (searchedLink) params.set("searchedLink", *searchedLink);
            auto screen = ModuleRouter::sharedInstance().Action_PXDShareInternalLinkController(ns::Value(params));
            auto stack = self->navigationController();
            if (!screen || !stack) return;
            screen->setHidesBottomBarWhenPushed(true);
            stack->pushViewController_animated(screen, true);
          });
        }
        PXDData::removePreventViewFromMainViewWithTime(0);
      });
}
