// The frame of the request classes that only build their call: beforeSend
// gives the URL text and the JSON body of the class's call (the request
// joins the live list where the class says so), the builder makes the POST
// of them with the class's time-out and sends nothing, and the check runs
// the class's table on the engine. A class says only where its call goes,
// what it carries, how it joins the live list and what its check adds.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "common/errors/ErrorMapping.h"
#include "newgen/request/PXDBaseRequest.h"
#include "newgen/requests/PXDRequestTableCheck.h"

class PXDTableCheckedRequest : public PXDBaseRequest {
 public:
  // [URL text, body dictionary] of the class's call; [URL text] for a call
  // without a body.
  ns::Array beforeSend();
  // Tells the user what went wrong through the class's table.
  void checkDataException_withResponse_withError(const std::optional<ns::Data>& data,
                                                 const ns::URLResponsePtr& response,
                                                 const ns::ErrorPtr& error) override;

  // The class's check table; nothing for a class whose callers judge its
  // failures themselves (its check does nothing).
  virtual std::shared_ptr<const ErrorTable> errorTable() const { return nullptr; }
  // What the last check decided (nothing before one ran): a screen reads it
  // to end a run that no follow-up continues.
  std::optional<ErrorDecision> lastCheckDecision() const;

  static std::uint64_t accessControlPort();
  static std::uint64_t fileServicePort();

 protected:
  struct Call {
    std::string resource;
    std::string method;
    std::uint64_t port = 0;
    // Nothing: a call without a body.
    std::optional<ns::Dictionary> body;
  };
  virtual Call call() const = 0;
  virtual double timeout() const { return kDefaultTimeout; }
  // Whether every value the body needs is there.
  virtual bool canBuild() const { return true; }
  // What the check reads of the request besides the answer.
  virtual PXDRequestTableCheck::Context checkContext() const { return {}; }
  // The class's own steps after its check (the decision's follow-ups).
  virtual void afterCheck(const ErrorDecision& decision) { (void)decision; }
  // Where beforeSend puts the request on the live list (the default: added
  // once more at every call).
  virtual void joinLiveList();

  // The POST of beforeSend's URL and body (JSON; none for a call without
  // one), with the class's time-out or the given one; nothing when the class
  // lacks a value its body needs. The class names it (sendRequestNativeSync
  // or getURLRequest).
  std::optional<ns::URLRequest> buildURLRequest() { return buildURLRequestWithTimeout(timeout()); }
  std::optional<ns::URLRequest> buildURLRequestWithTimeout(double seconds);
  // beforeSend and the POST of another call of the class.
  ns::Array beforeSendOf(Call c);
  ns::URLRequest postOf(const ns::Array& built) const { return postOf(built, timeout()); }
  static ns::URLRequest postOf(const ns::Array& built, double seconds);
  // Runs the check with one of the class's tables.
  void checkWith(std::shared_ptr<const ErrorTable> table, const std::optional<ns::Data>& data,
                 const ns::URLResponsePtr& response, const ns::ErrorPtr& error,
                 const PXDRequestTableCheck::Context& context);
  // Registers the request as live; the URL text of a call without its body.
  std::string liveURLString(const std::string& resource, const std::string& method, std::uint64_t port);

 private:
  mutable std::mutex decisionMutex_;
  std::optional<ErrorDecision> lastCheckDecision_;
};
