#include "oldgen/requests/entries/KMListRequestTables.h"

#include "common/errors/ErrorTables.h"
#include "oldgen/request/KMErrorTables.h"

namespace KMListRequestTables {

namespace {

// An answer that is a JSON array fails the reading of its "errcode", which
// the general clause tells.
std::shared_ptr<const ErrorTable> listing(ErrorTable table) {
  table.nonObjectAnswerFailsReading = true;
  return std::make_shared<const ErrorTable>(std::move(table));
}

}  // namespace

std::shared_ptr<const ErrorTable> plain() {
  static const auto table =
      listing(KMErrorTables::base()
                  ->withoutCodes({403171, 403172, 500001})
                  .withReactions({ErrorTables::nothing(ErrorClass::KMConnectionFailedException)})
                  .named("KMList"));
  return table;
}

std::shared_ptr<const ErrorTable> refresh() {
  static const auto table = listing(KMErrorTables::base()->withoutCodes({401051}).named("KMList refresh"));
  return table;
}

std::vector<std::int64_t> ipFlagCodes() { return {401031, 404027}; }

}  // namespace KMListRequestTables
