/*
 * Deletes the chosen entries one after another: start checks the network, prepare fills the queue,
 * and step takes the front entry and sends it or first asks about a locked folder. Each answer
 * leads back to step until the queue is empty and finish lowers the flags start raised. Queue,
 * remembered answers and flags live in the host, which the callbacks hold by shared pointer so
 * that it outlives an open request or question.
 */
#include "common/browser/EntryDeleteChain.h"

#include <algorithm>

#include "common/helpers/NameTexts.h"
#include "common/browser/BrowserEntries.h"
#include "common/errors/ErrorMapping.h"
#include "common/errors/TextPlaceholders.h"
#include "common/model/FolderStructEntities.h"
#include "platform/foundation/Dispatch.h"

namespace browser {

// A sign-out may stand in either list of the decision, so both are searched.
bool decisionSignsOut(const ErrorDecision& decision) {
  auto signsOut = [](const ErrorAction& action) { return action.kind == ErrorAction::Kind::SignOut; };
  return std::any_of(decision.beforeRaise.begin(), decision.beforeRaise.end(), signsOut) ||
         std::any_of(decision.reaction.begin(), decision.reaction.end(), signsOut);
}

// An unfinished transfer alone does not keep the record; each link is checked for null before its
// status is read.
bool keepsRecordAfterDelete(const DocRelation& entry) {
  constexpr std::int64_t kDownloadFinished = 5;
  constexpr std::int64_t kUploadFinished = 1;
  auto download = entry.docDownload();
  auto upload = entry.docUpload();
  return (download && download->status() == kDownloadFinished) || (upload && upload->status() == kUploadFinished) ||
         entry.history() || entry.docPreview() || entry.docThumbnail();
}

LockedFolderTurn lockedFolderTurn(bool answerRemembered, bool rememberedProceed,
                                  const std::function<std::optional<bool>()>& holdsLocks) {
  if (answerRemembered) return rememberedProceed ? LockedFolderTurn::Send : LockedFolderTurn::Skip;
  const std::optional<bool> locked = holdsLocks();
  // With no answer about the locks the folder is passed over, not deleted. The query itself runs
  // only while no answer is remembered.
  if (!locked) return LockedFolderTurn::Skip;
  return *locked ? LockedFolderTurn::Ask : LockedFolderTurn::Send;
}

namespace EntryDeleteChain {
namespace {

using HostPtr = std::shared_ptr<DeleteChainHost>;

// Always posts, even from the main queue, so the next step starts after the current callback has
// returned.
void onDeleteMain(std::function<void()> block) { ns::DispatchQueue::main()->async(std::move(block)); }

// Everything still queued is dropped and the chain ends.
void endChainNow(const HostPtr& host) {
  host->setDeletesHandleArr({});
  finish(host);
}

// Sends one entry and continues the chain from the reply. After a failure among several entries it
// must not call step itself: a second call would run two chains over one queue.
void sendOne(const HostPtr& host, const std::shared_ptr<DocRelation>& entry, bool multiple) {
  host->sendDelete(entry, [host, multiple](bool succeeded, std::function<ErrorDecision()> examine) {
    if (succeeded) {
      onDeleteMain([host, multiple] { step(host, multiple); });
      return;
    }
    const ErrorDecision decision = examine();
    // A sign-out row takes no step of the chain: it ends here.
    if (decisionSignsOut(decision)) {
      onDeleteMain([host] { endChainNow(host); });
      return;
    }
    // Several entries: the request's examination went on with the chain.
    if (!multiple) onDeleteMain([host, multiple] { step(host, multiple); });
  });
}

}  // namespace

std::string confirmationMessage(const std::vector<std::shared_ptr<DocRelation>>& entries,
                                const std::function<std::string(const std::string&)>& localize) {
  if (entries.size() != 1) return localize("确定要删除选中的文件吗？");
  const auto& entry = entries.front();
  // The pattern is localized before the name is put in, so the entry's name is never looked up as
  // a text.
  const char* pattern = dataSizeOf(entry) == -1 ? "确定要删除文件夹\"%@\"吗？" : "确定要删除文件\"%@\"吗？";
  return nametexts::quoting(nametexts::Place::Alert, localize(pattern), {nameOf(entry)});
}

void start(const HostPtr& host, std::vector<std::shared_ptr<DocRelation>> entries, bool multiple) {
  host->setIsDeleting(true);
  host->raiseShield();
  host->leaveMultiSelect();
  // This exit does not pass through finish, so it must take down the flag and the shield itself.
  // The overlay is not up yet.
  if (host->reachability() == 0) {
    host->showNoNetworkToast();
    host->setIsDeleting(false);
    host->dropShield();
    return;
  }
  host->showDeleteOverlay();
  prepare(host, std::move(entries), multiple);
}

void prepare(const HostPtr& host, std::vector<std::shared_ptr<DocRelation>> entries, bool multiple) {
  // Nulls go first because step reads the data size of whatever is in front. A list left empty
  // goes straight to finish.
  entries.erase(std::remove(entries.begin(), entries.end(), nullptr), entries.end());
  host->setDeletesHandleArr(std::move(entries));
  host->resetDeleteNotices();
  step(host, multiple);
}

// Loops only past skipped folders; the other branches return, and a callback calls step again.
void step(const HostPtr& host, bool multiple) {
  for (;;) {
    auto pending = host->deletesHandleArr();
    if (pending.empty()) return finish(host);
    if (host->deleteStopped()) return endChainNow(host);
    const std::shared_ptr<DocRelation> entry = pending.front();
    // Removes every occurrence, so an entry listed twice is sent once. The shorter queue is stored
    // before sending, since the next step reads it from the host.
    pending.erase(std::remove(pending.begin(), pending.end(), entry), pending.end());
    host->setDeletesHandleArr(std::move(pending));
    if (dataSizeOf(entry) != -1) return sendOne(host, entry, multiple);
    const LockedFolderTurn turn =
        lockedFolderTurn(host->isDeleteSelectOptionBlock(), host->isDeleteContinueCurrentDeleteBlock(),
                         [&] { return host->folderHoldsLocks(entry); });
    if (turn == LockedFolderTurn::Skip) continue;
    if (turn == LockedFolderTurn::Send) return sendOne(host, entry, multiple);
    host->askAboutLockedFolder(entry, [host, entry, multiple](bool ticked, bool proceed) {
      // The choice is stored either way but counts only once the box was ticked. Ticked with a
      // refusal, later folders are skipped without a lock query or question.
      if (ticked) host->setIsDeleteSelectOptionBlock(true);
      host->setIsDeleteContinueCurrentDeleteBlock(proceed);
      if (proceed)
        sendOne(host, entry, multiple);
      else
        step(host, multiple);
    });
    return;
  }
}

void finish(const HostPtr& host) {
  host->hideOverlay();
  onDeleteMain([host] {
    // A stopped chain skips the refresh, yet the flag and shield still come down.
    if (!host->deleteStopped()) host->refreshFromServer();
    host->setIsDeleting(false);
    host->dropShield();
  });
}

}  // namespace EntryDeleteChain
}  // namespace browser
