// An album backup engine of either generation as a test finds it again.
#pragma once

#include <atomic>
#include <memory>
#include <string>
#include <vector>

#include "common/transfer/AlbumBackupEngine.h"
#include "common/model/FolderStructEntities.h"
#include "common/transfer/AlbumBackupRequestFrame.h"
#include "platform/coredata/ManagedObjectContext.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/RunLoop.h"
#include "platform/photos/PhotoLibrary.h"

namespace corvane::test {

// What a launch finds of the engine: nothing of the asset's road in memory.
inline void forgetAlbumBackupRoad(AlbumBackupEngine& engine) {
  engine.stopRoad();
  engine.setCheckUploadArr({});
  engine.setAutoUploadRequestArr({});
  engine.setIsCanceled(false);
  engine.setUploadRefreshCount(0);
  engine.setUploadedLength(0);
  engine.setUploadProgress(0);
}

// The backup session a launch in the test's home makes. One an earlier test
// made writes its task records into that test's home, where no relaunch in
// this one finds them: its part would be asked for again, not carried over.
template <class Request>
void openBackupSessionHere() {
  AlbumBackupRequestFrame::forgetBackupSessionForTesting<Request>();
  Request::initWithBody(std::nullopt)->backgroundSession();
}

// The device's library as a test finds it: no picture of an earlier test.
// It lives in the home, which the suites of one program may share, and a
// backup scans whatever is newer than its marks.
inline bool emptyPhotoLibrary() {
  const ph::AuthorizationStatus before = ph::PhotoLibrary::authorizationStatus();
  ph::PhotoLibrary::setAuthorizationStatus(ph::AuthorizationStatus::Authorized);
  std::vector<std::string> ids;
  for (const auto& asset : ph::Asset::fetchAssetsWithOptions()) ids.push_back(asset.localIdentifier);
  const bool emptied = ids.empty() || ph::PhotoLibrary::sharedPhotoLibrary()->performChangesAndWait_error(
                                          [&](ph::ChangeRequest& r) { r.deleteAssets(ids); }, nullptr);
  ph::PhotoLibrary::setAuthorizationStatus(before);
  return emptied && ph::Asset::fetchAssetsWithOptions().empty();
}

// Until what the engine's queue holds has run, and the main queue after it.
inline void drainAlbumBackupQueue(AlbumBackupEngine& engine) {
  auto done = std::make_shared<std::atomic<bool>>(false);
  engine.autoSaveQueue()->async([done] { *done = true; });
  ns::RunLoop::main().runUntil([done] { return done->load(); });
  ns::RunLoop::main().drain();
}

// What a test leaves of the engine: no road, its queue run, no folder, no
// marks, and none of its records in the store.
inline void endAlbumBackupOfTest(AlbumBackupEngine& engine, cd::ManagedObjectContext& context) {
  engine.stopRoad();
  drainAlbumBackupQueue(engine);
  engine.setIsCanceled(false);
  engine.setUploadPathID(std::nullopt);
  engine.setFinishTime(std::nullopt);
  engine.setVideoFinishTime(std::nullopt);
  for (const auto& row : context.executeFetchRequest_error(DocPhotoAutoUpload::fetchRequest())) context.deleteObject(row);
  context.save();
}

}  // namespace corvane::test
