// Deletes one entry of the recycle bin for good: a POST of "/recycle" method
// "delete" on the file service with {"docid"}, 15 seconds. Never on the live
// list. Its check tells the entry's own texts for a missing entry, shows
// every failure it only reports as a toast and then has the delegate go on
// with the next entry; after an alert or the resources clause the run stops.
#pragma once

#include <memory>
#include <mutex>
#include <string>

#include "newgen/requests/recycle/PXDRecycleDocidRequest.h"

class recycleDeleteRequestDelegate {
 public:
  virtual ~recycleDeleteRequestDelegate() = default;
  // Go on with the next selected entry.
  virtual void deleteItemOneByOne() = 0;
};

class PXDRecycleDeleteRequest : public PXDRecycleRecordRequest {
 public:
  explicit PXDRecycleDeleteRequest(std::shared_ptr<DocRecycle> docRecycle)
      : PXDRecycleRecordRequest(std::move(docRecycle)) {}
  static std::shared_ptr<PXDRecycleDeleteRequest> initWithDocRecycle(std::shared_ptr<DocRecycle> docRecycle);

  static kit::ClassTokenPtr classToken();
  kit::ClassTokenPtr requestClass() const override { return classToken(); }
  std::string className() const override { return "PXDRecycleDeleteRequest"; }

  // Held strongly: the screen lives as long as its request.
  std::shared_ptr<recycleDeleteRequestDelegate> deleteRecycleFailedDelegate() const;
  void setDeleteRecycleFailedDelegate(std::shared_ptr<recycleDeleteRequestDelegate> delegate);

  std::shared_ptr<const ErrorTable> errorTable() const override;

 protected:
  const char* recycleMethod() const override { return "delete"; }
  void afterCheck(const ErrorDecision& decision) override;

 private:
  mutable std::mutex delegateMutex_;
  std::shared_ptr<recycleDeleteRequestDelegate> delegate_;
};
