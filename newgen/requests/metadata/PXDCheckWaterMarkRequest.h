// Whether a file is played with a watermark, and with which settings, asked
// before a video plays online: "/dir" method "checkwatermark" ("getwatermarkconfig"
// with isNew) on the file service with {"docid", "userid"} ("userid" on every
// server version). The browser runs it through the checking runner (7
// seconds); sendRequestNativeSyncResult sends it with the builder's 3 seconds
// and waits.
#pragma once

#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "newgen/request/PXDBaseRequest.h"

class DocRelation;

class PXDCheckWaterMarkRequest : public PXDBaseRequest {
 public:
  static constexpr double kTimeout = 7;

  PXDCheckWaterMarkRequest(std::optional<std::string> gns, bool isNew) : gns_(std::move(gns)), isNew_(isNew) {}
  // The entry record is not kept.
  static std::shared_ptr<PXDCheckWaterMarkRequest> initWithGNS_withFlag_withDocRelation_isnew(
      std::optional<std::string> gns, std::optional<std::string> flag, const std::shared_ptr<DocRelation>& docRelation,
      bool isNew);
  static kit::ClassTokenPtr classToken();
  kit::ClassTokenPtr requestClass() const override { return classToken(); }
  std::string className() const override { return "PXDCheckWaterMarkRequest"; }

  std::optional<std::string> gns() const;
  void setGns(std::optional<std::string> gns);
  bool isNew() const;
  void setIsNew(bool isNew);

  // Registers the request as live (again at every call); [URL text, body].
  // Without a document id the list request's placeholder id is sent.
  ns::Array beforeSend();
  // For the checking runner: 7 seconds, whatever the flag.
  std::optional<ns::URLRequest> creatURLRequestWithFlag(const std::optional<std::string>& flag) override;
  // The builder's 3 seconds.
  std::optional<ns::URLRequest> getMutableURLRequtest();
  std::optional<ns::URLRequest> sendRequestNativeSync() override { return getMutableURLRequtest(); }
  // Sends and waits, read by the waited check's judge row: a 200 without a
  // transport error leaves the live list and gives its body as a JSON
  // object (nothing for any other body); every other outcome, the server's
  // error object under 200 too, goes to the check and gives nothing.
  std::optional<ns::Dictionary> sendRequestNativeSyncResult();
  // Takes the request off the live list; the data unchanged.
  std::optional<ns::Data> afterSend(std::optional<ns::Data> data);
  void checkDataException_withResponse_withError(const std::optional<ns::Data>& data,
                                                 const ns::URLResponsePtr& response,
                                                 const ns::ErrorPtr& error) override;
  // The browser's run reads the check by the same row as the waited one.
  const TransferAnswers::Row& checkedRunRow() const override;

 private:
  mutable std::mutex fieldsMutex_;
  std::optional<std::string> gns_;
  bool isNew_ = false;
};
