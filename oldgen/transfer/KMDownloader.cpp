#include "oldgen/transfer/KMDownloader.h"

#include "oldgen/store/KMData.h"
#include "platform/foundation/URLSession.h"

void KMDownloader::cancelDownload() {
  cancelled_ = true;
  auto store = KMData::sharedInstance();
  if (auto task = store->downloadingTask()) task->cancel();
}
