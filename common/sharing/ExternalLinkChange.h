// The four changes of an open external link on the file service ("/link"),
// for both generations' link-property requests: "setperm" its permission,
// "settime" its end, "close" switches it off ({"docid"} alone) and "set"
// replaces all its settings ("open" is the password switch; no password text
// ever goes). Only the new servers take a watermark with "set".
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "common/request/FileServiceCall.h"

namespace ExternalLinkChange {

enum class Operation { SetPerm, SetEndTime, Close, SetAll };

struct Values {
  std::string gns;
  bool isOpenPassword = false;
  std::optional<std::int64_t> perm;
  std::optional<std::int64_t> endTime;
  std::optional<std::int64_t> limittimes;
  std::optional<ns::Dictionary> waterMarkDic;
};

// The operation's call; a value it lacks is left out of the body.
FileServiceCall::Call callOf(Operation op, const Values& values, std::uint64_t port);
// Whether the operation has every value it sends.
bool canSend(Operation op, const Values& values);
// The judge's row of the operation's answer (TransferAnswers): "set" and
// "close" read theirs by rows of their own; none for the others.
std::string_view answerRowOf(Operation op);

}  // namespace ExternalLinkChange
