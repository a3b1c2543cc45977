// Puts one recycle-bin entry back at its former place: a POST of "/recycle"
// method "restore" on the file service with {"docid", "ondup"} (1: a name
// clash is refused with 403039; 2: the server picks a new name), 15 seconds.
// Never on the live list. Its check reports the failure and, through the
// delegate, has the screen restore the entry again under a new name, go on
// with the next entry, or nothing (the run ends at this entry). A name clash
// takes the choice remembered for the entry's kind (the same-name dialog
// keeps it in the store), or asks the server for a free name and has the
// screen show that dialog; without one the entry is skipped.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "newgen/requests/recycle/PXDRecycleDocidRequest.h"

// Every call comes on the main queue; a delegate leaves out what it does
// not answer.
class recycleRestoreRequestDelegate {
 public:
  virtual ~recycleRestoreRequestDelegate() = default;
  // Show the same-name dialog with the answer's "name" for the entry.
  virtual void showHaveSameNameAlertView_docRecycle(const ns::Dictionary& answer,
                                                    const std::shared_ptr<DocRecycle>& docRecycle) {
    (void)answer;
    (void)docRecycle;
  }
  // YES: restore the entry again with ondup 2; NO: go on with the next.
  virtual void restoreDocRecycle_isSecond(const std::shared_ptr<DocRecycle>& docRecycle, bool isSecond) {
    (void)docRecycle;
    (void)isSecond;
  }
  virtual void restoreItemOneByOne(std::int64_t ondup) { (void)ondup; }
};

class PXDRecycleRestoreRequest : public PXDRecycleRecordRequest {
 public:
  PXDRecycleRestoreRequest(std::shared_ptr<DocRecycle> docRecycle, std::int64_t ondup)
      : PXDRecycleRecordRequest(std::move(docRecycle)), ondup_(ondup) {}
  static std::shared_ptr<PXDRecycleRestoreRequest> initWithDocRecycle_ondup(std::shared_ptr<DocRecycle> docRecycle,
                                                                            std::int64_t ondup);

  static kit::ClassTokenPtr classToken();
  kit::ClassTokenPtr requestClass() const override { return classToken(); }
  std::string className() const override { return "PXDRecycleRestoreRequest"; }

  std::int64_t ondup() const;
  void setOndup(std::int64_t ondup);
  // Held strongly: the screen lives as long as its request.
  std::shared_ptr<recycleRestoreRequestDelegate> restoreRecycleFailedDelegate() const;
  void setRestoreRecycleFailedDelegate(std::shared_ptr<recycleRestoreRequestDelegate> delegate);

  std::shared_ptr<const ErrorTable> errorTable() const override;

 protected:
  const char* recycleMethod() const override { return "restore"; }
  void addToBody(ns::Dictionary& body) const override;
  void afterCheck(const ErrorDecision& decision) override;

 private:
  // A name clash: the remembered choice, or the server's free name for the
  // dialog (waited for on the check's thread).
  void settleNameClash(const std::shared_ptr<DocRecycle>& entry);
  // Queues the delegate call on the main queue.
  void tellDelegate(std::function<void(recycleRestoreRequestDelegate&)> call);

  mutable std::mutex fieldsMutex_;
  std::int64_t ondup_ = 1;
  std::shared_ptr<recycleRestoreRequestDelegate> delegate_;
};
