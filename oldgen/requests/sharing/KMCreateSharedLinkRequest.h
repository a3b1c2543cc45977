// Two calls of the old external-link screens. The link opening: a POST of
// "/link" method "open" on the file service with exactly {"docid", "open",
// "endtime", "perm", "limittimes"}, the builder's 3 seconds; without the
// id, the permission, the end time or the open-count limit nothing is
// built. The link host: a body-less POST of "/redirect" method
// "gethostinfo" on the access-control service, 3 seconds, answered with
// "host", "port" and "https_port".
//
// The check is the opening map: the administrator's limits worded from the
// link template, the owner refusal from the entry's record, and two answers
// that only set a flag, 403013 (the link exists already) and 404008 (it does
// not exist). The request stays on the live list.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "oldgen/requests/KMTableCheckedRequest.h"

class DocRelation;

class KMCreateSharedLinkRequest : public KMTableCheckedRequest {
 public:
  // The link host's request.
  explicit KMCreateSharedLinkRequest(std::string gns) : gns_(std::move(gns)) {}
  // The link opening's request.
  KMCreateSharedLinkRequest(std::string gns, bool isOpenPassword, std::optional<std::int64_t> perm,
                            std::optional<std::int64_t> endTime, std::optional<std::int64_t> limittimes,
                            ns::Dictionary templateDic);
  static std::shared_ptr<KMCreateSharedLinkRequest> initWithGNS(std::string gns) {
    return std::make_shared<KMCreateSharedLinkRequest>(std::move(gns));
  }
  static std::shared_ptr<KMCreateSharedLinkRequest> initWithGNS_open_perm_endTime_limittimes_templateDic(
      std::string gns, bool isOpenPassword, std::optional<std::int64_t> perm, std::optional<std::int64_t> endTime,
      std::optional<std::int64_t> limittimes, ns::Dictionary templateDic) {
    return std::make_shared<KMCreateSharedLinkRequest>(std::move(gns), isOpenPassword, perm, endTime, limittimes,
                                                       std::move(templateDic));
  }

  static kit::ClassTokenPtr classToken();
  kit::ClassTokenPtr requestClass() const override { return classToken(); }
  std::string className() const override { return "KMCreateSharedLinkRequest"; }

  const std::string& gns() const { return gns_; }
  std::optional<std::int64_t> perm() const;
  void setPerm(std::optional<std::int64_t> perm);
  std::optional<std::int64_t> endTime() const;
  void setEndTime(std::optional<std::int64_t> endTime);
  bool isOpenPassword() const;
  void setIsOpenPassword(bool on);
  std::optional<std::int64_t> limittimes() const;
  void setLimittimes(std::optional<std::int64_t> limittimes);
  ns::Dictionary templateDic() const;
  void setTemplateDic(ns::Dictionary templateDic);
  std::shared_ptr<DocRelation> sharedDocRelation() const;
  void setSharedDocRelation(std::shared_ptr<DocRelation> record);
  bool isExternalSharedExist() const { return isExternalSharedExist_.load(); }
  void setIsExternalSharedExist(bool on) { isExternalSharedExist_.store(on); }
  bool isExternalSharedNotExist() const { return isExternalSharedNotExist_.load(); }
  void setIsExternalSharedNotExist(bool on) { isExternalSharedNotExist_.store(on); }

  // The opening's request (nothing without one of its values); nothing is sent.
  std::optional<ns::URLRequest> sendRequestNativeSync() override { return buildURLRequest(); }
  // The same request; the block is neither called nor kept.
  using KMTableCheckedRequest::sendRequestNativeSyncWithCompletion;
  std::optional<ns::URLRequest> sendRequestNativeSyncWithCompletion(const std::function<void()>& completion);
  // The opening on the connection road: offline it throws
  // KMConnectionFailedException before sending; otherwise whatever arrived.
  std::optional<ns::Value> sendRequest() override;
  // The link host's request; registers the request as live; nothing is sent.
  ns::URLRequest sendPortRequestNativeSync();

  std::shared_ptr<const ErrorTable> errorTable() const override;

 protected:
  Call call() const override;
  bool canBuild() const override;
  RequestTableCheck::Context checkContext() const override;
  void afterCheck(const ErrorDecision& decision) override;

 private:
  const std::string gns_;
  mutable std::mutex fieldsMutex_;
  std::optional<std::int64_t> perm_;
  std::optional<std::int64_t> endTime_;
  bool isOpenPassword_ = false;
  std::optional<std::int64_t> limittimes_;
  ns::Dictionary templateDic_;
  std::shared_ptr<DocRelation> sharedDocRelation_;
  std::atomic<bool> isExternalSharedExist_{false};
  std::atomic<bool> isExternalSharedNotExist_{false};
};
