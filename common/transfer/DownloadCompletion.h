// The rules by which a download task's events settle its record, shared by
// both generations' background download sessions: what a progress callback
// does, which way a finished task goes, and what that way leaves in the
// record and the queue. The sessions gather the facts from their own data
// store and carry the outcome out on their own records and screens.
#pragma once

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/foundation/Error.h"

namespace DownloadProgress {

// Above this fraction the download counts as nearly saved: a pause is
// refused from then on.
inline constexpr float kSavingThreshold = 0.95f;
// The screens hear every this many-th write callback.
inline constexpr std::uint64_t kPushEvery = 5;

// The fraction written, in single precision. An unknown or zero expected
// size falls back on the record's size; with neither the fraction is 0.
float fraction(std::int64_t totalWritten, std::int64_t totalExpected, std::optional<std::int64_t> recordSize);
// The expected size the store keeps: the task's when it knows it, else the
// record's, else 0.
std::int64_t expectedSize(std::int64_t totalExpected, std::optional<std::int64_t> recordSize);
bool isNearlySaved(float fraction);

// The write-callback counter: the count afterwards and whether the screens
// are told now. The count runs on across downloads.
struct PushTick {
  std::uint64_t count = 0;
  bool push = false;
};
PushTick countWrite(std::uint64_t count);

// What a write callback does with its task.
enum class WriteStep {
  CancelTask,       // no running record, or it failed: the task goes
  CancelStrayTask,  // not the running task: cancelled, its resume data dropped
  Record,           // the running task: its progress is kept
};
WriteStep stepForWrite(bool hasRunningRecord, std::optional<std::int64_t> runningStatus, bool isCurrentTask);

}  // namespace DownloadProgress

