// Changes an entry's open external link on an old server ("/link" on the
// file service, the builder's 3 seconds): "set" replaces all its settings
// ({"docid", "endtime", "limittimes", "open", "perm"}; "open" is the password
// switch), "setperm" its permission, "settime" its end, "close" switches it
// off ({"docid"} alone). An operation without a value it sends, or without
// the session, builds nothing.
//
// The link opening's twin: the same values, record and check, with the
// rows of a change: no right to share personal (403164) or group (403165)
// documents, a server without link settings (501002), and a frozen account
// or document that also marks the link as gone (isExternalSharedNotExist).
// The request stays on the live list.
#pragma once

#include <atomic>
#include <memory>
#include <optional>
#include <string>

#include "common/sharing/ExternalLinkChange.h"
#include "oldgen/requests/sharing/KMCreateSharedLinkRequest.h"

class KMSetSharedLinkPropertyRequest : public KMCreateSharedLinkRequest {
 public:
  KMSetSharedLinkPropertyRequest(std::string gns, bool isOpenPassword, std::optional<std::int64_t> perm,
                                 std::optional<std::int64_t> endTime, std::optional<std::int64_t> limittimes,
                                 ns::Dictionary templateDic)
      : KMCreateSharedLinkRequest(std::move(gns), isOpenPassword, perm, endTime, limittimes, std::move(templateDic)) {}
  static std::shared_ptr<KMSetSharedLinkPropertyRequest> initWithGNS_open_perm_endTime_limittimes_templateDic(
      std::string gns, bool isOpenPassword, std::optional<std::int64_t> perm, std::optional<std::int64_t> endTime,
      std::optional<std::int64_t> limittimes, ns::Dictionary templateDic) {
    return std::make_shared<KMSetSharedLinkPropertyRequest>(std::move(gns), isOpenPassword, perm, endTime, limittimes,
                                                            std::move(templateDic));
  }

  static kit::ClassTokenPtr classToken();
  kit::ClassTokenPtr requestClass() const override { return classToken(); }
  std::string className() const override { return "KMSetSharedLinkPropertyRequest"; }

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
  // The plain form builds nothing: the callers name their operation.
  std::optional<ns::URLRequest> sendRequestNativeSync() override { return std::nullopt; }

  std::shared_ptr<const ErrorTable> errorTable() const override;
  // By the operation last built: its generation's table of non-JSON answers
  // says which reads any body itself.
  RequestAnswer::Form answerForm() const override;

 protected:
  // "set".
  Call call() const override;
  // The link opening's, with the change's own open-count limit.
  RequestTableCheck::Context checkContext() const override;

 private:
  using Operation = ExternalLinkChange::Operation;
  std::atomic<Operation> built_{Operation::SetAll};
  ExternalLinkChange::Values changeValues() const;
  std::optional<ns::URLRequest> requestOf(Operation op);
};
