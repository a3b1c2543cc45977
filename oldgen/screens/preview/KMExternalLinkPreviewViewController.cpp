#include "oldgen/screens/preview/KMExternalLinkPreviewViewController.h"

std::shared_ptr<KMExternalLinkPreviewViewController> KMExternalLinkPreviewViewController::init() {
  return std::make_shared<KMExternalLinkPreviewViewController>();
}
