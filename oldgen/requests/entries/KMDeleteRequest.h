// Deletes one entry (a file or a folder) on the old server: a POST of
// "/file" method "delete" on the file service with {"docid"}, 15 seconds.
// Built here and run by the caller: a single delete (the search screen, the
// browser for one entry) or one step of the browser's multi-delete, which
// sets isMultiDeleteFlag and itself as the delegate; the examination tells
// the user what went wrong and whether the multi-delete goes on.
#pragma once

#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "common/browser/KMEntryBatchDelegates.h"
#include "common/request/EntryDeleteCalls.h"
#include "oldgen/requests/KMTableCheckedRequest.h"

class DocRelation;

class KMDeleteRequest : public KMTableCheckedRequest {
 public:
  static constexpr double kTimeout = EntryDeleteCalls::kTimeout;

  explicit KMDeleteRequest(std::string gns);
  static std::shared_ptr<KMDeleteRequest> initWithGNS(std::string gns);

  static kit::ClassTokenPtr classToken();
  kit::ClassTokenPtr requestClass() const override { return classToken(); }
  std::string className() const override { return "KMDeleteRequest"; }

  std::string gns() const;
  void setGns(std::string gns);
  // The entry's name, for the messages.
  std::string name() const;
  void setName(std::string name);
  // The multi-delete's screen; held strongly, read when "next" runs.
  std::shared_ptr<KMDeleteRequestDelegate> deleteFailedDelegate() const;
  void setDeleteFailedDelegate(std::shared_ptr<KMDeleteRequestDelegate> delegate);
  bool isMultiDeleteFlag() const;
  void setIsMultiDeleteFlag(bool multi);

  // The request (registered as live), nothing sent.
  std::optional<ns::URLRequest> getURLRequest() { return buildURLRequest(); }
  // The connection road with the builder's 3 seconds: offline it throws
  // KMConnectionFailedException before sending; otherwise nothing, the
  // answer unread.
  std::optional<ns::Value> sendRequest() override;
  // Takes the request off the live list; answers what it was given.
  ns::Value afterSend(ns::Value object);

  // The examination of a failed run's outcome (the request itself is not
  // read): the entry's record tells a folder (data size -1) from a file.
  // "Next" (deleteItemOneByOne) is queued on the main queue. The request
  // leaves the live list. The decision tells whether a row signed the user
  // out.
  ErrorDecision sendSynchronousRequest_data_error_response_relation(const ns::URLRequest& request,
                                                                    const std::optional<ns::Data>& data,
                                                                    const ns::ErrorPtr& error,
                                                                    const ns::URLResponsePtr& response,
                                                                    const std::shared_ptr<DocRelation>& relation);

  // The shared delete table with the old generation's time-out text.
  std::shared_ptr<const ErrorTable> errorTable() const override;

 protected:
  Call call() const override;
  double timeout() const override { return kTimeout; }

 private:
  mutable std::mutex fieldsMutex_;
  std::string gns_;
  std::string name_;
  std::shared_ptr<KMDeleteRequestDelegate> deleteFailedDelegate_;
  bool isMultiDeleteFlag_ = false;
};
