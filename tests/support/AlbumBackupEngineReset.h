// An album backup engine of either generation as a test finds it again.
#pragma once

#include <atomic>
#include <memory>

#include "common/transfer/AlbumBackupEngine.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/RunLoop.h"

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

// Until what the engine's queue holds has run, and the main queue after it.
inline void drainAlbumBackupQueue(AlbumBackupEngine& engine) {
  auto done = std::make_shared<std::atomic<bool>>(false);
  engine.autoSaveQueue()->async([done] { *done = true; });
  ns::RunLoop::main().runUntil([done] { return done->load(); });
  ns::RunLoop::main().drain();
}

}  // namespace corvane::test
