// Sharing and recycle-bin answers: the link templates and the figures read
// from them (ends of access, the picker's latest date, an archive's preset),
// the recycle listing's converter, and the error mapping through the
// sharing and recycle tables, whose texts fill in the answer's numbers.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "common/errors/ErrorMapping.h"
#include "common/errors/ErrorTables.h"
#include "common/request/AnswerReading.h"
#include "newgen/requests/PXDRequestTableCheck.h"
#include "newgen/requests/recycle/PXDRecycleCheckTables.h"
#include "newgen/requests/recycle/PXDRecycleListRequestConverter.h"
#include "newgen/requests/sharing/PXDGetInterLinkTemplateRequest.h"
#include "newgen/requests/sharing/PXDGetShareLinkTemplateRequest.h"
#include "newgen/requests/sharing/PXDSharingTables.h"
#include "newgen/transfer/PXDTransferAnswers.h"
#include "common/sharing/LinkTemplateAnswers.h"
#include "common/transfer/TransferAnswers.h"
#include "platform/foundation/Date.h"
#include "platform/foundation/URLResponse.h"

namespace {

// No error is set, so the readers under test take this for a finished exchange and have only the
// status and the body to judge by.
PXDRequestOutcome outcomeWith(const ns::Data& body, long status) {
  PXDRequestOutcome outcome;
  outcome.data = body;
  outcome.response = ns::HTTPURLResponse::initWithURL_statusCode_HTTPVersion_headerFields(
      "https://127.0.0.1/api", status, "HTTP/1.1", {});
  return outcome;
}

// The results are dropped: the calls only have to return, whatever the template holds. The clock
// is passed in rather than read, so the same input gives the same run on any day.
void readTemplate(const ns::Dictionary& linkTemplate) {
  // Seconds since 1970, in UTC the starts of 1970, 1900 and 3000 and a day in March 2027. The
  // negative and the far value take the date arithmetic well outside the present.
  for (double at : {0.0, 1804000000.0, -2208988800.0, 32503680000.0}) {
    const ns::Date now = ns::Date::dateWithTimeIntervalSince1970(at);
    PXDGetInterLinkTemplateRequest::newVisitorEndTime(linkTemplate, now);
    PXDGetInterLinkTemplateRequest::suggestedEndTime(linkTemplate, now);
    PXDGetInterLinkTemplateRequest::latestEndDate(linkTemplate, now);
  }
  PXDGetInterLinkTemplateRequest::withArchiveDefaultPerm(linkTemplate);
}

void mapAsErrorAnswer(const ns::Data& body) {
  // Gives each looked-up key back as its own text, so the mapping runs without a strings table.
  static const Localizer localize = [](std::string_view text) { return std::string(text); };
  for (std::int64_t status : {400, 403, 404, 500}) {
    ErrorAnswer answer;
    answer.data = body;
    answer.statusCode = status;
    answer.reachability = 2;
    answer.requestKinds = {"PXDBaseRequest"};
    ErrorMapping::decide(answer, PXDSharingTables::externalLink(), localize);
    ErrorMapping::decide(answer, PXDSharingTables::internalLinkWrite(), localize);
    // The starred calls are dereferenced unchecked, so the tables must have a row for this class
    // name, for the first load and for the restore.
    ErrorMapping::decide(answer, *PXDSharingTables::sharingQuery("PXDGetInterLinkTemplateRequest"), localize);
    ErrorMapping::decide(answer, *PXDRecycleCheckTables::firstLoad(), localize);
    ErrorMapping::decide(answer, *PXDRecycleCheckTables::restore(), localize);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const ns::Data body(data, data + size);
  // The same body is read once as a success and once as a refusal.
  for (long status : {200L, 403L}) {
    readTemplate(PXDGetInterLinkTemplateRequest::templateOf(outcomeWith(body, status)));
    for (auto row : {TransferAnswers::kLinkTemplate, TransferAnswers::kLinkSettingsTemplate})
      if (auto linkTemplate = LinkTemplateAnswers::externalTemplateOf(PXDTransferAnswers::table().row(row),
                                                                      outcomeWith(body, status), nullptr)
                                  .linkTemplate)
        readTemplate(*linkTemplate);
  }
  // These take the bare body, with no status, so they run once, outside the loop.
  PXDRequestTableCheck::errcodeOf(body);
  PXDRecycleListRequestConverter::convert(body);
  mapAsErrorAnswer(body);
  return 0;
}
