// The switches of both generations' permission settings screens: an allow
// and a deny switch for each single bit, the owner's allow switch (bit 127),
// and what a tap on one does to the others.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>

#include "common/sharing/InternalLinkRules.h"
#include "platform/uikit/Button.h"

class PermSwitchBoard {
 public:
  static constexpr std::int64_t kOwner = 127;
  static constexpr std::array<std::int64_t, 7> kBits = {1, 2, 4, 8, 16, 32, 64};
  static bool isSingleBit(std::int64_t bit);

  // The owner's switch for 127.
  std::shared_ptr<ui::Button> allow(std::int64_t bit) const;
  std::shared_ptr<ui::Button> prohibit(std::int64_t bit) const;
  bool ownerOn() const { return owner_ && owner_->isSelected(); }

  void keepOwner(std::shared_ptr<ui::Button> owner) { owner_ = std::move(owner); }
  void keep(std::int64_t bit, std::shared_ptr<ui::Button> allow, std::shared_ptr<ui::Button> deny);

  // Flips the bit's switch, runs changed, and sets those the flip drags
  // along. False where the bit has no such switch.
  bool flip(std::int64_t bit, bool deny, const std::function<void()>& changed);
  // Flips the owner's switch and runs changed; an owner has no single bits,
  // so turning it on turns every other switch off.
  bool flipOwner(const std::function<void()>& changed);
  // The working entry as the switches leave it.
  void takeInto(InternalLinkRules::VisitorFields& edited) const;

 private:
  std::map<std::int64_t, std::shared_ptr<ui::Button>> allow_, prohibit_;
  std::shared_ptr<ui::Button> owner_;
};
