// The folder screen's checks in front of internal sharing: the frozen
// account and the sharing switch of personal and group libraries.
#include "PXDController/PXD_DocumentModule/PXDCategoryTableViewController.h"
#include "common/views/PXDSingleAlertView.h"
#include "common/model/FolderStructEntities.h"
#include "common/request/AnswerReading.h"
#include "common/transfer/JudgedReading.h"
#include "newgen/transfer/PXDTransferAnswers.h"
#include "newgen/requests/sharing/PXDGetShareLinkAuthorityRequest.h"
#include "newgen/store/PXDData.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/JSON.h"
#include "platform/kits/reachability/Reachability.h"

namespace {

// The errcode of a failed answer's JSON body; 0 without one.
std::int64_t errcodeOf(const std::optional<ns::Data>& data) {
  auto body = RequestAnswer::parse(data);
  return body && body->isDictionary() ? body->dictionary().get("errcode").integerValue() : 0;
}

void alertWithOk(const std::string& key) {
  auto store = PXDData::sharedInstance();
  auto alerts = PXDSingleAlertView::sharedAlertView();
  alerts->createAlertTitle_message_cancelButtonTitle_otherButtonTitle_block(
      store->getLocalizableStringForKey_withTable("提示"), store->getLocalizableStringForKey_withTable(key),
      store->getLocalizableStringForKey_withTable("好"), std::nullopt, nullptr);
  // The singleton makes its alert on the main queue: shown after that.
  ns::DispatchQueue::main()->async([alerts] { alerts->show(); });
}

}  // namespace

void PXDCategoryTableViewController::copyInternalSharedLink(const std::shared_ptr<DocRelation>& docRelation) {
  if (!docRelation) return;
  auto store = PXDData::sharedInstance();
  PXDData::showPreventViewOnMainView();

  if (!accountMayShare()) return;

  std::int64_t libraryType = rootFolderType_;
  if (isTopMostFloor_) {
    auto detail = docRelation->docDetail();
    auto root = detail ? detail->rootFolderDetail() : nullptr;
    libraryType = root ? root->docType().value_or(0) : 0;
  }
  if (libraryType != 1 && libraryType != 2) {
    openInternalLinkScreenAfterOwnerCheck(docRelation, rootFolderType_, libraryType);
    return;
  }
  if (kit::Reachability::reachabilityForInternetConnection()->currentReachabilityStatus() == kit::kNetworkNotReachable) {
    store->createMyDefineViewWithTitle_image("网络连接失败", "哭脸");
    PXDData::removePreventViewFromMainViewWithTime(0);
    return;
  }

  auto switches = PXDGetShareLinkAuthorityRequest::init();
  auto built = switches->sendRequestNativeSync();
  if (!built) {
    PXDData::removePreventViewFromMainViewWithTime(0);
    return;
  }
  auto self = std::static_pointer_cast<PXDCategoryTableViewController>(shared_from_this());
  const std::int32_t rootFolderType = rootFolderType_;
  switches->useDefineDataTaskWithRequest_handleType_preventViewType_completionHandler(
      *built, std::nullopt, std::string("transparent"),
      [self, switches, docRelation, libraryType, rootFolderType](std::optional<ns::Data> data,
                                                                 ns::URLResponsePtr response, ns::ErrorPtr error) {
        auto store = PXDData::sharedInstance();
        bool checkable = true;
        bool enabled = true;
        // The switches' check takes the body's parse error in place of the
        // transport's.
        const auto tell = [&switches](const RequestOutcome& failed) {
          ns::ErrorPtr parseError;
          if (failed.data)
            ns::JSONSerialization::JSONObjectWithData_options_error(std::span<const std::uint8_t>(*failed.data), 0,
                                                                    &parseError);
          switches->checkDataException_withResponse_withError(failed.data, failed.response, parseError);
        };
        const TransferAnswers::Row& row = PXDTransferAnswers::table().row(TransferAnswers::kShareSwitches);
        TransferAnswers::ReadingRules rules = TransferAnswers::rulesOf(row);
        // A refusal, under any status, is told here: a server that does not
        // know the switch lets everyone share.
        rules.checksFailures = false;
        rules.checksErrcodeUnder200 = false;
        const PXDRequestOutcome outcome{data, response, error};
        const TransferAnswers::Reading reading = TransferAnswers::read(row, outcome, tell, rules);
        if (reading.succeeded()) {
          if (data && !data->empty()) {
            const ns::Dictionary answer = reading.object.value_or(ns::Dictionary{});
            if (libraryType == 2) {
              enabled = answer.get("enable_group_doc_inner_link_share").integerValue() != 0;
              store->setEnable_group_doc_inner_link_share(enabled);
            } else {
              enabled = answer.get("enable_user_doc_inner_link_share").integerValue() != 0;
              store->setEnable_user_doc_inner_link_share(enabled);
            }
          }
        } else if (reading.checked) {
          checkable = false;
        } else if (const std::int64_t code = errcodeOf(data); code != 501002 && code != 400003) {
          checkable = false;
          tell(TransferAnswers::asFailure(row, outcome));
        }
        if (checkable && enabled) {
          ns::DispatchQueue::main()->async([self, docRelation, rootFolderType, libraryType] {
            self->openInternalLinkScreenAfterOwnerCheck(docRelation, rootFolderType, libraryType);
          });
          return;
        }
        if (checkable) {
          ns::DispatchQueue::main()->async([libraryType] {
            alertWithOk(libraryType == 1 ? "您没有共享个人文档权限，无法进行权限配置"
                                         : "您没有共享群组文档权限，无法进行权限配置");
          });
        }
        PXDData::removePreventViewFromMainViewWithTime(0);
      });
}
