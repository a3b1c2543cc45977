// The pieces the access-control service's account calls are built from.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "common/errors/ErrorMapping.h"
#include "newgen/request/PXDBaseRequest.h"

class HandedOnAnswer;

namespace PXDKorpCall {

// "openapi_version" + resource on the KORP port of the session's server,
// with the query pairs (the new-server rule drops "userid").
std::string urlString(const PXDBaseRequest& request, std::string_view resource, const ns::Dictionary& query);
// A POST of the dictionary as its JSON body with the header fields and the
// time-out.
ns::URLRequest post(const std::string& urlString, const ns::Dictionary& body,
                    const std::optional<ns::Dictionary>& headFields, double timeout);
// The pair beforeSend returns: the URL text, then the body.
ns::Array pair(std::string urlString, ns::Dictionary body);
// Runs the built request with the plain runner, read through the
// request's judge row (AnswerSend.h). With onMainQueue all of it moves to
// the main queue; otherwise it runs where the runner answers. The
// completion runs exactly once.
void sendForAnswer(const std::shared_ptr<PXDBaseRequest>& request, const ns::URLRequest& built, bool onMainQueue,
                   std::string_view judgeRow, PXDBaseRequest::AnswerCompletion completion);
// The same, the answer the caller gets kept in `kept` (AnswerSend.h).
void sendForAnswer(const std::shared_ptr<PXDBaseRequest>& request, const ns::URLRequest& built, bool onMainQueue,
                   std::string_view judgeRow, HandedOnAnswer& kept, PXDBaseRequest::AnswerCompletion completion);
// The locked account's text of the update requests' checks: the looked-up
// "账号已被锁定，锁定后的%@内无法登录，请稍后重试" filled with "%@分钟" of
// "detail"."remainlockTime" as sent, or the looked-up "一小时".
TextSpec lockedAccountText();

}  // namespace PXDKorpCall
