/*
 * Finds the folder list on screen by walking from the app services to the split view, its first
 * controller (the main tab bar) and the first tab's navigation stack. A missing or differently
 * typed link ends the walk with null, or with -1 for the tab index. The transfer lookup follows
 * the selected tab, while the album backup's lookup stays on the first one. Refresh marks live in
 * the store, apart from the screens.
 */
#include "newgen/transfer/PXDTransferFolderScreen.h"

#include "common/AppServices.h"
#include "common/views/openSplitViewController.h"
#include "common/router/ModuleRouter.h"
#include "common/router/PXDDocumentListScreen.h"
#include "common/transfer/UploadControl.h"
#include "newgen/store/PXDData.h"
#include "platform/foundation/Log.h"
#include "platform/kits/router/ClassToken.h"
#include "platform/uikit/NavigationController.h"
#include "platform/uikit/TabBarController.h"

namespace {
// The cast is only a test: a folder list comes back as the same pointer, while null or a screen of
// another type gives null.
std::shared_ptr<ui::ViewController> asFolderList(std::shared_ptr<ui::ViewController> screen) {
  return std::dynamic_pointer_cast<PXDDocumentListScreen>(screen) ? screen : nullptr;
}
}  // namespace

std::shared_ptr<ui::ViewController> transferFolderScreen() {
  auto services = AppServices::current();
  auto split = std::dynamic_pointer_cast<openSplitViewController>(services ? services->main() : nullptr);
  if (!split || split->viewControllers().empty()) return nullptr;
  auto tabs = std::dynamic_pointer_cast<ui::TabBarController>(split->viewControllers().front());
  if (!tabs) return nullptr;
  // Index 0 is the documents tab. For another tab the store supplies the top screen, and a search
  // screen on top there is not skipped: it fails the folder list test.
  if (tabs->selectedIndex() != 0) return asFolderList(PXDData::sharedInstance()->getTopViewController());
  const auto children = tabs->viewControllers();
  auto documents = children.empty() ? nullptr : std::dynamic_pointer_cast<ui::NavigationController>(children.front());
  if (!documents) return nullptr;
  const auto stack = documents->viewControllers();
  if (stack.empty()) return nullptr;
  auto top = stack.back();
  if (kit::isKindOfClass(std::static_pointer_cast<ns::Object>(top),
                         ModuleRouter::sharedInstance().Action_PXDCategorySearchViewControllerType())) {
    // With a stack of root, folder and search (size 3) this picks index 1, the folder. A search
    // screen alone in the stack gives null.
    top = stack.size() >= 2 ? stack[stack.size() - 2] : nullptr;
  }
  return asFolderList(top);
}

void markTransferFolderForRefresh(const std::string& folderID) {
  auto store = PXDData::sharedInstance();
  ns::Array queued = store->viewShouldUpdateArr();
  // The edited array goes back only when the folder was added, so marking the same folder twice
  // writes to the store once.
  if (UploadControl::addFolderToRefreshList(queued, folderID)) store->setViewShouldUpdateArr(std::move(queued));
}

// ---- the album backup

namespace {
std::shared_ptr<ui::TabBarController> albumMainTabBar() {
  auto services = AppServices::current();
  auto split = std::dynamic_pointer_cast<openSplitViewController>(services ? services->main() : nullptr);
  if (!split || split->viewControllers().empty()) return nullptr;
  return std::dynamic_pointer_cast<ui::TabBarController>(split->viewControllers().front());
}
}  // namespace

// Does not read selectedIndex, unlike transferFolderScreen, so the list is found even while
// another tab is showing.
std::shared_ptr<ui::ViewController> documentsTabFolderScreen() {
  auto tabs = albumMainTabBar();
  if (!tabs) return nullptr;
  const auto children = tabs->viewControllers();
  auto documents = children.empty() ? nullptr : std::dynamic_pointer_cast<ui::NavigationController>(children.front());
  if (!documents) return nullptr;
  const auto stack = documents->viewControllers();
  if (stack.empty()) return nullptr;
  auto top = stack.back();
  if (kit::isKindOfClass(std::static_pointer_cast<ns::Object>(top),
                         ModuleRouter::sharedInstance().Action_PXDCategorySearchViewControllerType())) {
    top = stack.size() >= 2 ? stack[stack.size() - 2] : nullptr;
  }
  return asFolderList(top);
}

long mainTabBarSelectedIndex() {
  auto tabs = albumMainTabBar();
  // -1 cannot be mistaken for a real tab, since the documents tab is 0.
  return tabs ? static_cast<long>(tabs->selectedIndex()) : -1;
}
