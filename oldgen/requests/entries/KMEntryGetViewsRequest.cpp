#include "oldgen/requests/entries/KMEntryGetViewsRequest.h"

#include "common/request/EntryDetailCalls.h"

kit::ClassTokenPtr KMEntryGetViewsRequest::classToken() {
  static const kit::ClassTokenPtr token = kit::ClassToken::of<KMEntryGetViewsRequest>("KMEntryGetViewsRequest");
  return token;
}

KMEntryGetViewsRequest::Call KMEntryGetViewsRequest::call() const {
  return EntryDetailCalls::entryViews(accessControlPort());
}
