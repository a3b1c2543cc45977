#include "oldgen/requests/metadata/KMGetMessageRequest.h"

#include "oldgen/requests/metadata/KMMetadataCheckTables.h"

kit::ClassTokenPtr KMGetMessageRequest::classToken() {
  static const kit::ClassTokenPtr token = kit::ClassToken::of<KMGetMessageRequest>("KMGetMessageRequest");
  return token;
}

std::optional<std::int64_t> KMGetMessageRequest::stamp() const {
  std::lock_guard lock(stampMutex_);
  return stamp_;
}

void KMGetMessageRequest::setStamp(std::optional<std::int64_t> stamp) {
  std::lock_guard lock(stampMutex_);
  stamp_ = stamp;
}

KMGetMessageRequest::Call KMGetMessageRequest::call() const {
  std::int64_t stamp = 0;
  {
    std::lock_guard lock(stampMutex_);
    if (!stamp_) stamp_ = 0;
    stamp = *stamp_;
  }
  return MetadataCalls::messageList(stamp, accessControlPort());
}

std::shared_ptr<const ErrorTable> KMGetMessageRequest::errorTable() const {
  return KMMetadataCheckTables::messageCheck();
}
