#include "oldgen/requests/entries/KMCreateFolderRequest.h"

#include "common/request/EntryEditCalls.h"
#include "oldgen/request/KMErrorTables.h"
#include "oldgen/request/KMRequestManager.h"

KMCreateFolderRequest::KMCreateFolderRequest(std::string gns, std::string folderName)
    : gns_(std::move(gns)), folderName_(std::move(folderName)) {}

std::shared_ptr<KMCreateFolderRequest> KMCreateFolderRequest::initWithGNS_folderName(std::string gns,
                                                                                     std::string folderName) {
  return std::make_shared<KMCreateFolderRequest>(std::move(gns), std::move(folderName));
}

kit::ClassTokenPtr KMCreateFolderRequest::classToken() {
  static const kit::ClassTokenPtr token = kit::ClassToken::of<KMCreateFolderRequest>("KMCreateFolderRequest");
  return token;
}

std::string KMCreateFolderRequest::gns() const {
  std::lock_guard lock(fieldsMutex_);
  return gns_;
}

void KMCreateFolderRequest::setGns(std::string gns) {
  std::lock_guard lock(fieldsMutex_);
  gns_ = std::move(gns);
}

std::string KMCreateFolderRequest::folderName() const {
  std::lock_guard lock(fieldsMutex_);
  return folderName_;
}

void KMCreateFolderRequest::setFolderName(std::string name) {
  std::lock_guard lock(fieldsMutex_);
  folderName_ = std::move(name);
}

TableCheckedCall::Call KMCreateFolderRequest::call() const {
  return EntryEditCalls::createFolder(gns(), folderName(), fileServicePort());
}

std::shared_ptr<const ErrorTable> KMCreateFolderRequest::errorTable() const {
  static const std::shared_ptr<const ErrorTable> table = [] {
    ErrorTable t = EntryEditCalls::createFolderTable(*KMErrorTables::base()).named("KMCreateFolder");
    // An answer that is a JSON array fails the reading of its "errcode",
    // which the general clause tells.
    t.nonObjectAnswerFailsReading = true;
    return std::make_shared<const ErrorTable>(std::move(t));
  }();
  return table;
}

std::optional<ns::Value> KMCreateFolderRequest::sendRequest() {
  startOnConnection();
  try {
    waitForConnectionAnswer();
  } catch (const ns::Exception&) {
    // The connection's own checks have told the failure; this road answers
    // nothing either way.
  }
  afterSend(ns::Value());
  return std::nullopt;
}

ns::Value KMCreateFolderRequest::afterSend(ns::Value object) {
  KMRequestManager::sharedManager()->removeRequest(this);
  return object;
}
