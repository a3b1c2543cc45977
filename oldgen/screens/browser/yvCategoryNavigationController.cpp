/*
 * Puts off the whole opening to a later main-queue step, which looks up the personal root, wraps
 * it in a router record and hands it to a browser that is titled and then pushed.
 */
#include "oldgen/screens/browser/yvCategoryNavigationController.h"

#include "common/model/FolderStructEntities.h"
#include "common/router/RouterObjects.h"
#include "common/store/PXDCoreDataOperator.h"
#include "common/store/VirtualRoot.h"
#include "oldgen/screens/browser/yvCategoryTableViewController.h"
#include "oldgen/store/KMData.h"
#include "platform/foundation/Dispatch.h"

namespace {
constexpr std::int64_t kPersonalDocuments = 1;
}

void yvCategoryNavigationController::viewDidLoad() {
  MainNavigationController::viewDidLoad();
  view()->setBackgroundColor(ui::Color::whiteColor());
  // After the tab bar controller has finished installing this stack.
  std::weak_ptr<yvCategoryNavigationController> weak = sharedAs<yvCategoryNavigationController>();
  // The step holds the controller weakly: if the stack is gone before it runs, nothing is looked
  // up or pushed.
  ns::DispatchQueue::main()->async([weak] {
    auto self = weak.lock();
    if (!self) return;
    auto store = KMData::sharedInstance();
    auto root = virtualRootOfType(store->coreDataOperator()->managedObjectContext(), kPersonalDocuments);
    // With no root the browser is still made and pushed, on a null record and type 1.
    auto browser = yvCategoryTableViewController::initWithDoc_rootFolderType_withHandleType_withInternalFile(
        root ? std::make_shared<RouterRecord>(root) : nullptr, static_cast<std::int32_t>(kPersonalDocuments), "normalDocument", std::nullopt);
    browser->setTitle(store->getLocalizableStringForKey_withTable("个人文档"));
    self->pushViewControllerRoot_animated(browser, true);
  });
}
