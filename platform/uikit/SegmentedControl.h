// A row of segments with titles or images; choosing one sends ValueChanged.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/uikit/Control.h"
#include "platform/uikit/Image.h"
#include "platform/uikit/TextLayout.h"

namespace ui {

class SegmentedControl : public Control {
 public:
  static constexpr long NoSegment = -1;

  SegmentedControl();
  explicit SegmentedControl(Rect frame);
  // initWithItems: with titles.
  explicit SegmentedControl(const std::vector<std::string>& titles);
  static std::shared_ptr<SegmentedControl> create(Rect frame = {}) { return std::make_shared<SegmentedControl>(frame); }

  std::size_t numberOfSegments() const { return segments_.size(); }
  void insertSegmentWithTitle_atIndex_animated(const std::string& title, std::size_t index, bool animated);
  void insertSegmentWithImage_atIndex_animated(ImagePtr image, std::size_t index, bool animated);
  void removeSegmentAtIndex_animated(std::size_t index, bool animated);
  void removeAllSegments();
  void setTitle_forSegmentAtIndex(const std::string& title, std::size_t index);
  std::string titleForSegmentAtIndex(std::size_t index) const;
  void setImage_forSegmentAtIndex(ImagePtr image, std::size_t index);
  ImagePtr imageForSegmentAtIndex(std::size_t index) const;
  void setEnabled_forSegmentAtIndex(bool enabled, std::size_t index);
  bool isEnabledForSegmentAtIndex(std::size_t index) const;
  void setWidth_forSegmentAtIndex(double width, std::size_t index);
  double widthForSegmentAtIndex(std::size_t index) const;

  // NoSegment when none. From code: no event.
  long selectedSegmentIndex() const { return selected_; }
  void setSelectedSegmentIndex(long index);
  bool isMomentary() const { return momentary_; }
  void setMomentary(bool v) { momentary_ = v; }
  void setTitleTextAttributes_forState(TextAttributes attributes, ControlState state) {
    titleAttributes_[raw(state)] = std::move(attributes);
  }
  TextAttributes titleTextAttributesForState(ControlState state) const;

  // What a person's tap on a segment does: selects it (unless disabled)
  // and sends ValueChanged. False for a disabled or missing segment.
  bool chooseSegment(std::size_t index);

  // Each segment's rectangle in the control.
  Rect rectForSegmentAtIndex(std::size_t index) const;
  void drawContent(GraphicsContext& context) const override;
  std::vector<std::string> automationTexts() const override;
  std::vector<std::string> automationState() const override;

 private:
  struct Segment {
    std::string title;
    ImagePtr image;
    bool enabled = true;
    double width = 0;  // 0: share the rest equally
  };
  std::vector<Segment> segments_;
  long selected_ = NoSegment;
  bool momentary_ = false;
  std::map<unsigned, TextAttributes> titleAttributes_;
};

}  // namespace ui
