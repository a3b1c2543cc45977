#include "newgen/requests/entry/PXDListDocumentRootRequest.h"

kit::ClassTokenPtr PXDListDocumentRootRequest::classToken() {
  static const kit::ClassTokenPtr token =
      kit::ClassToken::of<PXDListDocumentRootRequest>("PXDListDocumentRootRequest");
  return token;
}
