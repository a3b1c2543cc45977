// The recycle-bin screens' runs over their selection: restore (with the
// same-name dialog and the remembered choices), permanent deletion (with its
// confirmation, and emptying a whole bin), and the properties with their
// sizes. One entry at a time: each step starts only from the previous
// request's outcome, and every run ends in FinishHandleRefreshPage, also
// when a check stops it without calling back. Both screens run these; the
// search screen's selection holds one hit.
#pragma once

#include <atomic>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "PXDController/PXD_DocumentModule/PXDMyHaveSameNameAlertView.h"
#include "newgen/requests/recycle/PXDRecycleDeleteRequest.h"
#include "newgen/requests/recycle/PXDRecycleRestoreRequest.h"
#include "platform/foundation/Value.h"
#include "platform/kits/hud/ProgressHUD.h"
#include "platform/uikit/View.h"

class DocRecycle;
namespace ui {
class TabBar;
}

class PXDRecycleActionRuns : public recycleRestoreRequestDelegate,
                             public recycleDeleteRequestDelegate,
                             public PXDmyHaveSameNameAlertViewDelegate,
                             public kit::ProgressHUDDelegate {
 public:
  using Records = std::vector<std::shared_ptr<DocRecycle>>;

  // The entries the next run works on, the next one first. Any thread.
  Records selectedArray() const;
  void setSelectedArray(Records records);

  std::shared_ptr<kit::ProgressHUD> hud() const { return hud_; }
  std::int64_t currentObjectTotalSize() const { return currentObjectTotalSize_.load(); }
  std::shared_ptr<DocRecycle> currentPropertyDocRecycle() const { return currentPropertyDocRecycle_; }
  // The level's retention answer ("days", -1 for ever).
  const ns::Dictionary& recycleStrategy() const { return recycleStrategy_; }
  void setRecycleStrategy(ns::Dictionary strategy) { recycleStrategy_ = std::move(strategy); }
  bool isAllDelete() const { return isAllDelete_; }

  // ---- restore
  void restoreRecycle();
  void restoreItemOneByOne(std::int64_t ondup) override;
  void showHaveSameNameAlertView_docRecycle(const ns::Dictionary& answer,
                                            const std::shared_ptr<DocRecycle>& docRecycle) override;
  void restoreDocRecycle_isSecond(const std::shared_ptr<DocRecycle>& docRecycle, bool isSecond) override;

  // ---- permanent deletion
  // The confirmation: the sheet on the phone, the alert elsewhere.
  void deleteRecycleIsAll(bool isAll);
  void deleteRecyclePermanent();
  void deleteItemOneByOne() override;

  // ---- properties
  void checkDocumentProperties();
  void checkDocumentPropertiesOneByOne();
  void checkDocumentPropertiesIsSuccess(bool success);

  // Ends every run: the selection emptied at once, the overlay hidden on
  // the main queue, then the screen's own end.
  virtual void FinishHandleRefreshPage(bool refresh) = 0;

  // "永久保留" for -1 days, else the whole days left ("%ld天", never below 0)
  // between the deletion plus the retention and the last listing's server
  // time.
  static std::string retentionText(const ns::Dictionary& strategy, const std::shared_ptr<DocRecycle>& entry);
  // The confirmation's text for the selection.
  static std::string deletionMessage(bool isAll, const Records& selection);

 protected:
  virtual std::shared_ptr<PXDRecycleActionRuns> runsSelf() = 0;
  // The view the overlay covers.
  virtual std::shared_ptr<ui::View> runsView() = 0;
  // The tab bar the phone's confirmation sheet comes from.
  virtual std::shared_ptr<ui::TabBar> runsTabBar() = 0;
  // Before a restore or a deletion starts (the list screen leaves
  // multi-select mode).
  virtual void runWillStart() {}
  // The properties of the bin's top level (libraries: "recyclesize").
  virtual bool runsAtTopLevel() const { return false; }
  // The bin a whole-bin deletion empties; nothing where there is none.
  virtual std::shared_ptr<DocRecycle> binToEmpty() const { return nullptr; }
  // The wait between the confirmation's button and the deletion.
  virtual double confirmationDelay() const { return 0; }

  // The overlay with the text on the run's view (an earlier one goes).
  void showHud(const std::string& key);
  // Hides it on the main queue.
  void hideHudLater();
  std::shared_ptr<kit::ProgressHUD> hud_;

 private:
  // The first entry, taken out of the selection; nothing when it is empty.
  std::shared_ptr<DocRecycle> takeFirst();
  void pushFront(const std::shared_ptr<DocRecycle>& record);
  bool runStopped() const;
  void emptyWholeBin();

  mutable std::mutex selectionMutex_;
  std::deque<std::shared_ptr<DocRecycle>> selection_;
  std::atomic<std::int64_t> currentObjectTotalSize_{0};
  std::shared_ptr<DocRecycle> currentPropertyDocRecycle_;
  ns::Dictionary recycleStrategy_;
  bool isAllDelete_ = false;
};
