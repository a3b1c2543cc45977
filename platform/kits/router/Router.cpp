/*
 * Looks up a target by name, makes it from its factory if none is cached, and runs one of its
 * actions with the caller's parameters. One mutex guards both the factories and the cached
 * targets, but it is held only for the lookups and the storing, not while a factory or an action
 * runs. Any missing piece along the way ends in an empty value.
 */
#include "platform/kits/router/Router.h"

#include "platform/foundation/Dispatch.h"

namespace kit {

const RouterTarget::Action* RouterTarget::actionNamed(std::string_view memberName) const {
  auto it = actions_.find(memberName);
  return it == actions_.end() ? nullptr : &it->second;
}

void RouterTarget::addAction(std::string memberName, Action action) {
  actions_[std::move(memberName)] = std::move(action);
}

Router& Router::sharedInstance() {
  static ns::SharedInstance<Router> instance;
  return *instance.get([] { return std::make_shared<Router>(); });
}

void Router::registerTargetClass(std::string className, TargetFactory factory) {
  std::lock_guard lock(mutex_);
  // A target made by the earlier factory must go too, or calls would keep reaching it instead of
  // the new class.
  cachedTargets_.erase(className);
  factories_[std::move(className)] = std::move(factory);
}

void Router::unregisterTargetClass(std::string_view className) {
  std::lock_guard lock(mutex_);
  if (auto it = factories_.find(className); it != factories_.end()) factories_.erase(it);
  if (auto it = cachedTargets_.find(className); it != cachedTargets_.end()) cachedTargets_.erase(it);
}

bool Router::hasTargetClass(std::string_view className) const {
  std::lock_guard lock(mutex_);
  return factories_.find(className) != factories_.end();
}

ns::Value Router::performTarget_action_params_shouldCacheTarget(std::string_view targetName,
                                                                std::string_view actionName,
                                                                const ns::Value& params, bool shouldCacheTarget) {
  std::string className = "Target_" + std::string(targetName);
  std::shared_ptr<RouterTarget> target;
  TargetFactory factory;
  {
    std::lock_guard lock(mutex_);
    // A cached target is reused whatever shouldCacheTarget says; the flag only decides whether a
    // newly made one is kept.
    if (auto it = cachedTargets_.find(className); it != cachedTargets_.end()) target = it->second;
    if (!target) {
      auto f = factories_.find(className);
      if (f == factories_.end()) return {};
      // Copied, because the entry may be unregistered once the lock is released.
      factory = f->second;
    }
  }
  // The target is made and the action run outside the lock: actions may
  // call the router again.
  if (!target) {
    target = factory ? factory() : nullptr;
    if (!target) return {};
    if (shouldCacheTarget) {
      std::lock_guard lock(mutex_);
      // If another thread cached a target meanwhile, emplace leaves that one in place and this
      // call still uses its own.
      cachedTargets_.emplace(className, target);
    }
  }
  const RouterTarget::Action* action = target->actionNamed("Action_" + std::string(actionName));
  // Calling an empty std::function would throw, so it counts as no action.
  if (!action || !*action) return {};
  return (*action)(params);
}

void Router::releaseCachedTargetWithTargetName(std::string_view targetName) {
  std::string className = "Target_" + std::string(targetName);
  std::lock_guard lock(mutex_);
  cachedTargets_.erase(className);
}

}  // namespace kit
