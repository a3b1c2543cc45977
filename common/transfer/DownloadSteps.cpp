#include "common/transfer/DownloadSteps.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "common/helpers/NSString+KivelaLength.h"
#include "platform/foundation/Date.h"
#include "platform/foundation/JSON.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/Text.h"

namespace DownloadSteps {

namespace {

constexpr const char* kResumeURLKey = "NSURLSessionDownloadURL";
constexpr const char* kResumeTempNameKey = "NSURLSessionResumeInfoTempFileName";
constexpr const char* kResumeByteRangeKey = "NSURLSessionResumeByteRange";
constexpr std::string_view kExpiresMark = "Expires=";

std::optional<std::int64_t> answerInteger(const ns::Dictionary& object, std::string_view key) {
  const ns::Value* v = object.find(key);
  if (!v || v->isNilOrNull()) return std::nullopt;
  return v->integerValue();
}

std::optional<std::string> answerText(const ns::Dictionary& object, std::string_view key) {
  const ns::Value* v = object.find(key);
  if (!v || v->isNilOrNull()) return std::nullopt;
  return v->stringValue();
}

// Where the last component's extension starts (its "."), or npos.
std::size_t extensionDot(std::string_view path) {
  std::size_t slash = path.rfind('/');
  std::size_t start = slash == std::string_view::npos ? 0 : slash + 1;
  std::size_t dot = path.rfind('.');
  if (dot == std::string_view::npos || dot <= start || dot + 1 == path.size()) return std::string_view::npos;
  return dot;
}

}  // namespace

std::optional<std::string> saveName(std::string_view docName) {
  if (ns::utf16Length(docName) <= kLongestNameWithoutSaveName) return std::nullopt;
  // The cut widens to the whole character its last unit belongs to.
  ns::Range last = ns::rangeOfComposedCharacterSequenceAtIndex(docName, kSaveNameUnits - 1);
  return ns::substringToIndex(docName, last.location + last.length);
}

ns::Dictionary ticketBody(std::string_view docID, std::string_view docName, std::string_view reqhost, bool useHttps) {
  ns::Dictionary body{{"docid", std::string(docID)},
                      {"authtype", "QUERY_STRING"},
                      {"reqhost", std::string(reqhost)},
                      {"usehttps", useHttps ? 1 : 0}};
  if (auto name = saveName(docName)) body.set("savename", *name);
  return body;
}

const std::vector<std::int64_t>& ticketStopCodes() {
  static const std::vector<std::int64_t> codes{401001, 401009, 401010, 401011, 401031, 401033, 404027};
  return codes;
}

const std::vector<std::int64_t>& watermarkStopCodes() {
  static const std::vector<std::int64_t> codes{401001, 401009, 401010, 401011, 401031, 401033};
  return codes;
}

std::optional<std::int64_t> stopCodeOf(const std::optional<ns::Data>& body, const std::vector<std::int64_t>& codes) {
  if (!body || body->empty()) return std::nullopt;
  auto parsed = ns::JSONSerialization::JSONObjectWithData_options_error(*body);
  if (!parsed || !parsed->isDictionary()) return std::nullopt;
  auto code = answerInteger(parsed->dictionary(), "errcode");
  if (!code || std::find(codes.begin(), codes.end(), *code) == codes.end()) return std::nullopt;
  return code;
}

std::optional<TicketAnswer> parseTicketAnswer(const std::optional<ns::Data>& body) {
  if (!body || body->empty()) return std::nullopt;
  auto parsed = ns::JSONSerialization::JSONObjectWithData_options_error(*body);
  if (!parsed || !parsed->isDictionary()) return std::nullopt;
  const ns::Dictionary& object = parsed->dictionary();
  auto storage = StorageRequests::fromAuthrequest(object.get("authrequest"));
  if (!storage) return std::nullopt;
  TicketAnswer answer{object, std::move(*storage), answerInteger(object, "need_watermark"),
                      answerInteger(object, "size"), answerText(object, "name"), answerText(object, "rev")};
  return answer;
}

std::int64_t cacheTypeFor(const std::optional<std::int64_t>& needWatermark) {
  return needWatermark == 1 ? 1 : 0;
}

bool keepsCachedCopy(const std::optional<std::int64_t>& needWatermark, std::int64_t recordCacheType) {
  if (!needWatermark) return true;
  return *needWatermark == recordCacheType && *needWatermark != 1;
}

std::int64_t answerBound(const std::optional<std::int64_t>& recordSize, std::int64_t cacheType,
                         const std::optional<std::int64_t>& announcedCopySize) {
  if (cacheType != 1) return recordSize && *recordSize > 0 ? *recordSize : 0;
  if (!announcedCopySize || *announcedCopySize <= 0) return 0;
  const std::int64_t said = *announcedCopySize;
  const std::int64_t margin = std::max(said, kCopyLengthMargin);
  const std::int64_t most = std::numeric_limits<std::int64_t>::max();
  return said > most - margin ? most : said + margin;
}

std::optional<std::string> cacheLimitFailure(std::string_view absoluteCachePath, std::string_view docName) {
  if (charactorNumber(absoluteCachePath) > kLongestCachePathCount) return std::string(kPathTooLongText);
  if (ns::utf16Length(docName) >= kTooLongNameUnits) return std::string(kNameTooLongText);
  return std::nullopt;
}

std::string pathExtension(std::string_view path) {
  std::size_t dot = extensionDot(path);
  return dot == std::string_view::npos ? std::string() : std::string(path.substr(dot + 1));
}

std::string replacingPathExtension(std::string_view path, std::string_view extension) {
  std::size_t dot = extensionDot(path);
  std::string stem(dot == std::string_view::npos ? path : path.substr(0, dot));
  if (extension.empty()) return stem;
  return stem + "." + std::string(extension);
}

std::optional<std::string> rewrittenCachePath(std::string_view cachePath, std::int64_t cacheType,
                                              std::string_view docName) {
  const std::string lowered = ns::lowercaseString(pathExtension(cachePath));
  if (cacheType == 1) {
    if (lowered == "pdf") return std::nullopt;
    return replacingPathExtension(cachePath, "pdf");
  }
  const std::string nameExtension = pathExtension(docName);
  if (lowered == nameExtension) return std::nullopt;
  return replacingPathExtension(cachePath, nameExtension);
}

bool storedURLServes(std::string_view storedURL, std::string_view newURL, std::int64_t now) {
  if (storedURL == newURL) return true;
  for (const std::string& part : ns::componentsSeparatedByString(storedURL, "&")) {
    std::size_t at = part.find(kExpiresMark);
    if (at == std::string::npos) continue;
    // The value after the mark; a non-number reads 0.
    const std::int64_t expiry = ns::integerValueOfText(std::string_view(part).substr(at + kExpiresMark.size()));
    if (expiry < now + kResumeExpiryMargin) return false;
  }
  return true;
}

std::optional<ns::Data> usableResumeData(const ns::Data& content, std::string_view newURL, std::int64_t now,
                                         const std::function<std::optional<std::string>(const std::string&)>&
                                             partialFileLocation) {
  auto list = ns::PropertyList::propertyListWithData(std::span<const std::uint8_t>(content.data(), content.size()));
  if (!list || !list->isDictionary()) return std::nullopt;
  ns::Dictionary resume = list->dictionary();
  // Without the address it was made for, the platform cannot go on from it.
  const ns::Value& stored = resume.get(kResumeURLKey);
  if (!stored.isString() || stored.string().empty()) return std::nullopt;
  if (!newURL.empty() && !storedURLServes(stored.string(), newURL, now)) return std::nullopt;
  resume.remove(kResumeByteRangeKey);
  auto data = ns::PropertyList::dataWithPropertyList_format(ns::Value(resume), ns::PropertyListFormat::XML);
  if (!data) return std::nullopt;
  const ns::Value& tempName = resume.get(kResumeTempNameKey);
  if (!tempName.isString() || tempName.string().empty()) return std::nullopt;
  if (!partialFileLocation || !partialFileLocation(tempName.string())) return std::nullopt;
  return data;
}

std::int64_t nowForResumeCheck() {
  return static_cast<std::int64_t>(std::llround(ns::Date::realDate().timeIntervalSince1970()));
}

}  // namespace DownloadSteps
