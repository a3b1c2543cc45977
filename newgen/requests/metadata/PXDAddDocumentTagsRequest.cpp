#include "newgen/requests/metadata/PXDAddDocumentTagsRequest.h"

#include "common/errors/ErrorMapping.h"
#include "common/errors/ErrorTables.h"
#include "common/errors/TextPlaceholders.h"
#include "common/model/FolderStructEntities.h"
#include "newgen/request/PXDRequestManager.h"
#include "newgen/requests/PXDFileServiceCall.h"
#include "newgen/requests/PXDRequestTableCheck.h"
#include "newgen/requests/account/PXDKorpCall.h"
#include "newgen/requests/metadata/PXDMetadataCheckTables.h"
#include "newgen/store/PXDData.h"
#include "platform/foundation/Dispatch.h"

PXDAddDocumentTagsRequest::PXDAddDocumentTagsRequest(std::optional<std::vector<std::string>> tags,
                                                     std::shared_ptr<DocRelation> docRelation, bool isMulti,
                                                     std::string source, std::string name) {
  if (!tags) return;
  isMulti_ = isMulti;
  tempDocRelation_ = std::move(docRelation);
  tagsArr_ = std::move(*tags);
  source_ = std::move(source);
  name_ = std::move(name);
}

kit::ClassTokenPtr PXDAddDocumentTagsRequest::classToken() {
  static const kit::ClassTokenPtr token = kit::ClassToken::of<PXDAddDocumentTagsRequest>("PXDAddDocumentTagsRequest");
  return token;
}

bool PXDAddDocumentTagsRequest::isMulti() const {
  std::lock_guard lock(fieldsMutex_);
  return isMulti_;
}

void PXDAddDocumentTagsRequest::setIsMulti(bool isMulti) {
  std::lock_guard lock(fieldsMutex_);
  isMulti_ = isMulti;
}

std::shared_ptr<DocRelation> PXDAddDocumentTagsRequest::tempDocRelation() const {
  std::lock_guard lock(fieldsMutex_);
  return tempDocRelation_;
}

std::vector<std::string> PXDAddDocumentTagsRequest::tagsArr() const {
  std::lock_guard lock(fieldsMutex_);
  return tagsArr_;
}

std::string PXDAddDocumentTagsRequest::source() const {
  std::lock_guard lock(fieldsMutex_);
  return source_;
}

void PXDAddDocumentTagsRequest::setSource(std::string source) {
  std::lock_guard lock(fieldsMutex_);
  source_ = std::move(source);
}

std::string PXDAddDocumentTagsRequest::name() const {
  std::lock_guard lock(fieldsMutex_);
  return name_;
}

void PXDAddDocumentTagsRequest::setName(std::string name) {
  std::lock_guard lock(fieldsMutex_);
  name_ = std::move(name);
}

std::shared_ptr<KMAddTagsRequestDelegate> PXDAddDocumentTagsRequest::addTagsFailedDelegate() const {
  std::lock_guard lock(fieldsMutex_);
  return addTagsFailedDelegate_;
}

void PXDAddDocumentTagsRequest::setAddTagsFailedDelegate(std::shared_ptr<KMAddTagsRequestDelegate> delegate) {
  std::lock_guard lock(fieldsMutex_);
  addTagsFailedDelegate_ = std::move(delegate);
}

ns::Array PXDAddDocumentTagsRequest::beforeSend() {
  PXDRequestManager::sharedManager()->addRequest(shared_from_this());
  auto entry = tempDocRelation();
  ns::Dictionary body{{"docid", entry ? entry->docID().value_or("") : std::string()}};
  const std::vector<std::string> tags = tagsArr();
  if (isMulti()) {
    ns::Array all;
    for (const std::string& tag : tags) all.push_back(ns::Value(tag));
    body.set("tags", ns::Value(all));
  } else {
    body.set("tag", tags.empty() ? std::string() : tags.front());
  }
  return PXDKorpCall::pair(PXDFileServiceCall::urlString(*this, source(), isMulti() ? "addtags" : "addtag"), body);
}

std::optional<ns::URLRequest> PXDAddDocumentTagsRequest::sendRequestNativeSync() {
  return PXDFileServiceCall::postPair(beforeSend());
}

