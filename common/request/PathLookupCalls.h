// The path lookup, the path conversion and the document-type query both
// generations send: their calls, the lookup's rows and handlers over a
// generation's map, what its check reads of the request, and how an answer
// becomes the caller's result.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "common/errors/ErrorMapping.h"
#include "common/request/BaseRequestCore.h"
#include "common/request/FileServiceCall.h"
#include "common/request/RequestTableCheck.h"

namespace TransferAnswers {
struct Row;
}

namespace PathLookupCalls {

// The lookup's sends wait this long; the request handed out unsent has the
// longer time-out.
inline constexpr double kSendTimeout = 7;
inline constexpr double kBuildOnlyTimeout = 15;

// "/file" "getinfobypath" with {"namepath"}.
FileServiceCall::Call infoByPath(const std::string& namePath, std::uint64_t fileServicePort);
// "/file" "convertpath" with {"docid"}.
FileServiceCall::Call convertPath(const std::string& gns, std::uint64_t fileServicePort);
// "/entrydoc" "getdoctype" with {"docid"} on the access-control service.
FileServiceCall::Call docType(const std::string& gns, std::uint64_t accessControlPort);

// What the lookup's map adds to a generation's: 403002, 403024, 403065 and
// 404006 with their texts (with "shareMessage" the missing entry named by
// its kind), 501002 with the generation's text, the "findMyPhotoFolder"
// notice and the alerts of the lookup's own classes.
struct InfoByPathMap {
  std::vector<ErrcodeRow> rows;
  std::vector<ReactionRow> handlers;
};
InfoByPathMap infoByPathMap(bool shareMessage, const std::string& unsupportedText);

// The lookup check's context. With "shareMessage" the file name is the
// entry's name, "/" and a kind mark: "0" a file, any other mark a folder.
RequestTableCheck::Context infoByPathContext(bool shareMessage, const std::optional<std::string>& fileName,
                                             std::vector<std::int64_t> marksIPDisabled);

// How an error answer reaches a caller that judges it itself.
enum class ErrorPairForm {
  // "errcode" and "errmsg", those present.
  PresentKeys,
  // Both, or nothing at all.
  BothKeys,
};
std::optional<ns::Value> errorPairOf(const std::optional<ns::Data>& data, ErrorPairForm form);

// The lookup's result, read by its row of the generation's judge
// (TransferAnswers::kPathLookup): an object under 200, an "errcode" in it
// too, as parsed; nothing for any other 200. Otherwise the check runs
// (nothing is given back) unless `notCheck`; then a not-found answer
// (404006) gives nothing, any other the error pair.
std::optional<ns::Value> lookupResult(const TransferAnswers::Row& row, const RequestOutcome& outcome, bool notCheck,
                                      ErrorPairForm form, const std::function<void()>& check);
// The lookup of an entry the person opens, read by its row
// (TransferAnswers::kEntryLookup): its answer only when a 200 names the
// entry (a "docid"). Any other run goes to `check`, a 200 that is no such
// answer marked unreadable and the server's error object as it came, and
// gives nothing.
std::optional<ns::Value> entryLookupResult(const TransferAnswers::Row& row, const RequestOutcome& outcome,
                                           const std::function<void(const RequestOutcome&)>& check);
// The conversion's result, read by its row (TransferAnswers::kPathConversion),
// nothing told: an object under 200 as parsed, an error answer under another
// status as its error pair, nothing otherwise.
std::optional<ns::Value> conversionResult(const TransferAnswers::Row& row, const RequestOutcome& outcome,
                                          ErrorPairForm form);

}  // namespace PathLookupCalls
