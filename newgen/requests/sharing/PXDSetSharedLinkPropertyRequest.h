// Changes an entry's open external link on the file service ("/link", 3
// seconds): "set" replaces all its settings ({"docid", "open", "endtime",
// "perm", "limittimes"} and "watermarkconfig" when there is one),
// "setperm" its permission, "settime" its end, "close" switches it off
// ({"docid"} alone). An operation without a value it sends builds nothing.
//
// The link opening's twin: the same values, record and check, with the
// rows of a change: no right to share personal (403164) or group (403165)
// documents, a server without link settings (501002), and a frozen account
// or document that also marks the link as gone (isExternalSharedNotExist).
#pragma once

#include <atomic>
#include <memory>
#include <optional>
#include <string>

#include "common/sharing/ExternalLinkChange.h"
#include "newgen/requests/sharing/PXDCreateSharedLinkRequest.h"

class PXDSetSharedLinkPropertyRequest : public PXDCreateSharedLinkRequest {
 public:
  using PXDCreateSharedLinkRequest::PXDCreateSharedLinkRequest;
  static std::shared_ptr<PXDSetSharedLinkPropertyRequest> initWithGNS_open_perm_endTime_limittimes_templateDic_waterMarkDic(
      std::string gns, bool isOpenPassword, std::optional<std::int64_t> perm, std::optional<std::int64_t> endTime,
      std::optional<std::int64_t> limittimes, ns::Dictionary templateDic, std::optional<ns::Dictionary> waterMarkDic);

  static kit::ClassTokenPtr classToken();
  kit::ClassTokenPtr requestClass() const override { return classToken(); }
  std::string className() const override { return "PXDSetSharedLinkPropertyRequest"; }

  // [URL text, body] of each operation; the request is live once more.
  ns::Array beforeSend_setPerm();
  ns::Array beforeSend_setEndTime();
  ns::Array beforeSend_closeSharedLink();
  ns::Array beforeSend_setSharedLinkAll();
  // The operation's request; nothing without a value it sends.
  std::optional<ns::URLRequest> sendRequestNativeSync_setPerm();
  std::optional<ns::URLRequest> sendRequestNativeSync_setEndTime();
  std::optional<ns::URLRequest> sendRequestNativeSync_closeSharedLink();
  std::optional<ns::URLRequest> sendRequestNativeSync_setSharedLinkAll();

  std::shared_ptr<const ErrorTable> errorTable() const override;
  // By the operation last built: its generation's table of non-JSON answers
  // says which reads any body itself.
  RequestAnswer::Form answerForm() const override;

 protected:
  // "set", which sendRequestNativeSync builds.
  Call call() const override;
  // The link opening's, with the change's own open-count limit.
  PXDRequestTableCheck::Context checkContext() const override;

 private:
  using Operation = ExternalLinkChange::Operation;
  std::atomic<Operation> built_{Operation::SetAll};
  ExternalLinkChange::Values changeValues() const;
  Call callOf(Operation op) const;
  bool canSend(Operation op) const;
  std::optional<ns::URLRequest> requestOf(Operation op);
};
