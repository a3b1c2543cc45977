#include "common/transfer/UploadControl.h"

#include <algorithm>
#include <mutex>
#include <set>

#include "common/screens/ShareInUploadScreen.h"
#include "common/model/FolderStructEntities.h"
#include "common/store/TransferSchedule.h"
#include "platform/coredata/ManagedObjectContext.h"
#include "platform/foundation/DateFormatter.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/URL.h"

namespace UploadControl {

void changeOnContext(const std::shared_ptr<cd::ManagedObjectContext>& context, const std::function<void()>& change,
                     bool save) {
  if (!context) {
    change();
    return;
  }
  context->performBlockAndWait([&] {
    change();
    if (save) context->save();
  });
}

namespace {

// One save asked of the context at a time, by kind of ask: asks made while
// it waits are in it.
struct PendingSaves {
  std::mutex m;
  std::set<const cd::ManagedObjectContext*> contexts;
  bool add(const cd::ManagedObjectContext* key) {
    std::lock_guard lock(m);
    return contexts.insert(key).second;
  }
  void remove(const cd::ManagedObjectContext* key) {
    std::lock_guard lock(m);
    contexts.erase(key);
  }
};

void saveOnItsQueue(PendingSaves& pending, const std::weak_ptr<cd::ManagedObjectContext>& weak,
                    const cd::ManagedObjectContext* key) {
  auto kept = weak.lock();
  if (!kept) return pending.remove(key);
  kept->performBlock([&pending, weak, key] {
    pending.remove(key);
    if (auto context = weak.lock()) context->save();
  });
}

}  // namespace

void saveSoon(const std::shared_ptr<cd::ManagedObjectContext>& context) {
  static PendingSaves pending;
  if (!context || !pending.add(context.get())) return;
  std::weak_ptr<cd::ManagedObjectContext> weak = context;
  const cd::ManagedObjectContext* key = context.get();
  ns::DispatchQueue::main()->after(kRecordSaveDelay, [weak, key] { saveOnItsQueue(pending, weak, key); });
}

void saveInTurn(const std::shared_ptr<cd::ManagedObjectContext>& context) {
  static PendingSaves pending;
  if (!context || !pending.add(context.get())) return;
  saveOnItsQueue(pending, context, context.get());
}

std::shared_ptr<DocUpload> keepOneInFlight(cd::ManagedObjectContext& context,
                                           const std::vector<std::shared_ptr<DocUpload>>& inFlight, bool* demoted) {
  if (demoted) *demoted = inFlight.size() > 1;
  if (inFlight.empty()) return nullptr;
  for (std::size_t i = 1; i < inFlight.size(); ++i) {
    context.performBlockAndWait([&] {
      inFlight[i]->setStatus(statusValue(DocUploadStatus::Waiting));
      context.save();
    });
  }
  return inFlight.front();
}

std::optional<RestartMark> restartMarkOf(const std::shared_ptr<DocUpload>& inFlight) {
  if (!inFlight) return std::nullopt;
  auto docID = inFlight->docID();
  if (!docID || docID->empty()) return std::nullopt;
  return RestartMark{*docID, inFlight->uploadedSize().value_or(0)};
}

bool isStalled(const std::optional<RestartMark>& mark, const std::optional<std::string>& docIDInFlightNow,
               std::int64_t uploadedLength) {
  return mark && docIDInFlightNow == mark->docID && uploadedLength == mark->uploadedSize;
}

bool shouldShowSameNameNotice(const std::string& requestedName, const std::optional<std::string>& backName,
                              bool isTakePhoto) {
  return backName && !backName->empty() && *backName != requestedName && !isTakePhoto;
}

bool isShareExSource(const std::optional<std::string>& fileUrl) {
  return fileUrl && fileUrl->find("ShareEx") != std::string::npos;
}

std::optional<ns::Date> uploadDateOfStorageRequest(const ns::Value& authrequest) {
  constexpr std::size_t kDateLineElement = 3;
  constexpr std::size_t kSkippedCharacters = 18;
  if (!authrequest.isArray() || authrequest.array().size() <= kDateLineElement) return std::nullopt;
  const ns::Value& line = authrequest.array()[kDateLineElement];
  if (!line.isString() || line.string().size() <= kSkippedCharacters) return std::nullopt;
  // Making the formatter costs more than the parse: one serves every
  // completion (it locks, and follows a change of the device's zone).
  static const ns::DateFormatter* const formatter = [] {
    auto* made = new ns::DateFormatter;
    made->setLocale("en_US");
    made->setDateFormat("dd MMM yyyy HH:mm:ss z");
    return made;
  }();
  return formatter->dateFromString(std::string_view(line.string()).substr(kSkippedCharacters));
}

std::optional<std::string> localPathOfFileText(const std::string& text) {
  if (text.empty()) return std::nullopt;
  if (text.front() == '/') return text;
  auto url = ns::URL::URLWithString(text);
  if (!url || !url->isFileURL() || url->path().empty()) return std::nullopt;
  return url->path();
}

namespace {
void removeUploadFileIfPresent(const std::optional<std::string>& fileText) {
  if (!fileText) return;
  auto path = localPathOfFileText(*fileText);
  auto files = ns::FileManager::defaultManager();
  if (path && files->fileExistsAtPath(*path)) files->removeItemAtPath_error(*path);
}
}  // namespace

void removeSharedInSource(const std::optional<std::string>& fileUrl, const std::string& appGroup) {
  if (isShareExSource(fileUrl)) ShareInUploadScreen::deleteReceivedFiles({*fileUrl}, appGroup);
}

void removeFinishedUploadFiles(const std::optional<std::string>& tempUploadUrl,
                               const std::optional<std::string>& imageTempUploadUrl,
                               const std::optional<std::string>& fileUrl, const std::string& appGroup) {
  removeUploadFileIfPresent(tempUploadUrl);
  removeUploadFileIfPresent(imageTempUploadUrl);
  removeSharedInSource(fileUrl, appGroup);
}

bool addFolderToRefreshList(ns::Array& list, const std::string& folderID) {
  const bool listed = std::any_of(list.begin(), list.end(), [&](const ns::Value& value) {
    return value.isString() && value.string() == folderID;
  });
  if (listed) return false;
  list.emplace_back(folderID);
  return true;
}

FolderUpdate folderUpdateFor(const std::optional<std::string>& parentDocID, const std::optional<std::string>& docID,
                             const std::optional<FolderCandidate>& candidate) {
  if (!parentDocID || !docID) return FolderUpdate::Nothing;
  if (candidate && candidate->isNotRefresh && candidate->shownFolderID == parentDocID) return FolderUpdate::AddRow;
  return FolderUpdate::QueueRefresh;
}

}  // namespace UploadControl
