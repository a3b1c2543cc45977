// The circular red count badge both generations put on views (tab items, the
// message row): a label added to the view, found again by its tag.
// PXDRedNumberView (new) and KMRedNumberView (old) are the same service.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/uikit/Label.h"
#include "platform/uikit/View.h"

class RedNumberViewCore : public ui::View {
 public:
  // A badge 2r high and 2r, 3r or 4r wide for one digit, two digits and
  // "99+" (100 and more), its left edge at x (right-anchored: a wider badge
  // grows to the left, so that its right edge stays at x + 2r). A count of
  // 0 adds nothing; nothing is kept.
  void addRedNumber_onView_withFrame_withTag_isRight_withRadius_withFont(std::uint64_t number,
                                                                         const std::shared_ptr<ui::View>& view,
                                                                         ui::Point origin, std::uint64_t tag,
                                                                         bool isRight, std::uint64_t radius,
                                                                         std::uint64_t font);
  // A new count on an existing badge: 24 high, 24, 34 or 44 wide; its
  // origin stays.
  void setNumber_withLabel(std::uint64_t number, const std::shared_ptr<ui::Label>& label);

  // The text a count shows: its digits, or "99+" from 100 on.
  static std::string badgeText(std::uint64_t number);
};

class PXDRedNumberView : public RedNumberViewCore {};
class KMRedNumberView : public RedNumberViewCore {};
