// The calls behind online play, the same in both generations: the play
// information of a rendition ("/file" "playinfo"), the streaming host's
// ports ("/redirect" "gethostinfo") and the play method ("/file" "play"),
// and how a waited-for run of one becomes its answer.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "common/request/FileServiceCall.h"

class BaseRequestCore;
struct RequestOutcome;
namespace TransferAnswers {
struct Row;
}

namespace PlayCalls {

// The waited sends of the play information and the streaming host.
inline constexpr double kTimeout = 7;
// The synchronous sends nothing in the system uses.
inline constexpr double kUnusedSendTimeout = 30;

// {"docid", "rev": "", "definition": "" for the original, "sd"} on the
// file-service port.
FileServiceCall::Call playInfo(const std::string& gns, bool original, std::uint64_t fileServicePort);
// {"docid", "rev": "", "definition": "sd"} (the SD rendition's host,
// whichever is about to play) on the access-control port.
FileServiceCall::Call hostInfo(const std::string& gns, std::uint64_t accessControlPort);
// {"docid", "reqhost", "usehttps": 1} (the number 1 whatever the scheme) on
// the file-service port.
FileServiceCall::Call play(const std::string& docID, const std::string& reqhost, std::uint64_t fileServicePort);

// The waited send's answer, read by its row of the generation's judge
// (TransferAnswers::kPlayInfo, kPlayHost): a 200's object (an "errcode" in
// it too) as parsed, nothing for any other 200; everything else, 201
// included, goes through the request's own check and gives nothing.
std::optional<ns::Value> answerOrCheck(BaseRequestCore& request, const TransferAnswers::Row& row,
                                       const RequestOutcome& outcome);
// Whether the play method's answer is kept, read by its row
// (TransferAnswers::kPlay): any body of a 200 or a 206 is; anything else,
// the server's error object under 200 too, goes through the request's own
// check and keeps nothing.
bool isPlayAnswerToKeep(BaseRequestCore& request, const TransferAnswers::Row& row, const RequestOutcome& outcome);

}  // namespace PlayCalls
