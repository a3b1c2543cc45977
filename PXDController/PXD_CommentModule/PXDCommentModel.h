// One comment of a document as the server lists it, and the height of its
// row, measured with the widths and fonts the comment cell lays out with.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/foundation/Date.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/Value.h"
#include "platform/uikit/Geometry.h"

class PXDCommentModel : public ns::Object {
 public:
  static std::shared_ptr<PXDCommentModel> cmModelWithDict(const ns::Dictionary& dict);
  void initWithDict(const ns::Dictionary& dict);
  std::string className() const override { return "PXDCommentModel"; }

  // "id" and "commentatorid" as the server sent them.
  ns::Value commentId;
  std::optional<std::string> comment;
  std::optional<std::string> answerto;
  std::optional<std::string> commentator;
  ns::Value commentatorId;
  // Whole seconds of "time" (microseconds); 1970 without one.
  ns::Date time;
  ui::Size nameSize;
  ui::Size contentSize;
  double cellHeight = 0;

  // The header line: the author, or the author answering somebody.
  std::string headerText() const;
  // Measures both texts for the device's column and stores the sizes and
  // the row height it returns.
  double getCellHeight();
};

// A number the server sent, as the decimal text requests send back ("" for
// none).
std::string decimalText(const ns::Value& value);
