// Records and dispatch queues travel through router parameter dictionaries
// as objects; these boxes carry them, and read them back by kind.
#pragma once

#include <functional>
#include <memory>
#include <string_view>

#include "platform/coredata/ManagedObject.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/URLSession.h"
#include "platform/foundation/Value.h"
#include "platform/uikit/Image.h"

class RouterRecord : public ns::Object {
 public:
  explicit RouterRecord(std::shared_ptr<cd::ManagedObject> record) : record_(std::move(record)) {}
  const std::shared_ptr<cd::ManagedObject>& record() const { return record_; }

 private:
  std::shared_ptr<cd::ManagedObject> record_;
};

class RouterQueue : public ns::Object {
 public:
  explicit RouterQueue(std::shared_ptr<ns::DispatchQueue> queue) : queue_(std::move(queue)) {}
  const std::shared_ptr<ns::DispatchQueue>& queue() const { return queue_; }

 private:
  std::shared_ptr<ns::DispatchQueue> queue_;
};

// A URL session (the background download session) as a router value.
class RouterURLSession : public ns::Object {
 public:
  explicit RouterURLSession(ns::URLSessionPtr session) : session_(std::move(session)) {}
  const ns::URLSessionPtr& session() const { return session_; }

 private:
  ns::URLSessionPtr session_;
};

// A notification (a change of network, say) as a router value.
class RouterNotification : public ns::Object {
 public:
  explicit RouterNotification(ns::Notification notification) : notification_(std::move(notification)) {}
  const ns::Notification& notification() const { return notification_; }

 private:
  ns::Notification notification_;
};

// A picture (the thumbnail an open screen starts with) as a router value.
class RouterImage : public ns::Object {
 public:
  explicit RouterImage(ui::ImagePtr image) : image_(std::move(image)) {}
  const ui::ImagePtr& image() const { return image_; }

 private:
  ui::ImagePtr image_;
};

// A block (a completion handler) as a router value.
template <class Signature>
class RouterBlock : public ns::Object {
 public:
  explicit RouterBlock(std::function<Signature> block) : block_(std::move(block)) {}
  const std::function<Signature>& block() const { return block_; }

 private:
  std::function<Signature> block_;
};

// A picture as a router value; the null placeholder for none.
inline ns::Value routerImageValue(const ui::ImagePtr& image) {
  return image ? ns::Value(std::make_shared<RouterImage>(image)) : ns::Value::null();
}

inline ui::ImagePtr routerImageOf(const ns::Value& value) {
  auto box = value.objectAs<RouterImage>();
  return box ? box->image() : nullptr;
}

// A record as a router value; Nil for none.
inline ns::Value routerRecordValue(const std::shared_ptr<cd::ManagedObject>& record) {
  return record ? ns::Value(std::make_shared<RouterRecord>(record)) : ns::Value();
}

// The record a value carries when it is a T; null otherwise.
template <class T = cd::ManagedObject>
std::shared_ptr<T> routerRecordOf(const ns::Value& value) {
  auto box = value.objectAs<RouterRecord>();
  return box ? std::dynamic_pointer_cast<T>(box->record()) : nullptr;
}

inline std::shared_ptr<ns::DispatchQueue> routerQueueOf(const ns::Value& value) {
  auto box = value.objectAs<RouterQueue>();
  return box ? box->queue() : nullptr;
}
