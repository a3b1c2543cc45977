#include "common/transfer/UploadSteps.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <map>
#include <mutex>
#include <vector>

#include "platform/foundation/JSON.h"
#include "platform/foundation/Text.h"

namespace UploadSteps {

bool sendsEditedRev(std::string_view step) { return step == kInitMultiUpload || step == kEndUpload; }

bool isSuccessStatus(long statusCode) { return statusCode == 200 || statusCode == 201; }

ns::Value answerJSONOf(const std::optional<ns::Data>& data) {
  if (!data || data->empty()) return {};
  auto parsed = ns::JSONSerialization::JSONObjectWithData_options_error(*data);
  return parsed ? *parsed : ns::Value();
}

std::optional<ns::Dictionary> answerDictionaryOf(const std::optional<ns::Value>& value) {
  if (!value || !value->isDictionary()) return std::nullopt;
  return value->dictionary();
}

std::optional<ns::Data> stepBodyOf(const ns::Dictionary& body) {
  return ns::JSONSerialization::dataWithJSONObject_options_error(ns::Value(body), ns::JSONWritingPrettyPrinted);
}

ns::Dictionary initMultiUploadBody(std::string_view folderDocID, std::int64_t length, std::string_view name,
                                   std::int64_t clientMtimeMicroseconds, std::string_view reqhost) {
  return ns::Dictionary{{"docid", ns::Value(folderDocID)},
                        {"length", ns::Value(static_cast<long long>(length))},
                        {"name", ns::Value(name)},
                        {"client_mtime", ns::Value(static_cast<long long>(clientMtimeMicroseconds))},
                        {"ondup", ns::Value(2)},
                        {"reqhost", ns::Value(reqhost)}};
}

ns::Dictionary uploadPartBody(std::string_view docID, std::string_view rev, std::string_view uploadID,
                              std::uint64_t partNumber, std::string_view reqhost, bool useHttps) {
  return ns::Dictionary{{"docid", ns::Value(docID)},
                        {"rev", ns::Value(rev)},
                        {"uploadid", ns::Value(uploadID)},
                        {"parts", ns::Value(std::to_string(partNumber))},
                        {"reqhost", ns::Value(reqhost)},
                        {"usehttps", ns::Value(useHttps ? 1 : 0)}};
}

ns::Dictionary completeUploadBody(std::string_view docID, std::string_view rev, std::string_view uploadID,
                                  const ns::Dictionary& partinfo, std::string_view reqhost, bool useHttps) {
  return ns::Dictionary{{"docid", ns::Value(docID)},     {"rev", ns::Value(rev)},
                        {"uploadid", ns::Value(uploadID)}, {"partinfo", ns::Value(partinfo)},
                        {"reqhost", ns::Value(reqhost)},   {"usehttps", ns::Value(useHttps ? 1 : 0)}};
}

ns::Dictionary endUploadBody(std::string_view docID, std::string_view rev) {
  return ns::Dictionary{{"docid", ns::Value(docID)}, {"rev", ns::Value(rev)}};
}

ns::Value partDescription(const ns::Dictionary& answer) {
  const ns::Value& several = answer.get("authrequests");
  if (several.isDictionary()) {
    for (const auto& [name, value] : several.dictionary())
      if (value.isArray()) return value;
  }
  return answer.get("authrequest");
}

std::optional<StorageRequest> storageRequestFor(const ns::Value& description, std::uint64_t bodyLength) {
  auto request = StorageRequests::fromAuthrequest(description);
  if (!request) return std::nullopt;
  // The body's own count wins over one the description carries.
  request->headFields.set("Content-Length", std::to_string(bodyLength));
  return request;
}

std::optional<StorageRequest> partStorageRequest(const ns::Dictionary& answer, std::uint64_t bodyLength) {
  return storageRequestFor(partDescription(answer), bodyLength);
}

std::optional<StorageRequest> completionStorageRequest(const ns::Dictionary& answer, std::uint64_t bodyLength) {
  return storageRequestFor(answer.get("authrequest"), bodyLength);
}

std::optional<std::string> etagOf(const ns::Dictionary& headerFields) {
  for (const auto& [name, value] : headerFields) {
    std::string lower = name;
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
    if (lower == "etag") return value.stringValue();
  }
  return std::nullopt;
}

void recordPart(ns::Dictionary& table, std::uint64_t partNumber, const std::optional<std::string>& etag,
                std::int64_t length) {
  table.set(std::to_string(partNumber),
            ns::Value(ns::Array{ns::Value(etag.value_or("")), ns::Value(static_cast<long long>(length))}));
}

ns::Dictionary partinfo(const ns::Dictionary& table) {
  std::map<std::uint64_t, const ns::Dictionary::Entry*> ordered;
  for (const auto& entry : table) {
    const std::string& name = entry.first;
    if (name.empty() || !std::all_of(name.begin(), name.end(), [](unsigned char c) { return std::isdigit(c); }))
      continue;
    ordered[std::stoull(name)] = &entry;
  }
  ns::Dictionary info;
  for (const auto& [number, entry] : ordered) info.set(entry->first, entry->second);
  return info;
}

namespace {

// The table last written as text, with that text: each part's end reads back
// the text the part before wrote, and parsing it again costs more with every
// part of a large file.
struct LastTable {
  std::mutex m;
  std::string text;
  // The table, held as the value it was written from.
  ns::Value table;
};

std::atomic<std::uint64_t> tableCopies{0};

LastTable& lastTable() {
  static LastTable* last = new LastTable;
  return *last;
}

}  // namespace

std::string tableText(const ns::Dictionary& table) {
  ++tableCopies;
  return tableText(ns::Dictionary(table));
}

std::string tableText(ns::Dictionary&& table) {
  ns::Value written(std::move(table));
  auto text = ns::JSONSerialization::stringWithJSONObject_options(written);
  if (!text) return "{}";
  LastTable& last = lastTable();
  std::lock_guard lock(last.m);
  last.text = *text;
  last.table = std::move(written);
  return std::move(*text);
}

namespace {

std::optional<ns::Dictionary> jsonObjectOf(std::string_view text) {
  auto parsed = ns::JSONSerialization::JSONObjectWithData_options_error(text);
  if (!parsed || !parsed->isDictionary()) return std::nullopt;
  return std::move(*parsed->dictionaryPtr());
}

std::optional<ns::Dictionary> parsedTable(std::string_view text) {
  ++tableCopies;
  return jsonObjectOf(text);
}

}  // namespace

std::optional<ns::Dictionary> tableFromText(std::string_view text) {
  {
    LastTable& last = lastTable();
    std::lock_guard lock(last.m);
    if (!last.text.empty() && text == last.text) {
      ++tableCopies;
      return last.table.dictionary();
    }
  }
  return parsedTable(text);
}

std::optional<ns::Dictionary> takeTableFromText(std::string_view text) {
  {
    LastTable& last = lastTable();
    std::lock_guard lock(last.m);
    if (ns::Dictionary* kept = last.table.dictionaryPtr(); kept && !last.text.empty() && text == last.text) {
      ns::Dictionary table = std::move(*kept);
      last.text.clear();
      last.table = ns::Value();
      return table;
    }
  }
  return parsedTable(text);
}

std::uint64_t tableCopiesMade() { return tableCopies.load(); }

namespace {

std::string_view trimLineBreaks(std::string_view text) {
  while (!text.empty() && (text.front() == '\r' || text.front() == '\n')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == '\r' || text.back() == '\n')) text.remove_suffix(1);
  return text;
}

std::vector<std::string_view> answerLines(std::string_view text) {
  std::vector<std::string_view> lines;
  std::size_t start = 0;
  while (start <= text.size()) {
    std::size_t end = text.find('\n', start);
    std::string_view line = text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    lines.push_back(line);
    if (end == std::string_view::npos) break;
    start = end + 1;
  }
  return lines;
}

}  // namespace

