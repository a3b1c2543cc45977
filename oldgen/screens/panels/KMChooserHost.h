// The old generation's store, requests and rows for the folder choosers'
// levels (common/chooser/).
#pragma once

#include <memory>

#include "common/chooser/DestinationChooserLevel.h"

// The share-in chooser's.
std::shared_ptr<const DestinationChooserHost> oldGenerationChooserHost();
// The move and copy chooser's.
std::shared_ptr<const DestinationChooserHost> oldGenerationDestinationHost();
