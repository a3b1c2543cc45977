// The protocols of the screens that run a batch of moves, copies or deletes,
// one entry at a time; the requests' failure handling tells them how the
// batch goes on. Both generations' move, copy and delete requests speak them.
#pragma once

#include <string>

// The screen of a copy: the browser's folder screen or the favourites.
class KMCopyRequestDelegate {
 public:
  virtual ~KMCopyRequestDelegate() = default;
  // The next entry of the batch; with none left, the batch ends.
  virtual void copys() = 0;
  // The same-name dialog for the current entry.
  virtual void showHaveSameNameAlertView() = 0;
  // The current entry again, with this ondup ("2" keep both, "3" replace or
  // merge).
  virtual void secondCopyRequest(const std::string& ondup) = 0;
  // Ends the batch: the list is refreshed and the screen given back.
  virtual void dismissHudAfterMoveOrCopy() = 0;
};

// The screen of a multi-delete.
class KMDeleteRequestDelegate {
 public:
  virtual ~KMDeleteRequestDelegate() = default;
  // The next entry of the running multi-delete.
  virtual void deleteItemOneByOne() = 0;
};

// The screen that runs a move batch (the browser).
class KMMoveRequestDelegate {
 public:
  virtual ~KMMoveRequestDelegate() = default;
  // The next entry of the batch; with none left (or the client refused),
  // the batch ends.
  virtual void moves() = 0;
  // The same-name dialog for the current entry.
  virtual void showHaveSameNameAlertView() = 0;
  // The current entry again, with this ondup.
  virtual void secondRequest(const std::string& ondup) = 0;
  // Ends the batch.
  virtual void dismissHudAfterMoveOrCopy() = 0;
};