std::shared_ptr<const ErrorTable> PXDAddDocumentTagsRequest::errorTable() {
  static const std::shared_ptr<const ErrorTable> table = std::make_shared<const ErrorTable>(
      PXDMetadataCheckTables::addDocumentTagsChecker()
          ->withReactions({ErrorTables::nothing(ErrorClass::KMRequestFileNotExistException),
                           ErrorTables::nothing(ErrorClass::KMRequestNotHandleAuthorizationException),
                           ErrorTables::nothing(ErrorClass::KMRequestNoClassificationException)})
          .named("addDocumentTags request"));
  return table;
}

void PXDAddDocumentTagsRequest::checkDataException_withResponse_withError(const std::optional<ns::Data>& data,
                                                                          const ns::URLResponsePtr& response,
                                                                          const ns::ErrorPtr& error) {
  ErrorDecision decision = PXDRequestTableCheck::check(*this, errorTable(), data, response, error);
  const bool multi = isMulti();
  if (decision.outcome != ErrorDecision::Outcome::Caught || !decision.raised) {
    // A multi-entry run must not wait on an answer nobody tells it about.
    if (multi) othersReasonAddFalied();
    return;
  }
  switch (*decision.raised) {
    case ErrorClass::KMRequestFileNotExistException:
    case ErrorClass::KMRequestNotHandleAuthorizationException:
    case ErrorClass::KMRequestNoClassificationException:
      entryFailed(*decision.raised);
      return;
    case ErrorClass::KMRequestTagsNumberReacheUpperLimitException:
      // The limit concerns this entry alone.
      if (multi) goOn();
      return;
    case ErrorClass::KMRequestParametersIncorrectException:
      if (multi) othersReasonAddFalied();
      return;
    default:
      othersReasonAddFalied();
      return;
  }
}

void PXDAddDocumentTagsRequest::entryFailed(ErrorClass raised) {
  struct Texts {
    const char* single;
    const char* multi;
  };
  Texts texts = raised == ErrorClass::KMRequestFileNotExistException
                    ? Texts{"编辑标签失败，%@\"%@\"已不存在", "添加失败，%@\"%@\"不存在"}
                : raised == ErrorClass::KMRequestNotHandleAuthorizationException
                    ? Texts{"编辑标签失败，您对%@\"%@\"没有修改权限", "添加标签失败，您对%@\"%@\"没有修改权限"}
                    : Texts{"编辑标签失败，您对%@\"%@\"的密级权限不足", "添加标签失败，您对%@\"%@\"的密级权限不足"};
  const Localizer localize = ErrorMapping::localizerFor(StoreGeneration::New);
  auto entry = tempDocRelation();
  std::string docName;
  if (entry && entry->docDetail()) docName = entry->docDetail()->docName().value_or("");
  const bool multi = isMulti();
  ErrorAlert alert;
  alert.title = localize("提示");
  alert.message = fillTextPlaceholders(localize(multi ? texts.multi : texts.single), {name(), docName});
  auto performer = PXDRequestTableCheck::performer();
  if (!multi) {
    alert.cancelButtonTitle = localize("好");
    performer->showAlert(alert, [](std::size_t) {});
    return;
  }
  auto store = PXDData::sharedInstance();
  if (!store->isAddDocumentTagsClickedNotice()) {
    goOn();
    return;
  }
  alert.cancelButtonTitle = localize("我知道了");
  alert.otherButtonTitle = localize("不再提示");
  auto self = std::static_pointer_cast<PXDAddDocumentTagsRequest>(shared_from_this());
  performer->showAlert(alert, [self, store](std::size_t index) {
    if (index > 1) return;
    store->setIsAddDocumentTagsClickedNotice(index == 0);
    self->goOn();
  });
}

void PXDAddDocumentTagsRequest::othersReasonAddFalied() { tellTheDelegate(true); }

void PXDAddDocumentTagsRequest::goOn() { tellTheDelegate(false); }

void PXDAddDocumentTagsRequest::tellTheDelegate(bool stop) {
  if (!addTagsFailedDelegate()) return;
  auto self = std::static_pointer_cast<PXDAddDocumentTagsRequest>(shared_from_this());
  ns::DispatchQueue::main()->async([self, stop] {
    if (auto delegate = self->addTagsFailedDelegate()) delegate->addTagsOneByOne(stop);
  });
}
