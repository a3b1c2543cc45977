#include "newgen/transfer/PXDPreviewDownloadRequest.h"

kit::ClassTokenPtr PXDPreviewDownloadRequest::classToken() {
  static const kit::ClassTokenPtr token = kit::ClassToken::of<PXDPreviewDownloadRequest>("PXDPreviewDownloadRequest");
  return token;
}
