// The decisions in front of an external link that every list offering one
// shares: whether the library's switch is asked, what its answer allows,
// and the messages of a refusal.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "platform/foundation/Value.h"

struct RequestOutcome;
namespace TransferAnswers {
struct Row;
}

namespace browser {

inline constexpr const char* kNoPersonalOutLinkText = "您没有共享个人文档权限，无法开启HTTP共享";
inline constexpr const char* kNoGroupOutLinkText = "您没有共享群组文档权限，无法开启HTTP共享";
inline constexpr const char* kLinkDetailEmptyText = "获取HTTPLink出错";

// Personal (1) and group (2) libraries have a switch for outside links.
bool outLinkHasSwitch(std::int64_t libraryType);

// What the share-configuration answer means for the link.
struct OutLinkSwitch {
  // NO: the request failed; its own check reports it and the flow ends.
  bool goOn = true;
  // NO: the user is told kNo...OutLinkText and the flow ends.
  bool allowed = true;
  // The value of the store's switch for the library ("enable_group_doc_out_link_share"
  // for a group library, else "enable_user_doc_out_link_share"), when the answer gave one.
  std::optional<bool> switchValue;
};
// The external link's (shareLinkSwitchOf of an outside link).
OutLinkSwitch outLinkSwitchOf(bool succeeded, const std::optional<ns::Data>& data, std::int64_t libraryType);

// The two kinds of link a library's switch is kept for.
enum class ShareLinkKind { Internal, External };
// The switch's key in the share-configuration answer: the group's for a
// group library (2), the user's otherwise.
const char* shareLinkSwitchKey(std::int64_t libraryType, ShareLinkKind kind);
// What a sender that asks right before its link reads of the answer, by the
// rule every sender of the query follows: a failure with 400003 or 501002
// goes on as allowed, any other failure stops (its check reports it); a
// success without any body changes nothing; any other success reads the
// switch (a body that is empty or no object, or a missing key, closes it).
OutLinkSwitch shareLinkSwitchOf(bool succeeded, const std::optional<ns::Data>& data, std::int64_t libraryType,
                                ShareLinkKind kind);
// The same, the success judged by the query's row: the server's error
// object under 200 is a failure like any other.
OutLinkSwitch shareLinkSwitchOf(const TransferAnswers::Row& row, const RequestOutcome& outcome,
                                std::int64_t libraryType, ShareLinkKind kind);
const char* outLinkRefusalText(std::int64_t libraryType);

// A failed answer of a server that does not know the method (errcode
// 400003 or 501002).
bool answerIsUnknownMethod(const std::optional<ns::Data>& data);

}  // namespace browser
