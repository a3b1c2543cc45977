/*
 * Keeps the session strings and the list of live requests behind two separate locks, so reading a
 * token never waits for a cancel in progress. The list's lock is recursive because the cancelling
 * methods call liveRequests, addLiveRequest and one another while they hold it. Cancelling tells
 * the matching requests to stop and then drops them by pointer, whereas removeEntries drops single
 * additions by id.
 */
#include "common/request/RequestManagerCore.h"

#include <algorithm>

#include "common/request/BaseRequestCore.h"

std::optional<std::string> RequestManagerCore::userID() const {
  // The returned copy is made before the guard releases the mutex, so the caller's string stays
  // whole while another thread sets a new one.
  std::lock_guard lock(fieldsMutex_);
  return userID_;
}

void RequestManagerCore::setUserID(std::optional<std::string> userID) {
  std::lock_guard lock(fieldsMutex_);
  userID_ = std::move(userID);
}

std::optional<std::string> RequestManagerCore::tokenID() const {
  std::lock_guard lock(fieldsMutex_);
  return tokenID_;
}

void RequestManagerCore::setTokenID(std::optional<std::string> tokenID) {
  std::lock_guard lock(fieldsMutex_);
  tokenID_ = std::move(tokenID);
}

std::optional<std::string> RequestManagerCore::ipAddress() const {
  std::lock_guard lock(fieldsMutex_);
  return ipAddress_;
}

void RequestManagerCore::setIpAddress(std::optional<std::string> address) {
  std::lock_guard lock(fieldsMutex_);
  ipAddress_ = std::move(address);
}

std::vector<std::shared_ptr<BaseRequestCore>> RequestManagerCore::liveRequests() const {
  std::lock_guard lock(requestsLock_);
  std::vector<std::shared_ptr<BaseRequestCore>> live;
  live.reserve(requests_.size());
  for (const Entry& entry : requests_) live.push_back(entry.request);
  return live;
}

void RequestManagerCore::addLiveRequest(std::shared_ptr<BaseRequestCore> request) {
  if (!request) return;
  std::lock_guard lock(requestsLock_);
  // The counter only grows. A request added twice gets, say, ids 1 and 2; if it is added again as
  // 3, removeEntries({1, 2}) leaves entry 3 listed.
  requests_.push_back(Entry{std::move(request), nextEntry_++});
}

void RequestManagerCore::removeRequest(const BaseRequestCore* request) {
  std::lock_guard lock(requestsLock_);
  std::erase_if(requests_, [request](const Entry& live) { return live.request.get() == request; });
}

std::vector<RequestManagerCore::EntryID> RequestManagerCore::entriesOf(const BaseRequestCore* request) const {
  std::lock_guard lock(requestsLock_);
  std::vector<EntryID> ids;
  for (const Entry& live : requests_)
    if (live.request.get() == request) ids.push_back(live.id);
  return ids;
}

void RequestManagerCore::removeEntries(const std::vector<EntryID>& entries) {
  if (entries.empty()) return;
  std::lock_guard lock(requestsLock_);
  std::erase_if(requests_, [&entries](const Entry& live) {
    return std::find(entries.begin(), entries.end(), live.id) != entries.end();
  });
}

void RequestManagerCore::cancelRequest(const kit::ClassTokenPtr& requestClass) {
  std::lock_guard lock(requestsLock_);
  // Holds a reference to each match, so a request whose other owners let go during its cancel
  // still exists for the comparison below.
  std::vector<std::shared_ptr<BaseRequestCore>> removal;
  // A copy: a request's cancel only asks its task to stop, but nothing here
  // relies on that for the walk.
  for (const auto& live : liveRequests()) {
    if (!kit::isKindOfClass(live.get(), requestClass)) continue;
    removal.push_back(live);
    live->cancelRequest();
  }
  for (const auto& gone : removal) {
    // Compares pointers, so all entries of a request listed more than once go together.
    std::erase_if(requests_, [&gone](const Entry& live) { return live.request == gone; });
  }
}

void RequestManagerCore::cancelRequestsAndAddLive(std::initializer_list<kit::ClassTokenPtr> requestClasses,
                                                  std::shared_ptr<BaseRequestCore> request) {
  std::lock_guard lock(requestsLock_);
  for (const auto& requestClass : requestClasses) cancelRequest(requestClass);
  addLiveRequest(std::move(request));
}

void RequestManagerCore::cancelAllRequests() {
  std::lock_guard lock(requestsLock_);
  for (const auto& live : liveRequests()) live->cancelRequest();
  // Clearing leaves nextEntry_ as it is, so ids noted earlier cannot match a request added later.
  requests_.clear();
}
