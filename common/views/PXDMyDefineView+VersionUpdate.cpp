// The new generation's client-version-too-old alert and its progress
// overlay.
#include <mutex>

#include "common/AppServices.h"
#include "common/views/MyDefineView.h"
#include "common/views/PXDRetainAlertView.h"
#include "common/helpers/ServerURLOpening.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/Log.h"
#include "platform/kits/hud/ProgressHUD.h"
#include "platform/uikit/Application.h"
#include "platform/uikit/ViewController.h"
#include "platform/uikit/Window.h"

namespace {

constexpr const char* kLoadingText = "正在加载";

std::mutex& queryMutex() {
  static std::mutex m;
  return m;
}

PXDMyDefineView::UpdatePackageAddressQuery& installedQuery() {
  static PXDMyDefineView::UpdatePackageAddressQuery query;
  return query;
}

// The view of the window's root screen.
std::shared_ptr<ui::View> rootView() {
  std::shared_ptr<ui::ViewController> root;
  if (auto services = AppServices::current()) root = services->rootViewController();
  if (!root)
    if (auto window = ui::Application::sharedApplication().keyWindow()) root = window->rootViewController();
  return root ? root->view() : nullptr;
}

DataStoreCore& newStore() { return DataStoreCore::forGeneration(StoreGeneration::New); }

std::string localized(std::string_view key) { return newStore().getLocalizableStringForKey_withTable(key); }

}  // namespace

void PXDMyDefineView::setUpdatePackageAddressQuery(UpdatePackageAddressQuery query) {
  std::lock_guard lock(queryMutex());
  installedQuery() = std::move(query);
}

void PXDMyDefineView::createVersionUpdateAlertInView_isForced_downloadUrl(const std::shared_ptr<ui::View>& view,
                                                                          bool isForced,
                                                                          const std::optional<std::string>& downloadUrl) {
  (void)view, (void)downloadUrl;
  auto self = std::static_pointer_cast<PXDMyDefineView>(shared_from_this());
  auto alert = PXDRetainAlertView::sharedAlertView();
  if (isForced) {
    alert->creatRetainAlertView_title_message_cancelButtonTitle_otherButtonTitle_block(
        rootView(), localized("提示"), localized("当前客户端版本过低，请下载最新版本。"), localized("立即下载"),
        std::nullopt, [self](std::int64_t index) {
          if (index == 0) self->startUpdatePackageDownload(true);
        });
    return;
  }
  alert->creatRetainAlertView_title_message_cancelButtonTitle_otherButtonTitle_block(
      rootView(), localized("提示"), localized("当前客户端版本过低，是否下载最新版本。"), localized("否"),
      localized("更新"), [self](std::int64_t index) {
        if (index == 0) {
          PXDRetainAlertView::sharedAlertView()->dismissAlertView();
        } else if (index == 1) {
          self->startUpdatePackageDownload(false);
        }
      });
  newStore().setIsShowedVersionUpdateMessage(true);
}

void PXDMyDefineView::startUpdatePackageDownload(bool isForced) {
  makeHud(kLoadingText);
  UpdatePackageAddressQuery query;
  {
    std::lock_guard lock(queryMutex());
    query = installedQuery();
  }
  auto self = std::static_pointer_cast<PXDMyDefineView>(shared_from_this());
  auto finish = [self, isForced](std::optional<ns::Value> answer) {
    ns::DispatchQueue::main()->async([self, isForced, answer] {
      if (answer) {
        if (!isForced) PXDRetainAlertView::sharedAlertView()->dismissAlertView();
        const ns::Value address = answer->isDictionary() ? answer->dictionary().get("URL") : ns::Value();
        if (address.isString()) openServerURL(address.string(), StoreGeneration::New);
      }
      self->hudDismiss();
    });
  };
  if (!query) {
    ns::Log("the update package's address cannot be asked");
    finish(std::nullopt);
    return;
  }
  query(finish);
}

std::shared_ptr<kit::ProgressHUD> PXDMyDefineView::makeHud(const std::string& text) {
  if (hud_) hud_->hide_animated(true);
  hud_ = kit::ProgressHUD::showHUDAddedTo_animated(rootView(), true);
  hud_->setLabelText(text);
  return hud_;
}

void PXDMyDefineView::hudDismiss() {
  if (!hud_) return;
  hud_->hide_animated(true);
  hud_ = nullptr;
}
