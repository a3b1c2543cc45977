#include "common/transfer/UploadList.h"

#include <algorithm>
#include <array>

#include "common/errors/TextPlaceholders.h"
#include "common/model/FolderStructEntities.h"
#include "common/store/TransferSchedule.h"
#include "common/screens/ShareInUploadScreen.h"
#include "common/transfer/UploadControl.h"
#include "common/transfer/UploadParts.h"
#include "platform/foundation/FileManager.h"
#include "platform/coredata/ManagedObjectContext.h"
#include "platform/foundation/DateFormatter.h"
#include "platform/foundation/Text.h"

namespace UploadList {
namespace {

std::int64_t statusOf(const std::shared_ptr<DocUpload>& record) { return record->status().value_or(0); }

bool isPausable(std::int64_t status) {
  return status == statusValue(DocUploadStatus::Waiting) || isInFlight(status);
}

// An empty text or picture leaves what the header shows.
constexpr std::array kHeaderStates{
    HeaderState{-1, "", false, "失败", false, false},
    HeaderState{0, "", false, "等待", false, false},
    HeaderState{1, "", true, "", true, false},
    HeaderState{2, "已暂停", false, "暂停", false, true},
    HeaderState{3, "正在上传...", false, "开始", false, false},
    HeaderState{10, "等待Wi-Fi...", false, "等待", false, false},
    HeaderState{11, "等待网络...", false, "等待", false, false},
};

double uploadDateKey(const std::shared_ptr<DocUpload>& record) {
  auto date = record->uploadDate();
  return date ? date->timeIntervalSince1970() : -1e300;
}

}  // namespace

void sortOldestFirst(Records& records) {
  std::stable_sort(records.begin(), records.end(),
                   [](const auto& a, const auto& b) { return uploadDateKey(a) < uploadDateKey(b); });
}

void sortNewestFirst(Records& records) {
  std::stable_sort(records.begin(), records.end(),
                   [](const auto& a, const auto& b) { return uploadDateKey(a) > uploadDateKey(b); });
}

AllAction allActionOf(const Records& records) {
  if (std::any_of(records.begin(), records.end(), [](const auto& r) { return isPausable(statusOf(r)); }))
    return AllAction::Pause;
  if (std::any_of(records.begin(), records.end(),
                  [](const auto& r) { return statusOf(r) != statusValue(DocUploadStatus::Failed); }))
    return AllAction::Start;
  return AllAction::None;
}

void markAllPaused(const Records& records) {
  for (const auto& record : records) {
    const std::int64_t status = statusOf(record);
    if (status != statusValue(DocUploadStatus::Failed) && status != statusValue(DocUploadStatus::Paused))
      record->setStatus(statusValue(DocUploadStatus::Paused));
  }
}

void markPausedWaiting(const Records& records) {
  for (const auto& record : records)
    if (statusOf(record) == statusValue(DocUploadStatus::Paused))
      record->setStatus(statusValue(DocUploadStatus::Waiting));
}

bool isInFlight(std::int64_t status) {
  return status == statusValue(DocUploadStatus::Uploading) || status == statusValue(DocUploadStatus::WaitingForWiFi) ||
         status == statusValue(DocUploadStatus::WaitingForNetwork);
}

namespace {

std::string stagedPartPathOf(const std::shared_ptr<DocUpload>& record, const RemovalHands& hands) {
  if (!hands.stagingFolder || !hands.context) return {};
  std::string staged;
  hands.context->performBlockAndWait([&] {
    staged = UploadParts::stagingFileNameOfRecord(UploadParts::recordKeyOf(*record), record->parentDocID(),
                                                  record->docName());
  });
  const std::string folder = hands.stagingFolder();
  return folder.empty() || staged.empty() ? std::string() : folder + "/" + staged;
}

std::string keptPathOf(TransferKeptFiles::Kind kind, const std::shared_ptr<DocUpload>& record,
                       const RemovalHands& hands) {
  using TransferKeptFiles::Kind;
  const auto fileUrl = record->fileUrl();
  switch (kind) {
    case Kind::UploadCopy: {
      auto url = hands.copyPath ? hands.copyPath(fileUrl) : std::nullopt;
      auto parsed = url ? ns::URL::URLWithString(*url) : std::nullopt;
      return parsed && parsed->isFileURL() ? parsed->path() : std::string();
    }
    case Kind::StagedPart: return stagedPartPathOf(record, hands);
    case Kind::SharedInSource: {
      if (!UploadControl::isShareExSource(fileUrl)) return {};
      auto path = ShareInUploadScreen::filePathOfURLText(*fileUrl);
      return path ? *path : std::string();
    }
    case Kind::CachedCopy:
    case Kind::ResumeState:
    case Kind::PartialData: return {};
  }
  return {};
}

}  // namespace

std::vector<TransferKeptFiles::Kept> keptFilesOf(const std::shared_ptr<DocUpload>& record, const RemovalHands& hands) {
  std::vector<TransferKeptFiles::Kept> kept;
  if (!record) return kept;
  auto files = ns::FileManager::defaultManager();
  for (TransferKeptFiles::Kind kind : TransferKeptFiles::kUploadRow)
    if (std::string path = keptPathOf(kind, record, hands); !path.empty() && files->fileExistsAtPath(path))
      kept.push_back({kind, path});
  return kept;
}

bool removeUploadRecord(const std::shared_ptr<DocUpload>& record, const RemovalHands& hands) {
  if (!record) return false;
  const bool inFlight = isInFlight(statusOf(record));
  if (inFlight && hands.pauseInFlight) hands.pauseInFlight(record);
  const auto fileUrl = record->fileUrl();
  using TransferKeptFiles::Kind;
  for (Kind kind : TransferKeptFiles::kUploadRow) {
    switch (kind) {
      // Only a copy handed over by another application is ours to delete,
      // and only once nothing reads it any more.
      case Kind::SharedInSource: UploadControl::removeSharedInSource(fileUrl, hands.appGroup); break;
      case Kind::UploadCopy:
        if (hands.copyPath && hands.deleteCopy)
          if (auto path = hands.copyPath(fileUrl)) hands.deleteCopy(ns::URL::URLWithString(*path));
        break;
      // A part staged for a later resume has no use once the row is gone.
      case Kind::StagedPart:
        if (std::string staged = stagedPartPathOf(record, hands); !staged.empty()) {
          auto files = ns::FileManager::defaultManager();
          if (files->fileExistsAtPath(staged)) files->removeItemAtPath_error(staged);
        }
        break;
      case Kind::CachedCopy:
      case Kind::ResumeState:
      case Kind::PartialData: break;
    }
  }
  if (hands.context) hands.context->performBlockAndWait([&] { hands.context->deleteObject(record); });
  if (fileUrl && hands.forgetFileUrl) hands.forgetFileUrl(*fileUrl);
  return inFlight;
}

std::string sizeText(std::int64_t bytes) {
  if (bytes < 1024) return std::to_string(bytes) + " B";
  return ns::formatByteCount(bytes);
}

std::string progressText(std::int64_t done, std::int64_t total) {
  const std::string totalText = sizeText(total);
  return fillTextPlaceholders("%@/%@", {done > total ? totalText : sizeText(done), totalText});
}

std::optional<HeaderState> headerState(std::int64_t code, const char* waitingForWiFiKey) {
  const auto it = std::find_if(kHeaderStates.begin(), kHeaderStates.end(),
                               [code](const HeaderState& s) { return s.code == code; });
  if (it == kHeaderStates.end()) return std::nullopt;
  HeaderState state = *it;
  if (state.code == 10 && waitingForWiFiKey) state.textKey = waitingForWiFiKey;
  if (!*state.textKey) state.textKey = nullptr;
  if (!*state.ringImage) state.ringImage = nullptr;
  return state;
}

std::optional<std::string> headerStatusText(const HeaderState& state,
                                            const std::function<std::string(std::string_view)>& localized) {
  if (state.textIsTime) {
    ns::DateFormatter formatter;
    formatter.setDateFormat(localized("yyyy/MM/dd HH:mm"));
    return formatter.stringFromDate(ns::Date::date());
  }
  if (state.textKey) return localized(state.textKey);
  return std::nullopt;
}

AssetProgress assetProgressOf(std::int64_t sent, std::int64_t total) {
  if (total < 1) return {true, "", 0};
  const bool over = sent > total;
  return {false, progressText(sent, total), over ? 1.0f : static_cast<float>(sent) / static_cast<float>(total)};
}

BackupFolderPath backupFolderNamePath(const std::optional<ns::Value>& conversion, const std::string& displayName) {
  constexpr std::int64_t kFolderGone = 404006;
  constexpr const char* kBackupFolderName = "我的相册";
  std::string namePath;
  if (conversion && conversion->isDictionary()) {
    const ns::Value& errcode = (*conversion)["errcode"];
    const bool failed = !(*conversion)["errmsg"].isNilOrNull();
    if (failed && !errcode.isNilOrNull() && errcode.integerValue() == kFolderGone) return {true, ""};
    if (!failed && errcode.isNilOrNull() && (*conversion)["namepath"].isString())
      namePath = (*conversion)["namepath"].stringValue();
  }
  if (namePath.empty()) namePath = displayName + "/" + kBackupFolderName;
  return {false, namePath};
}

}  // namespace UploadList
