// The new generation's name for the shared search-answer converter.
#pragma once

#include "common/request/SearchRequestConverter.h"
#include "newgen/request/PXDBaseRequestConverter.h"

using PXDSearchRequestConverter = SearchRequestConverter;
