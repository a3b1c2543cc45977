#include "oldgen/screens/preview/OpenFileWithOtherappView.h"

#include "common/model/FolderStructEntities.h"
#include "oldgen/screens/browser/KMTableViewController.h"
#include "oldgen/store/KMData.h"
#include "platform/foundation/Dispatch.h"
#include "platform/uikit/Application.h"
#include "platform/uikit/Window.h"

void OpenFileWithOtherappView::thirdPartyOpenFileDocRelation_withIsUpdate_withObject(
    const std::shared_ptr<DocRelation>& docRelation, bool isUpdate, const std::shared_ptr<KMTableViewController>& object) {
  if (isThirdAppOpen()) return;
  setIsThirdAppOpen(true);
  openNowObject_ = object;
  setPreviewItem(docRelation);
  openProgress_.store(0);
  if (auto window = ui::Application::sharedApplication().keyWindow()) {
    setFrame(window->bounds());
    if (!openProgressView_) {
      openProgressView_ = ui::ProgressView::create(ui::ProgressViewStyle::Default);
      addSubview(openProgressView_);
    }
    openProgressView_->setFrame(ui::RectMake(40, window->bounds().height() / 2, window->bounds().width() - 80, 8));
    openProgressView_->setProgress(0);
    window->addSubview(sharedAs<OpenFileWithOtherappView>());
  }
  KMData::sharedInstance()->startOpenFileAndUpdateDocDownload_withIsUpdateDocDownload_withControlType(
      docRelation, isUpdate, "thirdOpen");
}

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
  ns::DispatchQueue::main()->async([self, progress] {
    self->openProgress_.store(progress);
    if (self->openProgressView_) self->openProgressView_->setProgress(progress);
  });
}

void OpenFileWithOtherappView::downloadDidFinishWithFile(const std::shared_ptr<DocRelation>& relation) {
  auto self = sharedManager();
  ns::DispatchQueue::main()->async([self, relation] {
    const bool waited = self->isThirdAppOpen();
    self->setIsThirdAppOpen(false);
    if (!waited) return;
    self->openProgress_.store(1);
    if (self->openProgressView_) self->openProgressView_->setProgress(1);
    {
      std::lock_guard lock(self->itemMutex_);
      self->finishedFile_ = relation;
    }
    std::weak_ptr<KMTableViewController> asked = self->openNowObject_;
    self->openNowObject_.reset();
    ns::DispatchQueue::main()->after(kFinishDelay, [self, relation, asked] {
      self->removeMyDefineView();
      auto screen = asked.lock();
      auto download = relation ? relation->docDownload() : nullptr;
      auto url = KMData::getAbsolutePathWithRelativePath_pathHandleType(download ? download->cachePath() : std::nullopt, 2);
      if (screen && url) screen->showDocControllerWithURL_docRelation(*url, relation);
    });
  });
}

std::shared_ptr<DocRelation> OpenFileWithOtherappView::finishedFile() const {
  std::lock_guard lock(itemMutex_);
  return finishedFile_;
}
