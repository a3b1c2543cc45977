/*
 * Turns the answer to the share-configuration query into an OutLinkSwitch. Both shareLinkSwitchOf
 * overloads settle two facts first, whether the query succeeded and whether the server knows the
 * method, and leave the rest to switchOf, so the two ways of judging success share one rule.
 * outLinkSwitchOf is the external case of the first overload.
 */
#include "common/browser/OutLinkSwitch.h"

#include <span>

#include "common/request/BaseRequestCore.h"
#include "common/store/ServerSwitches.h"
#include "common/transfer/TransferAnswers.h"
#include "platform/foundation/JSON.h"

namespace browser {
namespace {

std::optional<ns::Dictionary> bodyOf(const std::optional<ns::Data>& data) {
  if (!data || data->empty()) return std::nullopt;
  auto parsed = ns::JSONSerialization::JSONObjectWithData_options_error(std::span<const std::uint8_t>(*data));
  if (!parsed || !parsed->isDictionary()) return std::nullopt;
  return parsed->dictionary();
}

}  // namespace

bool outLinkHasSwitch(std::int64_t libraryType) { return libraryType == 1 || libraryType == 2; }

bool answerIsUnknownMethod(const std::optional<ns::Data>& data) { return !ServerSwitches::offersRequest(data); }

OutLinkSwitch outLinkSwitchOf(bool succeeded, const std::optional<ns::Data>& data, std::int64_t libraryType) {
  return shareLinkSwitchOf(succeeded, data, libraryType, ShareLinkKind::External);
}

const char* shareLinkSwitchKey(std::int64_t libraryType, ShareLinkKind kind) {
  if (kind == ShareLinkKind::Internal)
    return libraryType == 2 ? "enable_group_doc_inner_link_share" : "enable_user_doc_inner_link_share";
  return libraryType == 2 ? "enable_group_doc_out_link_share" : "enable_user_doc_out_link_share";
}

namespace {

// unknownMethod counts only after a failure. A failed query leaves allowed at true and switchValue
// unset, so goOn has to be looked at first.
OutLinkSwitch switchOf(bool succeeded, bool unknownMethod, const std::optional<ns::Data>& data,
                       std::int64_t libraryType, ShareLinkKind kind) {
  OutLinkSwitch out;
  if (!succeeded) {
    // A server without the share configuration allows the link.
    out.goOn = unknownMethod;
    return out;
  }
  // Only a run without any body leaves the switch as it was.
  if (!data) return out;
  // An unreadable body becomes an empty dictionary, whose missing key reads as 0. So present but
  // empty data gives allowed false and switchValue false, unlike absent data, which returned above
  // with allowed still true.
  const ns::Dictionary body = bodyOf(data).value_or(ns::Dictionary{});
  out.allowed = body.get(shareLinkSwitchKey(libraryType, kind)).integerValue() != 0;
  out.switchValue = out.allowed;
  return out;
}

}  // namespace

OutLinkSwitch shareLinkSwitchOf(bool succeeded, const std::optional<ns::Data>& data, std::int64_t libraryType,
                                ShareLinkKind kind) {
  return switchOf(succeeded, !succeeded && answerIsUnknownMethod(data), data, libraryType, kind);
}

OutLinkSwitch shareLinkSwitchOf(const TransferAnswers::Row& row, const RequestOutcome& outcome,
                                std::int64_t libraryType, ShareLinkKind kind) {
  const bool succeeded = TransferAnswers::judge(row, outcome) == TransferAnswers::Verdict::Success;
  // The unknown-method test runs here even after a success, which is harmless because switchOf
  // then ignores it.
  return switchOf(succeeded, !ServerSwitches::offersRequest(row, outcome), outcome.data, libraryType, kind);
}

const char* outLinkRefusalText(std::int64_t libraryType) {
  // Types other than 1 get the group text, whereas shareLinkSwitchKey gives types other than 2 the
  // user's key. The two agree for 1 and 2, the types outLinkHasSwitch accepts.
  return libraryType == 1 ? kNoPersonalOutLinkText : kNoGroupOutLinkText;
}

}  // namespace browser
