/*
 * Carries the opening of a file through up to three stages, with OpenDecision choosing and the
 * host acting. open picks the first step from the network state and the local copies, and may hand
 * over to the host's permission check. That check's end comes back through permissionCheckEnded,
 * which goes on to downloadRoute when the answer allows a download. downloadRoute then refreshes
 * the entry from its metadata before it picks the final route. Nothing is kept here between the
 * stages, so entry and type are passed along each time.
 */
#include "common/browser/OpenFlow.h"

#include "common/model/FolderStructEntities.h"
#include "common/request/BaseRequestCore.h"
#include "common/store/DocRelationHelpers.h"
#include "common/transfer/JudgedReading.h"

namespace OpenFlow {

void open(Host& host, const std::shared_ptr<DocRelation>& entry, const Type& type, int reachability,
          bool serverAvailable) {
  const browser::LocalCopies copies = browser::localCopiesOf(entry, host.cachePaths());
  switch (OpenDecision::firstStep(reachability, serverAvailable, type, copies)) {
    case OpenDecision::FirstStep::NoNetworkNotice:
      host.openNotice("网络连接失败");
      return;
    case OpenDecision::FirstStep::WebPreview:
      host.showWebPreview(entry);
      return;
    case OpenDecision::FirstStep::ShowLocally:
      host.showLocally(entry, type);
      return;
    case OpenDecision::FirstStep::ShowLocallyAndPing:
      host.showLocally(entry, type);
      host.pingServer();
      return;
    case OpenDecision::FirstStep::CheckPermission:
      host.sendPermissionCheck(entry, type);
      return;
  }
}

void permissionCheckEnded(Host& host, const TransferAnswers::Row& row, const std::shared_ptr<DocRelation>& entry,
                          const Type& type, const std::optional<ns::Data>& data, const ns::URLResponsePtr& response,
                          const ns::ErrorPtr& error) {
  // Whatever gives no decision stops the opening: the check's own table
  // tells why.
  const TransferAnswers::Reading reading =
      TransferAnswers::read(row, RequestOutcome{data, response, error}, [&host](const RequestOutcome& failed) {
        host.permissionCheckFailed(failed.data, failed.response, failed.error);
      });
  // Both tests must stay ahead of the dereference below: a success that carries no object also
  // ends the opening here, without a further call to the host.
  if (!reading.succeeded() || !reading.object) return;
  const std::optional<ns::Dictionary>& answer = reading.object;
  switch (OpenDecision::checkAnswer(answer->get("result").integerValue())) {
    case OpenDecision::CheckAnswer::PreviewRoute:
      host.previewOnly(entry, type);
      return;
    case OpenDecision::CheckAnswer::Nothing:
      return;
    case OpenDecision::CheckAnswer::Download:
      downloadRoute(host, entry, type);
      return;
  }
}

void downloadRoute(Host& host, const std::shared_ptr<DocRelation>& entry, const Type& type) {
  // Checked before the metadata is fetched, so a refused path or name costs no request and leaves
  // the entry as it was.
  switch (host.nameRefusal(entry)) {
    case OpenDecision::NameRefusal::PathTooLong:
      host.openNotice("无法预览该文件，文件路径过长");
      return;
    case OpenDecision::NameRefusal::NameTooLong:
      host.openNotice("无法预览该文件，文件名过长");
      return;
    case OpenDecision::NameRefusal::None:
      break;
  }
  // Whether the finished copy's file is there is read before the wait.
  const bool copyWasThere = browser::localCopiesOf(entry, host.cachePaths()).finishedDownload;
  std::optional<ns::Dictionary> metadata = host.metadata(entry);
  if (!metadata) return;
  DocRelationHelpers::refreshEntryFromMetadata(entry, *metadata);
  // The save comes before the room check, so the refreshed entry is kept even when the opening
  // stops there.
  host.saveTree();

  const std::int64_t size = browser::dataSizeOf(entry);
  if (!host.hasRoomFor(size)) return;

  // Read again because the entry has just been refreshed. The earlier reading can only switch
  // flags off: a copy that appeared during the wait counts as not downloaded, while one that
  // vanished meanwhile is already missing from this second reading.
  browser::LocalCopies copies = browser::localCopiesOf(entry, host.cachePaths());
  if (!copyWasThere) {
    copies.finishedDownload = false;
    copies.downloadIsCurrent = false;
  }
  const OpenDecision::Route route = OpenDecision::downloadRoute(type, size, copies);
  switch (route.kind) {
    case OpenDecision::Route::Kind::ShowLocally:
      host.showLocally(entry, type);
      return;
    case OpenDecision::Route::Kind::WebPreview:
      host.showWebPreview(entry);
      return;
    case OpenDecision::Route::Kind::PlayOnline:
      host.playOnline(entry, type);
      return;
    case OpenDecision::Route::Kind::Download:
      host.download(entry, type, route);
      return;
  }
}

}  // namespace OpenFlow
