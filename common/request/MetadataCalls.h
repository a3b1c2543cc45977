// The comment, lock, message, watermark and quota calls both generations
// send, and how both read the answers in which they agree: the folder lock
// query's answer and the quota's totals.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "common/request/BaseRequestCore.h"
#include "common/request/FileServiceCall.h"
#include "common/request/ListingCalls.h"

namespace TransferAnswers {
struct Row;
struct Table;
}

namespace MetadataCalls {

// The message calls' and the quota's time-out.
inline constexpr double kMessageTimeout = 15;
inline constexpr double kQuotaTimeout = 15;
// The document id a watermark check without one asks about.
inline constexpr const char* kPlaceholderDocid = ListingCalls::kPlaceholderDocid;

// "/file" "getcomment" with {"docid"}.
FileServiceCall::Call commentList(const std::string& gns, std::uint64_t fileServicePort);
// "/file" "submitcomment" with {"docid", "comment", "answertoid"}.
FileServiceCall::Call commentSubmit(const std::string& gns, const std::string& comment, const std::string& answertoId,
                                    std::uint64_t fileServicePort);
// "/file" "deletecomment" with {"docid", "commentid"}.
FileServiceCall::Call commentDelete(const std::string& gns, const std::string& commentId,
                                    std::uint64_t fileServicePort);
// "/autolock" with the method ("getlockinfo", "getdirlockinfo") and {"docid"}.
FileServiceCall::Call lockQuery(const std::string& method, const std::string& gns, std::uint64_t accessControlPort);
// "/message" "get" with {"stamp"}.
FileServiceCall::Call messageList(std::int64_t stamp, std::uint64_t accessControlPort);
// "/message" "read2" with {"msgids"}.
FileServiceCall::Call messageRead(const std::vector<std::string>& msgids, std::uint64_t accessControlPort);
// "/dir" "checkwatermark" with {"docid"} (the placeholder for none) and,
// when given, "userid".
FileServiceCall::Call watermarkCheck(const std::optional<std::string>& gns, const std::optional<std::string>& userid,
                                     std::uint64_t fileServicePort);
// "/quota" "getuserquota", without a body.
FileServiceCall::Call quota(std::uint64_t accessControlPort);

// What the folder lock query and the lock holder's give their callers for
// a run.
struct FolderLockReading {
  // The answer: a lock state, or {"islocked": 0} for a server that cannot
  // tell (the lock holder's: a 200's JSON object, nothing for another body).
  std::optional<ns::Dictionary> answer;
  // The run failed otherwise: the request's check tells the user what
  // `forCheck` holds.
  bool needsCheck = false;
  RequestOutcome forCheck;
};
// A move or delete waits on it, so every run without a lock state is told:
// a 200 gives its lock state; one without (no body, a page, "{}") goes to
// the check marked unreadable, and the server's error object as it came.
// Any other status whose body's "errcode" is 501002 or 400003 (a server
// without the call) locks nothing, silently; every other failure needs the
// check.
FolderLockReading readFolderLock(const TransferAnswers::Row& row, const RequestOutcome& outcome);
// The lock holder's: a 200 read as above; any other status needs the check.
FolderLockReading readLockHolder(const TransferAnswers::Row& row, const RequestOutcome& outcome);
// An owner request's answer read by its judge row: the object it holds (a
// body that is no JSON object holds no members); nothing for any other
// outcome, which goes to `check` where the row tells it.
std::optional<ns::Dictionary> readOwnerAnswer(const TransferAnswers::Row& row, const RequestOutcome& outcome,
                                              const std::function<void(const RequestOutcome&)>& check);
// The same, read as whether the user owns the entry (no "isowner": not).
std::optional<bool> readOwnerCheck(const TransferAnswers::Row& row, const RequestOutcome& outcome,
                                   const std::function<void(const RequestOutcome&)>& check);

struct QuotaTotals {
  std::int64_t quota = 0;
  std::int64_t used = 0;
};
// A run the quota's judge row takes (200 or 201 with "quotainfos"): the
// sums of "quota" and "used" over the list (a missing value adds 0).
// Nothing for any other run: its check tells it (an answer that is no
// quota as the server's failure, RequestOutcome::asUnreadable).
std::optional<QuotaTotals> readQuota(const TransferAnswers::Table& judge, const RequestOutcome& outcome);

}  // namespace MetadataCalls
