// How the account requests' afterSend: reads an answer: the body given (or
// the request's receivedData), parsed; the request leaves the live list; an
// answer that carries "errcode" raises KMRequestProductionException named
// "yvRequestProductionException" with "causemsg" as reason and
// {"errorCode": errcode}.
#pragma once

#include <optional>

#include "common/request/BaseRequestCore.h"

std::optional<ns::Value> readAnswerOrRaiseProductionError(BaseRequestCore& request, const std::optional<ns::Data>& data);
