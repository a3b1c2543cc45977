#include "oldgen/screens/preview/KMPreviewWebViewController.h"

std::shared_ptr<KMPreviewWebViewController> KMPreviewWebViewController::init() {
  return std::make_shared<KMPreviewWebViewController>();
}

std::shared_ptr<KMPreviewWebViewController> KMPreviewWebViewController::initWithFile_handleType(
    std::shared_ptr<DocRelation> file, std::string handleType) {
  auto screen = init();
  screen->file_ = std::move(file);
  screen->handleType_ = std::move(handleType);
  return screen;
}
