// The one object of the process every new-generation request consults while
// it builds its URL (server address, scheme, the two service ports, the
// signed-in user's id and token) and the list of requests in flight, so that
// a newer request can cancel older ones of its kind.
//
// The data store copies its session fields in whenever they change; the
// sign-in screens set the user id and token directly. Every field is read
// and written whole from any thread. The live list has a recursive lock of
// its own, which the runners and the request classes take as well.
#pragma once

#include <atomic>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/kits/router/ClassToken.h"

class PXDBaseRequest;

class PXDRequestManager {
 public:
  // Made on the first call, under the class lock.
  static std::shared_ptr<PXDRequestManager> sharedManager();
  // The first allocation of the process makes and stores the shared
  // instance; every later one yields null, so no second manager exists.
  static std::shared_ptr<PXDRequestManager> allocWithZone();
  std::shared_ptr<PXDRequestManager> copyWithZone() const { return sharedManager(); }

  // ---- the session, as the request builders read it
  bool useHttps() const { return useHttps_.load(); }
  void setUseHttps(bool on) { useHttps_.store(on); }
  std::optional<std::string> userID() const;
  void setUserID(std::optional<std::string> userID);
  std::optional<std::string> tokenID() const;
  void setTokenID(std::optional<std::string> tokenID);
  std::optional<std::string> ipAddress() const;
  void setIpAddress(std::optional<std::string> address);
  std::uint64_t sPortKORP() const { return portKORP_.load(); }
  void setSPortKORP(std::uint64_t port) { portKORP_.store(port); }
  std::uint64_t sPortVLSPFORMAT() const { return portVLSPFORMAT_.load(); }
  void setSPortVLSPFORMAT(std::uint64_t port) { portVLSPFORMAT_.store(port); }

  // ---- the live requests
  // A copy of the list, first to last.
  std::vector<std::shared_ptr<PXDBaseRequest>> requests() const;
  // The list's lock, for a caller that must do more than one step at once.
  std::recursive_mutex& requestsLock() const { return requestsLock_; }
  void addRequest(const std::shared_ptr<PXDBaseRequest>& request);
  // Takes every occurrence of the request off the list.
  void removeRequest(const PXDBaseRequest* request);
  // Each addition is an entry of its own. A run notes the request's entries
  // as it starts and takes off exactly those when it ends, so a request
  // listed again meanwhile (built again for its next run) stays listed.
  using EntryID = std::uint64_t;
  std::vector<EntryID> entriesOf(const PXDBaseRequest* request) const;
  void removeEntries(const std::vector<EntryID>& entries);

  // Cancels every live request that is of the class or of a class derived
  // from it, and takes them off the list.
  void cancelRequest(const kit::ClassTokenPtr& requestClass);
  template <class T>
  void cancelRequest() {
    cancelRequest(T::classToken());
  }
  // As one step under the list's lock: cancels the live requests of these
  // classes (and of classes derived from them), takes them off, then adds
  // the request, so no other thread sees both or neither.
  void cancelRequestsAndAdd(std::initializer_list<kit::ClassTokenPtr> requestClasses,
                            const std::shared_ptr<PXDBaseRequest>& request);
  // Cancels every live request and empties the list.
  void cancelAllRequests();

 private:
  PXDRequestManager() = default;

  std::atomic<bool> useHttps_{false};
  std::atomic<std::uint64_t> portKORP_{0};
  std::atomic<std::uint64_t> portVLSPFORMAT_{0};
  mutable std::mutex fieldsMutex_;
  std::optional<std::string> userID_;
  std::optional<std::string> tokenID_;
  std::optional<std::string> ipAddress_;

  struct Entry {
    std::shared_ptr<PXDBaseRequest> request;
    EntryID id = 0;
  };
  mutable std::recursive_mutex requestsLock_;
  std::vector<Entry> requests_;
  EntryID nextEntry_ = 1;
};
