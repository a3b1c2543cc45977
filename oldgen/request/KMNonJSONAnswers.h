// The old generation's requests whose 200 may be no JSON, each with what
// such an answer shows (NonJSONAnswers).
#pragma once

#include "common/request/NonJSONAnswers.h"

namespace KMNonJSONAnswers {
NonJSONAnswers::Table table();
}
