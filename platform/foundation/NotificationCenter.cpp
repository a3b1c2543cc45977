#include "platform/foundation/NotificationCenter.h"

#include <algorithm>
#include <atomic>
#include <optional>

namespace ns {

struct NotificationCenter::Entry : NotificationObserver {
  const void* observer = nullptr;  // the token itself for block observers
  std::optional<std::weak_ptr<const void>> weak;
  std::string name;
  const void* object = nullptr;
  std::shared_ptr<Executor> queue;
  Callback callback;
  std::atomic<bool> removed{false};

  bool matches(const Notification& n) const {
    return (name.empty() || name == n.name) && (!object || object == n.object);
  }
};

std::shared_ptr<NotificationCenter> NotificationCenter::defaultCenter() {
  static const auto center = std::make_shared<NotificationCenter>();
  return center;
}

void NotificationCenter::add(std::shared_ptr<Entry> entry) {
  std::lock_guard<std::mutex> lock(mutex_);
  entries_.push_back(std::move(entry));
}

void NotificationCenter::addObserver(const void* observer, std::string name, Callback callback,
                                     const void* object) {
  addTarget(observer, std::nullopt, std::move(name), std::move(callback), object);
}

void NotificationCenter::addTarget(const void* observer, std::optional<std::weak_ptr<const void>> weak,
                                   std::string name, Callback callback, const void* object) {
  if (!callback) return;
  auto e = std::make_shared<Entry>();
  e->observer = observer;
  e->weak = std::move(weak);
  e->name = std::move(name);
  e->object = object;
  e->callback = std::move(callback);
  add(std::move(e));
}

std::shared_ptr<NotificationObserver> NotificationCenter::addObserverForName(std::string name, const void* object,
                                                                             std::shared_ptr<Executor> queue,
                                                                             Callback block) {
  auto e = std::make_shared<Entry>();
  e->observer = e.get();
  e->name = std::move(name);
  e->object = object;
  e->queue = std::move(queue);
  e->callback = std::move(block);
  if (e->callback) add(e);
  return e;
}

template <class Match>
void NotificationCenter::removeWhere(Match match) {
  std::lock_guard<std::mutex> lock(mutex_);
  auto gone = std::remove_if(entries_.begin(), entries_.end(), [&](const std::shared_ptr<Entry>& e) {
    if (!match(*e)) return false;
    e->removed = true;
    return true;
  });
  entries_.erase(gone, entries_.end());
}

void NotificationCenter::removeObserver(const void* observer) {
  if (!observer) return;
  removeWhere([&](const Entry& e) { return e.observer == observer; });
}

void NotificationCenter::removeObserver(const void* observer, std::string_view name, const void* object) {
  if (!observer) return;
  removeWhere([&](const Entry& e) {
    return e.observer == observer && (name.empty() || e.name == name) && (!object || e.object == object);
  });
}

void NotificationCenter::postNotification(const Notification& notification) {
  std::vector<std::shared_ptr<Entry>> targets;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    for (const auto& e : entries_)
      if (e->matches(notification)) targets.push_back(e);
  }
  for (const auto& e : targets) {
    if (e->removed) continue;
    std::shared_ptr<const void> keepAlive;
    if (e->weak) {
      keepAlive = e->weak->lock();
      if (!keepAlive) {
        const Entry* dead = e.get();
        removeWhere([dead](const Entry& x) { return &x == dead; });
        continue;
      }
    }
    auto deliver = [&] {
      if (!e->removed) e->callback(notification);
    };
    if (e->queue && !e->queue->isCurrent()) e->queue->sync(deliver);
    else deliver();
  }
}

void NotificationCenter::postNotificationName(std::string name, const void* object, Dictionary userInfo) {
  postNotification(Notification::notificationWithName_object_userInfo(std::move(name), object, std::move(userInfo)));
}

}  // namespace ns
