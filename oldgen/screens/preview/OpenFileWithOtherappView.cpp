#include "oldgen/screens/preview/OpenFileWithOtherappView.h"

#include "platform/foundation/Dispatch.h"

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

void OpenFileWithOtherappView::setOpenProgress(float progress) {
  auto self = sharedManager();
  ns::DispatchQueue::main()->async([self, progress] { self->openProgress_.store(progress); });
}

void OpenFileWithOtherappView::downloadDidFinishWithFile(const std::shared_ptr<DocRelation>& relation) {
  auto self = sharedManager();
  ns::DispatchQueue::main()->async([self, relation] {
    if (self->isThirdAppOpen()) {
      self->openProgress_.store(1);
      std::lock_guard lock(self->itemMutex_);
      self->finishedFile_ = relation;
    }
    self->setIsThirdAppOpen(false);
  });
}

std::shared_ptr<DocRelation> OpenFileWithOtherappView::finishedFile() const {
  std::lock_guard lock(itemMutex_);
  return finishedFile_;
}
