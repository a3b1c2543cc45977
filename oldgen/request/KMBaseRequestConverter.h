// The old generation's name for the shared converter base: a request's
// answer bytes turned into its result object.
#pragma once

#include "common/request/BaseRequestConverter.h"

using KMBaseRequestConverter = BaseRequestConverter;
