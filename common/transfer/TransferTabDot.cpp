#include "common/transfer/TransferTabDot.h"

#include <atomic>

#include "common/model/FolderStructEntities.h"
#include "common/views/PXDTabBarMarks.h"
#include "platform/coredata/ManagedObjectContext.h"
#include "platform/foundation/Dispatch.h"
#include "platform/uikit/TabBarController.h"

namespace transfer_tab {

bool tabDotShown(std::int64_t selectedIndex, const TabDotFacts& facts) {
  if (selectedIndex == kTransferTabIndex) return false;
  return (facts.transfersUnfinished && facts.transfersUnfinished()) || (facts.backupRowsLeft && facts.backupRowsLeft());
}

void updateTabDot(const std::shared_ptr<ui::TabBarController>& tabs, const TabDotFacts& facts) {
  auto marks = std::dynamic_pointer_cast<PXDTabBarMarks>(tabs);
  if (!marks) return;
  if (tabDotShown(tabs->selectedIndex(), facts))
    marks->showBadgeOnItemIndex(kTransferTabIndex);
  else
    marks->hideBadgeOnItemIndex(kTransferTabIndex);
}

void hideTabDot(const std::shared_ptr<ui::TabBarController>& tabs) {
  if (auto marks = std::dynamic_pointer_cast<PXDTabBarMarks>(tabs)) marks->hideBadgeOnItemIndex(kTransferTabIndex);
}

struct TabDotFollower::Shared {
  std::function<void()> evaluate;
  std::atomic<bool> pending{false};
};

namespace {

bool touchesTransfers(const cd::ManagedObjectContext::SavedChanges& saved) {
  for (const auto* objects : {&saved.inserted, &saved.updated, &saved.deleted})
    for (const auto& object : *objects)
      if (std::dynamic_pointer_cast<DocDownload>(object) || std::dynamic_pointer_cast<DocUpload>(object) ||
          std::dynamic_pointer_cast<DocPhotoAutoUpload>(object))
        return true;
  return false;
}

}  // namespace

TabDotFollower::~TabDotFollower() { stop(); }

void TabDotFollower::stop() {
  if (auto context = context_.lock(); context && token_) context->removeSaveObserver(token_);
  token_ = 0;
  shared_.reset();
  context_.reset();
}

void TabDotFollower::follow(const std::shared_ptr<cd::ManagedObjectContext>& context, std::function<void()> evaluate) {
  if (!context) return stop();
  if (shared_ && context_.lock() == context) return;
  stop();
  shared_ = std::make_shared<Shared>();
  shared_->evaluate = std::move(evaluate);
  context_ = context;
  // Runs on the saving thread under the context's lock: it only queues.
  token_ = context->addSaveObserver([weak = std::weak_ptr<Shared>(shared_)](
                                        const cd::ManagedObjectContext::SavedChanges& saved) {
    auto shared = weak.lock();
    if (!shared || !touchesTransfers(saved) || shared->pending.exchange(true)) return;
    ns::DispatchQueue::main()->async([weak] {
      auto shared = weak.lock();
      if (!shared) return;
      shared->pending = false;
      shared->evaluate();
    });
  });
}

}  // namespace transfer_tab