std::optional<CompletionAnswer> splitCompletionAnswer(const ns::Data& answer) {
  std::string_view text(reinterpret_cast<const char*>(answer.data()), answer.size());
  auto lines = answerLines(text);
  if (lines.size() < 2 || lines.front().empty()) return std::nullopt;
  const std::string_view boundary = lines.front();
  // The boundary line ends with "\r\n" or "\n"; either counts.
  std::size_t firstEnd = text.find('\n');
  std::string_view rest = text.substr(firstEnd + 1);
  std::size_t second = std::string_view::npos;
  for (std::size_t at = rest.find(boundary); at != std::string_view::npos; at = rest.find(boundary, at + 1)) {
    std::size_t after = at + boundary.size();
    bool atLineStart = at == 0 || rest[at - 1] == '\n';
    bool lineBreakFollows = after < rest.size() && (rest[after] == '\n' || (rest[after] == '\r' && after + 1 < rest.size() && rest[after + 1] == '\n'));
    if (atLineStart && lineBreakFollows) {
      second = at;
      break;
    }
  }
  if (second == std::string_view::npos) return std::nullopt;
  std::string_view body = trimLineBreaks(rest.substr(0, second));
  // The line before the last one: after a JSON line that ends with its line
  // break, the last line is the empty one. A closing line with a line break
  // of its own puts the JSON one line higher.
  auto object = jsonObjectOf(lines[lines.size() - 2]);
  if (!object && lines.size() >= 3 && lines.back().empty()) object = jsonObjectOf(lines[lines.size() - 3]);
  if (!object) return std::nullopt;
  CompletionAnswer split;
  split.object = std::move(*object);
  split.body.assign(body.begin(), body.end());
  return split;
}

}  // namespace UploadSteps
