// The cloud delete of one entry of a list of hits (search, favourites), as
// the shared delete chain (common/browser/EntryDeleteChain.h) runs it: no
// overlay, shield or multi-select; no network is the alert "网络连接失败";
// a folder with locked content asks once more ("取消" / "确定"). On success
// the entry's record stays detached when something else needs it, else it
// goes, and the list drops the entry's row.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "common/browser/EntryDeleteChain.h"

class DocRelation;

class PXDOneEntryDeleteHost : public browser::DeleteChainHost,
                              public std::enable_shared_from_this<PXDOneEntryDeleteHost> {
 public:
  // Runs on the main queue once the entry's record was settled and saved.
  using Deleted = std::function<void(const std::shared_ptr<DocRelation>&)>;

  // Starts the chain for the entry (main queue).
  static void deleteEntry(const std::shared_ptr<DocRelation>& entry, Deleted deleted);

  explicit PXDOneEntryDeleteHost(Deleted deleted) : deleted_(std::move(deleted)) {}

  std::vector<std::shared_ptr<DocRelation>> deletesHandleArr() const override { return pending_; }
  void setDeletesHandleArr(std::vector<std::shared_ptr<DocRelation>> entries) override {
    pending_ = std::move(entries);
  }
  void setIsDeleting(bool) override {}
  void resetDeleteNotices() override {}
  bool deleteStopped() const override { return false; }
  // Every locked folder is asked about: nothing is remembered.
  bool isDeleteSelectOptionBlock() const override { return false; }
  void setIsDeleteSelectOptionBlock(bool) override {}
  bool isDeleteContinueCurrentDeleteBlock() const override { return true; }
  void setIsDeleteContinueCurrentDeleteBlock(bool) override {}

  int reachability() const override;
  void showNoNetworkToast() override;
  void raiseShield() override {}
  void dropShield() override {}
  void leaveMultiSelect() override {}
  void showDeleteOverlay() override {}
  void hideOverlay() override {}
  void refreshFromServer() override {}

  std::optional<bool> folderHoldsLocks(const std::shared_ptr<DocRelation>& folder) override;
  void askAboutLockedFolder(const std::shared_ptr<DocRelation>& folder,
                            std::function<void(bool ticked, bool proceed)> answer) override;
  void sendDelete(const std::shared_ptr<DocRelation>& entry, DeleteAnswer answered) override;

 private:
  // The deleted entry's record kept detached or deleted; the tree saved.
  static void settleRecord(const std::shared_ptr<DocRelation>& entry);

  Deleted deleted_;
  std::vector<std::shared_ptr<DocRelation>> pending_;
};
