/*
 * Swaps the navigation item's right-item setters for versions that recognise a preview screen's
 * share button. Both replacements ask previewSharedBy whether the new item is such a button, and
 * hand either the preview's present items or the given ones to the platform setters. Whether the
 * swap is on is kept by the navigation item class, not here, so it applies to the whole process.
 */
#include "common/helpers/UINavigationItem+Custom.h"

#include "platform/quicklook/PreviewController.h"

namespace {

// The preview screen whose share button this is; null for any other item.
std::shared_ptr<ql::PreviewController> previewSharedBy(const ui::BarButtonItemPtr& item) {
  if (!item || item->action() != ql::PreviewController::kShareAction) return nullptr;
  return ql::PreviewController::previewControllerAt(item->target().get());
}

// Flips the present state whichever public function was called: two exchangeMethod calls in a row
// leave the replacements off.
void toggle() {
  if (ui::NavigationItem::rightItemSettersExchanged()) {
    ui::NavigationItem::restoreRightItemSetters();
  } else {
    ui::NavigationItem::exchangeRightItemSetters(&override_setRightBarButtonItem_animated,
                                                 &override_setRightBarButtonItems_animated);
  }
}

}  // namespace

void override_setRightBarButtonItem_animated(ui::NavigationItem& navigationItem, const ui::BarButtonItemPtr& item,
                                             bool animated) {
  if (auto preview = previewSharedBy(item)) {
    navigationItem.platformSetRightBarButtonItem_animated(preview->navigationItem()->rightBarButtonItem(), animated);
    return;
  }
  navigationItem.platformSetRightBarButtonItem_animated(item, animated);
}

void override_setRightBarButtonItems_animated(ui::NavigationItem& navigationItem,
                                              const std::vector<ui::BarButtonItemPtr>& items, bool animated) {
  // Emptiness is tested first because front() on an empty vector is undefined.
  if (auto preview = items.empty() ? nullptr : previewSharedBy(items.front())) {
    navigationItem.platformSetRightBarButtonItems_animated(preview->navigationItem()->rightBarButtonItems(), animated);
    return;
  }
  navigationItem.platformSetRightBarButtonItems_animated(items, animated);
}

namespace UINavigationItemCustom {

void exchangeMethod() { toggle(); }

void noExchangeMethod() { toggle(); }

}  // namespace UINavigationItemCustom
