// The converter of the old link-detail answer: the body as JSON (nothing
// for no body or one that does not parse). Nothing makes one yet.
#pragma once

#include "oldgen/request/KMBaseRequestConverter.h"

class KMGetSharedLinkRequestConverter : public KMBaseRequestConverter {
 public:
  Conversion completion() const override;
};
