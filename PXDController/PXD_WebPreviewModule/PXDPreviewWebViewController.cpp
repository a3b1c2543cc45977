#include "PXDController/PXD_WebPreviewModule/PXDPreviewWebViewController.h"

#include "common/AppServices.h"
#include "common/openSplitViewController.h"
#include "platform/foundation/Dispatch.h"

std::shared_ptr<PXDPreviewWebViewController> PXDPreviewWebViewController::initWithFile(std::shared_ptr<DocRelation> file) {
  auto screen = std::make_shared<PXDPreviewWebViewController>();
  screen->file_ = std::move(file);
  return screen;
}

void PXDPreviewWebViewController::closeCurrentPreview() {
  auto services = AppServices::current();
  auto split = std::dynamic_pointer_cast<openSplitViewController>(services ? services->main() : nullptr);
  if (split && split->isCollapsed()) split->collapseBarButtonTapped(split->collapseBarButton());
  std::weak_ptr<PXDPreviewWebViewController> weak = sharedAs<PXDPreviewWebViewController>();
  ns::DispatchQueue::main()->async([weak] {
    auto self = weak.lock();
    if (!self) return;
    self->closed_ = true;
    if (self->isViewLoaded())
      for (const auto& subview : self->view()->subviews()) subview->removeFromSuperview();
  });
}
