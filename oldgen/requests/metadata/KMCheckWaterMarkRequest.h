// Whether a document must carry a watermark, asked of the old server's file
// service: "/dir" method "checkwatermark" with {"docid" (a placeholder for
// none), "userid"}, the builder's 3 seconds. Three sends: build-only, sent
// and waited for, and the connection road. The caller's flag names what
// the check is for (a missing entry is told only for "checkWaterMark" and
// "comment").
#pragma once

#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "oldgen/requests/KMTableCheckedRequest.h"

class DocRelation;

class KMCheckWaterMarkRequest : public KMTableCheckedRequest {
 public:
  explicit KMCheckWaterMarkRequest(std::optional<std::string> gns) : gns_(std::move(gns)) {}
  // The document record is not kept.
  static std::shared_ptr<KMCheckWaterMarkRequest> initWithGNS_withFlag_withDocRelation(
      std::optional<std::string> gns, std::optional<std::string> flag, const std::shared_ptr<DocRelation>& docRelation);
  static kit::ClassTokenPtr classToken();
  kit::ClassTokenPtr requestClass() const override { return classToken(); }
  std::string className() const override { return "KMCheckWaterMarkRequest"; }

  std::optional<std::string> gns() const;
  void setGns(std::optional<std::string> gns);

  // Registers the request as live (again at every call); nothing is sent.
  std::optional<ns::URLRequest> getMutableURLRequtest() { return buildURLRequest(); }
  std::optional<ns::URLRequest> sendRequestNativeSync() override { return getMutableURLRequtest(); }
  // Sends and waits (on the main thread within the time-out), read by the
  // waited check's judge row: a 200 without an error leaves the live list
  // and gives its body as a JSON object (nothing for any other body); every
  // other run, the server's error object under 200 too, goes to the check
  // and gives nothing.
  std::optional<ns::Dictionary> sendRequestNativeSyncResult();
  // The connection road: offline it throws KMConnectionFailedException
  // before sending; otherwise it waits for the connection, whose own check
  // tells a failure, and gives nothing in every case.
  std::optional<ns::Value> sendRequest() override;
  // Takes the request off the live list; the data unchanged.
  std::optional<ns::Data> afterSend(std::optional<ns::Data> data);

  std::shared_ptr<const ErrorTable> errorTable() const override;

 protected:
  Call call() const override;

 private:
  mutable std::mutex fieldsMutex_;
  std::optional<std::string> gns_;
};
