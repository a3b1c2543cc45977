#include "newgen/requests/entry/PXDEntryCheck.h"

#include <algorithm>

#include "common/request/AnswerReading.h"
#include "newgen/requests/PXDRequestTableCheck.h"
#include "newgen/requests/metadata/PXDGetFileLockerRequest.h"
#include "newgen/store/PXDData.h"

namespace PXDEntryCheck {

namespace {

bool listed(const std::vector<std::int64_t>& codes, std::int64_t code) {
  return std::find(codes.begin(), codes.end(), code) != codes.end();
}

}  // namespace

std::string lockedDocument(const std::optional<ns::Data>& data, const std::string& ownGns) {
  auto answer = RequestAnswer::dictionary(data);
  if (!answer) return ownGns;
  const ns::Value& cause = answer->get("causemsg");
  if (!cause.isString()) return ownGns;
  const std::string& text = cause.string();
  // The second part between single spaces.
  const std::size_t first = text.find(' ');
  if (first == std::string::npos) return ownGns;
  const std::size_t second = text.find(' ', first + 1);
  const std::string word = text.substr(first + 1, second == std::string::npos ? std::string::npos : second - first - 1);
  return word.rfind("gns://", 0) == 0 ? word : ownGns;
}

void addLockerName(ns::Dictionary& arguments, const std::optional<ns::Data>& data, const std::string& ownGns,
                   const Codes& codes) {
  auto code = PXDRequestTableCheck::errcodeOf(data);
  if (!code || !listed(codes.asking, *code)) return;
  const std::string document = listed(codes.readingCause, *code) ? lockedDocument(data, ownGns) : ownGns;
  auto answer = PXDGetFileLockerRequest::initWithGNS(document)->sendRequestNativeSyncResult();
  if (!answer) return;
  const ns::Value& holder = answer->get("lockername");
  if (holder.isString()) arguments.set("lockername", holder.string());
}

PXDRequestTableCheck::Context batchContext(const std::optional<ns::Data>& data, const std::string& ownGns,
                                           const std::string& name, const Codes& lockCodes,
                                           std::shared_ptr<ErrorBatchDelegate> steps) {
  auto store = PXDData::sharedInstance();
  PXDRequestTableCheck::Context context;
  context.isFolder = store->isNotFileType();
  context.arguments = ns::Dictionary{{"name", name},
                                     {"destFolderName", store->destFolderName().value_or("")},
                                     {"parentDocName", store->parentDocName().value_or("")}};
  addLockerName(context.arguments, data, ownGns, lockCodes);
  context.batchDelegate = std::move(steps);
  return context;
}

}  // namespace PXDEntryCheck
