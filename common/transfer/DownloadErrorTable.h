// The download's own error mapping on the one engine: the base mapping with
// only the codes a download knows, and its own rows where it differs. The
// download-specific display (an open screen, the open-with-another-app
// view, the download list) and the record's new state are follow-ups the
// download request carries out; so are the answers without an "errcode"
// (the network rows).
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "common/errors/ErrorMapping.h"

namespace DownloadErrors {

// Follow-ups of the rows: the record's status becomes failed (6) or paused
// (2), posted to the main queue; the texts of the row go where the
// download's display rule sends them.
inline constexpr const char* kFailRecord = "downloadStatusFailed";
inline constexpr const char* kPauseRecord = "downloadStatusPaused";
inline constexpr const char* kDisplayRule = "downloadDisplayRule";

// The codes the mapping has rows for; every other code is told by the
// server's text under "提示".
const std::vector<std::int64_t>& mappedCodes();
// The codes whose handling sets the store's IP-disabled flag first.
const std::vector<std::int64_t>& codesMarkingIPDisabled();

std::shared_ptr<const ErrorTable> table();
// The old generation's: the same without rows for 401004 and 403205, which
// take the default row there.
std::shared_ptr<const ErrorTable> oldGenerationTable();

// Where the display rule shows a text.
enum class DisplayPlace { OpenScreen, Overlay, DownloadList };
struct DisplayInputs {
  std::int64_t errcode = 0;
  std::string docName;
  // "detail"."file_limit_size" of the answer; 0 without "detail".
  std::int64_t fileLimitSize = 0;
  // The row's reason (503005, 503006).
  std::string reason;
};
// The text shown for a code of the display rule at a place, its format
// looked up with `localize` and then filled; nothing for a code the rule
// does not have.
std::optional<std::string> displayText(const DisplayInputs& in, DisplayPlace place, const Localizer& localize);

// The record status a follow-up sets; nothing for other follow-ups.
std::optional<std::int64_t> statusOfFollowUps(const std::vector<std::string>& followUps);

// The message of an answer without "errcode" (source text, not yet looked
// up), or nothing: an HTTP 200 without a URL or POSIX error shows nothing;
// otherwise no connection shows "网络连接失败" only while the document is
// downloaded for another application, and a reachable network shows the
// transport message (a cancelled run shows nothing), a time-out worded by
// the generation's rule.
std::optional<std::string> networkMessageKey(std::int64_t statusCode, const ns::ErrorPtr& error, int reachability,
                                             bool overlay, bool timeoutOverAnyConnection);

}  // namespace DownloadErrors
