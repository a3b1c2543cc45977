// The old folder listing's two check tables: the old base mapping with the
// listing's differences. Both take the request off the live list, set the
// IP flag first for 401031 and 404027, and tell an answer that is a JSON
// array by its reading's failure.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "common/errors/ErrorMapping.h"

namespace KMListRequestTables {

// checkDataException:withResponse:withError:: a transport failure shows
// nothing; 403171, 403172 and 500001 take the server's text.
std::shared_ptr<const ErrorTable> plain();
// secRefreshCheckDataException:withResponse:withError:: a transport failure
// is a notice; 401051 takes the server's text and signs nobody out.
std::shared_ptr<const ErrorTable> refresh();
// The codes whose sign-outs set the IP flag before anything else.
std::vector<std::int64_t> ipFlagCodes();

}  // namespace KMListRequestTables
