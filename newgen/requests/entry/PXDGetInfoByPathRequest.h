// Resolves a name path (the library's name, then the names below it, joined
// by "/") into the entry it names: a POST of "/file" method "getinfobypath"
// with "namepath". Sent and waited for, sent with a completion, or built
// only. With notCheckError the caller gets the server's "errcode" and
// "errmsg" in place of any message (nothing for 404006).
#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "newgen/request/PXDBaseRequest.h"

struct ErrorTable;

class PXDGetInfoByPathRequest : public PXDBaseRequest {
 public:
  static constexpr double kSendTimeout = 7;
  static constexpr double kBuildOnlyTimeout = 15;

  explicit PXDGetInfoByPathRequest(std::string path);
  static std::shared_ptr<PXDGetInfoByPathRequest> initWithNamePath(std::string path);

  static kit::ClassTokenPtr classToken();
  kit::ClassTokenPtr requestClass() const override { return classToken(); }
  std::string className() const override { return "PXDGetInfoByPathRequest"; }

  std::string path() const;
  void setPath(std::string path);
  bool notCheckError() const { return notCheckError_.load(); }
  void setNotCheckError(bool on) { notCheckError_.store(on); }

  // Registers the request as live; [URL text, body dictionary].
  ns::Array beforeSend();
  // The synchronous send (the base's sendRequestNativeSync names the built
  // request, so this class's answering form has its own name): sends and
  // waits; the entry's answer, the error pair, or nothing. On the main
  // thread the wait is bounded by the time-out.
  std::optional<ns::Value> sendRequestNativeSyncResult();
  // The same for an entry the person opens: the answer only when it names
  // the entry; whatever else came is told by the check (notCheckError
  // aside) and gives nothing.
  std::optional<ns::Value> sendRequestNativeSyncForEntry();
  // Sends; the completion runs once, with the result and nothing.
  void sendAsyncRequestWithCompletion(AnswerCompletion completion) override;
  using PairCompletion = std::function<void(std::optional<ns::Value> result, std::optional<ns::Value> unused)>;
  void sendAsyncRequestWithCompletion(PairCompletion completion);
  // The request, 15 seconds; nothing is sent.
  ns::URLRequest sendRequestNativeAsync();

  void checkDataException_withResponse_withError(const std::optional<ns::Data>& data,
                                                 const ns::URLResponsePtr& response,
                                                 const ns::ErrorPtr& error) override;

  // The check's table: the base with this class's differences; the
  // "shareMessage" form names the missing entry.
  static std::shared_ptr<const ErrorTable> errorTable(bool shareMessage);

 private:
  ns::URLRequest buildRequest(double timeout);
  // The result of one answer; runs the check where it must.
  std::optional<ns::Value> resultOf(const PXDRequestOutcome& outcome);

  mutable std::mutex fieldsMutex_;
  std::string path_;
  std::atomic<bool> notCheckError_{false};
};
