// Requests that are sent without the caller waiting for them: the run goes
// on after the caller returns, and what the request's judge row takes for no
// success goes to the request's own checker.
#pragma once

#include <memory>

#include "newgen/request/PXDBaseRequest.h"

namespace TransferAnswers {
struct Row;
}

// Read by `row`, of the generation's table, which outlives the exchange.
void sendWithoutWaiting(const std::shared_ptr<PXDBaseRequest>& request, const ns::URLRequest& built,
                        const TransferAnswers::Row& row);

// A POST with a JSON body to the KORP port of the session's server.
ns::URLRequest korpJSONPost(const PXDBaseRequest& request, std::string_view resource, std::string_view method,
                            const ns::Dictionary& body, double timeout);
