// Turns a folder listing's answer into one array of entries: every entry of
// "dirs", then every entry of "files", each as the answer has it.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>

#include "common/request/BaseRequestConverter.h"
#include "platform/foundation/URLResponse.h"

class ListRequestConverter : public BaseRequestConverter {
 public:
  // The fixed conversion: an array; nothing for a body that is no listing
  // (none, no JSON object, or an object with neither list). An entry with
  // a number out of range is left out.
  Conversion completion() const override;
  static std::optional<ns::Value> convert(const std::optional<ns::Data>& data);
};

// The same entries read off the body a slice at a time, so that a large
// folder's rows never stand all together in memory: the rows each slice
// holds are those convert gives, in its order.
class ListedRows {
 public:
  // The listing of a body convert reads as one (the body then moves in);
  // nothing for any other body, which stays where it is.
  static std::optional<ListedRows> of(std::optional<ns::Data>& data);
  // The same for an answer whose body its response kept on disk, read off
  // the file (the file moves in); otherwise as above.
  static std::optional<ListedRows> of(std::optional<ns::Data>& data, const ns::URLResponsePtr& response);
  // Whether a body on disk reads as a listing straight off its file, a
  // slice of it in memory at a time: the text as it is (no ill-formed
  // UTF-8, no number out of range), "dirs" before "files", each at most
  // once. Its rows are then those convert gives for the same bytes.
  static bool readOffDisk(ns::BodyOnDisk& body);
  // Hands the rows to `take` in slices of at most `slice`, once; the body's
  // memory goes back to the system as it is read.
  void readSlices(std::size_t slice, const std::function<void(ns::Array&&)>& take);

 private:
  ns::Data body_;
  std::shared_ptr<ns::BodyOnDisk> onDisk_;
  // "dirs" before "files", each at most once: the rows come straight off
  // the body in the order convert gives them.
  bool inOrder_ = false;
};
