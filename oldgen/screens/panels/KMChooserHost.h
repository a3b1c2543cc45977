// The old generation's store, requests and rows for the folder choosers'
// levels (common/chooser/).
#pragma once

#include <memory>

#include "common/chooser/DestinationChooserLevel.h"

std::shared_ptr<const DestinationChooserHost> oldGenerationChooserHost();
