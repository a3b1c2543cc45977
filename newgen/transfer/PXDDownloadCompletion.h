// The end of every task of the background download session: the record is
// settled (finished, paused or failed), the file handed to whoever waits
// for it, and the next queued download started. With the helpers the
// session's callbacks share to find the running download.
#pragma once

#include <memory>

#include "platform/foundation/Error.h"
#include "platform/foundation/URLSessionTask.h"

class DocDownload;
class PXDDownloadRequest;
class PXDTransferScreen;

namespace PXDDownloadSession {

// The store's running record, or null.
std::shared_ptr<DocDownload> runningRecord();
// The running record; without one the download list's running record, given
// an entry when it has none (saved).
std::shared_ptr<DocDownload> recordToSettle();
// The transfer screen the lists live on; null before it exists.
std::shared_ptr<PXDTransferScreen> transferScreen();
// Whether the task is the store's running task. With no running task, a
// task carried over from an earlier run becomes it when the record its
// description names is still downloading: the record and its progress are
// taken up, so that no second task is started for it.
bool isRunningTaskOrAdopts(const ns::URLSessionTaskPtr& task);
// A task no running download claims: it stops at once, its partial data is
// dropped.
void cancelStrayTask(const ns::URLSessionTaskPtr& task);
// The partial file resume data names is removed: the data is dropped.
void removePartialFileOf(const ns::Data& resumeData);
// Partial data of downloads that no record's resume state and no task
// holds is removed.
void removeUnclaimedPartialFiles();
// The HTTP status of the task's answer, 0 without one; and whether that
// answer can be the document (DownloadCompletion::isDocumentAnswer).
long httpStatusOf(const ns::URLSessionTaskPtr& task);
bool answeredTheDocument(const ns::URLSessionTaskPtr& task);

}  // namespace PXDDownloadSession

namespace PXDDownloadCompletion {

// Runs on the session's queue inside the document tree's context; the
// receiver is the session's delegate.
void completeTask(const ns::URLSessionTaskPtr& task, const ns::ErrorPtr& error, PXDDownloadRequest& receiver);

}  // namespace PXDDownloadCompletion
