#include "oldgen/screens/preview/OpenFileWithOtherappView.h"

std::shared_ptr<OpenFileWithOtherappView> OpenFileWithOtherappView::sharedManager() {
  static const auto shared = std::make_shared<OpenFileWithOtherappView>();
  return shared;
}

std::shared_ptr<DocRelation> OpenFileWithOtherappView::previewItem() const {
  std::lock_guard lock(itemMutex_);
  return previewItem_;
}

void OpenFileWithOtherappView::setPreviewItem(std::shared_ptr<DocRelation> item) {
  std::lock_guard lock(itemMutex_);
  previewItem_ = std::move(item);
}
