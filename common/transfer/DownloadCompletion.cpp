#include "common/transfer/DownloadCompletion.h"

#include <cerrno>

#include "common/model/FolderStructEntities.h"
#include "common/store/ResumeFile.h"
#include "common/store/TransferSchedule.h"
#include "platform/foundation/Error.h"
#include "platform/foundation/PropertyList.h"

namespace DownloadProgress {

std::int64_t expectedSize(std::int64_t totalExpected, std::optional<std::int64_t> recordSize) {
  if (totalExpected > 0) return totalExpected;
  return recordSize && *recordSize > 0 ? *recordSize : 0;
}

float fraction(std::int64_t totalWritten, std::int64_t totalExpected, std::optional<std::int64_t> recordSize) {
  const std::int64_t expected = expectedSize(totalExpected, recordSize);
  if (expected <= 0) return 0.0f;
  return static_cast<float>(totalWritten) / static_cast<float>(expected);
}

bool isNearlySaved(float fraction) { return fraction > kSavingThreshold; }

PushTick countWrite(std::uint64_t count) {
  PushTick tick{count + 1, false};
  if (tick.count >= kPushEvery) tick = PushTick{0, true};
  return tick;
}

WriteStep stepForWrite(bool hasRunningRecord, std::optional<std::int64_t> runningStatus, bool isCurrentTask) {
  if (!hasRunningRecord || runningStatus == statusValue(DocDownloadStatus::Failed)) return WriteStep::CancelTask;
  if (!isCurrentTask) return WriteStep::CancelStrayTask;
  return WriteStep::Record;
}

}  // namespace DownloadProgress

