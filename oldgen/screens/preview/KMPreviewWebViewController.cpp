#include "oldgen/screens/preview/KMPreviewWebViewController.h"

std::shared_ptr<KMPreviewWebViewController> KMPreviewWebViewController::init() {
  return std::make_shared<KMPreviewWebViewController>();
}
