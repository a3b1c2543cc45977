// The object-information (metadata) call both generations send, the flag
// map its check lays over a generation's map, and the check's ending: what
// only the logs tell, and the multi-download's holding warnings.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "common/errors/ErrorMapping.h"
#include "common/request/BaseRequestCore.h"
#include "common/request/FileServiceCall.h"
#include "common/request/MultiDownloadWarning.h"

namespace ObjectInfoCalls {

// The id sent when the request has none.
inline constexpr const char* kPlaceholderGNS = "gns://CD000A00A0000000B0B0A00A0EAB00D0";
inline constexpr double kBuiltTimeout = 15;
inline constexpr const char* kMultiDownload = "mutilDownload";

// The flag of the ask for an uploaded file's metadata: its failures are told
// to nobody.
inline constexpr const char* kInsertNewFile = "InsertNewFile";
// How long the stores wait for a metadata answer.
inline constexpr double kStoreWaitTimeout = 7;

// The metadata of the file an upload just ended, asked as the entry made of
// it asks, waited for on the request's own session; the outcome unchecked.
template <class Request>
RequestOutcome askUploadedFile(const std::string& docid) {
  auto request = Request::initWithGNS_withRequestFlag_withFileName(docid, std::string(kInsertNewFile), std::nullopt);
  auto built = request->sendRequestNativeSync();
  if (!built) return {};
  built->setTimeoutInterval(kStoreWaitTimeout);
  return request->sendRequestAndWait(*built);
}

// "/file" "metadata" with {"docid"}.
FileServiceCall::Call metadata(const std::optional<std::string>& gns, std::uint64_t fileServicePort);

// What the check lays over the generation's map: 400004, 404010 and 403002
// as rows; the flag-dependent texts of the missing file, nothing for
// "InsertNewFile" and for the multi-download's warnings (shown by
// warnAfterCheck), the password classes left to the general clause.
struct FlagMap {
  std::vector<ErrcodeRow> rows;
  std::vector<ReactionRow> handlers;
  std::vector<ErrorClass> withoutHandlers;
};
FlagMap flagMap();

// How a generation shows a holding warning (format, file name, its slots).
using Warn = std::function<void(const std::string& format, const std::optional<std::string>& fileName,
                                const MultiDownloadWarning::StoreSlots& slots)>;
// After the check: the log lines of 400004 and 404010, and for
// "mutilDownload" the holding warning of a missing or refused file.
void warnAfterCheck(const ErrorDecision& decision, const std::optional<std::string>& requestFlag,
                    const std::optional<std::string>& fileName, const Warn& warn);

}  // namespace ObjectInfoCalls
