/*
 * Holds one process-wide manager with two independent sets of state: the session fields under
 * fieldsMutex_ and the list of live requests under requestsLock_. Requests join the list through
 * addRequest and leave it by object, by entry id, or by being cancelled. The list shares
 * ownership, so a request stays alive at least until its entry is removed. The cancelling methods
 * call other locking methods while they hold requestsLock_, so that lock has to be re-entrant.
 */
#include "newgen/request/PXDRequestManager.h"

#include <algorithm>

#include "newgen/request/PXDBaseRequest.h"

namespace {

// Guards the creation and reading of the stored instance; a function-local static exists before
// its first use, whatever the order of static initialization.
std::mutex& classLock() {
  static std::mutex m;
  return m;
}

// Set once by the first allocation; never cleared.
std::shared_ptr<PXDRequestManager>& storedInstance() {
  static std::shared_ptr<PXDRequestManager> instance;
  return instance;
}

}  // namespace

std::shared_ptr<PXDRequestManager> PXDRequestManager::allocWithZone() {
  std::lock_guard lock(classLock());
  // Only the first allocation gets an object; a later one gets null and must go through
  // sharedManager.
  if (storedInstance()) return nullptr;
  // The constructor is private, so std::make_shared could not call it.
  storedInstance().reset(new PXDRequestManager());
  return storedInstance();
}

std::shared_ptr<PXDRequestManager> PXDRequestManager::sharedManager() {
  {
    // The inner scope releases classLock before allocWithZone takes it again; std::mutex is not
    // re-entrant, so holding it across that call would deadlock.
    std::lock_guard lock(classLock());
    if (storedInstance()) return storedInstance();
  }
  // Two first callers at once: one allocates, the other reads what it stored.
  if (auto made = allocWithZone()) return made;
  std::lock_guard lock(classLock());
  return storedInstance();
}

std::optional<std::string> PXDRequestManager::userID() const {
  std::lock_guard lock(fieldsMutex_);
  return userID_;
}

void PXDRequestManager::setUserID(std::optional<std::string> userID) {
  std::lock_guard lock(fieldsMutex_);
  userID_ = std::move(userID);
}

std::optional<std::string> PXDRequestManager::tokenID() const {
  std::lock_guard lock(fieldsMutex_);
  return tokenID_;
}

void PXDRequestManager::setTokenID(std::optional<std::string> tokenID) {
  std::lock_guard lock(fieldsMutex_);
  tokenID_ = std::move(tokenID);
}

std::optional<std::string> PXDRequestManager::ipAddress() const {
  std::lock_guard lock(fieldsMutex_);
  return ipAddress_;
}

void PXDRequestManager::setIpAddress(std::optional<std::string> address) {
  std::lock_guard lock(fieldsMutex_);
  ipAddress_ = std::move(address);
}

// Returns a snapshot in order of addition. The copied pointers keep the requests alive for the
// caller even if the list changes meanwhile, and a request added twice appears twice.
std::vector<std::shared_ptr<PXDBaseRequest>> PXDRequestManager::requests() const {
  std::lock_guard lock(requestsLock_);
  std::vector<std::shared_ptr<PXDBaseRequest>> live;
  live.reserve(requests_.size());
  for (const Entry& entry : requests_) live.push_back(entry.request);
  return live;
}

void PXDRequestManager::addRequest(const std::shared_ptr<PXDBaseRequest>& request) {
  if (!request) return;
  std::lock_guard lock(requestsLock_);
  // Each addition gets its own id, so the same object can be listed more than once and its entries
  // still told apart.
  requests_.push_back(Entry{request, nextEntry_++});
}

// Drops every entry of the object, however often it was added; the pointer is only compared, never
// followed.
void PXDRequestManager::removeRequest(const PXDBaseRequest* request) {
  std::lock_guard lock(requestsLock_);
  std::erase_if(requests_, [request](const Entry& live) { return live.request.get() == request; });
}

// Takes the ids a request holds at this moment, for removeEntries to drop later. If it holds 4 and
// 5 and is added again as 6 in between, removing {4, 5} leaves 6 listed, where removeRequest would
// drop all three.
std::vector<PXDRequestManager::EntryID> PXDRequestManager::entriesOf(const PXDBaseRequest* request) const {
  std::lock_guard lock(requestsLock_);
  std::vector<EntryID> ids;
  for (const Entry& live : requests_)
    if (live.request.get() == request) ids.push_back(live.id);
  return ids;
}

void PXDRequestManager::removeEntries(const std::vector<EntryID>& entries) {
  if (entries.empty()) return;
  std::lock_guard lock(requestsLock_);
  std::erase_if(requests_, [&entries](const Entry& live) {
    return std::find(entries.begin(), entries.end(), live.id) != entries.end();
  });
}

void PXDRequestManager::cancelRequest(const kit::ClassTokenPtr& requestClass) {
  std::lock_guard lock(requestsLock_);
  // Collected first and erased after the walk; the list keeps its entries until each match has
  // been asked to cancel.
  std::vector<std::shared_ptr<PXDBaseRequest>> removal;
  // A copy: a request's cancel only asks its task to stop, but nothing here
  // relies on that for the walk.
  for (const auto& live : requests()) {
    if (!kit::isKindOfClass(live.get(), requestClass)) continue;
    removal.push_back(live);
    live->cancelRequest();
  }
  for (const auto& gone : removal) {
    std::erase_if(requests_, [&gone](const Entry& live) { return live.request == gone; });
  }
}

void PXDRequestManager::cancelRequestsAndAdd(std::initializer_list<kit::ClassTokenPtr> requestClasses,
                                             const std::shared_ptr<PXDBaseRequest>& request) {
  // Held over both steps, so no other thread can add a request between the cancelling and the
  // addition. The new request joins last and is therefore not cancelled by its own class; a null
  // one still cancels the others.
  std::lock_guard lock(requestsLock_);
  for (const auto& requestClass : requestClasses) cancelRequest(requestClass);
  addRequest(request);
}

void PXDRequestManager::cancelAllRequests() {
  // Without the lock over both steps, a request added after the snapshot would be cleared from the
  // list without having been cancelled.
  std::lock_guard lock(requestsLock_);
  for (const auto& live : requests()) live->cancelRequest();
  requests_.clear();
}