namespace DownloadCompletion {

// The kind of error a task ended with.
enum class EndError {
  None,
  CancelledByProgram,  // -999 of the URL domain: a pause, a hand-over, a sign-out, a stray
  TimedOut,            // -1001 of the URL domain
  Network,             // another code of the URL or POSIX domain
  OtherDomain,
};
EndError classify(const std::string& domain, long code);

// What the session knows when a task ends.
struct Facts {
  bool accountInvalid = false;
  bool clearingCache = false;
  bool hasRunningRecord = false;  // the store's running record
  bool hasRecord = false;         // the running record, else the list's running one
  bool isCurrentTask = false;     // the task that ended is the store's running task
  bool hasCurrentTask = false;    // the store has a running task
  EndError error = EndError::None;
  bool hasResumeData = false;     // in the error's user information
  bool recordDownloading = false; // the record still says downloading: nobody paused it
  bool hasCachePath = false;
  std::int64_t fileSize = 0;      // the file at the cache path, 0 when missing
  std::optional<std::int64_t> dataSize;
  bool watermarked = false;       // cacheType 1
  bool overlayHoldsRecord = false;  // the open-with-another-app view waits for it
  long httpStatus = 0;            // of the task's answer (with or without an error); 0 without one
  bool notTheDocument = false;    // a 2xx whose body cannot be the document: it went nowhere
  bool bodyWasRefusal = false;    // that body was a page, or a refusal in place of a watermarked copy (else
                                  // only its length was wrong)
  bool keptResumeGoesOn = false;  // the record's kept resume state still names its partial file
};

// The ways a completion goes.
enum class Path {
  GuardedComplete,      // account invalid or cache clearing, the file is whole
  GuardedIncomplete,    // account invalid or cache clearing, the file is not
  NoRecord,             // nothing to settle
  StaleTask,            // another task is running
  EarlierRunSilent,     // a task of an earlier run: nothing to keep
  EarlierRunPaused,     // a task of an earlier run ended with an error and no resume data
  EarlierRunKeepResume, // a task of an earlier run left resume data: kept for the record
  Finished,             // the file is whole: the download list takes the running record
  FinishedFromList,     // the file is whole, no running record: the list's record is settled here
  SizeWrong,            // the file is not whole (a 2xx of another length went nowhere)
  StorageRefused,       // the storage answered another status than 2xx, or a 2xx with a web page in place of
                        // the document or an error body in place of a watermarked copy: its body is no copy
  NotTheDocumentResume, // a resumed download answered by a body that cannot be the document: the resume state
                        // kept goes on from its partial file, the record paused, the storage's failure told
  OverlayFailed,        // the open-with view's download ended with an error
  OtherDomain,          // an error of another domain: nothing changed
  TimedOut,
  KeptResume,           // an error with resume data, the record paused before the end reached it: the data is
                        // kept, the record as its pause left it
  LostWithResume,       // the network cut the running download: its resume data is kept, the record paused,
                        // the network's failure told
  StorageFailedResume,  // the storage answered a resumed download with an error: its resume data is kept, the
                        // record paused, the storage's failure told
  Cancelled,            // cancelled by the program: the canceller's state stays
  NetworkFailed,        // another network error without resume data
};
Path decide(const Facts& facts);

// Whether a copy counts as whole: the expected size, or for a watermarked
// copy (the server renders it, its size is unknown ahead) any file that
// exists and is not empty.
bool isWholeFile(std::int64_t fileSize, std::optional<std::int64_t> dataSize, bool watermarked);
// Whether the storage's answer can be the document: 2xx, or no HTTP answer
// to go by.
bool isDocumentAnswer(long httpStatus);
// Whether a finished transfer's file can be the document: as long as the
// ticket and the entry say (a watermarked copy's length is not known ahead),
// and no web page in place of a document that is not one (a portal's or a
// proxy's page answers 2xx as well).
bool canBeTheDocument(std::int64_t fileSize, std::optional<std::int64_t> dataSize, bool watermarked,
                      bool bodyIsPage, bool documentIsPage);

// What a way leaves behind.
enum class NextStart {
  No,
  ByList,          // the download list starts it as it takes the finished file
  Yes,             // unless the cache is being cleared
  IfNoneRunning,   // unless the cache is being cleared or a running record is still set
};
struct Outcome {
  std::optional<std::int64_t> status;        // nothing: unchanged
  std::optional<std::int64_t> detailStatus;  // nothing: unchanged
  bool clearsRunningRecord = false;
  NextStart next = NextStart::No;
  std::string toastKey;  // empty: no toast
};
Outcome outcomeOf(Path path, bool watermarked = false);

// The toasts of the failures.
inline constexpr const char* kToastSizeWrong = "下载失败，文件存储不完整";
inline constexpr const char* kToastWatermarkServer = "无法连接水印服务器";
inline constexpr const char* kToastCacheReclaimed = "下载失败，缓存可能已被系统回收";
inline constexpr const char* kToastNoSpace = "本地存储空间不足，请清理后重新下载";
// What a download that could not write its file tells: the device has no
// room (a full disk), or the file could not be stored (a read-only one, or
// any other reason); nothing for any other end.
std::optional<std::string> writeFailureToastOf(const ns::ErrorPtr& error);

// The partial file named by a resume blob (its temporary file's name), or
// nothing when the blob is not a property list or names none.
std::optional<std::string> resumeTempFileName(std::string_view resumeData);
// The bytes a resume blob says its partial file holds; nothing when it
// says none.
std::optional<std::int64_t> resumeBytesReceived(std::string_view resumeData);

// The partial files (their names) that the resume files kept under these
// folders name: the downloads that can still go on from them.
std::set<std::string> partialFilesNamedUnder(const std::vector<std::string>& folders);

}  // namespace DownloadCompletion

// How a storage task names the download it serves, so that a task carried
// over a relaunch finds its record again: the storage stage sets the task's
// description to this before it starts the task.
namespace DownloadTaskClaim {
std::string descriptionForDocID(const std::string& docID);
// The document id a task's description names; nothing for any other text.
std::optional<std::string> docIDOfDescription(const std::string& description);
}  // namespace DownloadTaskClaim
