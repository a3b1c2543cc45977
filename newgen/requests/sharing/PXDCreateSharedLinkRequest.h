// Two calls of the external-link screens. The link opening: a POST of
// "/link" method "open" on the file service with {"docid", "open", "endtime",
// "perm", "limittimes"} and "watermarkconfig" when there is one, 3 seconds;
// without the id, the permission, the end time or the open-count limit
// nothing is built. The link host: a body-less POST of "/redirect" method
// "gethostinfo" on the access-control service, 3 seconds, answered with
// "host", "port" and "https_port".
//
// The check words the administrator's limits from the link template and the
// owner-right refusal from the entry's record, and two answers only set a
// flag: 403013 (the link exists already) and 404008 (it does not exist).
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "newgen/requests/sharing/PXDSharingRequest.h"

class DocRelation;

class PXDCreateSharedLinkRequest : public PXDSharingRequest {
 public:
  // The link host's request.
  explicit PXDCreateSharedLinkRequest(std::string gns);
  // The link opening's request.
  PXDCreateSharedLinkRequest(std::string gns, bool isOpenPassword, std::optional<std::int64_t> perm,
                             std::optional<std::int64_t> endTime, std::optional<std::int64_t> limittimes,
                             ns::Dictionary templateDic, std::optional<ns::Dictionary> waterMarkDic);
  static std::shared_ptr<PXDCreateSharedLinkRequest> initWithGNS(std::string gns);
  static std::shared_ptr<PXDCreateSharedLinkRequest> initWithGNS_open_perm_endTime_limittimes_templateDic_waterMarkDic(
      std::string gns, bool isOpenPassword, std::optional<std::int64_t> perm, std::optional<std::int64_t> endTime,
      std::optional<std::int64_t> limittimes, ns::Dictionary templateDic, std::optional<ns::Dictionary> waterMarkDic);

  static kit::ClassTokenPtr classToken();
  kit::ClassTokenPtr requestClass() const override { return classToken(); }
  std::string className() const override { return "PXDCreateSharedLinkRequest"; }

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
  std::optional<ns::Dictionary> waterMarkDic() const;
  void setWaterMarkDic(std::optional<ns::Dictionary> waterMarkDic);
  std::shared_ptr<DocRelation> sharedDocRelation() const;
  void setSharedDocRelation(std::shared_ptr<DocRelation> record);
  bool isExternalSharedExist() const { return isExternalSharedExist_.load(); }
  void setIsExternalSharedExist(bool on) { isExternalSharedExist_.store(on); }
  bool isExternalSharedNotExist() const { return isExternalSharedNotExist_.load(); }
  void setIsExternalSharedNotExist(bool on) { isExternalSharedNotExist_.store(on); }

  // The link host's request; registers the request as live; nothing is sent.
  ns::URLRequest sendPortRequestNativeSync();

  std::shared_ptr<const ErrorTable> errorTable() const override;

 protected:
  Call call() const override;
  bool canBuild() const override;
  PXDRequestTableCheck::Context checkContext() const override;
  void afterCheck(const ErrorDecision& decision) override;

 private:
  const std::string gns_;
  mutable std::mutex fieldsMutex_;
  std::optional<std::int64_t> perm_;
  std::optional<std::int64_t> endTime_;
  bool isOpenPassword_ = false;
  std::optional<std::int64_t> limittimes_;
  ns::Dictionary templateDic_;
  std::optional<ns::Dictionary> waterMarkDic_;
  std::shared_ptr<DocRelation> sharedDocRelation_;
  std::atomic<bool> isExternalSharedExist_{false};
  std::atomic<bool> isExternalSharedNotExist_{false};
};
