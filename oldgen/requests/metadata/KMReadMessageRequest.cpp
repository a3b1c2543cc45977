#include "oldgen/requests/metadata/KMReadMessageRequest.h"

#include "oldgen/requests/metadata/KMMetadataCheckTables.h"

kit::ClassTokenPtr KMReadMessageRequest::classToken() {
  static const kit::ClassTokenPtr token = kit::ClassToken::of<KMReadMessageRequest>("KMReadMessageRequest");
  return token;
}

std::optional<std::vector<std::string>> KMReadMessageRequest::msgidArr() const {
  std::lock_guard lock(fieldsMutex_);
  return msgidArr_;
}

void KMReadMessageRequest::setMsgidArr(std::optional<std::vector<std::string>> msgidArr) {
  std::lock_guard lock(fieldsMutex_);
  msgidArr_ = std::move(msgidArr);
}

KMReadMessageRequest::Call KMReadMessageRequest::call() const {
  std::vector<std::string> ids;
  {
    std::lock_guard lock(fieldsMutex_);
    if (!msgidArr_) msgidArr_ = std::vector<std::string>{};
    ids = *msgidArr_;
  }
  return MetadataCalls::messageRead(ids, accessControlPort());
}

std::shared_ptr<const ErrorTable> KMReadMessageRequest::errorTable() const {
  return KMMetadataCheckTables::messageCheck();
}
