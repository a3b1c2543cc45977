// The new generation's name for the shared search-answer converter.
#pragma once

#include "common/request/SearchRequestConverter.h"

using PXDSearchRequestConverter = SearchRequestConverter;