namespace DownloadCompletion {

namespace {
constexpr long kURLCancelled = -999;
constexpr long kURLTimedOut = -1001;
// The platform's keys for the partial file inside its resume blob.
constexpr const char* kResumeTempFileNameKey = "NSURLSessionResumeInfoTempFileName";
constexpr const char* kResumeBytesReceivedKey = "NSURLSessionResumeBytesReceived";

std::optional<ns::Dictionary> resumeDictionary(std::string_view resumeData) {
  auto root = ns::PropertyList::propertyListWithData(resumeData);
  if (!root || !root->isDictionary()) return std::nullopt;
  return root->dictionary();
}
}  // namespace

EndError classify(const std::string& domain, long code) {
  if (domain == ns::NSURLErrorDomain && code == kURLCancelled) return EndError::CancelledByProgram;
  if (domain == ns::NSURLErrorDomain && code == kURLTimedOut) return EndError::TimedOut;
  if (domain == ns::NSURLErrorDomain || domain == ns::NSPOSIXErrorDomain) return EndError::Network;
  return EndError::OtherDomain;
}

bool isWholeFile(std::int64_t fileSize, std::optional<std::int64_t> dataSize, bool watermarked) {
  if (watermarked) return fileSize > 0;
  return fileSize == dataSize.value_or(0);
}

bool isDocumentAnswer(long httpStatus) { return httpStatus == 0 || (httpStatus >= 200 && httpStatus < 300); }

bool canBeTheDocument(std::int64_t fileSize, std::optional<std::int64_t> dataSize, bool watermarked,
                      bool bodyIsPage, bool documentIsPage) {
  if (!isWholeFile(fileSize, dataSize, watermarked)) return false;
  // A watermarked copy is a PDF, whatever the document was.
  return !bodyIsPage || (documentIsPage && !watermarked);
}

Path decide(const Facts& f) {
  if (f.accountInvalid || f.clearingCache) {
    if (!f.hasRunningRecord) return Path::NoRecord;
    return isDocumentAnswer(f.httpStatus) && !f.notTheDocument && isWholeFile(f.fileSize, f.dataSize, f.watermarked)
               ? Path::GuardedComplete
               : Path::GuardedIncomplete;
  }
  if (!f.isCurrentTask) {
    if (f.hasCurrentTask) return Path::StaleTask;
    if (!f.hasRecord) return Path::NoRecord;
    // Whoever cancelled the task has settled its record already.
    if (f.error == EndError::CancelledByProgram) return Path::EarlierRunSilent;
    if (!f.hasResumeData)
      return f.error == EndError::None ? Path::EarlierRunSilent : Path::EarlierRunPaused;
    return f.hasCachePath ? Path::EarlierRunKeepResume : Path::EarlierRunSilent;
  }
  if (!f.hasRecord) return Path::NoRecord;
  if (f.error == EndError::None) {
    if (!isDocumentAnswer(f.httpStatus)) return Path::StorageRefused;
    if (f.notTheDocument) {
      if (f.keptResumeGoesOn) return Path::NotTheDocumentResume;
      return f.bodyWasRefusal ? Path::StorageRefused : Path::SizeWrong;
    }
    if (!isWholeFile(f.fileSize, f.dataSize, f.watermarked)) return Path::SizeWrong;
    return f.hasRunningRecord ? Path::Finished : Path::FinishedFromList;
  }
  if (f.error == EndError::CancelledByProgram) return Path::Cancelled;
  if (f.overlayHoldsRecord) return Path::OverlayFailed;
  switch (f.error) {
    case EndError::OtherDomain:
      return Path::OtherDomain;
    case EndError::TimedOut:
      return Path::TimedOut;
    default:
      // A cut connection hands over resume data nobody else keeps; left
      // alone, the record would say downloading with no task for good. An
      // error answer of the storage to a resume says nothing of the bytes
      // kept either: they wait for the next start.
      if (f.hasResumeData) {
        if (!f.recordDownloading) return Path::KeptResume;
        return isDocumentAnswer(f.httpStatus) ? Path::LostWithResume : Path::StorageFailedResume;
      }
      return Path::NetworkFailed;
  }
}

Outcome outcomeOf(Path path, bool watermarked) {
  const std::int64_t paused = statusValue(DocDownloadStatus::Paused);
  const std::int64_t finished = statusValue(DocDownloadStatus::Finished);
  const std::int64_t failed = statusValue(DocDownloadStatus::Failed);
  switch (path) {
    case Path::GuardedComplete:
      return Outcome{finished, finished, false, NextStart::No, ""};
    case Path::EarlierRunPaused:
      return Outcome{paused, paused, true, NextStart::No, ""};
    case Path::Finished:
      return Outcome{finished, finished, true, NextStart::ByList, ""};
    case Path::FinishedFromList:
      return Outcome{finished, finished, true, NextStart::Yes, ""};
    case Path::SizeWrong:
      return Outcome{failed, std::nullopt, true, NextStart::Yes, kToastSizeWrong};
    case Path::StorageRefused:
      // The watermarked copy comes from the watermark service's storage.
      return Outcome{failed, std::nullopt, true, NextStart::Yes, watermarked ? kToastWatermarkServer : kToastSizeWrong};
    case Path::OverlayFailed:
      return Outcome{paused, paused, false, NextStart::IfNoneRunning, ""};
    case Path::TimedOut:
    case Path::LostWithResume:
      return Outcome{paused, paused, true, NextStart::IfNoneRunning, ""};
    case Path::StorageFailedResume:
    case Path::NotTheDocumentResume:
      return Outcome{paused, paused, true, NextStart::IfNoneRunning,
                     watermarked ? kToastWatermarkServer : kToastSizeWrong};
    case Path::NetworkFailed:
      return Outcome{failed, std::nullopt, true, NextStart::IfNoneRunning,
                     watermarked ? kToastWatermarkServer : kToastCacheReclaimed};
    case Path::OtherDomain:
    case Path::KeptResume:
    case Path::Cancelled:
      return Outcome{std::nullopt, std::nullopt, false, NextStart::IfNoneRunning, ""};
    case Path::GuardedIncomplete:
    case Path::NoRecord:
    case Path::StaleTask:
    case Path::EarlierRunSilent:
    case Path::EarlierRunKeepResume:
      break;
  }
  return Outcome{};
}

std::optional<std::string> writeFailureToastOf(const ns::ErrorPtr& error) {
  if (!error || error->domain() != ns::NSURLErrorDomain || error->code() != ns::NSURLErrorCannotWriteToFile)
    return std::nullopt;
  const ns::Value& underlying = error->userInfo().get(ns::NSUnderlyingErrorKey);
  if (underlying.isDictionary() && underlying.dictionary().get("domain").stringValue() == ns::NSPOSIXErrorDomain) {
    const std::int64_t code = underlying.dictionary().get("code").integerValue();
    if (code == ENOSPC || code == EDQUOT) return std::string(kToastNoSpace);
  }
  return std::string(kToastSizeWrong);
}

std::optional<std::string> resumeTempFileName(std::string_view resumeData) {
  auto root = resumeDictionary(resumeData);
  const ns::Value* name = root ? root->find(kResumeTempFileNameKey) : nullptr;
  if (!name || !name->isString() || name->stringValue().empty()) return std::nullopt;
  return name->stringValue();
}

std::optional<std::int64_t> resumeBytesReceived(std::string_view resumeData) {
  auto root = resumeDictionary(resumeData);
  const ns::Value* bytes = root ? root->find(kResumeBytesReceivedKey) : nullptr;
  if (!bytes || !bytes->isNumber()) return std::nullopt;
  return bytes->integerValue();
}

std::set<std::string> partialFilesNamedUnder(const std::vector<std::string>& folders) {
  std::set<std::string> out;
  for (const std::string& folder : folders)
    for (const ns::Data& data : ResumeFile::allUnder(folder))
      if (auto name = resumeTempFileName(std::string_view(reinterpret_cast<const char*>(data.data()), data.size())))
        out.insert(*name);
  return out;
}

}  // namespace DownloadCompletion

namespace DownloadTaskClaim {

namespace {
constexpr std::string_view kClaimPrefix = "docdownload:";
}

std::string descriptionForDocID(const std::string& docID) { return std::string(kClaimPrefix) + docID; }

std::optional<std::string> docIDOfDescription(const std::string& description) {
  if (description.size() <= kClaimPrefix.size() || description.compare(0, kClaimPrefix.size(), kClaimPrefix) != 0)
    return std::nullopt;
  return description.substr(kClaimPrefix.size());
}

}  // namespace DownloadTaskClaim
