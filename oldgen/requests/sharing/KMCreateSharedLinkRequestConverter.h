// The converter of the old link opening's answer: the body as JSON with its
// "link" id replaced by the link's address,
// "http[s]://<store's address>:<package's "ports"."sharedLink">/link/<id>"
// (port 0 when the package names none). No body, or one that does not
// parse, gives nothing; an answer without a link id is returned as parsed.
// Its conversion is fixed: one assigned with setCompletion is never given.
#pragma once

#include "oldgen/request/KMBaseRequestConverter.h"

class KMCreateSharedLinkRequestConverter : public KMBaseRequestConverter {
 public:
  Conversion completion() const override;
};
