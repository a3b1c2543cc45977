// The Core Data stack is shared by both generations' data stores.
#pragma once

#include "common/store/PXDCoreDataOperator.h"
