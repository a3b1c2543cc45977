/*
 * Puts the old store in place while the program loads, and gives it its work queues and its record
 * of sign-out calls. A constant initialised at load time runs the registration, which makes this
 * class the old store and points the path manager at it. The queues are made at their first use
 * under one mutex; the sign-out calls have a mutex of their own and are handed out as a copy.
 */
#include "oldgen/store/KMData.h"

#include "oldgen/request/KMRequestManager.h"
#include "oldgen/store/GXLockPassword.h"
#include "oldgen/store/KMUserPathManager.h"
#include "platform/foundation/Dispatch.h"

void KMData::registerClass() {
  makeStoresOfThisClass();
  // Removing the pattern in either generation switches this store's
  // biometric unlock off too.
  GXLockPassword::install();
  // Paths follow the old store's user.
  KMUserPathManager::setUserIdProvider([] { return sharedInstance()->sUserId(); });
  // The providers ask the store each time a path is needed, so a change of user or server shows at
  // once and no store has to exist during registration.
  KMUserPathManager::setServerProvider([] { return sharedInstance()->accountServer(); });
}

namespace {
// Common code may ask for the old store before anyone names KMData.
[[maybe_unused]] const bool registered = (KMData::registerClass(), true);
}  // namespace

RequestManagerCore* KMData::sessionRequestManager() const { return KMRequestManager::sharedManager().get(); }

void KMData::recordSignOutCall(std::string call) {
  std::lock_guard lock(signOutMutex_);
  signOutCalls_.push_back(std::move(call));
}

std::vector<std::string> KMData::recordedSignOutCalls() const {
  std::lock_guard lock(signOutMutex_);
  return signOutCalls_;
}

void KMData::clearRecordedSignOutCalls() {
  std::lock_guard lock(signOutMutex_);
  signOutCalls_.clear();
}

namespace {

std::shared_ptr<ns::DispatchQueue> serialQueue(std::mutex& mutex, std::shared_ptr<ns::DispatchQueue>& queue,
                                               const char* label) {
  // The check and the making share the lock, so one name never gets two queues, which would break
  // the serial order.
  std::lock_guard lock(mutex);
  if (!queue) queue = ns::DispatchQueue::serial(label);
  return queue;
}

}  // namespace

std::shared_ptr<ns::DispatchQueue> KMData::previewQueue() {
  return serialQueue(queuesMutex_, previewQueue_, "preview.queue");
}

std::shared_ptr<ns::DispatchQueue> KMData::thumbnailQueue() {
  return serialQueue(queuesMutex_, thumbnailQueue_, "thumbnail.queue");
}

std::shared_ptr<ns::DispatchQueue> KMData::shortHandleQueue() {
  return serialQueue(queuesMutex_, shortHandleQueue_, "shortHandle");
}
