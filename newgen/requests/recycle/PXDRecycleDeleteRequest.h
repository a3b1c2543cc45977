// Deletes one entry of the recycle bin for good: a POST of "/recycle" method
// "delete" on the file service with {"docid"}, 15 seconds. Never on the live
// list. Its check tells the entry's own texts for a missing entry, shows
// every failure it only reports as a toast and then has the delegate go on
// with the next entry; after an alert or the resources clause the run stops.
#pragma once

#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "newgen/requests/PXDTableCheckedRequest.h"

class DocRecycle;

class recycleDeleteRequestDelegate {
 public:
  virtual ~recycleDeleteRequestDelegate() = default;
  // Go on with the next selected entry.
  virtual void deleteItemOneByOne() = 0;
};

class PXDRecycleDeleteRequest : public PXDTableCheckedRequest {
 public:
  static constexpr double kTimeout = 15;

  // The id sent is the record's docID at creation.
  explicit PXDRecycleDeleteRequest(std::shared_ptr<DocRecycle> docRecycle);
  static std::shared_ptr<PXDRecycleDeleteRequest> initWithDocRecycle(std::shared_ptr<DocRecycle> docRecycle);

  static kit::ClassTokenPtr classToken();
  kit::ClassTokenPtr requestClass() const override { return classToken(); }
  std::string className() const override { return "PXDRecycleDeleteRequest"; }

  std::shared_ptr<DocRecycle> docRecycle() const;
  void setDocRecycle(std::shared_ptr<DocRecycle> docRecycle);
  std::optional<std::string> gns() const;
  void setGns(std::optional<std::string> gns);
  // Held strongly: the screen lives as long as its request.
  std::shared_ptr<recycleDeleteRequestDelegate> deleteRecycleFailedDelegate() const;
  void setDeleteRecycleFailedDelegate(std::shared_ptr<recycleDeleteRequestDelegate> delegate);

  // The request, 15 seconds; nothing is sent.
  std::optional<ns::URLRequest> getURLRequest() override { return buildURLRequest(); }

  std::shared_ptr<const ErrorTable> errorTable() const override;

 protected:
  Call call() const override;
  double timeout() const override { return kTimeout; }
  PXDRequestTableCheck::Context checkContext() const override;
  void afterCheck(const ErrorDecision& decision) override;
  void joinLiveList() override {}

 private:
  mutable std::mutex fieldsMutex_;
  std::shared_ptr<DocRecycle> docRecycle_;
  std::optional<std::string> gns_;
  std::shared_ptr<recycleDeleteRequestDelegate> delegate_;
};
