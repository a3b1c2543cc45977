// The module router: screens and services reach one another by name. A
// target is an object of a class named "Target_<target>", made from a
// registry of factories; its actions are named "Action_<action>" and take one
// parameter dictionary (a Dictionary value, or Nil when the caller gives
// none).
//
// An action answers an object, a class (ClassToken), a number (boolean,
// integer or real), or Nil for nothing. A target class that is not
// registered, or a target that has no such action, answers Nil.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

#include "platform/foundation/Value.h"
#include "platform/kits/router/ClassToken.h"

namespace kit {

class RouterTarget : public ns::Object {
 public:
  using Action = std::function<ns::Value(const ns::Value& params)>;

  RouterTarget() = default;
  RouterTarget(const RouterTarget&) = delete;
  RouterTarget& operator=(const RouterTarget&) = delete;

  // The action registered under the member's name ("Action_PXDFavoriteVC"),
  // or nullptr.
  const Action* actionNamed(std::string_view memberName) const;

 protected:
  // Called from the target's constructor, one line per action.
  void addAction(std::string memberName, Action action);
  template <class T>
  void addAction(std::string memberName, ns::Value (T::*member)(const ns::Value&)) {
    T* self = static_cast<T*>(this);
    addAction(std::move(memberName), [self, member](const ns::Value& params) { return (self->*member)(params); });
  }

 private:
  std::map<std::string, Action, std::less<>> actions_;
};

class Router {
 public:
  using TargetFactory = std::function<std::shared_ptr<RouterTarget>()>;

  static Router& sharedInstance();

  // Target classes register by class name ("Target_PXDRecent"); a later
  // registration of the same name replaces the earlier one.
  void registerTargetClass(std::string className, TargetFactory factory);
  void unregisterTargetClass(std::string_view className);
  bool hasTargetClass(std::string_view className) const;

  // Makes (or, with the cache flag, reuses) a Target_<targetName> and calls
  // its Action_<actionName> with params. Nil when either is missing.
  ns::Value performTarget_action_params_shouldCacheTarget(std::string_view targetName, std::string_view actionName,
                                                          const ns::Value& params, bool shouldCacheTarget);
  // Drops a target kept by the cache flag.
  void releaseCachedTargetWithTargetName(std::string_view targetName);

 private:
  mutable std::mutex mutex_;
  std::map<std::string, TargetFactory, std::less<>> factories_;
  std::map<std::string, std::shared_ptr<RouterTarget>, std::less<>> cachedTargets_;
};

}  // namespace kit
