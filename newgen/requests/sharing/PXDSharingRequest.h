// The frame every sharing request class is built on: beforeSend registers
// the request as live (once more on every call) and gives the URL text and
// the body of the class's call (the URL text alone for a call without a
// body), sendRequestNativeSync makes the POST of them
// with the class's time-out and sends nothing, and the check runs the
// class's table on the engine. A class says only where its call goes, what
// it carries and what its check adds.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "newgen/request/PXDBaseRequest.h"
#include "newgen/requests/PXDRequestTableCheck.h"

struct ErrorTable;

class PXDSharingRequest : public PXDBaseRequest {
 public:
  // The first server version with the permission resource "/perm2".
  static constexpr const char* kPerm2Version = "6.0.5-20190215-2625";

  // [URL text, body dictionary] of the class's call; [URL text] without a body.
  ns::Array beforeSend();
  // The POST of beforeSend's URL and body (JSON), with the class's time-out;
  // nothing when the class lacks a value its body needs.
  std::optional<ns::URLRequest> sendRequestNativeSync() override;
  // Tells the user what went wrong through the class's table.
  void checkDataException_withResponse_withError(const std::optional<ns::Data>& data,
                                                 const ns::URLResponsePtr& response,
                                                 const ns::ErrorPtr& error) override;

  // The class's check table.
  virtual std::shared_ptr<const ErrorTable> errorTable() const = 0;

  // "/perm2" on servers from kPerm2Version on (a version that agrees with it
  // as far as the shorter goes counts), "/perm1" on older ones and when the
  // store knows no version; asked anew each time.
  static std::string permissionResource();
  static std::uint64_t accessControlPort();
  static std::uint64_t fileServicePort();

 protected:
  struct Call {
    std::string resource;
    std::string method;
    std::uint64_t port = 0;
    // Nothing: the call has no body.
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

  // beforeSend and sendRequestNativeSync of another call of the class.
  ns::Array beforeSendOf(Call c);
  ns::URLRequest postOf(const ns::Array& built) const;
  // Registers the request as live; the URL text of a call without its body.
  std::string liveURLString(const std::string& resource, const std::string& method, std::uint64_t port);
};
