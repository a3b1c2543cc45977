/*
 * Turns the answer of a finished call into a value or an error. Both decoders first run the shared
 * status and content-type check, and only an accepted answer has its body handed over or parsed. A
 * refused HTTP answer is packed into the error's user info by one helper, and responseOfError
 * reads it back from there. Nil alone is no sign of failure, since an accepted empty body gives it
 * too; callers must look at the error.
 */
#include "platform/kits/http/HTTPResponseSerializer.h"

#include "platform/foundation/JSON.h"

namespace kit {

namespace {

// The response is dereferenced unchecked, so callers must pass a non-null HTTP response; answers
// of another kind need an error built without it.
ns::ErrorPtr rejected(long code, const std::string& description, const ns::HTTPURLResponsePtr& response,
                      const ns::Data& data) {
  ns::Dictionary info;
  info.set(ns::NSLocalizedDescriptionKey, description);
  info.set(ns::NSURLErrorFailingURLStringErrorKey, response->URLString());
  info.set(kHTTPClientErrorResponseKey, std::make_shared<HTTPResponseObject>(response));
  info.set(kHTTPClientErrorDataKey, data);
  return ns::Error::errorWithDomain_code_userInfo(kHTTPClientResponseSerializationErrorDomain, code,
                                                  std::move(info));
}

}  // namespace

// Gives nullptr for no error, and also for an error whose user info holds no response object, such
// as one made for a non-HTTP answer.
ns::HTTPURLResponsePtr responseOfError(const ns::ErrorPtr& error) {
  if (!error) return nullptr;
  auto held = error->userInfo().get(kHTTPClientErrorResponseKey).objectAs<HTTPResponseObject>();
  return held ? held->response : nullptr;
}

std::shared_ptr<HTTPResponseSerializer> HTTPResponseSerializer::serializer() {
  return std::make_shared<HTTPResponseSerializer>();
}

HTTPResponseSerializer::HTTPResponseSerializer() {
  for (long c = 200; c < 300; ++c) statusCodes_.insert(c);
}

bool HTTPResponseSerializer::validateResponse_data_error(const ns::URLResponsePtr& response, const ns::Data& data,
                                                         ns::ErrorPtr* error) const {
  auto http = ns::asHTTPURLResponse(response);
  // An answer that is not HTTP has neither status nor header to judge, so it passes.
  if (!http) return true;
  ns::ErrorPtr e;
  // The status is judged first: a 404 with an HTML page is reported as a bad status, not as a bad
  // content type.
  if (!statusCodes_.count(http->statusCode())) {
    e = rejected(ns::NSURLErrorBadServerResponse,
                 "Request failed: " + ns::HTTPURLResponse::localizedStringForStatusCode(http->statusCode()) + " (" +
                     std::to_string(http->statusCode()) + ")",
                 http, data);
  } else if (contentTypes_ && !(data.empty() && http->MIMEType().empty()) &&
             !contentTypes_->count(http->MIMEType())) {
    e = rejected(ns::NSURLErrorCannotDecodeContentData,
                 "Request failed: unacceptable content-type: " + http->MIMEType(), http, data);
  }
  // On success the caller's error is left untouched, so it should be null beforehand. A null
  // pointer drops the error, but the result still tells.
  if (e && error) *error = e;
  return !e;
}

ns::Value HTTPResponseSerializer::responseObjectForResponse_data_error(const ns::URLResponsePtr& response,
                                                                       const ns::Data& data,
                                                                       ns::ErrorPtr* error) const {
  if (!validateResponse_data_error(response, data, error)) return {};
  if (data.empty()) return {};
  return ns::Value(data);
}

std::shared_ptr<JSONResponseSerializer> JSONResponseSerializer::serializer() {
  return std::make_shared<JSONResponseSerializer>();
}

JSONResponseSerializer::JSONResponseSerializer() {
  // The base class leaves the content types open; this narrows them, so a text/html page with
  // status 200 is refused before any parsing.
  setAcceptableContentTypes(std::set<std::string>{"application/json", "text/json", "text/javascript"});
}

ns::Value JSONResponseSerializer::responseObjectForResponse_data_error(const ns::URLResponsePtr& response,
                                                                       const ns::Data& data,
                                                                       ns::ErrorPtr* error) const {
  if (!validateResponse_data_error(response, data, error)) return {};
  // A body of nothing but white space is no answer, not a bad one.
  bool blank = true;
  for (auto c : data)
    if (c != ' ' && c != '\n' && c != '\r' && c != '\t') blank = false;
  if (blank) return {};
  // Fragments are allowed, so a bare 42 or "ok" is an answer too, not just an object or array.
  auto value = ns::JSONSerialization::JSONObjectWithData_options_error(
      data, ns::JSONReadingMutableContainers | ns::JSONReadingFragmentsAllowed);
  if (value) return *value;
  if (error) {
    const std::string text = "Request failed: the answer is not JSON";
    if (auto http = ns::asHTTPURLResponse(response)) {
      *error = rejected(ns::NSURLErrorCannotDecodeContentData, text, http, data);
    } else {
      ns::Dictionary info;
      info.set(ns::NSLocalizedDescriptionKey, text);
      info.set(kHTTPClientErrorDataKey, data);
      *error = ns::Error::errorWithDomain_code_userInfo(kHTTPClientResponseSerializationErrorDomain,
                                                        ns::NSURLErrorCannotDecodeContentData, std::move(info));
    }
  }
  return {};
}

}  // namespace kit
