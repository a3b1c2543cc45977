#include "oldgen/screens/preview/KMPreviewViewController.h"

#include "oldgen/store/KMData.h"

std::shared_ptr<KMPreviewViewController> KMPreviewViewController::init() {
  return std::make_shared<KMPreviewViewController>();
}

void KMPreviewViewController::previewHide() {
  KMData::sharedInstance()->setPreviewArray({});
  closePane(true);
}
