// Whether a 2xx can be a storage's own answer. A captive portal or a proxy
// in front of the storage answers with a web page; a storage answers a
// part, a join or a document with its ETag, XML or the document's bytes.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/foundation/URLResponse.h"

namespace StorageAnswer {

// The media type is a web page's (text/html, application/xhtml+xml).
bool isPageType(std::string_view contentType);
// The first bytes open a web page ("<!DOCTYPE html", "<html", …), after
// any byte-order mark and white space.
bool startsLikePage(std::string_view head);
// An answer that is a page: by its media type, or, without one, by its
// first bytes. For answers no page can be (a part's, a join's).
bool isPage(const std::optional<std::string>& contentType, std::string_view head);
bool isPage(const ns::URLResponsePtr& response, std::string_view head = {});
// A body that is a page in place of a document: it opens as one and its
// media type is a page's or none (a text document served as text or as
// bytes may well hold markup).
bool isPageInPlaceOfDocument(const ns::URLResponsePtr& response, std::string_view head);
// A document whose name says it is a web page itself.
bool namesPage(std::string_view docName);
// A body that is a storage's or a service's error document in place of a
// document: XML whose root element is Error (in any namespace) holding a
// Code, or a JSON object naming an "errcode" or an "error", served as XML or
// JSON or with no type, for a document whose name says it is no such file
// itself (.xml, .json).
bool isErrorDocumentInPlaceOfDocument(const ns::URLResponsePtr& response, std::string_view head,
                                      std::string_view docName);
// A 200 that is a refusal in place of a rendition the server makes (a
// picture, a watermarked copy): a page, a storage's XML error, or any JSON
// object or array (no rendition is JSON).
bool isRefusalInPlaceOfRendition(const ns::URLResponsePtr& response, std::string_view head);
// The storage's word that it joined an upload's parts: its completion
// result (XML whose root element is CompleteMultipartUploadResult, in any
// namespace), or a JSON object that names no error. An error document
// (<Error>, an "errcode"), an empty body or anything else says no such thing.
bool isJoinCompletion(std::string_view body);

}  // namespace StorageAnswer
