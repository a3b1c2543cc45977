// The delete of the document lists (both generations): the confirmation's
// wording, the start under the touch shield and the overlay, and the strictly
// sequential chain of delete requests with its question about folders that
// hold locked files. The screen (the host) carries each step out with its own
// store, requests and dialogs; the chain decides what comes next.
//
// Every end of the chain (the last entry, an alert, a sign-out, no network)
// takes the overlay and the shield away and clears the running flag.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

struct ErrorDecision;
class DocRelation;

namespace browser {

// What the chain needs of the screen and its store.
class DeleteChainHost {
 public:
  virtual ~DeleteChainHost() = default;

  // ---- the store's fields of a delete
  virtual std::vector<std::shared_ptr<DocRelation>> deletesHandleArr() const = 0;
  virtual void setDeletesHandleArr(std::vector<std::shared_ptr<DocRelation>> entries) = 0;
  virtual void setIsDeleting(bool deleting) = 0;
  // At the start: the request's notices may show again, no alert so far, no
  // remembered folder answer (and "delete" as its default).
  virtual void resetDeleteNotices() = 0;
  // An error alert showed, the address was refused or the user signed out.
  virtual bool deleteStopped() const = 0;
  virtual bool isDeleteSelectOptionBlock() const = 0;
  virtual void setIsDeleteSelectOptionBlock(bool ticked) = 0;
  virtual bool isDeleteContinueCurrentDeleteBlock() const = 0;
  virtual void setIsDeleteContinueCurrentDeleteBlock(bool proceed) = 0;

  // ---- the screen
  // 0 not reachable, 1 mobile data, 2 Wi-Fi.
  virtual int reachability() const = 0;
  virtual void showNoNetworkToast() = 0;
  // The transparent full-window cover (on the main queue).
  virtual void raiseShield() = 0;
  virtual void dropShield() = 0;
  // Multi-select mode off (the selection stays) and the title refreshed.
  virtual void leaveMultiSelect() = 0;
  // "正在删除..." over the screen; the screen's listing marked as running.
  virtual void showDeleteOverlay() = 0;
  virtual void hideOverlay() = 0;
  // The listing again from the server.
  virtual void refreshFromServer() = 0;

  // ---- the server and the dialogs
  // Whether anything inside the folder is locked, waited for (bounded on the
  // main thread); nothing when no readable answer came.
  virtual std::optional<bool> folderHoldsLocks(const std::shared_ptr<DocRelation>& folder) = 0;
  // The locked-folder question; `answer` gets the check box and the choice
  // ("确定": YES).
  virtual void askAboutLockedFolder(const std::shared_ptr<DocRelation>& folder,
                                    std::function<void(bool ticked, bool proceed)> answer) = 0;
  // How a sent delete came back: success, or the request's examination of
  // the failure (which tells the user and may go on with the chain itself).
  using DeleteAnswer = std::function<void(bool succeeded, std::function<ErrorDecision()> examine)>;
  // One delete request for the entry; `answered` runs once, on any thread.
  virtual void sendDelete(const std::shared_ptr<DocRelation>& entry, DeleteAnswer answered) = 0;
};

namespace EntryDeleteChain {

// The confirmation: the one-folder or one-file question naming the entry,
// else the question for several entries (localised by `localize`).
std::string confirmationMessage(const std::vector<std::shared_ptr<DocRelation>>& entries,
                                const std::function<std::string(const std::string&)>& localize);

// After the confirmation: the running flag, the shield, multi-select mode
// left; without a network the toast and the end; otherwise the overlay and
// the chain for the entries (`multiple`: more than one was asked for).
void start(const std::shared_ptr<DeleteChainHost>& host, std::vector<std::shared_ptr<DocRelation>> entries,
           bool multiple);
// The entries to delete and the flags reset, then the first step.
void prepare(const std::shared_ptr<DeleteChainHost>& host, std::vector<std::shared_ptr<DocRelation>> entries,
             bool multiple);
// One step (on the main queue): the next entry, or the end.
void step(const std::shared_ptr<DeleteChainHost>& host, bool multiple);
// The end: the overlay goes; unless an alert or a sign-out stopped the
// chain, the listing is refreshed; the shield goes and the flag is cleared.
void finish(const std::shared_ptr<DeleteChainHost>& host);

}  // namespace EntryDeleteChain

// A deleted entry's record that something else still needs (a finished
// download or upload, a recent file, a preview or a thumbnail) stays,
// detached from its folder; any other goes.
bool keepsRecordAfterDelete(const DocRelation& entry);

// A check whose rows signed the user out: the batch it belonged to gets no
// further step from the request.
bool decisionSignsOut(const ErrorDecision& decision);

// A folder of a delete or move pass: the answer remembered by a ticked box
// decides, else its lock state (an unreadable one passes the folder over).
enum class LockedFolderTurn { Send, Skip, Ask };
LockedFolderTurn lockedFolderTurn(bool answerRemembered, bool rememberedProceed,
                                  const std::function<std::optional<bool>()>& holdsLocks);

}  // namespace browser
