// How the request classes read an answer body for their callers, and which
// bodies they can read at all. Ill-formed UTF-8 inside a body's texts reads
// as U+FFFD: one bad name does not make a whole answer unreadable.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "platform/foundation/Error.h"
#include "platform/foundation/URLRequest.h"
#include "platform/foundation/Value.h"

namespace RequestAnswer {

// What a request's answer of status 200 must be for its caller to use it.
enum class Form {
  Bytes,        // anything (pictures, media, texts of their own)
  JSONOrEmpty,  // a JSON object or array, or no body at all
  Object,       // a JSON object: an answer without one cannot be used
  // A JSON object of rows (a listing, a search): a number out of range for
  // any field spoils its own row, never the answer.
  Rows,
  // The same rule for an answer that is the list of rows itself (the
  // favourites): a JSON array.
  RowList,
  // A folder's listing: a Rows answer, or no body at all, which each reader
  // of a listing judges by its own rule (a browser keeps the rows it has, the
  // album backup's preparation finds a folder that holds nothing).
  Listing,
  // Any body, read by its caller, whose request says what a body that is
  // no JSON shows (an empty list): bounded as the JSON forms are.
  ReadByCaller,
};

// The body parsed as JSON; nothing without a body or when it does not parse.
std::optional<ns::Value> parse(const std::optional<ns::Data>& data);

// The body as a JSON object; nothing for any other body.
std::optional<ns::Dictionary> dictionary(const std::optional<ns::Data>& data);

// The body of a Rows answer as a JSON object (its numbers out of range
// infinite); nothing for any other body.
std::optional<ns::Dictionary> rowsAnswer(const std::optional<ns::Data>& data);
// The body of a RowList answer; nothing for any other body.
std::optional<ns::Array> rowListAnswer(const std::optional<ns::Data>& data);
// The rows that can be kept, in their order: one holding a number out of
// range anywhere in it is left out, with a log line naming the list.
ns::Array keptRows(const ns::Array& rows, std::string_view list);
// The same taking the rows' values (a large listing is not copied).
ns::Array keptRows(ns::Array&& rows, std::string_view list);

// The most of an answer a request of a JSON form reads into memory: the
// engine's bound of every answer held in memory (many times a listing of a
// hundred thousand rows). Bytes have no bound of their own here.
inline constexpr std::int64_t kLongestJSONAnswer = ns::URLRequest::kLongestAnswerInMemory;
std::int64_t longestAnswerOf(Form form);
// The request as a run sends it for an answer of the form: the lower of
// the form's bound and the one it was built with.
ns::URLRequest boundedFor(ns::URLRequest request, Form form);
// The most of the request's answer a data run reads into memory.
std::int64_t inMemoryBoundOf(const ns::URLRequest& request);
// A run whose answer was longer than its form reads ends as one whose
// answer could not be read, with no body; true when it did.
bool takeTooLongAsUnreadable(std::optional<ns::Data>& data, ns::ErrorPtr& error);

// Whether a body is what the form asks for.
bool isReadable(const std::optional<ns::Data>& data, Form form);
// A form whose answer is an object of rows (Rows, Listing).
bool readsRows(Form form);
// The statuses whose body a run reads as its answer (200 and 201), in both
// generations' runners.
bool isAnswerStatus(long status);
// The one rule of every runner: an answer of such a status whose body the
// form cannot read is the server's failure, never a success without an
// object.
bool isUnreadableAnswer(long status, const std::optional<ns::Data>& data, Form form);

// The error a run ends with when its answer could not be read (by the run
// or by its caller, who found no more of what it needs in it).
ns::ErrorPtr unreadableAnswerError();
bool isUnreadableAnswerError(const ns::ErrorPtr& error);

// The "errcode" and "errmsg" of an error answer, in a dictionary of their
// own (only those present). Nothing when the answer is not a JSON object.
std::optional<ns::Value> errorPair(const std::optional<ns::Value>& answer);

}  // namespace RequestAnswer
