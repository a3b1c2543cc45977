// The answer's metadata: URL, MIME type, expected length and, for HTTP,
// status and header fields.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/foundation/BodyOnDisk.h"
#include "platform/foundation/URLRequest.h"
#include "platform/foundation/Value.h"

namespace ns {

class URLResponse {
 public:
  URLResponse(std::string url, std::string mimeType, std::int64_t expectedContentLength,
              std::string textEncodingName);
  virtual ~URLResponse() = default;

  const std::string& URLString() const { return url_; }
  // Lower-case "type/subtype", "" when unknown.
  const std::string& MIMEType() const { return mimeType_; }
  // -1 when the length is not known.
  std::int64_t expectedContentLength() const { return expectedContentLength_; }
  const std::string& textEncodingName() const { return textEncodingName_; }
  // The last path component of the URL, or "unknown".
  std::string suggestedFilename() const;
  // The body of a data task whose request kept its answer on disk
  // (URLRequest::answerKeptOnDisk), which then hands on no data.
  const std::shared_ptr<BodyOnDisk>& bodyOnDisk() const { return bodyOnDisk_; }
  void setBodyOnDisk(std::shared_ptr<BodyOnDisk> body) { bodyOnDisk_ = std::move(body); }

 protected:
  std::string url_;
  std::string mimeType_;
  std::int64_t expectedContentLength_;
  std::string textEncodingName_;
  std::shared_ptr<BodyOnDisk> bodyOnDisk_;
};

class HTTPURLResponse : public URLResponse {
 public:
  HTTPURLResponse(std::string url, long statusCode, std::string httpVersion, HTTPHeaderFields headers);
  static std::shared_ptr<HTTPURLResponse> initWithURL_statusCode_HTTPVersion_headerFields(
      std::string url, long statusCode, std::string httpVersion, const Dictionary& headerFields);

  long statusCode() const { return statusCode_; }
  const std::string& HTTPVersion() const { return httpVersion_; }
  // Names as received; repeated fields joined with ", ".
  Dictionary allHeaderFields() const { return headers_.dictionary(); }
  const HTTPHeaderFields& headerFields() const { return headers_; }
  // Case-insensitive.
  std::optional<std::string> valueForHTTPHeaderField(std::string_view field) const { return headers_.value(field); }
  static std::string localizedStringForStatusCode(long statusCode);

 private:
  long statusCode_;
  std::string httpVersion_;
  HTTPHeaderFields headers_;
};

using URLResponsePtr = std::shared_ptr<URLResponse>;
using HTTPURLResponsePtr = std::shared_ptr<HTTPURLResponse>;

// The HTTP response, or nullptr for another kind or none.
inline HTTPURLResponsePtr asHTTPURLResponse(const URLResponsePtr& r) {
  return std::dynamic_pointer_cast<HTTPURLResponse>(r);
}

}  // namespace ns
