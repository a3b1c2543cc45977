// The upload steps' own error mapping on the one engine: the upload table
// with the rows in which the multipart steps differ. What a row does to the
// record in flight, to the running part uploads and to the upload list are
// follow-ups the upload request carries out on its own store.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "common/errors/ErrorMapping.h"

namespace UploadErrors {

// Follow-ups of the rows.
inline constexpr const char* kFailRecord = "uploadStatusFailed";            // -1, saved
inline constexpr const char* kFailRecordUnsaved = "uploadStatusFailedUnsaved";  // -1, not saved
inline constexpr const char* kPauseRecord = "uploadStatusPaused";          // 2, saved
inline constexpr const char* kPauseClearingParts = "uploadStatusPausedClearingParts";
inline constexpr const char* kFinishRecord = "uploadStatusFinished";       // 1, saved
inline constexpr const char* kWaitRecord = "uploadStatusWaiting";          // 0, saved
inline constexpr const char* kCancelPartUploads = "cancelPartUploads";
inline constexpr const char* kDeleteShareInSource = "deleteShareInSource";
inline constexpr const char* kClearRealNameFlag = "clearRealNameFlag";
inline constexpr const char* kRefreshUploadList = "refreshUploadList";

// Arguments the request hands the engine.
inline constexpr const char* kDocNameArgument = "docName";
inline constexpr const char* kRealNameAlertArgument = "shouldShowNotRealNameExpWhenUpload";

// The codes the upload steps have rows for (the engine's own plus theirs).
const std::vector<std::int64_t>& mappedCodes();

std::shared_ptr<const ErrorTable> table();
// The old generation's upload map: the same rows less 401004 and 403203
// (the default row takes them), a full quota deletes no shared-in source,
// a time-out reads as one over Wi-Fi as well, and a missing file is worded
// by the request's purpose.
std::shared_ptr<const ErrorTable> oldTable();

// The size-limit text of 403070: the record's name (argument docName) and
// the answer's "detail"."file_limit_size" (0 when missing) as a byte count.
// The album backup's table tells it the same way.
std::string fileLimitSizeText(const TextInputs& in);

// The record status a follow-up sets; nothing for other follow-ups.
std::optional<std::int64_t> statusOfFollowUps(const std::vector<std::string>& followUps);

}  // namespace UploadErrors
