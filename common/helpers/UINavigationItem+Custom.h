// Keeps the document preview from showing its share button: while switched
// on, a right item whose target is a preview screen and whose action is the
// preview's "actionButtonTapped:" is not installed; the preview's current
// right item is set again in its place. Every other item (and no item) is
// set unchanged.
#pragma once

#include <vector>

#include "platform/uikit/BarButtonItem.h"
#include "platform/uikit/NavigationBar.h"

// The replacements of the two right-item setters.
void override_setRightBarButtonItem_animated(ui::NavigationItem& navigationItem, const ui::BarButtonItemPtr& item,
                                             bool animated);
// The test is on the first item; an empty list clears the right items.
void override_setRightBarButtonItems_animated(ui::NavigationItem& navigationItem,
                                              const std::vector<ui::BarButtonItemPtr>& items, bool animated);

namespace UINavigationItemCustom {

// Each call exchanges the platform setters with the replacements once more,
// so the two are called in pairs: exchangeMethod switches the replacement
// on, noExchangeMethod switches it off again.
void exchangeMethod();
void noExchangeMethod();

}  // namespace UINavigationItemCustom
