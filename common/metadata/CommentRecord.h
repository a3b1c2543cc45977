// One comment of a document as the server lists it, and the height of its
// row, measured with the widths and fonts the comment cell lays out with.
// Both generations' records are this one; each looks its texts up in its own
// store.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/foundation/Date.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/Value.h"
#include "platform/uikit/Geometry.h"

class CommentRecordCore : public ns::Object {
 public:
  void initWithDict(const ns::Dictionary& dict);

  // "id" and "commentatorid" as the server sent them.
  ns::Value commentId;
  std::optional<std::string> comment;
  std::optional<std::string> answerto;
  std::optional<std::string> commentator;
  ns::Value commentatorId;
  // Whole seconds of "time" (microseconds), toward zero; 1970 without one.
  ns::Date time;
  ui::Size nameSize;
  ui::Size contentSize;
  double cellHeight = 0;

  // The header line: the author, or the author answering somebody.
  std::string headerText() const;
  // Measures both texts for the device's column and stores the sizes and
  // the row height it returns.
  double getCellHeight();

  // The generation's text for a key; the key when it has none.
  virtual std::string localizedText(std::string_view key) const = 0;
};

// A number the server sent, as the decimal text requests send back ("" for
// none).
std::string decimalText(const ns::Value& value);
