// The frame of the recycle-bin calls on one document id: a POST of
// "/recycle" with a method of the class on the file service, whose body holds
// "docid" (the placeholder id when the request has none) and what the class
// adds. Never on the live list. PXDRecycleRecordRequest adds the bin's record
// the call is about, whose kind and name the check's texts read.
#pragma once

#include <algorithm>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "newgen/requests/PXDTableCheckedRequest.h"

class DocRecycle;

class PXDRecycleDocidRequest : public PXDTableCheckedRequest {
 public:
  explicit PXDRecycleDocidRequest(std::optional<std::string> gns) : gns_(std::move(gns)) {}

  std::optional<std::string> gns() const;
  void setGns(std::optional<std::string> gns);

  // Whether the check's decision names the follow-up.
  static bool followsWith(const ErrorDecision& decision, const char* followUp) {
    return std::find(decision.followUps.begin(), decision.followUps.end(), followUp) != decision.followUps.end();
  }

 protected:
  // The value of "method".
  virtual const char* recycleMethod() const = 0;
  // What the body holds besides "docid".
  virtual void addToBody(ns::Dictionary& body) const { (void)body; }
  Call call() const final;
  void joinLiveList() override {}

 private:
  mutable std::mutex gnsMutex_;
  std::optional<std::string> gns_;
};

class PXDRecycleRecordRequest : public PXDRecycleDocidRequest {
 public:
  static constexpr double kTimeout = 15;

  // The id sent is the record's docID at creation.
  explicit PXDRecycleRecordRequest(std::shared_ptr<DocRecycle> docRecycle);

  std::shared_ptr<DocRecycle> docRecycle() const;
  void setDocRecycle(std::shared_ptr<DocRecycle> docRecycle);

  // The request, 15 seconds; nothing is sent.
  std::optional<ns::URLRequest> getURLRequest() override { return buildURLRequest(); }

  // The record is a folder: its size is -1 (a missing size reads as 0).
  static bool isFolder(const std::shared_ptr<DocRecycle>& record);

 protected:
  double timeout() const override { return kTimeout; }
  // The record's kind and name, with the codes that set the IP-disabled
  // flag.
  PXDRequestTableCheck::Context checkContext() const override;

 private:
  mutable std::mutex recordMutex_;
  std::shared_ptr<DocRecycle> docRecycle_;
};
