// A request as the URL-loading layer runs it: URL, method, header fields,
// body (bytes or a file) and time-out. One class serves as the immutable and
// the mutable request of the platform; it is a value.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/foundation/Date.h"
#include "platform/foundation/URL.h"
#include "platform/foundation/Value.h"

namespace ns {

enum URLRequestCachePolicy : unsigned long {
  NSURLRequestUseProtocolCachePolicy = 0,
  NSURLRequestReloadIgnoringLocalCacheData = 1,
  NSURLRequestReturnCacheDataElseLoad = 2,
  NSURLRequestReturnCacheDataDontLoad = 3,
};

// Header fields in the order they were set; names compare without case.
class HTTPHeaderFields {
 public:
  using Field = std::pair<std::string, std::string>;

  std::optional<std::string> value(std::string_view name) const;
  // Replaces every field of that name (keeping the first one's place);
  // nothing removes the field.
  void set(std::string_view name, std::optional<std::string> value);
  // Appends to an existing field with ", ", or adds the field.
  void add(std::string_view name, std::string_view value);
  bool remove(std::string_view name);
  bool contains(std::string_view name) const { return value(name).has_value(); }
  const std::vector<Field>& fields() const { return fields_; }
  bool empty() const { return fields_.empty(); }
  std::size_t size() const { return fields_.size(); }
  // Names as set, values as texts.
  Dictionary dictionary() const;
  static HTTPHeaderFields fromDictionary(const Dictionary& d);

 private:
  std::vector<Field> fields_;
};

bool equalsIgnoringCase(std::string_view a, std::string_view b);

class URLRequest {
 public:
  static constexpr TimeInterval kDefaultTimeoutInterval = 60;

  URLRequest() = default;
  explicit URLRequest(std::string url) : url_(std::move(url)) {}
  explicit URLRequest(const ns::URL& url) : url_(url.absoluteString()) {}
  static URLRequest requestWithURL(std::string url) { return URLRequest(std::move(url)); }
  static URLRequest requestWithURL(const ns::URL& url) { return URLRequest(url); }
  static URLRequest requestWithURL_cachePolicy_timeoutInterval(std::string url, URLRequestCachePolicy policy,
                                                               TimeInterval timeout);

  // The URL as text ("" when the request carries none).
  const std::string& URLString() const { return url_; }
  void setURLString(std::string url) { url_ = std::move(url); }
  // Nothing when the text does not parse as a URL.
  std::optional<ns::URL> URL() const { return ns::URL::URLWithString(url_); }
  void setURL(const ns::URL& url) { url_ = url.absoluteString(); }

  // "GET" unless set.
  const std::string& HTTPMethod() const { return method_; }
  void setHTTPMethod(std::string method);

  Dictionary allHTTPHeaderFields() const { return headers_.dictionary(); }
  void setAllHTTPHeaderFields(const Dictionary& fields) { headers_ = HTTPHeaderFields::fromDictionary(fields); }
  const HTTPHeaderFields& headerFields() const { return headers_; }
  std::optional<std::string> valueForHTTPHeaderField(std::string_view field) const { return headers_.value(field); }
  void setValue_forHTTPHeaderField(std::optional<std::string> value, std::string_view field) {
    headers_.set(field, std::move(value));
  }
  void addValue_forHTTPHeaderField(std::string_view value, std::string_view field) { headers_.add(field, value); }

  // Body bytes; a file body (the platform's body stream) is read when sent.
  // Copies of a request share its bytes (a large body is many megabytes,
  // and a task keeps the request as given and as sent); setting a body never
  // changes another copy's.
  const std::optional<Data>& HTTPBody() const { return body_ ? *body_ : kNoBody; }
  // The same bytes, for a holder that outlives this request.
  std::shared_ptr<const Data> sharedHTTPBody() const;
  void setHTTPBody(std::optional<Data> body);
  const std::optional<std::string>& HTTPBodyFile() const { return bodyFile_; }
  void setHTTPBodyFile(std::optional<std::string> path);

  // 60 s unless set. Zero or less means the session's request time-out.
  TimeInterval timeoutInterval() const { return timeout_; }
  void setTimeoutInterval(TimeInterval t) {
    timeout_ = t;
    timeoutSet_ = true;
  }
  bool timeoutIntervalWasSet() const { return timeoutSet_; }

  // Read by a web view's load of a page, whose answers its site data keeps;
  // a URL session keeps none and asks the server whatever this says.
  URLRequestCachePolicy cachePolicy() const { return cachePolicy_; }
  void setCachePolicy(URLRequestCachePolicy p) { cachePolicy_ = p; }
  bool allowsCellularAccess() const { return allowsCellular_; }
  void setAllowsCellularAccess(bool on) { allowsCellular_ = on; }

  // The most bytes of an answer a data or upload task reads into memory,
  // whatever the request says: a bound set here only lowers it.
  static constexpr std::int64_t kLongestAnswerInMemory = std::int64_t{128} << 20;
  // The most a download's whole entity may hold when its request names no
  // bound (a document or a copy whose size nothing told): an answer without
  // end never fills the disk.
  static constexpr std::int64_t kLongestDownload = std::int64_t{1} << 30;
  // The most bytes of an answer a data task reads (0: kLongestAnswerInMemory),
  // or, for a download, the most the whole entity may hold (0:
  // kLongestDownload); a download resumed from its resume data keeps the
  // bound of the request it began with. An answer said or found to be
  // longer ends the task with
  // NSURLErrorDataLengthExceedsMaximum, its body unread past the bound; a
  // download so cut leaves no resume data. A single closed "Range" the
  // request asks bounds a 206 to that range and a 200 to its last byte alike.
  std::int64_t answerLengthLimit() const { return answerLengthLimit_; }
  void setAnswerLengthLimit(std::int64_t bytes) { answerLengthLimit_ = bytes > 0 ? bytes : 0; }
  // A completion-handler data task keeps the answer's body in a file as it
  // arrives (URLResponse::bodyOnDisk), within the same bound; in memory
  // when no file can be made or written.
  bool answerKeptOnDisk() const { return answerKeptOnDisk_; }
  void setAnswerKeptOnDisk(bool on) { answerKeptOnDisk_ = on; }

  // "METHOD host/path" without the query (which may carry a token): what a
  // log line may show of a request.
  std::string logDescription() const;

 private:
  std::string url_;
  std::string method_ = "GET";
  HTTPHeaderFields headers_;
  static inline const std::optional<Data> kNoBody{};
  std::shared_ptr<const std::optional<Data>> body_;  // null: no body
  std::optional<std::string> bodyFile_;
  TimeInterval timeout_ = kDefaultTimeoutInterval;
  bool timeoutSet_ = false;
  URLRequestCachePolicy cachePolicy_ = NSURLRequestUseProtocolCachePolicy;
  bool allowsCellular_ = true;
  std::int64_t answerLengthLimit_ = 0;
  bool answerKeptOnDisk_ = false;
};

using MutableURLRequest = URLRequest;

// Host and path of a URL text, never its query or user information.
std::string hostAndPathForLog(std::string_view url);

}  // namespace ns
