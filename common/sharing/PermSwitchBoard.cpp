/*
 * Keeps the switches by bit and carries a tap on one over to the others. A flip changes the tapped
 * switch, runs the caller's callback and then lets InternalLinkRules set the rest through setters
 * that look up the board. A bit without a switch reads as off and ignores writes, so the board
 * also works while some rows have not been built.
 */
#include "common/sharing/PermSwitchBoard.h"

#include <algorithm>

namespace {

void setOn(const std::shared_ptr<ui::Button>& button, bool on) {
  if (button) button->setSelected(on);
}

bool isOn(const std::shared_ptr<ui::Button>& button) { return button && button->isSelected(); }

}  // namespace

bool PermSwitchBoard::isSingleBit(std::int64_t bit) {
  return std::find(kBits.begin(), kBits.end(), bit) != kBits.end();
}

std::shared_ptr<ui::Button> PermSwitchBoard::allow(std::int64_t bit) const {
  if (bit == kOwner) return owner_;
  auto at = allow_.find(bit);
  return at == allow_.end() ? nullptr : at->second;
}

std::shared_ptr<ui::Button> PermSwitchBoard::prohibit(std::int64_t bit) const {
  auto at = prohibit_.find(bit);
  return at == prohibit_.end() ? nullptr : at->second;
}

// A second call for a bit replaces its pair, so a row built again makes the board point to the new
// buttons.
void PermSwitchBoard::keep(std::int64_t bit, std::shared_ptr<ui::Button> allow, std::shared_ptr<ui::Button> deny) {
  allow_[bit] = std::move(allow);
  prohibit_[bit] = std::move(deny);
}

bool PermSwitchBoard::flip(std::int64_t bit, bool deny, const std::function<void()>& changed) {
  auto button = deny ? prohibit(bit) : allow(bit);
  if (!button) return false;
  button->setSelected(!button->isSelected());
  // The callback runs before the cascade, so it sees the tapped switch changed and the others
  // still as they were.
  changed();
  InternalLinkRules::PermSwitches switches;
  switches.set = [this](std::int64_t other, bool otherDeny, bool on) {
    setOn(otherDeny ? prohibit(other) : allow(other), on);
  };
  switches.setOwner = [this](bool on) { setOn(owner_, on); };
  InternalLinkRules::cascadePermSwitch(switches, bit, deny, button->isSelected());
  return true;
}

bool PermSwitchBoard::flipOwner(const std::function<void()>& changed) {
  if (!owner_) return false;
  owner_->setSelected(!owner_->isSelected());
  changed();
  // Turning the owner off restores nothing: the single bits stay as they are.
  if (owner_->isSelected()) {
    for (std::int64_t bit : kBits) {
      setOn(allow(bit), false);
      setOn(prohibit(bit), false);
    }
  }
  return true;
}

void PermSwitchBoard::takeInto(InternalLinkRules::VisitorFields& edited) const {
  InternalLinkRules::takeSwitches(edited, ownerOn(),
                                  [this](std::int64_t bit, bool deny) { return isOn(deny ? prohibit(bit) : allow(bit)); });
}
