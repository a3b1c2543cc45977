// The outside web application's address (the online spreadsheet) as both
// generations ask for it: the body of the client-credentials grant, the
// address a 200 answer carries, and the task its caller keeps so that it can
// cancel the exchange. A cancelled exchange never reaches the request's
// check.
#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "common/request/BaseRequestCore.h"
#include "common/store/DataStoreCore.h"

namespace TransferAnswers {
struct Row;
}

class ExtAppRun {
 public:
  virtual ~ExtAppRun() = default;

  // {"apptype": 1, "params": {"grant_type": "client_credentials", "scope":
  // "api_h5login"}}, the same for every user.
  static ns::Dictionary body();
  // The address a 200 answer carries in "value"."url"; nothing otherwise.
  static std::optional<std::string> urlOfAnswer(const std::optional<ns::Data>& data);

  // Set by the caller when it abandons the exchange; never reset.
  bool isCancelled() const { return isCancelled_.load(); }
  void setIsCancelled(bool cancelled) { isCancelled_.store(cancelled); }
  // The task of the caller's run, kept until the request goes.
  ns::URLSessionDataTaskPtr getExtAppInfoDataTask() const;
  void setGetExtAppInfoDataTask(ns::URLSessionDataTaskPtr task);
  // Marks the request cancelled, then cancels the kept task.
  void cancel();

 protected:
  // The completion of the caller's run of `request` (this object), read
  // through the request's judge row (`row`, the generation's): an answer's
  // address is opened (http and https only) through the generation's store,
  // what the row tells goes to the request's check unless the request was
  // cancelled meanwhile; `finished` runs last, once, on the main queue.
  BaseRequestCore::DataTaskCompletion runCompletion(std::shared_ptr<BaseRequestCore> request,
                                                    StoreGeneration generation, const TransferAnswers::Row& row,
                                                    std::function<void()> finished);

 private:
  std::atomic<bool> isCancelled_{false};
  mutable std::mutex taskMutex_;
  ns::URLSessionDataTaskPtr task_;
};
