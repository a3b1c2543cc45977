// The customer edition's network detection: tells whether the device is on
// the public network (2) or inside the customer's private network (any
// other status). The library's periodic probe of the private network is not
// used by the application, so this detector only gives its first result.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

class QuillonNetWorkDetect {
 public:
  static constexpr std::uint64_t kPublicNetwork = 2;

  using Handler = std::function<void(std::uint64_t status)>;

  // Keeps the handler; both statuses start at 0 (no result yet).
  static std::shared_ptr<QuillonNetWorkDetect> initWithBrenvikSarrowNetWorkHandler(Handler handler);

  const Handler& quillonHandler() const { return quillonHandler_; }
  void setQuillonHandler(Handler handler) { quillonHandler_ = std::move(handler); }
  std::uint64_t netWorkStatus() const { return netWorkStatus_; }
  void setNetWorkStatus(std::uint64_t status) { netWorkStatus_ = status; }
  std::uint64_t previousStatusNetWorkStatus() const { return previousStatusNetWorkStatus_; }
  void setPreviousStatusNetWorkStatus(std::uint64_t status) { previousStatusNetWorkStatus_ = status; }

  // Reports the public network at once.
  void startNetworkDetect();
  // Hands the current status to the handler and remembers it as reported.
  void statusHandle();

 private:
  Handler quillonHandler_;
  std::uint64_t netWorkStatus_ = 0;
  std::uint64_t previousStatusNetWorkStatus_ = 0;
};
