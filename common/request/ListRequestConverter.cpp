#include "common/request/ListRequestConverter.h"

#include <algorithm>
#include <iterator>
#include <string>
#include <vector>

#include "common/request/AnswerReading.h"
#include "platform/foundation/JSON.h"

BaseRequestConverter::Conversion ListRequestConverter::completion() const { return &ListRequestConverter::convert; }

std::optional<ns::Value> ListRequestConverter::convert(const std::optional<ns::Data>& data) {
  // A body that is no listing lists nothing: an error answer or an object
  // without the lists must never read as an empty folder.
  std::optional<ns::Dictionary> answer = RequestAnswer::rowsAnswer(data);
  if (!answer) return std::nullopt;
  ns::Value* dirs = answer->find("dirs");
  ns::Value* files = answer->find("files");
  const auto isList = [](const ns::Value* v) { return v && v->isArray(); };
  if (!isList(dirs) && !isList(files)) return std::nullopt;
  ns::Array entries;
  for (ns::Value* list : {dirs, files}) {
    if (!isList(list)) continue;
    ns::Array kept = RequestAnswer::keptRows(std::move(*list->arrayPtr()), "A folder listing");
    entries.insert(entries.end(), std::make_move_iterator(kept.begin()), std::make_move_iterator(kept.end()));
  }
  return ns::Value(std::move(entries));
}

namespace {
// As a Rows answer is read (RequestAnswer::rowsAnswer).
constexpr unsigned kRowsReading = ns::JSONReadingReplacingIllFormedUTF8 | ns::JSONReadingAllowingOutOfRangeNumbers;
constexpr const char* kList = "A folder listing";

std::string_view textOf(const ns::Data& data) {
  return std::string_view(reinterpret_cast<const char*>(data.data()), data.size());
}
}  // namespace

std::optional<ListedRows> ListedRows::of(std::optional<ns::Data>& data) {
  if (!data || data->empty()) return std::nullopt;
  const auto members = ns::JSONSerialization::topLevelMembers(textOf(*data), kRowsReading);
  if (!members) return std::nullopt;
  // What convert reads: each name's last value.
  std::optional<ns::Value::Type> dirs, files;
  int dirsSeen = 0, filesSeen = 0;
  bool filesFirst = false;
  for (const auto& [name, type] : *members) {
    if (name == "dirs") {
      dirs = type;
      ++dirsSeen;
      if (filesSeen) filesFirst = true;
    } else if (name == "files") {
      files = type;
      ++filesSeen;
    }
  }
  if (dirs != ns::Value::Type::Array && files != ns::Value::Type::Array) return std::nullopt;
  ListedRows rows;
  rows.inOrder_ = dirsSeen <= 1 && filesSeen <= 1 && !filesFirst;
  rows.body_ = std::move(*data);
  data.reset();
  return rows;
}

bool ListedRows::readOffDisk(ns::BodyOnDisk& body) {
  const std::string_view text = body.text();
  if (text.empty()) return false;
  // Read as it is, the text holds no ill-formed UTF-8 nor a number out of
  // range: the Rows reading then reads it the same.
  const auto members = ns::JSONSerialization::topLevelMembers(text, 0, true);
  body.giveBackText();
  if (!members) return false;
  int dirs = 0, files = 0;
  bool listed = false;
  for (const auto& [name, type] : *members) {
    const bool isDirs = name == "dirs";
    if (!isDirs && name != "files") continue;
    if ((isDirs ? dirs : files)++ > 0 || (isDirs && files > 0)) return false;
    listed = listed || type == ns::Value::Type::Array;
  }
  return listed;
}

std::optional<ListedRows> ListedRows::of(std::optional<ns::Data>& data, const ns::URLResponsePtr& response) {
  if (!response || !response->bodyOnDisk()) return of(data);
  if (!readOffDisk(*response->bodyOnDisk())) {
    std::optional<ns::Data> read(response->bodyOnDisk()->bytes());
    return of(read);
  }
  ListedRows rows;
  rows.inOrder_ = true;
  rows.onDisk_ = response->bodyOnDisk();
  return rows;
}

void ListedRows::readSlices(std::size_t slice, const std::function<void(ns::Array&&)>& take) {
  slice = std::max<std::size_t>(slice, 1);
  ns::Data body = std::move(body_);
  body_ = ns::Data();
  const std::shared_ptr<ns::BodyOnDisk> onDisk = std::move(onDisk_);
  onDisk_.reset();
  ns::Array pending;
  const auto handOn = [&] {
    ns::Array kept = RequestAnswer::keptRows(std::move(pending), kList);
    pending = ns::Array();
    if (!kept.empty()) take(std::move(kept));
  };
  if (inOrder_) {
    pending.reserve(slice);
    // A body on disk was found to read as it is (readOffDisk).
    ns::JSONSerialization::JSONObjectWithData_handingOver(
        onDisk ? onDisk->text() : textOf(body), onDisk ? 0u : kRowsReading, {"dirs", "files"},
        [&](std::string_view, ns::Value&& row) {
          pending.push_back(std::move(row));
          if (pending.size() >= slice) {
            handOn();
            pending.reserve(slice);
          }
          return true;
        },
        nullptr, true);
    if (onDisk) onDisk->giveBackText();
    if (!pending.empty()) handOn();
    return;
  }
  // Repeated or out of order: read whole, as convert reads it.
  std::optional<ns::Value> entries = ListRequestConverter::convert(std::optional<ns::Data>(std::move(body)));
  if (!entries || !entries->isArray()) return;
  ns::Array& all = *entries->arrayPtr();
  for (std::size_t from = 0; from < all.size(); from += slice) {
    const std::size_t to = std::min(all.size(), from + slice);
    ns::Array part(std::make_move_iterator(all.begin() + static_cast<std::ptrdiff_t>(from)),
                   std::make_move_iterator(all.begin() + static_cast<std::ptrdiff_t>(to)));
    take(std::move(part));
  }
}
