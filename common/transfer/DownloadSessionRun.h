// The events of the one background download session, the same in both
// generations: progress to the screens, the finished file moved into the
// cache, the end of every task settling its record (DownloadCompletion's
// ways carried out), tasks carried over a relaunch taken up or stopped, and
// the end of background events. The session's delegate is whichever
// request first asked for the session, so the events work on the store's
// running download, never on the receiver's own record. A generation's
// download request is the host: its store, its lists and its screens.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "common/transfer/DownloadStageRun.h"
#include "platform/foundation/Error.h"
#include "platform/foundation/URLSession.h"
#include "platform/foundation/URLSessionTask.h"

class DocDownload;
class DocRelation;
class TransferRun;
namespace cd {
class ManagedObject;
class ManagedObjectContext;
}  // namespace cd

class DownloadSessionHost : public DownloadStageHost {
 public:
  // ---- the generation's tree and lists
  // The document tree's main context; null when it cannot be opened.
  virtual std::shared_ptr<cd::ManagedObjectContext> treeContext() = 0;
  // The download records of one document.
  virtual std::vector<std::shared_ptr<cd::ManagedObject>> downloadsOfDocID(const std::string& docID) = 0;
  // The download list's current record (isFileDownloading), or null.
  virtual std::shared_ptr<DocDownload> listRunningRecord() = 0;
  // creatDocRelationFromDocDownload.
  virtual std::shared_ptr<DocRelation> relationForDownload(const std::shared_ptr<DocDownload>& record) = 0;
  // updateSearchDocRelationFromDocRelation: a search hit takes its place
  // in the tree.
  virtual void placeSearchRelation(const std::shared_ptr<DocRelation>& relation) = 0;
  // The record's read location (handle type 2) as the store gives it.
  virtual std::optional<std::string> readLocationOf(const std::shared_ptr<DocDownload>& record) = 0;
  // saveDownloadFileToCoreData, inside the tree's perform already.
  virtual void saveDownloads() = 0;
  // saveImageForAlbum:isNeedLoad: with YES.
  virtual void saveForAlbum(const std::shared_ptr<DocRelation>& relation) = 0;
  // The store's keepResumeDataOfDownload and storageHostOfDownloadTask.
  virtual void keepResumeData(const std::shared_ptr<DocDownload>& record, const std::optional<ns::Data>& data,
                              const std::string& storageHost) = 0;
  virtual std::string storageHostOf(const ns::URLSessionDownloadTaskPtr& task) = 0;
  // The expected size of the running task, where the store keeps it.
  virtual void keepExpectedSize(std::int64_t size) { (void)size; }
  // The end of a completion step, where the store holds more than its
  // saving flag.
  virtual void endFileStream() {}

  // ---- the generation's screens
  // The download list, the open screen and the overlay hear the progress.
  virtual void updateProgress(float progress, const TransferRun& run) = 0;
  // The row of the record in a shown folder list, or its folder marked.
  virtual void updateDownloadFlagInTableView(const std::shared_ptr<DocDownload>& record) = 0;
  virtual void refreshDownloadList() = 0;
  // The open-with-another-app overlay's document and whether it waits.
  virtual std::optional<std::string> overlayDocID() = 0;
  virtual bool overlayWaits() = 0;
  // The overlay, closed at once (its download failed).
  virtual void closeOverlayNow() = 0;
  // The finished file handed on: the open screen, the overlay, the list.
  virtual void finishedAtOpenScreen(const std::shared_ptr<DocRelation>& relation) = 0;
  virtual void finishedAtOverlay(const std::shared_ptr<DocRelation>& relation) = 0;
  virtual void finishedAtList(const std::shared_ptr<DocRelation>& relation) = 0;
  virtual void showDownloadCompleteAlert() = 0;

  // ---- the request
  virtual void setIsDownloadFinish(bool on) = 0;
  // cancelRequest on the receiver.
  virtual void cancelReceiver() = 0;
};

namespace DownloadSessionRun {

// The store's one background session; made on the first ask with this
// configuration and delegate. Tasks carried over from an earlier run go
// back to their records, or go, before anything can start a download again.
ns::URLSessionPtr backgroundSession(DownloadSessionHost& host, const ns::URLSessionConfiguration& configuration,
                                    const std::shared_ptr<ns::URLSessionDelegate>& delegate);

// The store's running record, or null.
std::shared_ptr<DocDownload> runningRecord(DownloadSessionHost& host);
// The running record; without one the download list's running record, given
// an entry when it has none (saved).
std::shared_ptr<DocDownload> recordToSettle(DownloadSessionHost& host);
// Whether the task is the store's running task. With no running task, a
// task carried over from an earlier run becomes it when the record its
// description names is still downloading: the record and its progress are
// taken up, so that no second task is started for it.
bool isRunningTaskOrAdopts(DownloadSessionHost& host, const ns::URLSessionTaskPtr& task);
// A task no running download claims: it stops at once, its partial data is
// dropped.
void cancelStrayTask(const ns::URLSessionTaskPtr& task);
// The HTTP status of the task's answer, 0 without one; and whether that
// answer can be the document.
long httpStatusOf(const ns::URLSessionTaskPtr& task);
bool answeredTheDocument(const ns::URLSessionTaskPtr& task);

// ---- tasks that go on from kept bytes
// The task was made from the record's resume data: it asks the storage for
// the rest of the document.
void noteStartedFromKeptBytes(const ns::URLSessionTaskPtr& task);
// The storage answered such a task with that rest (the session's
// didResumeAtOffset event).
void didResumeAtOffset(const ns::URLSessionTaskPtr& task);

// ---- the session's events
void didWriteData(DownloadSessionHost& host, const ns::URLSessionDownloadTaskPtr& task, std::int64_t totalWritten,
                  std::int64_t totalExpected);
void didFinishDownloading(DownloadSessionHost& host, const ns::URLSessionDownloadTaskPtr& task,
                          const std::string& location);
void didComplete(DownloadSessionHost& host, const ns::URLSessionTaskPtr& task, const ns::ErrorPtr& error);
// The handler filed under the session's own identifier, called once.
void didFinishEvents(const std::shared_ptr<ns::URLSession>& session);
// Where a task goes, without its query: storage URLs carry their signature
// there.
std::string loggableURL(const std::optional<ns::URLRequest>& request);

}  // namespace DownloadSessionRun
