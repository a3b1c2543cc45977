// The steps of one multipart upload that do not depend on a generation: the
// file-service step bodies, the storage requests the answers describe, the
// parts table and its "partinfo", and the split of the completion answer.
// The upload requests of both generations carry them out.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "common/transfer/StorageRequest.h"
#include "platform/foundation/Value.h"

namespace UploadSteps {

inline constexpr std::string_view kResource = "/file";
inline constexpr std::string_view kPartMinSize = "ospartminsize";
inline constexpr std::string_view kInitMultiUpload = "osinitmultiupload";
inline constexpr std::string_view kUploadPart = "osuploadpart";
inline constexpr std::string_view kCompleteUpload = "oscompleteupload";
inline constexpr std::string_view kEndUpload = "osendupload";

// Steps that carry "editedrev" with an empty value in their query.
bool sendsEditedRev(std::string_view step);

// A step or a storage request succeeded: no transport error and 200 or 201.
bool isSuccessStatus(long statusCode);

// A step's answer read as JSON (nil when there is none or it does not
// parse), its dictionary, and a step body as the steps send it.
ns::Value answerJSONOf(const std::optional<ns::Data>& data);
std::optional<ns::Dictionary> answerDictionaryOf(const std::optional<ns::Value>& value);
std::optional<ns::Data> stepBodyOf(const ns::Dictionary& body);

// ---- step bodies
ns::Dictionary initMultiUploadBody(std::string_view folderDocID, std::int64_t length, std::string_view name,
                                   std::int64_t clientMtimeMicroseconds, std::string_view reqhost);
ns::Dictionary uploadPartBody(std::string_view docID, std::string_view rev, std::string_view uploadID,
                              std::uint64_t partNumber, std::string_view reqhost, bool useHttps);
ns::Dictionary completeUploadBody(std::string_view docID, std::string_view rev, std::string_view uploadID,
                                  const ns::Dictionary& partinfo, std::string_view reqhost, bool useHttps);
ns::Dictionary endUploadBody(std::string_view docID, std::string_view rev);

// ---- storage requests
// The description of a part's storage request in an "osuploadpart" answer:
// the first array among the members of "authrequests" when the answer has
// that object, else "authrequest". Nil when neither is there.
ns::Value partDescription(const ns::Dictionary& answer);
// The storage request of a description with the body's byte count as its
// Content-Length (any given one replaced); nothing when no request can be
// formed (fewer than a method and a URL), which fails the step.
std::optional<StorageRequest> storageRequestFor(const ns::Value& description, std::uint64_t bodyLength);
// The part's request from an "osuploadpart" answer.
std::optional<StorageRequest> partStorageRequest(const ns::Dictionary& answer, std::uint64_t bodyLength);
// The completion's request from the JSON object of the completion answer.
std::optional<StorageRequest> completionStorageRequest(const ns::Dictionary& answer, std::uint64_t bodyLength);

// The first header whose name, in any case, is "etag": its value.
std::optional<std::string> etagOf(const ns::Dictionary& headerFields);

// ---- the parts table: part number (decimal text, from 1) -> [ETag, length]
void recordPart(ns::Dictionary& table, std::uint64_t partNumber, const std::optional<std::string>& etag,
                std::int64_t length);
// The table as "partinfo": the same members, numbered in order.
ns::Dictionary partinfo(const ns::Dictionary& table);
// The table as the JSON text the record keeps, and back (nothing for a
// text that is no JSON object).
std::string tableText(const ns::Dictionary& table);
// The same, taking the table over: each part's end hands it on.
std::string tableText(ns::Dictionary&& table);
std::optional<ns::Dictionary> tableFromText(std::string_view text);
// tableFromText for a caller that writes the table anew: the last written
// table is handed over, not copied (a later read of that text parses it).
std::optional<ns::Dictionary> takeTableFromText(std::string_view text);
// Tables made from a text or copied out of the last written one so far.
std::uint64_t tableCopiesMade();

// ---- the completion answer
struct CompletionAnswer {
  // The JSON object of the line before the last one.
  ns::Dictionary object;
  // The body of the storage completion request.
  ns::Data body;
};
// Its first line is a boundary line; the body lies between the first and
// the second "boundary line + line break", trimmed of line breaks; the
// line before the last one is the JSON object. Nothing when the answer
// has no such parts.
std::optional<CompletionAnswer> splitCompletionAnswer(const ns::Data& answer);

}  // namespace UploadSteps
