// The frame of the request classes that only build their call, for the
// request bases of both generations: beforeSend gives the URL text and the
// JSON body of the class's call (the request joins the live list where the
// class says so), the builder makes the POST of them with the class's
// time-out and sends nothing, and the check runs the class's table on the
// engine. A class says only where its call goes, what it carries, how it
// joins the live list and what its check adds; the generation's frame
// (PXDTableCheckedRequest, KMTableCheckedRequest) says how its base writes
// the URL and carries a decision out.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "common/errors/ErrorMapping.h"
#include "common/request/FileServiceCall.h"
#include "common/request/RequestTableCheck.h"

class TableCheckedCall {
 public:
  virtual ~TableCheckedCall() = default;

  // [URL text, body dictionary] of the class's call; [URL text] for a call
  // without a body.
  ns::Array beforeSend();
  // The class's check table; nothing for a class whose callers judge its
  // failures themselves (its check does nothing).
  virtual std::shared_ptr<const ErrorTable> errorTable() const { return nullptr; }
  // What the last check decided (nothing before one ran): a screen reads it
  // to end a run that no follow-up continues.
  std::optional<ErrorDecision> lastCheckDecision() const;

 protected:
  using Call = FileServiceCall::Call;
  virtual Call call() const = 0;
  virtual double timeout() const { return FileServiceCall::kBuilderTimeout; }
  // Whether every value the body needs is there.
  virtual bool canBuild() const { return true; }
  // What the check reads of the request besides the answer.
  virtual RequestTableCheck::Context checkContext() const { return {}; }
  // The class's own steps after its check (the decision's follow-ups).
  virtual void afterCheck(const ErrorDecision& decision) { (void)decision; }
  // Where beforeSend puts the request on the live list (the generation's
  // frame: added once more at every call).
  virtual void joinLiveList() = 0;

  // The POST of beforeSend's URL and body (JSON; none for a call without
  // one), with the class's time-out or the given one; nothing when the class
  // lacks a value its body needs. The class names it (sendRequestNativeSync
  // or getURLRequest).
  std::optional<ns::URLRequest> buildURLRequest() { return buildURLRequestWithTimeout(timeout()); }
  std::optional<ns::URLRequest> buildURLRequestWithTimeout(double seconds);
  // beforeSend and the POST of another call of the class.
  ns::Array beforeSendOf(Call c);
  ns::URLRequest postOf(const ns::Array& built) const { return postOf(built, timeout()); }
  static ns::URLRequest postOf(const ns::Array& built, double seconds) {
    return FileServiceCall::postOf(built, seconds);
  }
  // The check of the class's own table (none: nothing).
  void checkWithOwnTable(const std::optional<ns::Data>& data, const ns::URLResponsePtr& response,
                         const ns::ErrorPtr& error);
  // Runs the check with one of the class's tables.
  void checkWith(std::shared_ptr<const ErrorTable> table, const std::optional<ns::Data>& data,
                 const ns::URLResponsePtr& response, const ns::ErrorPtr& error,
                 const RequestTableCheck::Context& context);
  // Registers the request as live; the URL text of a call without its body.
  std::string liveURLString(const std::string& resource, const std::string& method, std::uint64_t port);

  // ---- what the generation's frame supplies
  // The URL text of the call on the generation's base and manager.
  virtual std::string callURLString(const std::string& resource, const std::string& method,
                                    std::uint64_t port) const = 0;
  // The generation's table check of this request.
  virtual ErrorDecision runTableCheck(std::shared_ptr<const ErrorTable> table, const std::optional<ns::Data>& data,
                                      const ns::URLResponsePtr& response, const ns::ErrorPtr& error,
                                      const RequestTableCheck::Context& context) = 0;

 private:
  mutable std::mutex decisionMutex_;
  std::optional<ErrorDecision> lastCheckDecision_;
};
