// The request manager both generations have, one instance per generation:
// the session facts every request reads while it builds its URL (server
// address, scheme, the two service ports, the signed-in user's id and
// token) and the list of requests in flight, so that a newer request can
// cancel older ones of its kind and a sign-in screen can cancel them all.
//
// The generation's data store copies its session fields in whenever they
// change. Every field is read and written whole from any thread. The live
// list has a recursive lock of its own, which the runners and the request
// classes take as well.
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

class BaseRequestCore;

class RequestManagerCore {
 public:
  virtual ~RequestManagerCore() = default;
  RequestManagerCore(const RequestManagerCore&) = delete;
  RequestManagerCore& operator=(const RequestManagerCore&) = delete;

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
  // The list's lock, for a caller that must do more than one step at once.
  std::recursive_mutex& requestsLock() const { return requestsLock_; }
  // Takes every occurrence of the request off the list.
  void removeRequest(const BaseRequestCore* request);
  // Each addition is an entry of its own. A run notes the request's entries
  // as it starts and takes off exactly those when it ends, so a request
  // listed again meanwhile (built again for its next run) stays listed.
  using EntryID = std::uint64_t;
  std::vector<EntryID> entriesOf(const BaseRequestCore* request) const;
  void removeEntries(const std::vector<EntryID>& entries);
  // Cancels every live request that is of the class or of a class derived
  // from it, and takes them off the list.
  void cancelRequest(const kit::ClassTokenPtr& requestClass);
  // Cancels every live request, in list order, and empties the list.
  void cancelAllRequests();

 protected:
  // A request joins its own generation's list through joinLiveList.
  friend class BaseRequestCore;
  RequestManagerCore() = default;
  // A copy of the list, first to last.
  std::vector<std::shared_ptr<BaseRequestCore>> liveRequests() const;
  void addLiveRequest(std::shared_ptr<BaseRequestCore> request);
  // As one step under the list's lock: cancels the live requests of these
  // classes (and of classes derived from them), takes them off, then adds
  // the request, so no other thread sees both or neither.
  void cancelRequestsAndAddLive(std::initializer_list<kit::ClassTokenPtr> requestClasses,
                                std::shared_ptr<BaseRequestCore> request);

 private:
  std::atomic<bool> useHttps_{false};
  std::atomic<std::uint64_t> portKORP_{0};
  std::atomic<std::uint64_t> portVLSPFORMAT_{0};
  mutable std::mutex fieldsMutex_;
  std::optional<std::string> userID_;
  std::optional<std::string> tokenID_;
  std::optional<std::string> ipAddress_;

  struct Entry {
    std::shared_ptr<BaseRequestCore> request;
    EntryID id = 0;
  };
  mutable std::recursive_mutex requestsLock_;
  std::vector<Entry> requests_;
  EntryID nextEntry_ = 1;
};

// A generation's manager class: its one instance and its list typed by the
// generation's request base.
template <class Manager, class Request>
class GenerationRequestManager : public RequestManagerCore {
 public:
  // Made on the first call, under the class lock.
  static std::shared_ptr<Manager> sharedManager() {
    {
      std::lock_guard lock(classLock());
      if (storedInstance()) return storedInstance();
    }
    // Two first callers at once: one allocates, the other reads what it stored.
    if (auto made = allocWithZone()) return made;
    std::lock_guard lock(classLock());
    return storedInstance();
  }
  // The first allocation of the process makes and stores the shared
  // instance; every later one yields null, so no second manager exists.
  static std::shared_ptr<Manager> allocWithZone() {
    std::lock_guard lock(classLock());
    if (storedInstance()) return nullptr;
    storedInstance().reset(new Manager());
    return storedInstance();
  }
  std::shared_ptr<Manager> copyWithZone() const { return sharedManager(); }

  std::vector<std::shared_ptr<Request>> requests() const {
    std::vector<std::shared_ptr<Request>> live;
    for (auto& request : liveRequests()) live.push_back(std::static_pointer_cast<Request>(request));
    return live;
  }
  void addRequest(const std::shared_ptr<Request>& request) { addLiveRequest(request); }
  void cancelRequestsAndAdd(std::initializer_list<kit::ClassTokenPtr> requestClasses,
                            const std::shared_ptr<Request>& request) {
    cancelRequestsAndAddLive(requestClasses, request);
  }
  using RequestManagerCore::cancelRequest;
  template <class T>
  void cancelRequest() {
    cancelRequest(T::classToken());
  }

 private:
  static std::mutex& classLock() {
    static std::mutex m;
    return m;
  }
  // Set once by the first allocation; never cleared.
  static std::shared_ptr<Manager>& storedInstance() {
    static std::shared_ptr<Manager> instance;
    return instance;
  }
};
