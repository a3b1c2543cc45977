// The link field of both generations' internal-link screens and what moves
// with it: the field itself (white, rounded, a hairline border, 40 points
// high while collapsed), the copy button beside it, the add-visitor row,
// the table and the non-owner notice below it, and the two see-through
// buttons that catch the tap collapsing it while it is expanded for reading.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "common/sharing/InterLinkTextView.h"
#include "platform/foundation/Object.h"
#include "platform/uikit/Button.h"
#include "platform/uikit/TableView.h"

namespace InternalLinkHeader {

// The views a screen keeps; any but text and copy may be missing.
struct Views {
  std::shared_ptr<ui::View> host;
  std::shared_ptr<CopyOnlyLinkTextView> text;
  std::shared_ptr<ui::Button> copy;
  std::shared_ptr<ui::Button> addRow;
  std::shared_ptr<ui::TableView> table;
  std::shared_ptr<ui::View> notice;
  std::shared_ptr<ui::Button> tableFront;
  std::shared_ptr<ui::Button> navFront;
};

// The top of the content below a screen's own bar: the status bar and a
// standard navigation bar.
double contentTop();

// The field's look: insets, white, corner radius 5, hairline border, no
// scrolling.
void styleField(CopyOnlyLinkTextView& field);
// The link in the system font of 16 with the line spacing, wrapped at
// characters.
void setLinkText(CopyOnlyLinkTextView& field, const std::string& link, double spacing);
// Places everything below the field for a field of this height; the copy
// button keeps 14 points more than the field.
void layoutBelow(const Views& views, double textHeight, bool editable);
// A see-through button over the frame whose tap runs the action.
std::shared_ptr<ui::Button> frontButton(ui::Rect frame, std::function<void(const std::shared_ptr<ns::Object>&)> action);

// A screen whose field expands for reading. It keeps the views, the two
// see-through buttons while they are up, and sets its own link text; a tap
// on either button comes back as removeFrontView.
class ExpandingField : public InterLinkTxtViewDelegate {
 public:
  virtual Views linkViews() = 0;
  virtual void setFrontButtons(std::shared_ptr<ui::Button> table, std::shared_ptr<ui::Button> nav) = 0;
  virtual void changeTxtViewLineSpace(double spacing) = 0;
};

// Expands the field to this height: the see-through buttons go over the
// table and the bar, the link is set tight and scrolls.
void expand(const std::shared_ptr<ExpandingField>& screen, double height);
// Collapses it again to 40 points and takes the see-through buttons away.
void collapse(const std::shared_ptr<ExpandingField>& screen);

}  // namespace InternalLinkHeader
