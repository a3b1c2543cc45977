// One image with its metadata and when it travelled.
#pragma once

#include "platform/foundation/Date.h"
#include "platform/foundation/Value.h"

struct Transmodel {
  ns::Data imageData;
  ns::Dictionary metadataDic;
  ns::Date transTime;
};
