// Document ids ("gns://A/B") to plain paths ("/A/B") and back, and an
// entry's own object id: the shared conversions.
#pragma once

#include "common/store/ObjectIdPath.h"

namespace kmGNSOperator = ObjectIdPath;
