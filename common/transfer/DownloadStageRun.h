// The stages of one document download, the same in both generations: the
// ticket and its answer, the failed-stage triage and its probe, the
// watermark stage, and the storage task on the background session, each
// going on only while the record is downloading (1) and the account valid.
// A generation's download request is the host: it keeps the run's state and
// supplies its store, its request building, its time-outs and its error
// mapping.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "common/transfer/TransferAnswers.h"
#include "common/errors/ErrorMapping.h"
#include "platform/foundation/Error.h"
#include "platform/foundation/URLSession.h"
#include "platform/foundation/Value.h"

class DataStoreCore;
class DocDownload;

// Where the generations' runs differ in numbers.
struct DownloadStageTimes {
  double ticket = 0;
  double watermark = 0;
  // 0: the background session's own request time-out.
  double storage = 0;
  // Whether a cache path or a name over the limits fails the download.
  bool checksCacheLimits = false;
  // A time-out reads "您的请求已超时" over Wi-Fi as well.
  bool timeoutOverAnyConnection = false;
};

class DownloadStageHost {
 public:
  virtual ~DownloadStageHost() = default;

  // ---- the run's state, kept by the request
  virtual std::shared_ptr<DocDownload> stageRecord() const = 0;
  virtual void keepTicketAnswer(const ns::Dictionary& answer) = 0;
  virtual bool watermarkSent() const = 0;
  virtual void setWatermarkSent(bool on) = 0;
  // The length the watermark stage's answer gives its copy, when it does.
  virtual std::optional<std::int64_t> announcedCopySize() const = 0;
  virtual void setAnnouncedCopySize(std::optional<std::int64_t> size) = 0;
  // The state the error mapping gave the record, -1 for none: it stands
  // against the probe.
  virtual std::int64_t mappedStatus() const = 0;
  virtual std::shared_ptr<DownloadStageHost> stageHostPtr() = 0;
  // The generation's judge of the stages' answers.
  virtual const TransferAnswers::Table& stageAnswers() const = 0;

  // ---- the generation's store
  virtual DataStoreCore& stageStore() = 0;
  virtual const DownloadStageTimes& stageTimes() const = 0;
  virtual void performOnTree(const std::function<void()>& block) = 0;
  virtual void saveRecords() = 0;
  virtual void startNextDownload() = 0;
  // The absolute path of the record's cache file, or nothing (none made).
  virtual std::optional<std::string> cacheFileOf(const std::shared_ptr<DocDownload>& record) = 0;
  virtual std::string absolutePathOf(const std::string& relativePath) = 0;
  virtual std::string newCachePathOf(const std::shared_ptr<DocDownload>& record) = 0;
  virtual void deleteCachedFile(const std::optional<std::string>& relativePath) = 0;

  // ---- the generation's requests
  // The ticket's URL string and body (joins the live requests).
  virtual ns::Array ticketPair() = 0;
  virtual ns::URLRequest ticketRequest(const ns::Array& pair, double timeout) = 0;
  virtual void leaveLiveRequests() = 0;
  // A session of its own for one data task.
  virtual ns::URLSessionPtr stageSession() = 0;
  virtual std::optional<ns::URLRequest> probeRequest() = 0;
  virtual ns::URLRequest storageRequest(const std::string& urlString, std::int64_t isPOST,
                                        const ns::Dictionary& headFields, const std::optional<ns::Data>& body) = 0;
  virtual void resetReceiveBuffer() = 0;
  virtual ns::URLSessionPtr downloadSession() = 0;

  // ---- the generation's screens and messages
  // The document is downloaded to be opened in another application.
  virtual bool isOverlayDownload(const std::shared_ptr<DocDownload>& record) = 0;
  virtual void mapStageFailure(const std::optional<ns::Data>& data, const ns::URLResponsePtr& response,
                               const ns::ErrorPtr& error) = 0;

  // ---- the error mapping's hands (mapFailure)
  virtual void setMappedStatus(std::int64_t status) = 0;
  // The generation's check of an answer with "errcode" over the download's
  // table, its decision carried out.
  virtual ErrorDecision checkDownloadTable(const std::optional<ns::Data>& data, const ns::URLResponsePtr& response,
                                           const ns::ErrorPtr& error) = 0;
  // The open-with-another-app view: taken away (on the main queue), and
  // told the opening is over.
  virtual void removeOverlayView() = 0;
  virtual void endOverlayOpen() = 0;
  // A text at the open screen that waits for the document; a toast.
  virtual void showAtOpenScreen(const std::string& text) = 0;
  virtual void showFailureNotice(const std::string& text) = 0;
};

