// The form upload of the old driver: a server without the multipart steps
// takes the file as one multipart form ("upload").
#include <algorithm>

#include "common/model/FolderStructEntities.h"
#include "common/store/DataStoreCore.h"
#include "common/store/TransferSchedule.h"
#include "common/transfer/UploadControl.h"
#include "common/transfer/UploadParts.h"
#include "common/transfer/UploadStepFrame.h"
#include "common/transfer/UploadSteps.h"
#include "oldgen/store/KMData.h"
#include "oldgen/transfer/KMFileObjectUploader.h"
#include "platform/foundation/Date.h"
#include "platform/foundation/File.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/UUID.h"
#include "platform/photos/AssetsLibrary.h"

namespace {

constexpr std::string_view kCRLF = "\r\n";

void appendText(ns::Data& out, std::string_view text) { out.insert(out.end(), text.begin(), text.end()); }

// A part's opening: the boundary and the two lines where its headers stand.
void appendPartOpening(ns::Data& out, const std::string& boundary) {
  appendText(out, "--");
  appendText(out, boundary);
  for (std::string_view line : {kCRLF, std::string_view("line1"), kCRLF, std::string_view("line2"), kCRLF, kCRLF})
    appendText(out, line);
}

// A missing or non-string value becomes an empty string, so the form still carries the key.
std::string textField(const ns::Dictionary& fields, std::string_view key) {
  const ns::Value& value = fields.get(key);
  return value.isString() ? value.string() : std::string();
}

}  // namespace

// Takes the content first and the fields second, the reverse of a queue entry. With boundary B the
// body is: opening of B, content, line break, opening of B, the form's fields, line break, then
// "--B--" as the end mark. An element of the wrong type counts as empty.
ns::Data KMFileObjectUploader::bodyDataWithFileData_boundary(const ns::Array& contentAndFields,
                                                            const std::string& boundary) {
  const ns::Data content =
      !contentAndFields.empty() && contentAndFields[0].isData() ? contentAndFields[0].data() : ns::Data{};
  const ns::Dictionary fields = contentAndFields.size() > 1 && contentAndFields[1].isDictionary()
                                    ? contentAndFields[1].dictionary()
                                    : ns::Dictionary{};
  const ns::Value& more = fields.get("more");
  const ns::Value& sn = fields.get("sn");
  const std::int64_t number = sn.isNumber() ? sn.integerValue() : 0;
  // For a 1,500-byte file sent by startOldUpload this gives length 1500, sn 0, more false and the
  // document's name. An sn above 0 would send an empty name.
  const ns::Dictionary form{{"docid", textField(fields, "docid")},
                            {"more", more.isNil() ? false : more.boolValue()},
                            {"length", static_cast<long long>(content.size())},
                            {"sn", static_cast<long long>(number)},
                            {"rev", textField(fields, "rev")},
                            {"name", number > 0 ? std::string() : textField(fields, "name")},
                            {"client_mtime", ""}};
  ns::Data body;
  appendPartOpening(body, boundary);
  body.insert(body.end(), content.begin(), content.end());
  appendText(body, kCRLF);
  appendPartOpening(body, boundary);
  if (auto json = UploadSteps::stepBodyOf(form)) body.insert(body.end(), json->begin(), json->end());
  appendText(body, kCRLF);
  appendText(body, "--");
  appendText(body, boundary);
  appendText(body, "--");
  return body;
}

void KMFileObjectUploader::getOiginalObject(bool) { isUploading_ = false; }

void KMFileObjectUploader::startOldUpload() {
  // Cleared before the early returns, so an answer left from an earlier form cannot pass for this
  // one's.
  formAnswer_.reset();
  // uploadingNumber_ counts from 1: with one entry queued, 1 reads index 0, while 0 and 2 leave
  // before isUploading_ is set.
  if (uploadingNumber_ < 1 || uploadingNumber_ > uploadQueueArr_.size()) return;
  const ns::Value& entry = uploadQueueArr_[uploadingNumber_ - 1];
  if (!entry.isArray()) return;
  const ns::Array& pair = entry.array();
  ns::Dictionary fields = !pair.empty() && pair[0].isDictionary() ? pair[0].dictionary() : ns::Dictionary{};
  const ns::Data content = pair.size() > 1 && pair[1].isData() ? pair[1].data() : ns::Data{};
  isUploading_ = true;

  // The same boundary goes to the request and into the body, as the receiver finds the parts by
  // it. A new UUID makes a clash with bytes of the content very unlikely.
  const std::string boundary = "----" + ns::UUID().UUIDString();
  uploadRequest_ = KMUploadRequest::initWithBoundary_body(boundary, std::nullopt);
  // Passed as a weak pointer because the driver itself holds the request; a strong one could keep
  // both alive for good.
  uploadRequest_->setUploadDelegate(weak_from_this());

  std::optional<ns::Value> answer;
  // takesOtherRoad sets the total to 0, so its form passes here whatever the file's size. A total
  // above the part size sends nothing and leaves the answer empty.
  if (uploadTotalBufferLength_ <= uploadStore().partSize()) {
    fields.set("sn", 0);
    fields.set("more", false);
    try {
      answer = uploadRequest_->sendRequest(bodyDataWithFileData_boundary(ns::Array{ns::Value(content), ns::Value(fields)}, boundary));
    } catch (const ns::Exception&) {
      // The connection's own check has told the failure.
      isUploading_ = false;
      return;
    }
  }
  // The "editor" key alone marks acceptance, whatever its value. Any other answer leaves the
  // counter and formAnswer_ as they were, which takesOtherRoad reads as a failure.
  if (answer && answer->isDictionary() && answer->dictionary().find("editor")) {
    ++uploadSuccessNumber_;
    formAnswer_ = answer->dictionary();
  }
  if (uploadingNumber_ == uploadQueueArr_.size()) isUploading_ = false;
}

