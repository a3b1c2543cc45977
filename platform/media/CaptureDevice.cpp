/*
 * Keeps a permission status for each media type, together with the answer the user will give when
 * asked. Requests run one after another on a serial queue, where the first one turns the answer
 * into the status and later ones only report it. A mutex guards the map, since the setters and the
 * status query run on their callers' threads.
 */
#include "platform/media/CaptureDevice.h"

#include <map>
#include <memory>
#include <mutex>

#include "platform/foundation/Dispatch.h"

namespace media {
namespace {

struct Permission {
  AuthorizationStatus status = AuthorizationStatus::NotDetermined;
  AuthorizationStatus answer = AuthorizationStatus::Authorized;
};

std::mutex& permissionMutex() {
  static std::mutex m;
  return m;
}
std::map<std::string, Permission>& permissions() {
  static std::map<std::string, Permission> p;
  return p;
}

std::shared_ptr<ns::DispatchQueue> askingQueue() {
  static auto queue = ns::DispatchQueue::serial("capture.authorization");
  return queue;
}

}  // namespace

AuthorizationStatus CaptureDevice::authorizationStatusForMediaType(const std::string& mediaType) {
  std::lock_guard lock(permissionMutex());
  // Looking up an unknown type inserts it with the defaults, so it reads as NotDetermined.
  return permissions()[mediaType].status;
}

void CaptureDevice::requestAccessForMediaType_completionHandler(const std::string& mediaType,
                                                                std::function<void(bool granted)> handler) {
  askingQueue()->async([mediaType, handler = std::move(handler)] {
    AuthorizationStatus status;
    {
      std::lock_guard lock(permissionMutex());
      Permission& p = permissions()[mediaType];
      // With the answer Denied, the first request stores Denied and reports false. Changing the
      // answer to Authorized afterwards has no effect until the status is NotDetermined again.
      if (p.status == AuthorizationStatus::NotDetermined) p.status = p.answer;
      status = p.status;
    }
    // Called without the lock, so the handler may use this class itself.
    if (handler) handler(status == AuthorizationStatus::Authorized);
  });
}

void CaptureDevice::setAuthorizationStatus(const std::string& mediaType, AuthorizationStatus status) {
  std::lock_guard lock(permissionMutex());
  permissions()[mediaType].status = status;
}

void CaptureDevice::setAnswerWhenAsked(const std::string& mediaType, AuthorizationStatus status) {
  std::lock_guard lock(permissionMutex());
  permissions()[mediaType].answer = status;
}

void CaptureDevice::reset() {
  std::lock_guard lock(permissionMutex());
  permissions().clear();
}

}  // namespace media
