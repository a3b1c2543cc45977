#include "newgen/requests/metadata/PXDSearchTagSuggestRequest.h"

kit::ClassTokenPtr PXDSearchTagSuggestRequest::classToken() {
  static const kit::ClassTokenPtr token = kit::ClassToken::of<PXDSearchTagSuggestRequest>("PXDSearchTagSuggestRequest");
  return token;
}