// True means the upload was dealt with here, even if the source could not be read or the form
// failed. False, for any other errcode or one that is not a number, changes nothing.
bool KMFileObjectUploader::takesOtherRoad(const ns::Dictionary& partSizeAnswer,
                                          const std::shared_ptr<DocUpload>& record) {
  const ns::Value& errcode = partSizeAnswer.get("errcode");
  if (!errcode.isNumber() || errcode.integerValue() != UploadStepFrame::kNoMultipartUpload) return false;
  uploadStore().setPartSize(UploadParts::kMinimumPartSize);
  std::optional<ns::Data> content;
  // Its bytes are of one version of the file: one rewritten while it was
  // read is not sent as the document.
  if (auto representation = partRepresentation()) {
    const auto file = representation->fileOnDevice();
    const auto before = file ? ns::File::ownFileVersion(*file) : std::nullopt;
    content = UploadParts::bytesOfRepresentation(*representation, 0, representation->size());
    // Without a file on the device there is no version to compare, and the bytes stand as read.
    if (content && file && ns::File::ownFileVersion(*file) != before) content.reset();
  } else if (const auto path = partSourcePath(*record)) {
    // The form is held whole in memory: a file past the bound is refused
    // as one that cannot be read.
    constexpr std::uint64_t kLargestForm = 512u << 20;
    ns::ErrorPtr error;
    content = UploadParts::readOfOneVersion(*path, kLargestForm, &error);
    if (!content && error) ns::Log("upload: " + error->localizedDescription());
  }
  // Also reached when there is neither a representation nor a path. The test is for a missing
  // value, not for zero length, so content holding no bytes still goes on.
  if (!content) {
    failMissingSource();
    return true;
  }
  // The whole file goes as one form (the entry's total stays within the
  // part size).
  ns::Dictionary fields{{"docid", record->parentDocID().value_or("")}, {"name", record->docName().value_or("")}};
  uploadQueueArr_ = ns::Array{ns::Value(ns::Array{ns::Value(std::move(fields)), ns::Value(*content)})};
  uploadingNumber_ = 1;
  uploadTotalBufferLength_ = 0;
  // startOldUpload returns nothing, so a rise in the running count is the sign of success: from 3
  // to 4 hands formAnswer_ on, still 3 hands on no answer.
  const std::uint64_t acceptedBefore = uploadSuccessNumber_;
  startOldUpload();
  endFormUpload(record, uploadSuccessNumber_ > acceptedBefore ? formAnswer_ : std::nullopt);
  return true;
}

void KMFileObjectUploader::endFormUpload(const std::shared_ptr<DocUpload>& record,
                                         const std::optional<ns::Dictionary>& answer) {
  if (!answer && static_cast<TransferNetState>(KMData::currentNetState()) == TransferNetStateNone) {
    // Cut because the device lost its network (an upload starts only with
    // one), whether or not the handler has heard the news yet: the record
    // waits for it, and the network's return sends the form again, as a part
    // cut so goes on.
    uploadStore().setIsNetChanged(false);
    changeRecord([&] { record->setStatus(statusValue(DocUploadStatus::WaitingForNetwork)); }, true);
    refreshUploadList();
    return;
  }
  if (!answer) {
    changeRecord([&] { record->setStatus(statusValue(DocUploadStatus::Failed)); }, true);
    refreshUploadList();
    // The branch for a lost network leaves this call out, as the next upload would need the
    // network too.
    startNextUpload();
    return;
  }
  // Read before changeRecord, which may overwrite the name; alertNotice needs both, for example
  // "a.txt" asked and "a(1).txt" given.
  const std::optional<std::string> asked = record->docName();
  std::optional<std::string> given;
  if (const ns::Value* name = answer->find("name"); name && name->isString()) given = name->string();
  // A docid or rev that is missing or not a string leaves the record's own value in place, and so
  // does an empty name.
  changeRecord(
      [&] {
        if (const ns::Value* docid = answer->find("docid"); docid && docid->isString()) record->setDocID(docid->string());
        if (const ns::Value* rev = answer->find("rev"); rev && rev->isString()) record->setRev(rev->string());
        if (given && !given->empty()) record->setDocName(given);
        UploadControl::countEveryByte(*record, record->dataSize().value_or(0));
        record->setStatus(statusValue(DocUploadStatus::Finished));
        record->setUploadDate(ns::Date::date());
      },
      true);
  alertNotice(asked, given);
  // Runs only once the record is Finished. The waiting and failed branches return earlier and keep
  // the files, which a new try has to read again.
  UploadControl::removeFinishedUploadFiles(uploadStore().tempUpaloadUrl(), exportedSource(), record->fileUrl(), appGroup());
  showFinishedUpload(record);
}
