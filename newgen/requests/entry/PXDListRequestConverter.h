// The new generation's name for the shared listing converter.
#pragma once

#include "common/request/ListRequestConverter.h"

using PXDListRequestConverter = ListRequestConverter;
