/*
 * Expands a collapsed split view at once and leaves emptying the screen to a main-queue turn,
 * which does nothing if the screen has been released by then.
 */
#include "oldgen/screens/preview/KMPaneScreen.h"

#include "common/views/PXDNavigationBar.h"
#include "common/views/openSplitViewController.h"
#include "platform/foundation/Dispatch.h"
#include "platform/uikit/View.h"

void KMPaneScreen::closePane(bool showBar) {
  if (auto split = openSplitViewController::shown()) split->expandIfCollapsed();
  std::weak_ptr<KMPaneScreen> weak = sharedAs<KMPaneScreen>();
  ns::DispatchQueue::main()->async([weak, showBar] {
    auto self = weak.lock();
    if (!self) return;
    if (self->navigationBar_) {
      if (showBar) self->navigationBar_->setHidden(false);
      self->navigationBar_->emptyItems();
    }
    // Read when the block runs, so content set in the meantime is what gets removed.
    if (self->contentView_) self->contentView_->removeFromSuperview();
  });
}
