/*
 * Keeps a request's header fields, body and loggable form. Header fields form an ordered list
 * whose names are compared without case through equalsIgnoringCase for lookup, replacement and
 * joining alike. The body is either bytes or a file path, and setting one to a value clears the
 * other. Bytes sit behind a shared pointer to const data, so copying a request copies no bytes.
 */
#include "platform/foundation/URLRequest.h"

#include <algorithm>
#include <cctype>

namespace ns {

bool equalsIgnoringCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

std::optional<std::string> HTTPHeaderFields::value(std::string_view name) const {
  for (const auto& [n, v] : fields_)
    if (equalsIgnoringCase(n, name)) return v;
  return std::nullopt;
}

void HTTPHeaderFields::set(std::string_view name, std::optional<std::string> value) {
  auto it = std::find_if(fields_.begin(), fields_.end(), [&](const Field& f) { return equalsIgnoringCase(f.first, name); });
  if (it == fields_.end()) {
    if (value) fields_.emplace_back(std::string(name), std::move(*value));
    return;
  }
  const auto at = it - fields_.begin();
  // Later duplicates go first: with fields A, B, a, setting "A" leaves A and B, and the new value
  // then lands at index 0. With no value given, that last field is erased too.
  fields_.erase(std::remove_if(it + 1, fields_.end(), [&](const Field& f) { return equalsIgnoringCase(f.first, name); }),
                fields_.end());
  if (value)
    fields_[at].second = std::move(*value);
  else
    fields_.erase(fields_.begin() + at);
}

void HTTPHeaderFields::add(std::string_view name, std::string_view value) {
  for (auto& [n, v] : fields_) {
    if (equalsIgnoringCase(n, name)) {
      v += ", ";
      v += value;
      return;
    }
  }
  fields_.emplace_back(std::string(name), std::string(value));
}

bool HTTPHeaderFields::remove(std::string_view name) {
  auto before = fields_.size();
  set(name, std::nullopt);
  return fields_.size() != before;
}

Dictionary HTTPHeaderFields::dictionary() const {
  Dictionary d;
  for (const auto& [n, v] : fields_) d.set(n, Value(v));
  return d;
}

HTTPHeaderFields HTTPHeaderFields::fromDictionary(const Dictionary& d) {
  HTTPHeaderFields h;
  for (const auto& [n, v] : d) h.set(n, v.stringValue());
  return h;
}

URLRequest URLRequest::requestWithURL_cachePolicy_timeoutInterval(std::string url, URLRequestCachePolicy policy,
                                                                  TimeInterval timeout) {
  URLRequest r(std::move(url));
  r.setCachePolicy(policy);
  r.setTimeoutInterval(timeout);
  return r;
}

void URLRequest::setHTTPMethod(std::string method) {
  // The platform keeps its default for an empty method.
  method_ = method.empty() ? "GET" : std::move(method);
}

void URLRequest::setHTTPBody(std::optional<Data> body) {
  if (!body) {
    body_.reset();
    return;
  }
  // Makes a new allocation instead of writing through body_, which other copies of the request may
  // share.
  body_ = std::make_shared<const std::optional<Data>>(std::move(body));
  bodyFile_.reset();
}

std::shared_ptr<const Data> URLRequest::sharedHTTPBody() const {
  if (!body_) return nullptr;
  // Shares ownership of the whole optional but points at the Data inside it. setHTTPBody stores
  // only an optional that holds a value, so a non-null body_ can be dereferenced twice.
  return std::shared_ptr<const Data>(body_, &**body_);
}

void URLRequest::setHTTPBodyFile(std::optional<std::string> path) {
  bodyFile_ = std::move(path);
  if (bodyFile_) body_.reset();
}

std::string hostAndPathForLog(std::string_view url) {
  auto cut = url.find_first_of("?#");
  if (cut != std::string_view::npos) url = url.substr(0, cut);
  auto scheme = url.find("://");
  std::string_view rest = scheme == std::string_view::npos ? url : url.substr(scheme + 3);
  auto slash = rest.find('/');
  std::string_view authority = rest.substr(0, slash);
  std::string_view path = slash == std::string_view::npos ? std::string_view("/") : rest.substr(slash);
  auto at = authority.rfind('@');
  if (at != std::string_view::npos) authority = authority.substr(at + 1);
  return std::string(authority) + std::string(path);
}

std::string URLRequest::logDescription() const { return method_ + " " + hostAndPathForLog(url_); }

}  // namespace ns
