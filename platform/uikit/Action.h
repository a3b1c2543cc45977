// Target-action lists: what controls, bar items and gesture recognisers send.
//
// A target is held weakly: once it is gone its actions are skipped. An action
// is a member function of the target taking nothing or the sender (as any
// shared_ptr type the sender casts to), or a block. The selector text names
// the action for queries ("ClickTabBarButton:"); it is optional.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

namespace ui {

template <class Sender>
class TargetActionList {
 public:
  using Block = std::function<void(const std::shared_ptr<Sender>& sender)>;

  struct Entry {
    std::weak_ptr<void> target;
    bool hasTarget = false;
    const void* targetIdentity = nullptr;
    std::string selector;
    std::uint64_t events = 0;
    Block call;
  };

  template <class T, class C, class R, class... Args>
  void add(const std::shared_ptr<T>& target, R (C::*method)(Args...), std::uint64_t events,
           std::string selector = {}) {
    static_assert(std::is_base_of_v<C, T>, "the action is a member of the target");
    static_assert(sizeof...(Args) <= 1, "an action takes nothing or the sender");
    std::weak_ptr<T> weak = target;
    Entry e;
    e.target = target;
    e.hasTarget = target != nullptr;
    e.targetIdentity = target.get();
    e.selector = std::move(selector);
    e.events = events;
    e.call = [weak, method](const std::shared_ptr<Sender>& sender) {
      auto t = weak.lock();
      if (!t) return;
      if constexpr (sizeof...(Args) == 0) {
        (void)sender;
        ((*t).*method)();
      } else {
        using Arg = std::remove_cvref_t<std::tuple_element_t<0, std::tuple<Args...>>>;
        using Pointee = typename Arg::element_type;
        ((*t).*method)(std::dynamic_pointer_cast<Pointee>(sender));
      }
    };
    entries_.push_back(std::move(e));
  }

  void addBlock(Block block, std::uint64_t events, std::string selector = {}) {
    Entry e;
    e.events = events;
    e.selector = std::move(selector);
    e.call = std::move(block);
    entries_.push_back(std::move(e));
  }

  // target null: every target's; selector empty: every action of the target.
  void remove(const void* target, const std::string& selector, std::uint64_t events) {
    for (auto& e : entries_) {
      if (target && e.targetIdentity != target) continue;
      if (!selector.empty() && e.selector != selector) continue;
      e.events &= ~events;
    }
    std::erase_if(entries_, [](const Entry& e) { return e.events == 0; });
  }
  void removeAll() { entries_.clear(); }

  // Runs every action registered for any of `events`, in registration order.
  // A list changed by an action does not change this send.
  void send(const std::shared_ptr<Sender>& sender, std::uint64_t events) const {
    std::vector<Block> due;
    for (const auto& e : entries_) {
      if (!(e.events & events)) continue;
      if (e.hasTarget && e.target.expired()) continue;
      due.push_back(e.call);
    }
    for (auto& call : due) call(sender);
  }

  bool has(std::uint64_t events) const {
    for (const auto& e : entries_)
      if ((e.events & events) && !(e.hasTarget && e.target.expired())) return true;
    return false;
  }
  const std::vector<Entry>& entries() const { return entries_; }
  // Live targets (each once).
  std::vector<std::shared_ptr<void>> allTargets() const {
    std::vector<std::shared_ptr<void>> out;
    for (const auto& e : entries_) {
      if (!e.hasTarget) continue;
      auto t = e.target.lock();
      if (!t) continue;
      bool seen = false;
      for (auto& o : out) seen = seen || o.get() == t.get();
      if (!seen) out.push_back(t);
    }
    return out;
  }
  std::vector<std::string> actionsForTarget(const void* target, std::uint64_t events) const {
    std::vector<std::string> out;
    for (const auto& e : entries_)
      if (e.targetIdentity == target && (e.events & events)) out.push_back(e.selector);
    return out;
  }

 private:
  std::vector<Entry> entries_;
};

}  // namespace ui
