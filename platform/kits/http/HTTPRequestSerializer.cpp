/*
 * Turns a method, a URL string and a parameter value into a request. Parameters are flattened into
 * key and value pairs, escaped and joined, and the result goes into the URL or the body depending
 * on whether methodsInURI_ holds the method.
 */
#include "platform/kits/http/HTTPRequestSerializer.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "platform/foundation/URL.h"

namespace kit {

namespace {

// Unreserved characters plus "?" and "/", which a query may carry as they
// are; every delimiter that could start a new pair is encoded.
const ns::URLCharacterSet& queryValueAllowed() {
  static const ns::URLCharacterSet set = ns::URLCharacterSet::URLUnreservedCharacterSet().adding("?/");
  return set;
}

std::string escape(std::string_view s) { return ns::percentEncode(s, queryValueAllowed()); }

// Extends the key on the way down: {b: [1, 2], a: {x: null}} yields a[x] without a value, then b[]
// = 1 and b[] = 2. Nil values and empty collections add no pair.
void collectPairs(const std::string& key, const ns::Value& value,
                  std::vector<std::pair<std::string, std::optional<std::string>>>& out) {
  if (const ns::Dictionary* d = value.dictionaryPtr()) {
    std::vector<std::string> keys = d->keys();
    // Sorting makes the output independent of insertion order; arrays keep theirs.
    std::sort(keys.begin(), keys.end());
    for (const auto& k : keys) collectPairs(key.empty() ? k : key + "[" + k + "]", d->get(k), out);
  } else if (const ns::Array* a = value.arrayPtr()) {
    for (const auto& e : *a) collectPairs(key + "[]", e, out);
  } else if (value.isNull()) {
    out.emplace_back(key, std::nullopt);
  } else if (!value.isNil()) {
    out.emplace_back(key, value.stringValue());
  }
}

}  // namespace

std::shared_ptr<HTTPRequestSerializer> HTTPRequestSerializer::serializer() {
  return std::make_shared<HTTPRequestSerializer>();
}

void HTTPRequestSerializer::setValue_forHTTPHeaderField(std::optional<std::string> value, const std::string& field) {
  headers_.set(field, std::move(value));
}

std::optional<std::string> HTTPRequestSerializer::valueForHTTPHeaderField(const std::string& field) const {
  return headers_.value(field);
}

std::string HTTPRequestSerializer::queryStringFromParameters(const ns::Value& parameters) {
  std::vector<std::pair<std::string, std::optional<std::string>>> pairs;
  // Parameters of another kind, Nil included, give an empty string.
  if (parameters.isDictionary()) collectPairs({}, parameters, pairs);
  std::string out;
  for (const auto& [k, v] : pairs) {
    if (!out.empty()) out += '&';
    out += escape(k);
    // An explicit null leaves the bare key, while an empty text still gets its "=".
    if (v) out += "=" + escape(*v);
  }
  return out;
}

std::optional<ns::URLRequest> HTTPRequestSerializer::requestWithMethod_URLString_parameters_error(
    const std::string& method, const std::string& URLString, const ns::Value& parameters,
    ns::ErrorPtr* error) const {
  if (!ns::URL::URLWithString(URLString)) {
    // Callers may pass a null error pointer and rely on the empty result alone.
    if (error) {
      ns::Dictionary info;
      info.set(ns::NSLocalizedDescriptionKey, "unsupported URL");
      *error = ns::Error::errorWithDomain_code_userInfo(ns::NSURLErrorDomain, ns::NSURLErrorBadURL, info);
    }
    return std::nullopt;
  }
  ns::URLRequest request(URLString);
  request.setHTTPMethod(method);
  request.setTimeoutInterval(timeoutInterval_);
  for (const auto& [name, value] : headers_.fields()) request.setValue_forHTTPHeaderField(value, name);

  std::string query = queryStringFromParameters(parameters);
  if (methodsInURI_.count(method)) {
    if (!query.empty()) {
      std::string url = URLString;
      // A URL that already has a query is extended: "/s?q=1" with a = 2 becomes "/s?q=1&a=2".
      url += url.find('?') == std::string::npos ? '?' : '&';
      url += query;
      request.setURLString(url);
    }
  } else {
    // Runs after the configured headers are copied, so a Content-Type set there wins over the form
    // default.
    if (!request.valueForHTTPHeaderField("Content-Type"))
      request.setValue_forHTTPHeaderField("application/x-www-form-urlencoded", "Content-Type");
    request.setHTTPBody(ns::Data(query.begin(), query.end()));
  }
  return request;
}

}  // namespace kit
