// Resolves a name path (the library's name, then the names below it, joined
// by "/") into the entry it names on the old server: a POST of "/file"
// method "getinfobypath" with {"namepath"} on the file service. Sent and
// waited for, sent with a completion (7 seconds), or built only (15
// seconds). With notCheckError the caller gets the server's "errcode" and
// "errmsg" in place of any message (nothing for 404006).
#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "oldgen/requests/KMTableCheckedRequest.h"

class KMGetInfoByPathRequest : public KMTableCheckedRequest {
 public:
  explicit KMGetInfoByPathRequest(std::string path);
  static std::shared_ptr<KMGetInfoByPathRequest> initWithNamePath(std::string path);

  static kit::ClassTokenPtr classToken();
  kit::ClassTokenPtr requestClass() const override { return classToken(); }
  std::string className() const override { return "KMGetInfoByPathRequest"; }

  std::string path() const;
  void setPath(std::string path);
  bool notCheckError() const { return notCheckError_.load(); }
  void setNotCheckError(bool on) { notCheckError_.store(on); }

  // The synchronous send (the base's sendRequestNativeSync names a built
  // request, so the answering form has its own name): the entry's answer,
  // the error pair, or nothing.
  std::optional<ns::Value> sendRequestNativeSyncResult();
  // The same for an entry the person opens: the answer only when it names
  // the entry; whatever else came is told by the check (notCheckError
  // aside) and gives nothing.
  std::optional<ns::Value> sendRequestNativeSyncForEntry();
  // Sends; the completion runs once, with the result and nothing.
  using PairCompletion = std::function<void(std::optional<ns::Value> result, std::optional<ns::Value> unused)>;
  void sendAsyncRequestWithCompletion(PairCompletion completion);
  void sendAsyncRequestWithCompletion(AnswerCompletion completion) override;
  // The request, registered as live, 15 seconds; nothing is sent.
  ns::URLRequest sendRequestNativeAsync();

  // The old entry map with the lookup's rows; the "shareMessage" flag picks
  // the form that names the missing entry. The map takes the request off the
  // live list.
  std::shared_ptr<const ErrorTable> errorTable() const override;
  static std::shared_ptr<const ErrorTable> mapFor(bool shareMessage);

 protected:
  Call call() const override;
  double timeout() const override;
  // 401031 and 404027 set the IP-disabled flag before their sign-out.
  RequestTableCheck::Context checkContext() const override;

 private:
  std::optional<ns::Value> resultOf(const RequestOutcome& outcome);
  bool isShareMessage() const { return requestFlag() == "shareMessage"; }

  mutable std::mutex fieldsMutex_;
  std::string path_;
  std::atomic<bool> notCheckError_{false};
};
