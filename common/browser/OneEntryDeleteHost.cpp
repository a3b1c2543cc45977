/*
 * Supplies the alerts and the closing steps for deleting a single entry through the shared delete
 * chain. start hands the chain a list of one; the chain's questions go out through alert, and
 * deleteSucceeded settles the record, tells the list and answers the chain.
 */
#include "common/browser/OneEntryDeleteHost.h"

#include "common/views/SingleAlertView.h"
#include "common/browser/BrowserEntries.h"
#include "common/errors/TextPlaceholders.h"
#include "common/model/FolderStructEntities.h"
#include "platform/coredata/ManagedObjectContext.h"
#include "platform/foundation/Dispatch.h"
#include "platform/kits/reachability/Reachability.h"

namespace browser {

void OneEntryDeleteHost::start(const std::shared_ptr<OneEntryDeleteHost>& host,
                               const std::shared_ptr<DocRelation>& entry) {
  if (!host || !entry) return;
  EntryDeleteChain::start(host, {entry}, false);
}

int OneEntryDeleteHost::reachability() const {
  return static_cast<int>(kit::Reachability::reachabilityForInternetConnection()->currentReachabilityStatus());
}

// The title and the cancel text are localized here, while message and other must arrive already
// localized.
void OneEntryDeleteHost::alert(const std::string& message, const std::string& cancel,
                               std::optional<std::string> other, std::function<void(std::int64_t)> tapped) {
  auto shared = alerts();
  SingleAlertViewCore::Block block;
  // Wrapped only when there is a handler: an empty std::function inside the block would throw when
  // a button is tapped.
  if (tapped) block = [tapped](const std::shared_ptr<ui::AlertView>&, std::int64_t index) { tapped(index); };
  shared->createAlertTitle_message_cancelButtonTitle_otherButtonTitle_block(localized("提示"), message,
                                                                            localized(cancel), std::move(other), block);
  ns::DispatchQueue::main()->async([shared] { shared->show(); });
}

void OneEntryDeleteHost::showNoNetworkToast() { alert(localized("网络连接失败"), "好", std::nullopt, nullptr); }

void OneEntryDeleteHost::askAboutLockedFolder(const std::shared_ptr<DocRelation>& folder,
                                              std::function<void(bool ticked, bool proceed)> answer) {
  const std::string message = fillTextPlaceholders(
      localized("您确定要删除文件夹\"%@\"吗？该文件夹下的某些子文件已被锁定，这些文件无法被删除，所在路径将保留"),
      {nameOf(folder)});
  // Index 1 is the confirming button, so any other index declines. The alert has no box to tick,
  // hence the fixed false.
  alert(message, "取消", localized("确定"), [answer](std::int64_t index) { answer(false, index == 1); });
}

void OneEntryDeleteHost::deleteSucceeded(const std::shared_ptr<DocRelation>& entry, const DeleteAnswer& answered) {
  auto context = treeContext();
  // The call waits for its block, which makes the by-reference capture valid and means the record
  // is saved before the list and the chain hear of it. Without a context the record is left alone,
  // but both are still told.
  if (context)
    context->performBlockAndWait([&] {
      // A record still needed elsewhere is only detached from its parent; otherwise it is deleted.
      if (keepsRecordAfterDelete(*entry))
        entry->setParent(nullptr);
      else
        context->deleteObject(entry);
      context->save();
    });
  if (deleted_) deleted_(entry);
  answered(true, nullptr);
}

}  // namespace browser
