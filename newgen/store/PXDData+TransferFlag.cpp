// The bit set of running transfer kinds, the silent sound it keeps playing in
// the background, and the list of transfers allowed over cellular.
#include <mutex>

#include "common/router/ModuleRouter.h"
#include "common/store/TransferControl.h"
#include "newgen/store/PXDData.h"
#include "newgen/transfer/PXDBackGroudMusicTool.h"

namespace {
// The flag and the sound change together: a change from another thread
// never sees half of the other.
std::recursive_mutex& flagMutex() { return TransferControl::flagMutex(); }
}  // namespace

void PXDData::changeTransferFlag(std::int64_t d) {
  TransferControl::changeTransferFlag(*this, d, [this] { stopBGM(); });
}

void PXDData::playBGM() { playHeldBackGroudMusic<PXDBackGroudMusicTool>(*this, flagMutex()); }

void PXDData::stopBGM() { stopHeldBackGroudMusic(*this, flagMutex()); }

void PXDData::restartUpload() { ModuleRouter::sharedInstance().PXDUpload_RestartUploadWhenBecomeActive(); }

bool PXDData::addNoWifiLimitTask(const std::string& taskId) { return TransferSchedule::addNoWifiLimitTask(taskId); }

bool PXDData::isContainNoWifiLimitTask(const std::string& taskId) {
  return TransferSchedule::isContainNoWifiLimitTask(taskId);
}

void PXDData::delNoWifiLimitTask(const std::string& taskId) { TransferSchedule::delNoWifiLimitTask(taskId); }

void PXDData::delAllNoWifiLimitTask() { TransferSchedule::delAllNoWifiLimitTask(); }
