// The new generation's name for the shared converter base.
#pragma once

#include "common/request/BaseRequestConverter.h"

using PXDBaseRequestConverter = BaseRequestConverter;
