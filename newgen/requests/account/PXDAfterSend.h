// How the account requests' afterSend: reads an answer: the body given (or
// the request's receivedData), parsed; the request leaves the live list; an
// answer that carries "errcode" raises KMRequestProductionException named
// "yvRequestProductionException" with "causemsg" as reason and
// {"errorCode": errcode}.
#pragma once

#include <optional>

#include "newgen/request/PXDBaseRequest.h"

std::optional<ns::Value> readAnswerOrRaiseProductionError(PXDBaseRequest& request, const std::optional<ns::Data>& data);
