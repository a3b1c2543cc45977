#include "newgen/requests/metadata/PXDDeleteDocumentTagRequest.h"

#include "newgen/request/PXDRequestManager.h"
#include "newgen/requests/PXDFileServiceCall.h"
#include "newgen/requests/PXDRequestTableCheck.h"
#include "newgen/requests/account/PXDKorpCall.h"
#include "newgen/requests/metadata/PXDMetadataCheckTables.h"

PXDDeleteDocumentTagRequest::PXDDeleteDocumentTagRequest(std::optional<std::string> tag, std::string docid,
                                                         std::string docName, std::string source, std::string name) {
  if (!tag) return;
  tag_ = std::move(tag);
  docid_ = std::move(docid);
  docName_ = std::move(docName);
  source_ = std::move(source);
  name_ = std::move(name);
}

kit::ClassTokenPtr PXDDeleteDocumentTagRequest::classToken() {
  static const kit::ClassTokenPtr token = kit::ClassToken::of<PXDDeleteDocumentTagRequest>("PXDDeleteDocumentTagRequest");
  return token;
}

std::string PXDDeleteDocumentTagRequest::docName() const {
  std::lock_guard lock(fieldsMutex_);
  return docName_;
}

std::string PXDDeleteDocumentTagRequest::docid() const {
  std::lock_guard lock(fieldsMutex_);
  return docid_;
}

std::optional<std::string> PXDDeleteDocumentTagRequest::tag() const {
  std::lock_guard lock(fieldsMutex_);
  return tag_;
}

std::string PXDDeleteDocumentTagRequest::source() const {
  std::lock_guard lock(fieldsMutex_);
  return source_;
}

void PXDDeleteDocumentTagRequest::setSource(std::string source) {
  std::lock_guard lock(fieldsMutex_);
  source_ = std::move(source);
}

std::string PXDDeleteDocumentTagRequest::name() const {
  std::lock_guard lock(fieldsMutex_);
  return name_;
}

void PXDDeleteDocumentTagRequest::setName(std::string name) {
  std::lock_guard lock(fieldsMutex_);
  name_ = std::move(name);
}

ns::Array PXDDeleteDocumentTagRequest::beforeSend() {
  PXDRequestManager::sharedManager()->addRequest(shared_from_this());
  return PXDKorpCall::pair(PXDFileServiceCall::urlString(*this, source(), "deletetag"),
                           ns::Dictionary{{"docid", docid()}, {"tag", tag().value_or("")}});
}

std::optional<ns::URLRequest> PXDDeleteDocumentTagRequest::sendRequestNativeSync() {
  return PXDFileServiceCall::postPair(beforeSend());
}

void PXDDeleteDocumentTagRequest::checkDataException_withResponse_withError(const std::optional<ns::Data>& data,
                                                                            const ns::URLResponsePtr& response,
                                                                            const ns::ErrorPtr& error) {
  PXDRequestTableCheck::Context context;
  context.arguments = ns::Dictionary{{"name", name()}, {"docName", docName()}};
  PXDRequestTableCheck::check(*this, PXDMetadataCheckTables::deleteTagCheck(), data, response, error, context);
}
