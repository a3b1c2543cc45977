// The notification centre: named notifications posted by one part of the
// program and delivered to every observer registered for that name.
//
// Delivery is synchronous: postNotification returns after every observer has
// run. An observer added with a queue runs on that queue while the poster
// waits (inline when the poster already runs on it). The observers are those
// registered when the post began: one added meanwhile waits for the next
// post; one removed meanwhile (by itself or by another observer, on any
// thread) is not called afterwards. An empty name observes every name; a
// null object observes every sender.
#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/foundation/Dispatch.h"
#include "platform/foundation/Value.h"

namespace ns {

struct Notification {
  std::string name;
  // The sender's identity, compared with the observers' object filter.
  const void* object = nullptr;
  // Keeps the sender alive while the notification travels, when it is shared.
  std::shared_ptr<void> objectRef;
  Dictionary userInfo;

  static Notification notificationWithName_object_userInfo(std::string name, const void* object = nullptr,
                                                           Dictionary userInfo = {}) {
    return Notification{std::move(name), object, nullptr, std::move(userInfo)};
  }
};

// What addObserverForName answers: pass it to removeObserver to stop.
class NotificationObserver {
 public:
  virtual ~NotificationObserver() = default;
};

class NotificationCenter {
 public:
  using Callback = std::function<void(const Notification&)>;

  static std::shared_ptr<NotificationCenter> defaultCenter();

  // observer is the identity used to remove it again.
  void addObserver(const void* observer, std::string name, Callback callback, const void* object = nullptr);
  // The same, held weakly: once the observer is gone it is no longer called
  // (and is dropped), even if nobody removed it.
  template <class T>
  void addObserver(const std::shared_ptr<T>& observer, std::string name, Callback callback,
                   const void* object = nullptr) {
    addTarget(observer.get(), std::weak_ptr<const void>(observer), std::move(name), std::move(callback), object);
  }
  // The block runs on queue (nullptr: on the posting thread).
  std::shared_ptr<NotificationObserver> addObserverForName(std::string name, const void* object,
                                                           std::shared_ptr<Executor> queue, Callback block);

  // Every registration of the observer (or of the token).
  void removeObserver(const void* observer);
  void removeObserver(const std::shared_ptr<NotificationObserver>& token) { removeObserver(token.get()); }
  // Registrations for that name (empty: all names) and object (null: all objects).
  void removeObserver(const void* observer, std::string_view name, const void* object = nullptr);

  void postNotification(const Notification& notification);
  void postNotificationName(std::string name, const void* object = nullptr, Dictionary userInfo = {});

 private:
  struct Entry;
  void add(std::shared_ptr<Entry> entry);
  void addTarget(const void* observer, std::optional<std::weak_ptr<const void>> weak, std::string name,
                 Callback callback, const void* object);
  template <class Match>
  void removeWhere(Match match);

  std::mutex mutex_;
  std::vector<std::shared_ptr<Entry>> entries_;
};

}  // namespace ns
