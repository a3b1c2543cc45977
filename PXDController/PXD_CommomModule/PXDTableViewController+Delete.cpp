// What every list's cloud delete shares: its question and the folder-lock
// check.
#include "PXDController/PXD_CommomModule/PXDTableViewController.h"

#include "common/views/PXDSingleAlertView.h"
#include "newgen/requests/metadata/PXDGetFolderLockerRequest.h"
#include "newgen/store/PXDData.h"
#include "platform/foundation/Dispatch.h"
#include "platform/uikit/Device.h"
#include "platform/uikit/TabBarController.h"

namespace listdelete {

std::string localized(const std::string& key) {
  return PXDData::sharedInstance()->getLocalizableStringForKey_withTable(key);
}

}  // namespace listdelete

void PXDTableViewController::askCloudDelete(const std::string& message, Block confirmed) {
  auto alerts = PXDSingleAlertView::sharedAlertView();
  if (ui::isPad()) {
    alerts->createAlertTitle_message_cancelButtonTitle_otherButtonTitle_block(
        listdelete::localized("云端删除"), message, listdelete::localized("取消"), listdelete::localized("删除"),
        [confirmed](const std::shared_ptr<ui::AlertView>&, std::int64_t index) {
          if (index == 1 && confirmed) confirmed();
        });
    ns::DispatchQueue::main()->async([alerts] { alerts->show(); });
    return;
  }
  alerts->createActionSheetWithTitle_delegate_cancelButtonTitle_destructiveButtonTitle_block_otherButtonTitle(
      message, {}, listdelete::localized("取消"), listdelete::localized("确认删除"),
      [confirmed](const std::shared_ptr<ui::ActionSheet>&, std::int64_t index) {
        if (index == 0 && confirmed) confirmed();
      },
      {});
  auto tabs = tabBarController();
  std::shared_ptr<ui::TabBar> tabBar = tabs ? tabs->tabBar() : nullptr;
  ns::DispatchQueue::main()->async([alerts, tabBar] { alerts->showActionSheetFromTabBar(tabBar); });
}

std::optional<bool> PXDTableViewController::folderLockState(const std::string& folderID) {
  auto answer = PXDGetFolderLockerRequest::initWithGNS(folderID)->sendRequestNativeSyncResult();
  if (!answer || !answer->contains("islocked")) return std::nullopt;
  return answer->get("islocked").boolValue();
}
