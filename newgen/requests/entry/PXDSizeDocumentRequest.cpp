/*
 * Asks for the size of one entry and, after certain failures, lets the delegate carry on with its
 * walk. A caller either takes the request from getURLRequest, runs it and passes the outcome to
 * the check, or calls sendRequestNativeSyncResult, which sends, waits and returns the answer read.
 * setDocRecycle notes the entry's name and whether it is a folder; the check uses these to pick
 * and fill the message, and the rows' follow-up tells it whether to wake the delegate.
 */
#include "newgen/requests/entry/PXDSizeDocumentRequest.h"

#include <algorithm>

#include "common/errors/ErrorTables.h"
#include "common/model/FolderStructEntities.h"
#include "newgen/requests/PXDFileServiceCall.h"
#include "newgen/requests/PXDRequestTableCheck.h"
#include "common/request/WaitedAnswer.h"
#include "newgen/requests/entry/PXDListRequest.h"
#include "newgen/transfer/PXDTransferAnswers.h"
#include "platform/foundation/Dispatch.h"

namespace {

// One row per kind of entry for a code whose text names the entry.
std::vector<ErrcodeRow> namingEntryRows(std::int64_t code, ErrorClass raised, const char* folderText,
                                        const char* fileText) {
  // Makes two rows for one code, folder first. For 403015 and a folder named "A" the folder row's
  // text reads 文件夹"A"不存在, with docName filling the %@.
  std::vector<ErrcodeRow> rows;
  for (auto [kind, text] : {std::pair{EntryKind::Folder, folderText}, std::pair{EntryKind::File, fileText}}) {
    ErrcodeRow row = ErrorTables::row({code}, raised, TextSpec::fixed(text, {"docName"}));
    row.entry = kind;
    // The check looks for this mark; without it the notice would appear but the delegate's walk
    // would stop at this entry.
    row.followUps = {PXDSizeDocumentRequest::kResumeWalk};
    rows.push_back(std::move(row));
  }
  return rows;
}

}  // namespace

PXDSizeDocumentRequest::PXDSizeDocumentRequest(std::optional<std::string> gns, std::optional<std::string> type,
                                               std::shared_ptr<cd::ManagedObject> docRecycle)
    : gns_(std::move(gns)), type_(std::move(type)) {
  // Goes through the setter so that the name and the folder flag are derived along with the entry.
  setDocRecycle(std::move(docRecycle));
}

std::shared_ptr<PXDSizeDocumentRequest> PXDSizeDocumentRequest::initWithGNS_type_docRecycle(
    std::optional<std::string> gns, std::optional<std::string> type, std::shared_ptr<cd::ManagedObject> docRecycle) {
  return std::make_shared<PXDSizeDocumentRequest>(std::move(gns), std::move(type), std::move(docRecycle));
}

kit::ClassTokenPtr PXDSizeDocumentRequest::classToken() {
  static const kit::ClassTokenPtr token = kit::ClassToken::of<PXDSizeDocumentRequest>("PXDSizeDocumentRequest");
  return token;
}

std::optional<std::string> PXDSizeDocumentRequest::gns() const {
  std::lock_guard lock(fieldsMutex_);
  return gns_;
}

void PXDSizeDocumentRequest::setGns(std::optional<std::string> gns) {
  std::lock_guard lock(fieldsMutex_);
  gns_ = std::move(gns);
}

std::optional<std::string> PXDSizeDocumentRequest::type() const {
  std::lock_guard lock(fieldsMutex_);
  return type_;
}

void PXDSizeDocumentRequest::setType(std::optional<std::string> type) {
  std::lock_guard lock(fieldsMutex_);
  type_ = std::move(type);
}

std::shared_ptr<cd::ManagedObject> PXDSizeDocumentRequest::docRecycle() const {
  std::lock_guard lock(fieldsMutex_);
  return docRecycle_;
}

// Keeps a snapshot of the name and kind, so the check need not touch the managed object. Later
// changes to the entry go unnoticed until this is called again.
void PXDSizeDocumentRequest::setDocRecycle(std::shared_ptr<cd::ManagedObject> entry) {
  std::optional<std::string> name;
  std::optional<std::int64_t> size;
  // Accepts either record type. Null, another type or a relation without a detail leaves both name
  // and size empty.
  if (auto recycled = std::dynamic_pointer_cast<DocRecycle>(entry)) {
    name = recycled->docName();
    size = recycled->dataSize();
  } else if (auto relation = std::dynamic_pointer_cast<DocRelation>(entry)) {
    if (auto detail = relation->docDetail()) {
      name = detail->docName();
      size = detail->dataSize();
    }
  }
  // Locked only now, so the managed object is not read while the lock is held.
  std::lock_guard lock(fieldsMutex_);
  // The entry may be moved away here because the casts above are done with it.
  docRecycle_ = std::move(entry);
  entryName_ = std::move(name);
  // A size of -1 marks a folder; 0, 2048 or no size at all compares unequal and counts as a file.
  entryIsFolder_ = size == -1;
}

std::shared_ptr<recycleSizeRequestDelegate> PXDSizeDocumentRequest::sizeRecycleFailedDelegate() const {
  std::lock_guard lock(fieldsMutex_);
  return delegate_;
}

