#include "newgen/requests/entry/PXDSearchRequest.h"

kit::ClassTokenPtr PXDSearchRequest::classToken() {
  static const kit::ClassTokenPtr token = kit::ClassToken::of<PXDSearchRequest>("PXDSearchRequest");
  return token;
}
