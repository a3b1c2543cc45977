// The download of previews and thumbnails. Only what the runners need of it
// so far: a class of its own, whose sessions get no delegate queue (its
// completions run on a queue of the session's own).
#pragma once

#include <string>

#include "newgen/request/PXDBaseRequest.h"

class PXDPreviewDownloadRequest : public PXDBaseRequest {
 public:
  static kit::ClassTokenPtr classToken();
  kit::ClassTokenPtr requestClass() const override { return classToken(); }
  std::string className() const override { return "PXDPreviewDownloadRequest"; }
};
