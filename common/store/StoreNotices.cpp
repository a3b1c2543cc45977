#include "common/store/StoreNotices.h"

#include "common/helpers/NameTexts.h"

#include "common/AppServices.h"
#include "common/views/MyDefineView.h"
#include "common/views/openSplitViewController.h"
#include "common/store/DataStoreCore.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/Text.h"
#include "platform/kits/reachability/Reachability.h"
#include "platform/uikit/Application.h"
#include "platform/uikit/NavigationController.h"
#include "platform/uikit/Screen.h"
#include "platform/uikit/TabBarController.h"
#include "platform/uikit/View.h"
#include "platform/uikit/ViewController.h"
#include "platform/uikit/Window.h"

namespace {

constexpr const char* kFailureImage = "哭脸";

std::shared_ptr<ui::ViewController> rootScreen() {
  if (auto services = AppServices::current()) return services->rootViewController();
  auto delegate = ui::Application::sharedApplication().delegate();
  auto window = delegate ? delegate->window() : nullptr;
  return window ? window->rootViewController() : nullptr;
}

}  // namespace

namespace StoreNotices {

void showShortNotice(DataStoreCore& store, const std::string& text, const std::string& imageName, bool onKeyWindow,
                     const MakeView& makeView) {
  auto shown = store.myDefineView();
  if (shown && shown->myNoticeView()) {
    shown->changeStatus_changeImage(text, imageName);
    shown->dismissAfterDelay_NSTimer(2);
    return;
  }
  store.setIsMyCreatViewAppeared(true);
  auto toolkit = makeView();
  store.setMyDefineView(toolkit);
  if (onKeyWindow) {
    toolkit->ncreatMyHUDShowTitle_status_images("", text, imageName);
  } else {
    toolkit->creatMyHUDShowTitle_status_images("", text, imageName);
  }
  toolkit->dismissAfterDelay_NSTimer(3);
}

void showSameNameNotice(DataStoreCore& store, const std::string& oriName, const std::string& currentName,
                        bool refusesLongNames, const MakeView& makeView) {
  if (auto previous = store.renameAlertView(); previous && previous->myNoticeView()) previous->removeRenameView();
  if (auto shown = store.myDefineView(); shown && shown->myNoticeView()) shown->dismissAfterDelay_NSTimer(0.1);
  auto notice = makeView();
  store.setRenameAlertView(notice);
  if (refusesLongNames && ns::utf16Length(currentName) >= 256) {
    showShortNotice(store, store.getLocalizableStringForKey_withTable("重命名失败，文件名长度不能超过255个字符"),
                    kFailureImage, false, makeView);
    return;
  }
  // Each label is one line: the names are drawn by the one name rule.
  using nametexts::Place;
  notice->creatSameNameAlertWithFirstStr_SecondStr(
      nametexts::quoting(Place::SameNameNotice,
                         store.getLocalizableStringForKey_withTable("由于云端存在同名文件，已将文件 \"%@\""), {oriName}),
      nametexts::quoting(Place::SameNameNotice, store.getLocalizableStringForKey_withTable("重命名为\"%@\""),
                         {currentName}));
  notice->removeRenameAlertUpload();
}

void showPreventView(DataStoreCore& store, bool reusesShown) {
  auto blocker = store.preventView();
  if (reusesShown) {
    if (blocker && blocker->superview()) return;
  } else if (blocker) {
    // Only the newest shield is kept, and a removal takes off only that one:
    // an earlier shield left up would swallow touches for good.
    blocker->removeFromSuperview();
    blocker = nullptr;
  }
  if (!blocker) {
    ui::Rect screen = ui::Screen::mainScreen().bounds();
    blocker = ui::View::create(ui::Rect{{0, 0}, screen.size});
    blocker->setBackgroundColor(ui::Color::clearColor());
    store.setPreventView(blocker);
  }
  if (auto root = rootScreen()) root->view()->addSubview(blocker);
}

void removePreventViewAfter(DataStoreCore& store, double seconds) {
  ns::dispatchAfter(seconds, ns::DispatchQueue::main(), [&store] {
    if (auto blocker = store.preventView()) blocker->removeFromSuperview();
  });
}

bool warnBeforeProbe(DataStoreCore& store) {
  if (kit::Reachability::reachabilityForInternetConnection()->currentReachabilityStatus() ==
      kit::kNetworkNotReachable) {
    store.createMyDefineViewWithTitle_image("网络连接失败", kFailureImage);
    return false;
  }
  if (!store.sIsAvailableNetwork()) store.createMyDefineViewWithTitle_image("无法连接服务器", kFailureImage);
  return true;
}

std::shared_ptr<ui::ViewController> topViewController() {
  auto services = AppServices::current();
  auto split = std::dynamic_pointer_cast<openSplitViewController>(services ? services->main() : nullptr);
  if (!split || split->viewControllers().empty()) return nullptr;
  auto tabs = std::dynamic_pointer_cast<ui::TabBarController>(split->viewControllers().front());
  if (!tabs) return nullptr;
  const auto children = tabs->viewControllers();
  const std::int64_t selected = tabs->selectedIndex();
  if (selected < 0 || static_cast<std::size_t>(selected) >= children.size()) return nullptr;
  auto navigation = std::dynamic_pointer_cast<ui::NavigationController>(children[static_cast<std::size_t>(selected)]);
  return navigation ? navigation->topViewController() : nullptr;
}

}  // namespace StoreNotices
