// The old generation's name for the shared search-answer converter: the old
// search screen reads the same pair, hits with their full names and the
// highlighted fragments.
#pragma once

#include "common/request/SearchRequestConverter.h"

using KMSearchRequestConverter = SearchRequestConverter;
