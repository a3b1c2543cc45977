// The steps of one document download that do not depend on a generation:
// the ticket's body, what its answer says, the cache file's limits and
// extension, and whether kept resume state may serve the new storage URL.
// The download requests of both generations carry them out on their own
// stores.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/transfer/StorageRequest.h"
#include "platform/foundation/Value.h"

namespace DownloadSteps {

// ---- the ticket ("osdownload")
inline constexpr std::string_view kTicketMethod = "osdownload";
inline constexpr std::string_view kTicketResource = "/file";
// Names of up to this many UTF-16 units send no "savename"...
inline constexpr std::size_t kLongestNameWithoutSaveName = 60;
// ... longer ones send this many, widened to whole characters.
inline constexpr std::size_t kSaveNameUnits = 59;

// "savename" for a document name; nothing for a name short enough.
std::optional<std::string> saveName(std::string_view docName);

// The ticket's JSON body: "docid", "authtype" "QUERY_STRING", "reqhost",
// "usehttps" 1 or 0, and "savename" when the name asks for one.
ns::Dictionary ticketBody(std::string_view docID, std::string_view docName, std::string_view reqhost, bool useHttps);

// The answers of the ticket and of the watermark stage whose "errcode" ends
// the download and goes straight to the error mapping (they sign the user
// out). The watermark stage lets 404027 take the failed-stage way.
const std::vector<std::int64_t>& ticketStopCodes();
const std::vector<std::int64_t>& watermarkStopCodes();
// The body's "errcode" when it is one of the codes.
std::optional<std::int64_t> stopCodeOf(const std::optional<ns::Data>& body, const std::vector<std::int64_t>& codes);

// A successful ticket or watermark answer. Nothing for no body, a body
// that is not a JSON object, or one without an "authrequest" of at least
// a method and a URL: such an answer is a failed stage.
struct TicketAnswer {
  ns::Dictionary object;
  StorageRequest storage;
  // "need_watermark" when the answer has it.
  std::optional<std::int64_t> needWatermark;
  std::optional<std::int64_t> size;
  std::optional<std::string> name;
  std::optional<std::string> rev;
};
std::optional<TicketAnswer> parseTicketAnswer(const std::optional<ns::Data>& body);

// The cache type an answer gives the record: 1 (watermarked copy) for
// "need_watermark" 1, else 0.
std::int64_t cacheTypeFor(const std::optional<std::int64_t>& needWatermark);
// With "need_watermark" in the answer, whether the local copy (and its
// resume state) stays: only while the server asks for the plain copy the
// record already holds. Without it the copy stays.
bool keepsCachedCopy(const std::optional<std::int64_t>& needWatermark, std::int64_t recordCacheType);

// ---- what the storage's answer may hold
// A watermarked copy is made anew for each download, and may come out of
// another length than its watermark answer said: it may run this far past
// that length, or as far again, whichever is more.
inline constexpr std::int64_t kCopyLengthMargin = std::int64_t{1} << 20;
// The most of the storage's answer a download writes: the record's size
// for the document itself; for a watermarked copy, the length its
// watermark answer gave with the margin; 0 when nothing tells (the URL
// loading's own bound of a download).
std::int64_t answerBound(const std::optional<std::int64_t>& recordSize, std::int64_t cacheType,
                         const std::optional<std::int64_t>& announcedCopySize);

// ---- the cache file
// Counted with charactorNumber (an ideograph counts 3): longer fails.
inline constexpr std::uint64_t kLongestCachePathCount = 1016;
// Names of this many UTF-16 units or more fail.
inline constexpr std::size_t kTooLongNameUnits = 256;
inline constexpr std::string_view kPathTooLongText = "下载失败，文件路径过长";
inline constexpr std::string_view kNameTooLongText = "下载失败，文件名过长";

// The message of the limit the cache file breaks (source text); nothing
// when it starts. The path's limit is tested first.
std::optional<std::string> cacheLimitFailure(std::string_view absoluteCachePath, std::string_view docName);

// The extension of the last path component ("" for none).
std::string pathExtension(std::string_view path);
// The path with its last component's extension replaced ("" removes it).
std::string replacingPathExtension(std::string_view path, std::string_view extension);

// The cache path the download must use when it has to be rewritten (and
// saved), nothing when it stays: a watermarked copy (cacheType 1) ends in
// "pdf"; a plain copy takes its name's extension whenever the path's
// lower-case extension differs from the name's as written.
std::optional<std::string> rewrittenCachePath(std::string_view cachePath, std::int64_t cacheType,
                                              std::string_view docName);

// ---- resume state
// A stored URL serves only while its expiry lies this many seconds ahead.
inline constexpr std::int64_t kResumeExpiryMargin = 10;

// Whether resume state made for storedURL may go on under a new ticket whose
// storage URL is newURL: an unchanged URL always; otherwise every
// "Expires=" part of the stored URL (split at "&") must lie at least the
// margin after now (seconds since 1970); an expiry that is not a number is 0.
bool storedURLServes(std::string_view storedURL, std::string_view newURL, std::int64_t now);

// The platform's resume data made ready for a task, or nothing for a fresh
// download: data that is no property list, no stored URL or one that no
// longer serves, no partial file's name, or a name partialFileLocation gives
// no place for. The byte range it may carry is dropped.
std::optional<ns::Data> usableResumeData(const ns::Data& content, std::string_view newURL, std::int64_t now,
                                         const std::function<std::optional<std::string>(const std::string&)>&
                                             partialFileLocation);

// The seconds since 1970 as the check counts them (rounded).
std::int64_t nowForResumeCheck();

}  // namespace DownloadSteps
