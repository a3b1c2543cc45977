// Server answers: the JSON reader and writer, the converters that turn the
// listing and search answers into the records the tree merges, and the
// error mapping that reads an error answer, and the transfer steps' readers
// of ticket, part and completion answers. What the reader takes must be
// written again and read back the same.
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string>

#include "common/errors/ErrorMapping.h"
#include "common/errors/ErrorTables.h"
#include "common/transfer/DownloadSteps.h"
#include "common/transfer/StorageRequest.h"
#include "common/transfer/UploadSteps.h"
#include "newgen/requests/entry/PXDListDocumentRootRequestConverter.h"
#include "newgen/requests/entry/PXDListRequestConverter.h"
#include "newgen/requests/entry/PXDSearchRequestConverter.h"
#include "platform/foundation/JSON.h"

namespace {

void checkJSONRoundTrip(std::span<const std::uint8_t> bytes) {
  auto value = ns::JSONSerialization::JSONObjectWithData_options_error(bytes, ns::JSONReadingFragmentsAllowed);
  if (!value) return;
  auto text = ns::JSONSerialization::dataWithJSONObject_options_error(*value, ns::JSONWritingFragmentsAllowed);
  if (!text) std::abort();
  auto back = ns::JSONSerialization::JSONObjectWithData_options_error(*text, ns::JSONReadingFragmentsAllowed);
  if (!back || *back != *value) std::abort();
}

void mapAsErrorAnswer(const ns::Data& body) {
  static const Localizer localize = [](std::string_view text) { return std::string(text); };
  for (std::int64_t status : {200, 400, 401, 403, 404, 500}) {
    ErrorAnswer answer;
    answer.data = body;
    answer.statusCode = status;
    answer.reachability = 2;
    answer.requestKinds = {"PXDBaseRequest"};
    ErrorMapping::decide(answer, *ErrorTables::base(), localize);
    ErrorMapping::decide(answer, *ErrorTables::signIn(true, false), localize);
  }
}

void readAsTransferAnswer(const ns::Data& body) {
  DownloadSteps::parseTicketAnswer(body);
  UploadSteps::splitCompletionAnswer(body);
  UploadSteps::tableFromText(std::string(body.begin(), body.end()));
  auto value = ns::JSONSerialization::JSONObjectWithData_options_error(body, ns::JSONReadingFragmentsAllowed);
  if (!value) return;
  StorageRequests::fromAuthrequest(*value);
  UploadSteps::storageRequestFor(*value, body.size());
  if (!value->isDictionary()) return;
  UploadSteps::partStorageRequest(value->dictionary(), body.size());
  UploadSteps::completionStorageRequest(value->dictionary(), body.size());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::span<const std::uint8_t> bytes(data, size);
  checkJSONRoundTrip(bytes);
  const std::optional<ns::Data> body = ns::Data(data, data + size);
  PXDListRequestConverter::convert(body);
  PXDListDocumentRootRequestConverter::convert(body);
  PXDSearchRequestConverter::convert(body);
  mapAsErrorAnswer(*body);
  readAsTransferAnswer(*body);
  return 0;
}
