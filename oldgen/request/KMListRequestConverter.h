// The old generation's name for the shared listing converter: folders, then
// files, each in server order.
#pragma once

#include "common/request/ListRequestConverter.h"

using KMListRequestConverter = ListRequestConverter;
