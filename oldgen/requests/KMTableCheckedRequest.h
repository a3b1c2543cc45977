// The old generation's frame of the request classes that build their call
// (common/request/TableCheckedCall.h) on the old request base: the URL by
// the old base's rules ("userid" on every server), the check through the old
// store, and the two sends of their own the old classes add to the
// build-only form.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "common/errors/ErrorMapping.h"
#include "common/request/TableCheckedCall.h"
#include "oldgen/request/KMBaseRequest.h"

class KMTableCheckedRequest : public KMBaseRequest, public TableCheckedCall {
 public:
  // Tells the user what went wrong through the class's table.
  void checkDataException_withResponse_withError(const std::optional<ns::Data>& data,
                                                 const ns::URLResponsePtr& response,
                                                 const ns::ErrorPtr& error) override;

  static std::uint64_t accessControlPort();
  static std::uint64_t fileServicePort();

 protected:
  using Call = TableCheckedCall::Call;
  // The default: added once more at every call.
  void joinLiveList() override;

  // A user id and token id are kept and the package names its interface
  // version: what a call that needs the session cannot be built without.
  static bool hasSessionToBuild();

  // Starts the connection road with beforeSend's URL and body and the
  // builder's time-out; throws KMConnectionFailedException offline before
  // anything is sent.
  void startOnConnection();
  // startOnConnection, then what KMBaseRequest::waitForConnectionAnswer
  // gives (the kept failure thrown).
  std::optional<ns::Data> sendOnConnectionAndWait();
  // The built request through sendSynchronousRequest (the old base mapping);
  // the block gets its result, also nothing, and its result is returned;
  // without a block the result itself.
  std::optional<ns::Value> sendSynchronouslyWithCompletion(const Conversion& completion);
  // The built request sent synchronously over a URL connection, nothing
  // checked: the exchange as it came, for the class's judge row to read
  // (nothing sent when no request is built).
  RequestOutcome sendUncheckedAndWait();

  std::string callURLString(const std::string& resource, const std::string& method,
                            std::uint64_t port) const override;
  ErrorDecision runTableCheck(std::shared_ptr<const ErrorTable> table, const std::optional<ns::Data>& data,
                              const ns::URLResponsePtr& response, const ns::ErrorPtr& error,
                              const RequestTableCheck::Context& context) override;
};
