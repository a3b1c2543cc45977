/*
 * Drives a move or copy through a host that owns all the state; nothing is kept here between
 * steps. A start fills the host's fields and opens the chooser, whose answer comes back through
 * fileChosen for one entry or filesChosen for a selection. The first sends one request, the second
 * queues passes that each take the front item of moveSelectArr and, on success, queue the next.
 * Passes block on a semaphore and so belong on the global queue, while alerts and dismiss are
 * posted to the main queue.
 */
#include "common/browser/EntryMoveCopy.h"

#include <algorithm>

#include "common/helpers/NameTexts.h"
#include "common/browser/BrowserEntries.h"
#include "common/browser/EntryDeleteChain.h"
#include "common/errors/ErrorMapping.h"
#include "common/errors/TextPlaceholders.h"
#include "common/model/FolderStructEntities.h"
#include "common/store/DataStoreCore.h"
#include "platform/foundation/Dispatch.h"

namespace browser {
namespace EntryMoveCopy {
namespace {

// Posts without waiting, even from the main queue itself: the caller goes on before the block
// runs.
void onMoveCopyMain(std::function<void()> block) { ns::DispatchQueue::main()->async(std::move(block)); }
void onMoveCopyGlobal(std::function<void()> block) { ns::DispatchQueue::global()->async(std::move(block)); }

std::string docIDOf(const std::shared_ptr<DocRelation>& entry) {
  return entry ? entry->docID().value_or("") : std::string();
}

// Empty for a null entry, a missing parent or a parent without an id, so such an entry matches no
// destination that has an id.
std::string parentIDOf(const std::shared_ptr<DocRelation>& entry) {
  auto parent = entry ? entry->parent() : nullptr;
  return parent ? parent->docID().value_or("") : std::string();
}

const char* overlayText(bool move) { return move ? "正在移动..." : "正在复制..."; }

// The step that ends a pass with nothing left: the end, the selection's
// marks gone, the destination's screen marked.
void endOperation(const HostPtr& host) {
  // Only posted here, ahead of the block below, so the end runs before the destination is marked.
  // The destination is read now because parentDocID may belong to another operation by the time
  // that block runs.
  dismiss(host);
  host->setFilesWhichMoveArr({});
  const std::string destination = host->parentDocID();
  onMoveCopyMain([host, destination] { host->addDocidToArrayAfterMoveOrCopy(destination); });
}

// A failed attempt: the request's check tells the user and takes the next
// step; a sign-out row takes none, so the operation ends here.
void examineFailure(const HostPtr& host, const std::function<ErrorDecision(const std::string&)>& examine,
                    const std::string& name) {
  // Ending on any other row would take the overlay and shield away while the check still carries
  // the batch on.
  if (decisionSignsOut(examine(name))) dismiss(host);
}

// The create right in the destination; refused, the alert whose "好" ends
// the operation. A check that got no answer lets the server decide.
bool createRightHeld(const HostPtr& host, bool move) {
  const std::optional<std::int64_t> result = host->createRightResult(host->parentDocID(), move);
  if (!result || *result == 0) return true;
  const std::string message = refusalMessage(*host, move);
  // The alert is only posted and false returns at once. Callers just return: the overlay stays
  // until the alert's button runs dismiss.
  onMoveCopyMain([host, message] { host->showRefusal(message, [host] { dismiss(host); }); });
  return false;
}

// Compares by content and removes the front item only if it is still this one, so an emptied or
// changed list loses nothing. The list is a copy and has to be set back.
void dropFront(const HostPtr& host, const ns::Dictionary& item) {
  ns::Array items = host->moveSelectArr();
  if (!items.empty() && items.front().dictionary() == item) items.erase(items.begin());
  host->setMoveSelectArr(std::move(items));
}

// Sends the item and waits for its answer (never on the main queue).
void sendItemAndWait(const HostPtr& host, bool move, const ns::Dictionary& item) {
  // Dropped before the request goes out, since the answer may queue the next pass at once and that
  // pass would otherwise send the same item again. A failed item is not put back.
  dropFront(host, item);
  const std::string name = item.get(kDocName).stringValue();
  // Shared with the callback, so the semaphore outlives this function if the wait returns while
  // signal is still finishing.
  auto answered = std::make_shared<ns::Semaphore>(0);
  host->sendPlacement(move, "1", move ? "mutiMoves" : "mutiCopys",
                      [host, move, name, answered](bool succeeded, std::function<ErrorDecision(const std::string&)> examine) {
                        if (succeeded)
                          onMoveCopyGlobal([host, move] { pass(host, move); });
                        else
                          examineFailure(host, examine, name);
                        // Needed on both paths, or the wait below never ends. The next pass is
                        // queued above rather than called, as a direct call would hold this signal
                        // back until that pass had its own answer.
                        answered->signal();
                      });
  answered->wait();
}

void skipItem(const HostPtr& host, bool move, const ns::Dictionary& item) {
  dropFront(host, item);
  onMoveCopyGlobal([host, move] { pass(host, move); });
}

// The sending of one item of a multi-move.
void sendMoveItem(const HostPtr& host, const ns::Dictionary& item) {
  // The selection already lies in the destination: nothing is moved.
  if (item.get(kParentID).stringValue() == host->parentDocID()) return dismiss(host);
  // Asked again for each item. A refusal queues no further pass, so the items still in the list
  // are not sent.
  if (!createRightHeld(host, true)) return;
  sendItemAndWait(host, true, item);
}

void copyPass(const HostPtr& host, const ns::Dictionary& item) {
  if (!createRightHeld(host, false)) return;
  // Unlike a move, a copy into the folder that already holds the item goes ahead; the rule must be
  // set before the request is sent.
  if (item.get(kParentID).stringValue() == host->parentDocID()) host->presetKeepBoth();
  sendItemAndWait(host, false, item);
}

void movePass(const HostPtr& host, const ns::Dictionary& item) {
  // Only a size of -1 leads to the lock check; an item of 2048 bytes is sent straight away.
  if (item.get(kDataSize).integerValue() != -1) return sendMoveItem(host, item);
  // The lookup is handed over as a function so that a remembered answer can do without it. It
  // captures by reference and is valid only during this call.
  const LockedFolderTurn turn =
      lockedFolderTurn(host->isMoveSelectOptionBlock(), host->isMoveContinueCurrentDeleteBlock(),
                       [&] { return host->folderHoldsLocks(item.get(kDocID).stringValue()); });
  if (turn == LockedFolderTurn::Skip) return skipItem(host, true, item);
  if (turn == LockedFolderTurn::Send) return sendMoveItem(host, item);
  const std::string message = lockedFolderMessage(*host, item.get(kDocName).stringValue());
  // The pass returns without waiting for the user. Both choices below have to carry the batch on,
  // or it would stop with the overlay still up.
  onMoveCopyMain([host, item, message] {
    host->askLockedMoveInPass(message, [host, item](bool ticked, bool proceed) {
      // An unticked box leaves the flag as it is; filesChosen clears it for each new batch.
      if (ticked) host->setIsMoveSelectOptionBlock(true);
      host->setIsMoveContinueCurrentDeleteBlock(proceed);
      // The send waits for its answer: off the main queue.
      if (proceed)
        onMoveCopyGlobal([host, item] { sendMoveItem(host, item); });
      else
        skipItem(host, true, item);
    });
  });
}

// A single start has emptied the selection; a batch, even of one entry, is
// queued whole, or the chosen folder would receive nothing.
void openChooser(const HostPtr& host, const std::vector<std::shared_ptr<DocRelation>>& entries, bool single) {
  if (host->reachability() == 0) return host->showNoNetworkToast();
  if (entries.size() == 1 && entries.front()) host->setMoveDocID(docIDOf(entries.front()));
  ns::Array items;
  if (!single)
    for (const auto& entry : entries)
      if (entry) items.push_back(itemOf(entry));
  // The list has to be in place before the chooser opens, because pass works from it once a folder
  // is chosen.
  host->setMoveSelectArr(std::move(items));
  host->clearOperationNotices();
  host->presentChooser();
}

}  // namespace

ns::Dictionary itemOf(const std::shared_ptr<DocRelation>& entry) {
  return ns::Dictionary{{kDocName, nameOf(entry)},
                        {kDocID, docIDOf(entry)},
                        {kParentID, parentIDOf(entry)},
                        {kDataSize, static_cast<long long>(dataSizeOf(entry))}};
}

void markDestinationScreens(DataStoreCore& store, const std::vector<std::shared_ptr<DocRelation>>& shownFolders,
                            const std::string& destination) {
  const ns::Value id(destination);
  for (const auto& folder : shownFolders) {
    // Compared as optionals, so a folder without an id does not match even an empty destination.
    if (!folder || folder->docID() != std::optional<std::string>(destination)) continue;
    // Read afresh for each folder: if two shown folders are the destination, the second finds the
    // id already there and adds nothing.
    ns::Array marked = store.viewShouldUpdateWithNetArr();
    if (std::find(marked.begin(), marked.end(), id) != marked.end()) continue;
    marked.push_back(id);
    store.setViewShouldUpdateWithNetArr(std::move(marked));
  }
}

std::string refusalMessage(const MoveCopyHost& host, bool move) {
  const char* pattern = move ? "无法执行移动操作，您对选择的目标文件夹\"%@\"没有新建权限"
                             : "无法执行复制操作，您对选择的目标文件夹\"%@\"没有新建权限";
  // Localised with the placeholder still in it, since the text with the name filled in would no
  // longer be the key.
  return nametexts::quoting(nametexts::Place::Alert, host.localize(pattern), {host.destFolderName()});
}

std::string lockedFolderMessage(const MoveCopyHost& host, const std::string& name) {
  return fillTextPlaceholders(
      host.localize("您确定要移动文件夹\"%@\"吗？该文件夹下的某些子文件已被锁定，这些文件无法被移动，所在路径将保留"),
      {name});
}

void startSingle(const HostPtr& host, const std::shared_ptr<DocRelation>& entry, bool move) {
  if (!entry) return;
  // Holds the host and the entry by shared pointer, so it can still run when the question is
  // answered after this function has returned.
  auto prepare = [host, entry, move] {
    host->setIsNotFileType(dataSizeOf(entry) < 0);
    host->setIsSingleMove(true);
    // The entry's own name; fileChosen hands it to the failure check if the request fails.
    host->setParentDocName(nameOf(entry));
    host->setMoveDocID(docIDOf(entry));
    // Holds the id of the entry's folder, which fileChosen compares with the destination.
    host->setCurrentParentName(parentIDOf(entry));
    host->setFilesWhichMoveArr({});
    openChooser(host, {entry}, true);
    host->setIsMoveNotCopy(move);
  };
  // Copies, and entries whose size is not -1, go to the chooser without a lock check.
  if (!move || dataSizeOf(entry) != -1) return prepare();
  const std::optional<bool> locked = host->folderHoldsLocks(docIDOf(entry));
  // A folder whose lock state cannot be read is not moved.
  if (!locked) return;
  if (!*locked) return prepare();
  const std::string message = lockedFolderMessage(*host, nameOf(entry));
  onMoveCopyMain([host, message, prepare] { host->askSingleLockedMove(message, prepare); });
}

void startSelection(const HostPtr& host, const std::vector<std::shared_ptr<DocRelation>>& entries, bool move) {
  // A move without a network stops before any field changes; a copy records its flags and ids
  // first and stops at the later check.
  if (move && host->reachability() == 0) return host->showNoNetworkToast();
  host->setIsSingleMove(false);
  host->setIsMoveNotCopy(move);
  ns::Array ids;
  for (const auto& entry : entries)
    if (entry) ids.push_back(docIDOf(entry));
  host->setFilesWhichMoveArr(std::move(ids));
  if (host->reachability() == 0) return host->showNoNetworkToast();
  showDestinationView(host, entries);
}


void showDestinationView(const HostPtr& host, const std::vector<std::shared_ptr<DocRelation>>& entries) {
  openChooser(host, entries, false);
}

void fileChosen(const HostPtr& host, const std::string& destination, bool move) {
  host->markListingStale();
  // Set before the right is checked and the request sent, as both work on this field.
  host->setParentDocID(destination);
  const bool intoOwnFolder = destination == host->currentParentName();
  // A move into the folder that holds the entry sends nothing.
  if (move && intoOwnFolder) return dismiss(host);
  host->showOverlay(host->localize(overlayText(move)));
  // A copy into its own folder keeps both entries without asking.
  if (!move && intoOwnFolder) host->presetKeepBoth();
  if (!createRightHeld(host, move)) return;
  // Not waited for: this function returns while the request runs, and the callback ends the
  // operation.
  host->sendPlacement(move, "1", move ? "singleMove" : "singleCopy",
                      [host, destination](bool succeeded, std::function<ErrorDecision(const std::string&)> examine) {
                        if (!succeeded) return examineFailure(host, examine, host->parentDocName());
                        dismiss(host);
                        onMoveCopyMain([host, destination] { host->addDocidToArrayAfterMoveOrCopy(destination); });
                      });
}

void filesChosen(const HostPtr& host, const std::string& destination, bool move) {
  host->markListingStale();
  host->setParentDocID(destination);
  host->showOverlay(host->localize(overlayText(move)));
  // Nothing but dismiss drops the shield here, so every way out of the batch has to reach it.
  host->raiseShield();
  host->leaveMultiSelect();
  if (move) {
    // No answer is remembered at the start, so the first folder with locked content asks.
    host->setIsMoveSelectOptionBlock(false);
    host->setIsMoveContinueCurrentDeleteBlock(true);
  }
  onMoveCopyGlobal([host, move] { pass(host, move); });
}

// With A and B selected, the first pass sends A and leaves B in the list, the second sends B, and
// the third finds the list empty and ends the operation.
void pass(const HostPtr& host, bool move) {
  host->markListingStale();
  const ns::Array items = host->moveSelectArr();
  if (items.empty() || host->isIPDisabled()) return endOperation(host);
  const ns::Dictionary item = items.front().dictionary();
  // The request works on moveDocID, and resend is given no item, so these fields must describe the
  // current entry before anything is sent.
  host->setParentDocName(item.get(kDocName).stringValue());
  host->setMoveDocID(item.get(kDocID).stringValue());
  host->setIsNotFileType(item.get(kDataSize).integerValue() == -1);
  if (move)
    movePass(host, item);
  else
    copyPass(host, item);
}

// Leaves moveSelectArr alone, because the entry was taken off it before its first request; success
// goes on with the next item.
void resend(const HostPtr& host, bool move, const std::string& ondup) {
  auto answered = std::make_shared<ns::Semaphore>(0);
  host->sendPlacement(move, ondup, move ? "singleMutiMoves" : "singleMutiCopys",
                      [host, move, answered](bool succeeded, std::function<ErrorDecision(const std::string&)> examine) {
                        // Cleared before the next pass starts, so its own failure reads no stale flag;
                        // a failure of this resend still reads it while examined.
                        if (succeeded) {
                          host->setDoingReplaceOrMerge(false);
                          onMoveCopyGlobal([host, move] { pass(host, move); });
                        } else {
                          examineFailure(host, examine, host->parentDocName());
                          host->setDoingReplaceOrMerge(false);
                        }
                        answered->signal();
                      });
  // The main queue never waits for a request without a bound.
  if (ns::isMainThread()) return;
  answered->wait();
  host->setDoingReplaceOrMerge(false);
}

void dismiss(const HostPtr& host) {
  onMoveCopyMain([host] {
    // Signed in, the overlay is left to the refresh, which hides it when it ends; without a user
    // no refresh is started, so it is hidden directly.
    if (host->isSignedIn())
      host->refreshFromServer();
    else
      host->hideOverlay();
    host->dropShield();
    host->setIsDeleting(false);
  });
}

}  // namespace EntryMoveCopy
}  // namespace browser
