// Move and copy of the document lists (both generations): the start for one
// entry or a selection, the destination chooser's preparation, the sending of
// one entry, the passes that work through a selection one entry at a time on
// a global queue (each waiting for its request), the re-sends with the
// same-name rule the user chose, and the end. The screen (the host) carries
// each step out with its own store, requests and dialogs.
//
// Every end (the last entry, a refusal, a sign-out) takes the overlay and the
// touch shield away.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/Value.h"

struct ErrorDecision;
class DataStoreCore;
class DocRelation;

namespace browser {

// What the move and copy need of the screen and its store.
class MoveCopyHost {
 public:
  virtual ~MoveCopyHost() = default;

  // ---- the store's fields of the operation
  virtual bool isMoveNotCopy() const = 0;
  virtual void setIsMoveNotCopy(bool move) = 0;
  virtual void setIsSingleMove(bool single) = 0;
  virtual void setFilesWhichMoveArr(ns::Array ids) = 0;
  virtual std::string moveDocID() const = 0;
  virtual void setMoveDocID(const std::string& id) = 0;
  virtual std::string parentDocName() const = 0;
  virtual void setParentDocName(const std::string& name) = 0;
  virtual std::string currentParentName() const = 0;
  virtual void setCurrentParentName(const std::string& id) = 0;
  virtual std::string parentDocID() const = 0;
  virtual void setParentDocID(const std::string& id) = 0;
  virtual std::string destFolderName() const = 0;
  virtual void setIsNotFileType(bool folder) = 0;
  // A name clash keeps both entries without asking (files and folders).
  virtual void presetKeepBoth() = 0;
  // The do-not-warn-again flags of one operation and their companions.
  virtual void clearOperationNotices() = 0;
  virtual bool isMoveSelectOptionBlock() const = 0;
  virtual void setIsMoveSelectOptionBlock(bool ticked) = 0;
  virtual bool isMoveContinueCurrentDeleteBlock() const = 0;
  virtual void setIsMoveContinueCurrentDeleteBlock(bool proceed) = 0;
  virtual void setDoingReplaceOrMerge(bool doing) = 0;
  virtual bool isIPDisabled() const = 0;
  virtual bool isSignedIn() const = 0;
  virtual void setIsDeleting(bool deleting) = 0;

  // ---- the screen
  // The selection still to work through (dictionaries, keys below).
  virtual ns::Array moveSelectArr() const = 0;
  virtual void setMoveSelectArr(ns::Array items) = 0;
  // 0 not reachable, 1 mobile data, 2 Wi-Fi.
  virtual int reachability() const = 0;
  virtual void showNoNetworkToast() = 0;
  // The screen's listing marked as running (it is refreshed at the end).
  virtual void markListingStale() = 0;
  virtual void showOverlay(const std::string& text) = 0;
  virtual void hideOverlay() = 0;
  virtual void raiseShield() = 0;
  virtual void dropShield() = 0;
  virtual void leaveMultiSelect() = 0;
  virtual void presentChooser() = 0;
  // The listing again from the server; its end hides the overlay.
  virtual void refreshFromServer() = 0;
  // A screen of the destination further down the stack refreshes when shown.
  virtual void addDocidToArrayAfterMoveOrCopy(const std::string& destination) = 0;
  virtual std::string localize(const std::string& key) const = 0;

  // ---- the server and the dialogs
  // The create right in the destination, waited for: "result" (0 allowed);
  // nothing when no answer came.
  virtual std::optional<std::int64_t> createRightResult(const std::string& destination, bool move) = 0;
  // "提示" with the message and "好", which runs `ok`.
  virtual void showRefusal(const std::string& message, std::function<void()> ok) = 0;
  // Whether anything inside the folder is locked; nothing without a readable
  // answer.
  virtual std::optional<bool> folderHoldsLocks(const std::string& folderID) = 0;
  // The locked-content question of a single move ("确定" runs `proceed`).
  virtual void askSingleLockedMove(const std::string& message, std::function<void()> proceed) = 0;
  // The question of a multi-move, with its check box.
  virtual void askLockedMoveInPass(const std::string& message, std::function<void(bool ticked, bool proceed)> answer) = 0;
  virtual void showHaveSameNameAlertView() = 0;
  // How a sent move or copy came back: success, or the request's check of
  // the failure with the entry's name (which tells the user and takes the
  // batch's next step).
  using PlacementAnswer =
      std::function<void(bool succeeded, std::function<ErrorDecision(const std::string& name)> examine)>;
  // One move or copy of moveDocID into parentDocID with the rule and handle
  // type; `answered` runs once, on any thread.
  virtual void sendPlacement(bool move, const std::string& ondup, const std::string& handleType,
                             PlacementAnswer answered) = 0;
};

namespace EntryMoveCopy {

// Keys of an item of the selection.
inline constexpr const char* kDocName = "docName";
inline constexpr const char* kDocID = "docID";
inline constexpr const char* kParentID = "parentID";
inline constexpr const char* kDataSize = "dataSize";
ns::Dictionary itemOf(const std::shared_ptr<DocRelation>& entry);

using HostPtr = std::shared_ptr<MoveCopyHost>;

// One entry from the action panel (a folder to move asks about locked
// content first; no readable answer: nothing happens).
void startSingle(const HostPtr& host, const std::shared_ptr<DocRelation>& entry, bool move);
// The selection from the tool bar's panel.
void startSelection(const HostPtr& host, const std::vector<std::shared_ptr<DocRelation>>& entries, bool move);
// The chooser for the selected entries.
void showDestinationView(const HostPtr& host, const std::vector<std::shared_ptr<DocRelation>>& entries);
// The chooser's answer for one entry, and for a selection.
void fileChosen(const HostPtr& host, const std::string& destination, bool move);
void filesChosen(const HostPtr& host, const std::string& destination, bool move);
// One pass over the selection (on a global queue; it waits for its request).
void pass(const HostPtr& host, bool move);
// The current entry again with the rule.
void resend(const HostPtr& host, bool move, const std::string& ondup);
// The operation's end: the listing refreshed (signed in) or the overlay
// hidden, the shield dropped, the running flag cleared.
void dismiss(const HostPtr& host);

// The folder of a move's or copy's destination marked in the store for a
// fresh listing (never twice) when one of the folders the stack's browsers
// show is it.
void markDestinationScreens(DataStoreCore& store, const std::vector<std::shared_ptr<DocRelation>>& shownFolders,
                            const std::string& destination);

// The texts of a refused create right and of a folder with locked content.
std::string refusalMessage(const MoveCopyHost& host, bool move);
std::string lockedFolderMessage(const MoveCopyHost& host, const std::string& name);

}  // namespace EntryMoveCopy
}  // namespace browser
