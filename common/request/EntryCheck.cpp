#include "common/request/EntryCheck.h"

#include <algorithm>

#include "common/request/AnswerReading.h"
#include "common/store/DataStoreCore.h"

namespace EntryCheck {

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
                   const Codes& codes, const LockQuery& query) {
  auto code = RequestTableCheck::errcodeOf(data);
  if (!code || !listed(codes.asking, *code) || !query) return;
  const std::string document = listed(codes.readingCause, *code) ? lockedDocument(data, ownGns) : ownGns;
  auto answer = query(document);
  if (!answer) return;
  const ns::Value& holder = answer->get("lockername");
  if (holder.isString()) arguments.set("lockername", holder.string());
}

RequestTableCheck::Context batchContext(const DataStoreCore& store, const std::optional<ns::Data>& data,
                                        const std::string& ownGns, const std::string& name, const Codes& lockCodes,
                                        const LockQuery& query, std::shared_ptr<ErrorBatchDelegate> steps) {
  RequestTableCheck::Context context;
  context.isFolder = store.isNotFileType();
  context.arguments = ns::Dictionary{{"name", name},
                                     {"destFolderName", store.destFolderName().value_or("")},
                                     {"parentDocName", store.parentDocName().value_or("")}};
  addLockerName(context.arguments, data, ownGns, lockCodes, query);
  context.batchDelegate = std::move(steps);
  return context;
}

}  // namespace EntryCheck