struct ResumeFileHeader;

namespace DownloadStageRun {

// The record may go on: present and downloading (or absent), account valid.
bool recordMayGoOn(DownloadStageHost& host);

// The ticket, asynchronously; false when the record may not go on.
bool sendTicket(DownloadStageHost& host);

// A failed ticket or watermark stage: the next download when the record no
// longer runs; else the probe (online) or the overlay's pause (offline),
// and the error mapping.
void triage(DownloadStageHost& host, const std::shared_ptr<DocDownload>& record, const ns::ErrorPtr& error,
            const std::optional<ns::Data>& data, const ns::URLResponsePtr& response);
void sendProbe(DownloadStageHost& host, const std::shared_ptr<DocDownload>& record);

// An answer to the storage request: the watermark purge, the record's
// update, then the watermark stage or the storage task.
void sendAuthDownloadRequest(DownloadStageHost& host, const ns::Dictionary& answer);
void sendStorageRequest(DownloadStageHost& host, const std::string& urlString, std::int64_t isPOST,
                        const ns::Dictionary& headFields, const std::optional<ns::Data>& body);

// What went wrong, told where the user waits for the document, and the
// record's state the mapping gives it (it stands against the probe).
void mapFailure(DownloadStageHost& host, const std::optional<ns::Data>& data, const ns::URLResponsePtr& response,
                const ns::ErrorPtr& error);
// The open screen waits for the record's document.
bool isOpenedDownload(DataStoreCore& store, const std::shared_ptr<DocDownload>& record);

// The record's status and its entry's download mark.
void setStatusMirrored(const std::shared_ptr<DocDownload>& record, std::int64_t status);

// ---- a running storage task stopped for its resume data
// Cancels the task for its resume data, which `keep` takes (nothing when
// the cancel made none). A cancel that reaches a task already over (its end
// came first: the whole file, or a cut with its own resume data) gets
// none, and clearing the record's bytes then would undo what that end
// keeps: the end, which its session tells, settles the record, and `over`
// runs in place of `keep`. Both run on a queue of the platform's.
void cancelForResume(const ns::URLSessionDownloadTaskPtr& task, std::function<void(std::optional<ns::Data>)> keep,
                     std::function<void()> over);

// ---- files of the platform's partial data
// The file of that name in the temporary folder (one component); nothing
// for no name.
std::optional<std::string> temporaryPathOf(const std::optional<std::string>& name);
// Bytes of the file; 0 for a folder or nothing.
std::int64_t fileSizeOf(const std::string& path);
// The partial file resume data names is removed.
void removePartialFileOf(const ns::Data& resumeData);
// Resume data nobody goes on from: the partial file it names is removed at
// once, unless a row's resume state names that file (the row goes on from
// it).
void dropUnclaimedPartialOf(const ns::Data& resumeData);
// A download's resume data kept in its record's resume file at `path`; where
// it cannot be (no path, the write refused) its partial file goes with it:
// false, and the row then counts nothing.
bool keepResumeDataOrDropPartial(const std::optional<std::string>& path, const ResumeFileHeader& header,
                                 const ns::Data& resumeData);
// The partial file resume data names is there, not empty, with every byte
// it counts, and is still the very file its task left.
bool partialFileHolds(const ns::Data& resumeData);
// The resume state kept beside a cache file goes, with the partial file it
// names, whatever its header says.
void dropKeptResume(const std::string& cacheFile);
// The record counts no byte: nothing of its download is kept.
void countNothingKept(DataStoreCore& store, const std::shared_ptr<DocDownload>& record);
// Partial data that no record's resume state and no task holds is removed.
void removeUnclaimedPartialFiles();
// The partial data the resume states kept under a cache folder name: its
// bytes (part of what the cache holds), and its removal (with the rows'
// cache).
std::int64_t keptPartialBytesUnder(const std::string& folder);
void removePartialFilesNamedUnder(const std::string& folder);

}  // namespace DownloadStageRun