void PXDSizeDocumentRequest::setSizeRecycleFailedDelegate(std::shared_ptr<recycleSizeRequestDelegate> delegate) {
  std::lock_guard lock(fieldsMutex_);
  delegate_ = std::move(delegate);
}

// Makes no addRequest call, unlike the rename and the search, and cancels nothing.
ns::Array PXDSizeDocumentRequest::beforeSend() {
  std::string url = PXDFileServiceCall::urlString(*this, "/dir", "size");
  // An entry without an id sends the placeholder. "onlyrecycle" is 1 for the type "recycle"; any
  // other type, or none, gives 0.
  ns::Dictionary body{{"docid", gns().value_or(PXDListRequest::kPlaceholderDocid)},
                      {"onlyrecycle", type() == "recycle" ? 1 : 0}};
  return ns::Array{ns::Value(url), ns::Value(body)};
}

std::optional<ns::URLRequest> PXDSizeDocumentRequest::getURLRequest() {
  ns::Array built = beforeSend();
  ns::URLRequest request = PXDFileServiceCall::post(built.at(0).stringValue(), built.at(1).dictionary());
  request.setTimeoutInterval(kTimeout);
  return request;
}

std::optional<ns::Dictionary> PXDSizeDocumentRequest::sendRequestNativeSyncResult() {
  ns::Array built = beforeSend();
  // Sends the request as post built it, without kTimeout; the kWaitedSize row governs how the
  // answer is read.
  return WaitedAnswer::sendAndRead(*this, PXDFileServiceCall::post(built.at(0).stringValue(), built.at(1).dictionary()),
                                   PXDTransferAnswers::table().row(TransferAnswers::kWaitedSize));
}

std::shared_ptr<const ErrorTable> PXDSizeDocumentRequest::errorTable() {
  using C = ErrorClass;
  static const std::shared_ptr<const ErrorTable> table = [] {
    std::vector<ErrcodeRow> rows = {
        ErrorTables::identityCardSignInClosed(),
        ErrorTables::row({403171}, C::KMRequestServerAccountHaveFrozenException, TextSpec::fixed("您的账号已被冻结")),
        ErrorTables::row({403172}, C::KMRequestServerFileCreatorHaveFrozenException, TextSpec::fixed("该文档已被冻结")),
    };
    // The returned vector lives until the loop ends, so its rows can be moved out. With both loops
    // done the table gains seven rows: three fixed ones and two for each of the two codes.
    for (ErrcodeRow& r : namingEntryRows(403015, C::KMRequestFileInvalidTypeNotRightException, "文件夹\"%@\"不存在",
                                         "文件\"%@\"不存在"))
      rows.push_back(std::move(r));
    for (ErrcodeRow& r :
         namingEntryRows(404006, C::KMRequestFileNotExistException, "文件夹\"%@\"已不存在", "文件\"%@\"已不存在"))
      rows.push_back(std::move(r));
    // The base reaction to a missing file is taken out before the notice for the same class is
    // added. The three password reactions are taken out and get no replacement.
    return std::make_shared<const ErrorTable>(
        ErrorTables::base()
            ->withoutReactions({C::KMRequestLoginNoticeChangeInvalidPasswordException,
                                C::KMRequestLoginNoticeChangeNoSecurityPasswordException,
                                C::KMRequestLoginNoticeChangeInitPasswordException, C::KMRequestFileNotExistException})
            .withRows(std::move(rows))
            .withReactions({
                ErrorTables::notice(C::KMRequestFileInvalidTypeNotRightException),
                ErrorTables::notice(C::KMRequestFileNotExistException),
                ErrorTables::notice(C::KMRequestServerAccountHaveFrozenException),
                ErrorTables::notice(C::KMRequestServerFileCreatorHaveFrozenException),
            })
            .named("size"));
  }();
  return table;
}

void PXDSizeDocumentRequest::checkDataException_withResponse_withError(const std::optional<ns::Data>& data,
                                                                       const ns::URLResponsePtr& response,
                                                                       const ns::ErrorPtr& error) {
  PXDRequestTableCheck::Context context;
  {
    // Held just long enough to copy the snapshot. It must be released before
    // sizeRecycleFailedDelegate() below, which takes the same mutex.
    std::lock_guard lock(fieldsMutex_);
    // Without a known name docName stays unset.
    if (entryName_) context.arguments.set("docName", *entryName_);
    context.isFolder = entryIsFolder_;
  }
  ErrorDecision decision = PXDRequestTableCheck::check(*this, errorTable(), data, response, error, context);
  const auto& steps = decision.followUps;
  // Stops here unless the matched row carried the follow-up and a delegate is set, so other
  // outcomes queue nothing.
  if (std::find(steps.begin(), steps.end(), kResumeWalk) == steps.end() || !sizeRecycleFailedDelegate()) return;
  // After the notice; the task keeps the request until it has run.
  auto self = std::static_pointer_cast<PXDSizeDocumentRequest>(shared_from_this());
  // The delegate is read again when the task runs, so one cleared in the meantime is not called.
  ns::DispatchQueue::main()->async([self] {
    if (auto delegate = self->sizeRecycleFailedDelegate()) delegate->checkDocumentPropertiesItemOneByOne();
  });
}
