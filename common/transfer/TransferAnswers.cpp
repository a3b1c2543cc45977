#include "common/transfer/TransferAnswers.h"

#include <stdexcept>
#include <string>

#include "common/request/AnswerReading.h"
#include "common/request/BaseRequestCore.h"
#include "common/request/BodyStart.h"
#include "common/request/RequestTableCheck.h"
#include "common/request/SearchRequestConverter.h"
#include "common/transfer/DownloadSteps.h"
#include "common/transfer/StorageAnswer.h"
#include "common/transfer/UploadParts.h"
#include "common/transfer/UploadSteps.h"

namespace TransferAnswers {

namespace {

std::optional<ns::Dictionary> objectOf(const RequestOutcome& outcome) {
  return UploadSteps::answerDictionaryOf(UploadSteps::answerJSONOf(outcome.data));
}

bool isText(const ns::Dictionary& object, std::string_view key) {
  const ns::Value* value = object.find(key);
  return value && value->isString() && !value->string().empty();
}

// The watermark check's mend, the browser's run and the waited send alike.
constexpr std::string_view kUnwatermarkedPlay =
    "the server's error object would read as a check naming no watermark, and the video would play without its "
    "watermark: the check tells it";

// The answer's "errcode" as the row reads it.
std::optional<std::int64_t> errcodeOf(const Row& row, const RequestOutcome& outcome) {
  auto errcode = RequestTableCheck::errcodeOf(outcome.data);
  if (errcode && *errcode == 0 && row.zeroErrcodeIsNone) return std::nullopt;
  return errcode;
}

std::string_view textOf(const std::optional<ns::Data>& data) {
  if (!data) return {};
  return {reinterpret_cast<const char*>(data->data()), data->size()};
}

}  // namespace

const Row* Table::find(std::string_view request) const {
  for (const Row& r : rows)
    if (r.request == request) return &r;
  return nullptr;
}

const Row& Table::row(std::string_view request) const {
  if (const Row* r = find(request)) return *r;
  throw std::logic_error(std::string(generation) + " lists no answer of " + std::string(request));
}

std::vector<Row> Table::rowsOf(Road road) const {
  std::vector<Row> of;
  for (const Row& r : rows)
    if (r.road == road) of.push_back(r);
  return of;
}

int Table::triesOf(std::string_view request) const {
  const Row* r = find(request);
  return r ? r->tries : UploadParts::kJoinAttempts;
}

bool isSuccessStatusOf(const Row& row, long status) {
  if (row.takes206 && status == 206) return true;
  return UploadSteps::isSuccessStatus(status) && !(row.only200 && status != 200);
}

Verdict judge(const Row& row, const RequestOutcome& outcome) {
  // A body the run itself could not read was an answer all the same.
  if (outcome.error) return RequestAnswer::isUnreadableAnswerError(outcome.error) ? Verdict::Unproven : Verdict::NoAnswer;
  if (!isSuccessStatusOf(row, outcome.statusCode())) return Verdict::Refused;
  if (row.statusOnly) return Verdict::Success;
  if (auto errcode = errcodeOf(row, outcome)) {
    if (row.errcodeTaken == 0 || *errcode != row.errcodeTaken) return Verdict::Refused;
    return Verdict::Success;
  }
  if (row.errmsgRefuses && isErrorObject(row, outcome)) return Verdict::Refused;
  return row.proves && row.proves(outcome) ? Verdict::Success : Verdict::Unproven;
}

bool isErrorObject(const Row& row, const RequestOutcome& outcome) {
  if (errcodeOf(row, outcome)) return true;
  if (!row.errmsgRefuses || RequestAnswer::firstCharacter(outcome.data) != '{') return false;
  auto answer = objectOf(outcome);
  return answer && answer->contains("errmsg");
}

bool namesPartSize(const RequestOutcome& outcome) {
  auto answer = objectOf(outcome);
  // A size of none or of no number is the floor; an "errcode" here is 0.
  return answer && (answer->contains("size") || answer->contains("errcode"));
}

bool namesTheUpload(const RequestOutcome& outcome) {
  auto answer = objectOf(outcome);
  return answer && isText(*answer, "docid") && isText(*answer, "uploadid");
}

bool describesPartRequest(const RequestOutcome& outcome) {
  auto answer = objectOf(outcome);
  return answer && UploadSteps::partStorageRequest(*answer, 0).has_value();
}

bool splitsIntoStorageCompletion(const RequestOutcome& outcome) {
  if (!outcome.data) return false;
  auto split = UploadSteps::splitCompletionAnswer(*outcome.data);
  return split && UploadSteps::completionStorageRequest(split->object, split->body.size()).has_value();
}

bool namesEndedFile(const RequestOutcome& outcome) {
  auto answer = objectOf(outcome);
  return answer && isText(*answer, "docid");
}

bool provesStoredPart(const RequestOutcome& outcome) {
  auto response = ns::asHTTPURLResponse(outcome.response);
  if (!response || StorageAnswer::isPage(response, textOf(outcome.data).substr(0, 512))) return false;
  auto etag = UploadSteps::etagOf(response->allHeaderFields());
  return etag && !etag->empty();
}

bool provesJoin(const RequestOutcome& outcome) {
  const std::string_view text = textOf(outcome.data);
  return !StorageAnswer::isPage(outcome.response, text.substr(0, 512)) && StorageAnswer::isJoinCompletion(text);
}

bool isFileObject(const RequestOutcome& outcome) {
  auto answer = objectOf(outcome);
  if (!answer || answer->contains("errcode")) return false;
  return isText(*answer, "rev") || answer->get("size").isNumber();
}

bool isPicture(const RequestOutcome& outcome) {
  if (!outcome.data || outcome.data->empty()) return false;
  const std::string_view head = textOf(outcome.data).substr(0, 4096);
  return !StorageAnswer::isRefusalInPlaceOfRendition(outcome.response, head);
}

bool namesSession(const RequestOutcome& outcome) {
  auto answer = objectOf(outcome);
  return answer && isText(*answer, "tokenid");
}

bool isObject(const RequestOutcome& outcome) { return objectOf(outcome).has_value(); }

bool hasBody(const RequestOutcome& outcome) { return outcome.data && !outcome.data->empty(); }

bool namesQuotas(const RequestOutcome& outcome) {
  auto answer = objectOf(outcome);
  return answer && answer->get("quotainfos").isArray();
}

bool consentTaken(const RequestOutcome& outcome) {
  auto answer = objectOf(outcome);
  return answer && answer->get("result").isString() && answer->get("result").string() == "ok";
}

std::vector<Row> renditionRows() {
  // Asked once: a rendition that failed is asked again when it is next shown.
  constexpr std::string_view thumbnailMend =
      "a page or the server's error object in place of a picture would be kept as the thumbnail: the record fails "
      "and it is asked again";
  return {
      {kThumbnail, isPicture, 0, 1, Road::Rendition, ErrcodeUnder200::Told, false,
       {kEmptyObject | kNotJSON | kErrcode200, thumbnailMend}},
      {kVideoThumbnail, isPicture, 0, 1, Road::Rendition, ErrcodeUnder200::Told, false,
       {kEmptyObject | kNotJSON | kErrcode200, thumbnailMend}},
      {kLargeRendition, isPicture, 0, 1, Road::Rendition, ErrcodeUnder200::Told, false,
       {kEmpty200 | kEmptyObject | kNotJSON | kErrcode200,
        "an empty body, a page or the server's error object would open as the document's picture: the record "
        "fails and the rendition is asked again"}},
  };
}

bool namesStorageRequest(const RequestOutcome& outcome) {
  return DownloadSteps::parseTicketAnswer(outcome.data).has_value();
}

std::vector<Row> downloadRows() {
  // Asked once: the download's own map decides what follows a failed stage.
  return {
      {kDownloadTicket, namesStorageRequest, 0, 1, Road::Download},
      {kWatermarkStage, namesStorageRequest, 0, 1, Road::Download},
  };
}

bool answersAtAll(const RequestOutcome&) { return true; }

std::vector<Row> accountRows() {
  // The requests whose callers read the answer themselves: a 200 with an
  // "errcode" reaches them as it came, nothing told.
  const auto handedOn = ErrcodeUnder200::HandedOn;
  constexpr std::string_view noToken =
      "an answer without \"tokenid\" would open a session without a token: it opens none";
  return {
      // Only a 200 opens a session: a session under another status is the
      // check's, its body handed back as the refusal's.
      {kSignIn, namesSession, 0, 1, Road::Account, ErrcodeUnder200::Told, false, {kEmptyObject, noToken}, false, true},
      {kTicketSignIn, namesSession, 0, 1, Road::Account, ErrcodeUnder200::Told, false, {kEmptyObject, noToken}, false,
       true},
      // Only a 200 is the token refreshed (a handed-over token valid); any
      // other status goes to the check.
      {kTokenRefresh, answersAtAll, 0, 1, Road::Account, ErrcodeUnder200::Told, false,
       {kNotJSON | kErrcode200, "a page (where the generation takes it for the server's failure) or the server's "
                                "error object would count as the token refreshed: the check tells it"},
       false, true},
      // Every caller takes only a 200 for the configuration; a 201 goes to
      // the check.
      {kServerConfig, isObject, 0, 1, Road::Account, ErrcodeUnder200::Told, false,
       {kErrcode200, "the server's error object would be kept as the server's configuration, every option of it "
                     "absent: the check tells the error"},
       false, true},
      {kUserRecord, isObject, 0, 1, Road::Account, ErrcodeUnder200::Told, false,
       {kErrcode200 | kNotJSON,
        "the server's error object would replace the user's record: only a record does, and the check tells the "
        "error; the new generation's record request takes a page for the server's failure, as its other callers "
        "tell it"},
       // Only a 200 brings the record; a 201 goes to the check.
       false, true},
      // Only a 200 is the outside party's session; a 201 goes to the check.
      {kOutsidePartySignIn, namesSession, 0, 1, Road::Account, handedOn, false, {kEmptyObject, noToken}, false,
       true},
      // A 200 with no picture to show shows none and tells nothing; only a
      // 200 brings the picture.
      {kImageCode, isObject, 0, 1, Road::Account, handedOn, false, {}, false, true},
      // Any 200 sends the code: an answer that is no JSON leaves no
      // destination, and the code screen shows all the same. Any other
      // status, 201 too, is the check's.
      {kSignInCode, answersAtAll, 0, 1, Road::Account, handedOn, false,
       {kNotJSON, "a page in place of the server's answer would open the code screen for a code never sent: the "
                  "check tells the server's failure"},
       false, true},
      // The person waits on the change: a 200 without a body is told (the
      // new generation's table shows nothing for it). Only a 200 is the
      // password changed.
      {kPasswordChange, hasBody, 0, 1, Road::Account, ErrcodeUnder200::Told, true,
       {kNotJSON | kErrcode200, "a page or the server's error object would tell the password changed and close the "
                                "screen: the check tells it"},
       false, true},
      // A 200 that is no result gives none and tells nothing; the dialog
      // stays for another try. Only a 200 is the result.
      {kSecurityDevice, isObject, 0, 1, Road::Account, handedOn, false, {}, false, true},
      {kOutsideApp, isObject, 0, 1, Road::Account, handedOn},
      {kOAuthInfo, isObject, 0, 1, Road::Account, handedOn},
      // A consent not taken, an error object under 200 too, leaves the
      // terms page as it is for another press, nothing told.
      {kTermsConsent, consentTaken, 0, 1, Road::Account, handedOn},
      {kQuota, namesQuotas, 0, 1, Road::Account, ErrcodeUnder200::Told, false,
       {kEmpty200 | kEmptyObject | kNotJSON | kErrcode200,
        "an answer without \"quotainfos\" would show the quota as 0 used of 0: the screen's check tells it"}},
      // Only a 200 is the branding; any other status goes to the check.
      {kBranding, isObject, 0, 1, Road::Account, handedOn, false,
       {kNotJSON, "a page in place of the branding would finish the sign-in without the terms the server may ask "
                  "for: the check tells the server's failure"},
       false, true},
      // Only its status and a body matter: the revocation follows a 200 with
      // one (the new generation's table takes a 200 without one too).
      {kEraseAcknowledgement, hasBody, 0, 1, Road::Account, handedOn, false, {}, false, true},
      // Only a 200 is the update's answer or its package's address.
      {kUpdateCheck, isObject, 0, 1, Road::Account, handedOn, false, {}, false, true},
      {kUpdatePackage, isObject, 0, 1, Road::Account, handedOn, false, {}, false, true},
      {kTeamQuery, isObject, 0, 1, Road::Account, handedOn},
      // ---- the settings' sign-out: a 200 ends the session at the server, its
      // body not read (the token revoked, the outside party told); any other
      // status is the check's.
      {kSignOut, answersAtAll, 0, 1, Road::Account, ErrcodeUnder200::Told, false, {}, false, true, false, false,
       true},
  };
}

bool isServersObject(const RequestOutcome& outcome) {
  auto answer = objectOf(outcome);
  return answer && !answer->contains("errcode");
}

namespace {
bool namesMember(const RequestOutcome& outcome, std::string_view key) {
  auto answer = objectOf(outcome);
  return answer && answer->contains(key);
}
bool namesNumber(const RequestOutcome& outcome, std::string_view key) {
  auto answer = objectOf(outcome);
  return answer && answer->get(key).isNumber();
}
}  // namespace

bool namesLockState(const RequestOutcome& outcome) { return namesMember(outcome, "islocked"); }
bool namesUnsetTags(const RequestOutcome& outcome) { return namesNumber(outcome, "unsettagnum"); }
bool namesOwnership(const RequestOutcome& outcome) { return namesMember(outcome, "isowner"); }
bool namesWatermarkType(const RequestOutcome& outcome) { return namesMember(outcome, "watermarktype"); }
bool grantsRight(const RequestOutcome& outcome) {
  auto answer = objectOf(outcome);
  return answer && answer->get("result").isNumber() && answer->get("result").integerValue() == 0;
}

std::vector<Row> metadataRows() {
  constexpr std::string_view playPageMend =
      "a page in place of the play's state or host is the server's failure: the same request's checked run tells "
      "it, and so does its waited send, rather than a play that ends with nothing said";
  const auto handedOn = ErrcodeUnder200::HandedOn;
  const auto told = ErrcodeUnder200::Told;
  const Road road = Road::Metadata;
  return {
      // Only a 200 marks the messages read.
      {kMessageRead, answersAtAll, 0, 1, road, ErrcodeUnder200::Told, false,
       {kNotJSON | kErrcode200, "a page or the server's error object would count as the messages marked read: the "
                                "check tells it"},
       false, true},
      // The lock requests hand a 200 with an "errcode" to their callers as
      // it came; the callers that show a success read it first. Any other
      // 200 unlocks.
      {kUnlock, answersAtAll, 0, 1, road, handedOn, false,
       {kNotJSON, "a page in place of the server's answer would tell the file unlocked: the check tells it"},
       false, true},
      // The asked state or attempt is the server's object as it came (one
      // without members reads as not locked, not taken); without one the
      // caller stops, nothing told. Only a 200 is either; a 201 goes to the
      // check.
      {kLockAttempt, isServersObject, 0, 1, road, handedOn, false, {}, false, true},
      {kLockInfo, isServersObject, 0, 1, road, handedOn, false, {}, false, true},
      // The entry actions ask the holder and keep the server's words when
      // the answer names none: nothing told for it. Only a 200 names the
      // holder; a 201 goes to the check.
      {kLockHolder, isServersObject, 0, 1, road, handedOn, false, {}, false, true},
      // A move or delete waits on the folder's: any answer without a lock
      // state is told (MetadataCalls::readFolderLock). Only a 200 names the
      // state; a server without the query answers under another status.
      {kFolderLockInfo, namesLockState, 0, 1, road, told, true,
       {kEmpty200 | kEmptyObject | kNotJSON | kErrcode200,
        "a move or delete waits on the lock state: an answer without one would let it go on as if nothing inside "
        "were locked, so it is told"},
       false, true},
      // The properties lock step stores any body as it parsed (nothing for
      // one that is no JSON, the server's error object as it came) and goes
      // on; a 200 without a body ends the step, nothing told.
      {kPropertiesLock, hasBody, 0, 1, road, handedOn},
      // The metadata step stores the file's object whole.
      {kPropertiesMetadata, isServersObject, 0, 1, road, told, false,
       {kErrcode200, "the server's error object (the file gone, the download refused) would be shown as the "
                     "file's properties: the check tells it and no properties show"}},
      // The watermark screens read an error object themselves; without an
      // object they stop, nothing told. Only a 200 is the settings.
      {kWatermarkSettings, isServersObject, 0, 1, road, handedOn, false, {}, false, true},
      // An empty 200 is the server's own answer of a save; only a 200 saves,
      // a 201 goes to the check.
      {kWatermarkSave, answersAtAll, 0, 1, road, handedOn, false,
       {kNotJSON, "a page in place of the server's answer would count as the watermark saved: the check tells it"},
       false, true},
      // Only a 200 is the switch's answer; a 201 goes to the check.
      {kWatermarkSwitch, isServersObject, 0, 1, road, told, false,
       {kErrcode200, "the server's error object would read as the switch off and tell the person the watermark is "
                     "not enabled: the check tells the error"},
       false, true},
      // The browser's checked run takes any 200 or 201 (its body parsed where
      // it is JSON); the waited send has its own row.
      {kWatermarkCheck, answersAtAll, 0, 1, road, told, false,
       {kErrcode200, kUnwatermarkedPlay}},
      // The owner request sent by itself: only a 200 is its answer.
      {kOwnerInfo, isServersObject, 0, 1, road, handedOn, false, {}, false, true},
      // Any body reads as the answer (one that is no JSON object as one
      // without members); a 200 without one ends the screen's wait, nothing
      // told.
      {kOwnerCheck, hasBody, 0, 1, road, told, false,
       {kErrcode200, "the server's error object would open the sharing screen saying the user owns nothing: the "
                     "check tells it"}},
      {kOwnerList, hasBody, 0, 1, road, told, false,
       {kErrcode200, "the server's error object would show the visitor list without its owners: the check tells "
                     "it"}},
      // Any object stores the save (a "result" of 1 holds it for review); a
      // 200 without a body is not accepted, nothing told.
      {kOwnersSave, isServersObject, 0, 1, road, told, false,
       {kNotJSON | kErrcode200, "a page or the server's error object would count as the owners saved and close the "
                                "screen: the check tells it"}},
      {kPermissionsSave, isServersObject, 0, 1, road, told, false,
       {kNotJSON | kErrcode200, "a page or the server's error object would count as the permissions saved and close "
                                "the screen: the check tells it"}},
      // Any 200 is the switches' answer; a key it does not name is off.
      // Only a 200 is: a 201 reads as any other failed status.
      {kShareSwitches, answersAtAll, 0, 1, road, told, false,
       {kErrcode200, "the server's error object would read as the switch off and tell the person sharing is not "
                     "allowed: the check tells the error"},
       false, true},
      // Only a 200 brings the link's details; a 201 goes to the check.
      {kLinkDetail, hasBody, 0, 1, road, told, false,
       {kErrcode200, "the server's error object would open the external link's screen as the link's details: the "
                     "check tells it"},
       false, true},
      // Any 200 makes the copy and adds the favourite; the body is not read.
      // Only a 200 makes the copy: a 201 goes to the check.
      {kCopy, answersAtAll, 0, 1, road, told, false,
       {kNotJSON | kErrcode200, "a page or the server's error object would count as the copy made: the check tells "
                                "it"},
       false, true},
      {kFavouriteAdd, answersAtAll, 0, 1, road, told, false,
       {kNotJSON | kErrcode200, "a page or the server's error object would show the favourite added: the check tells "
                                "it"}},
      // Any 200 adds the tags: counts it does not give are 0.
      {kTagsAdd, answersAtAll, 0, 1, road, told, false,
       {kErrcode200, "the server's error object would count as tags added: the check tells it"}},
      // Any 200 takes the tag off; its body is not read.
      {kTagDelete, answersAtAll, 0, 1, road, told, false,
       {kErrcode200, "the server's error object would count as the tag taken off: the check tells it"}},
      // The keeping is any object; no object starts no listing. Only a 200
      // is the keeping: a 201 goes to the check.
      {kRetentionDays, isObject, 0, 1, road, told, false,
       {kErrcode200, "the server's error object would be kept as the bin's keeping and the level listed as if it "
                     "had answered: the check tells it"},
       false, true},
      // Any 200 is the run's success, its body parsed where it is JSON.
      {kCheckedRun, answersAtAll, 0, 1, road, told, false,
       {kNotJSON | kErrcode200,
        "a page or the server's error object would be handed on as the answer the step waits for (a play's "
        "state, the server's clock, the play host, the configuration): the check tells it as the failure it is"}},
      // Only a "result" of 0 grants the download; anything else a 200
      // brings, the server's error object too, is the missing right.
      {kSavePermission, grantsRight, 0, 1, road, handedOn, false,
       {kNotJSON, "a page in place of the rights check is the server's failure, told as such by the check the "
                  "request's other callers share, never a missing right"}},
      // ---- the shared lookups (common/request/PathLookupCalls)
      // Any object is the entry (a body that is no JSON gives none, nothing
      // told); a 200 with an "errcode" comes back unchanged; a 201 is no 200.
      {kPathLookup, isObject, 0, 1, road, handedOn, false, {}, false, true},
      // The conversion tells nothing: every error object reaches the caller.
      {kPathConversion, isObject, 0, 1, road, handedOn, false, {}, true, true},
      // The waited play sends: a 200's object is the answer, an "errcode"
      // in it handed back unchanged; a 201 goes to the check.
      {kPlayInfo, isObject, 0, 1, road, handedOn, false, {kNotJSON, playPageMend}, false, true},
      {kPlayHost, isObject, 0, 1, road, handedOn, false, {kNotJSON, playPageMend}, false, true},
      // ---- the entry lookup, the play, the message list, the outside sign-out
      // The entry the person opens is a 200's object naming its "docid"; a
      // 201 goes to the check.
      {kEntryLookup, namesDocid, 0, 1, road, told, true,
       {kEmpty200 | kEmptyObject | kNotJSON | kErrcode200,
        "an answer that names no entry (none, \"{}\", a page, the server's error object) would open nothing and "
        "say nothing where the person asked for the entry: the check tells it"},
       false, true},
      // Any body under 200 or 206 is kept byte for byte as the media's
      // cached file; a 201 goes to the check.
      {kPlay, answersAtAll, 0, 1, road, told, false,
       {kErrcode200, "the server's error object would be kept as the media's cached file: the check tells it and "
                     "nothing is kept"},
       false, true, true},
      // A 200 without "msgs" shows the centre's empty notice over the list it
      // keeps, and leaves the unread count; only a 200 is the list.
      {kMessageList, listsMessages, 0, 1, road, told, true,
       {kEmpty200 | kEmptyObject | kNotJSON | kErrcode200,
        "an answer without a list (none, \"{}\", a page, the server's error object) would tell the person the "
        "server holds no messages: the centre's check tells the server's failure, the unread count stays"},
       false, true},
      // The sign-out's 200 is handed back as parsed, an error object too;
      // nobody reads it.
      {kOutsideSignOut, isObject, 0, 1, road, handedOn, false, {}, false, true},
  };
}

bool namesDocid(const RequestOutcome& outcome) {
  auto answer = objectOf(outcome);
  return answer && answer->get("docid").isString();
}

bool listsMessages(const RequestOutcome& outcome) {
  auto answer = objectOf(outcome);
  return answer && answer->get("msgs").isArray();
}

// ---- the generations' own screens
bool isFilledObject(const RequestOutcome& outcome) {
  auto answer = objectOf(outcome);
  return answer && !answer->empty();
}

bool isArrayBody(const RequestOutcome& outcome) { return RequestAnswer::firstCharacter(outcome.data) == '['; }

bool namesSearchResult(const RequestOutcome& outcome) { return SearchRequestConverter::holdsResult(outcome.data); }
bool namesSizedEntry(const RequestOutcome& outcome) {
  auto answer = objectOf(outcome);
  return answer && isText(*answer, "docid") && answer->get("size").isNumber();
}

bool listsFolder(const RequestOutcome& outcome) {
  auto answer = objectOf(outcome);
  return answer && (answer->get("files").isArray() || answer->get("dirs").isArray());
}

bool listsAlbumFolder(const RequestOutcome& outcome) {
  return !outcome.data || outcome.data->empty() || listsFolder(outcome);
}

std::vector<Row> screenRows() {
  const Road road = Road::Metadata;
  constexpr std::string_view linkSaveRefusalMend =
      "the server's error object under 200 would only be logged, the save left off and the server's reason (a "
      "limit, a right, a frozen account) never said: it is the server's refusal as under any other status, told "
      "by the check or met by the screen's own reaction to its code, the settings kept for another save";
  return {
      // A 200 without a body gives nothing back, nothing told; the dialog
      // stays. Only a 200 is the rename done; a 201 goes to the check.
      {kRename, isFilledObject, 0, 1, road, ErrcodeUnder200::Told, false,
       {kEmptyObject | kNotJSON,
        "an answer that names no renamed entry (\"{}\", a page) would rename the entry's records, its downloads', "
        "uploads' and history's too, for a rename the server may never have made: a page is told as the server's "
        "failure, \"{}\" changes nothing and the dialog stays"},
       false, true},
      // Only a "result" of 0 lets the upload start; a 200 without a body
      // starts nothing, nothing told. Only a 200 is the check's answer: a
      // 201 goes to the check.
      {kUploadPermission, grantsRight, 0, 1, road, ErrcodeUnder200::Told, false,
       {kEmptyObject | kNotJSON | kErrcode200,
        "an answer without a numeric \"result\" (\"{}\", a page, the server's error object) would read as "
        "\"result\" 0 and start uploads the server never allowed: the error object and the page are told by the "
        "check, \"{}\" starts nothing"},
       false, true},
      // ---- the new generation's recycle bin: any 200 is a listing, one
      // without a body listing nothing; a 201 is no 200.
      {kRecycleRoots, answersAtAll, 0, 1, road, ErrcodeUnder200::Told, false,
       {kErrcode200, "the server's error object would be listed as a top level without libraries and every stored "
                     "library forgotten: the check tells it and the records stay"},
       false, true},
      {kRecycleListing, answersAtAll, 0, 1, road, ErrcodeUnder200::Told, false,
       {kErrcode200, "the server's error object would be listed as a level without entries, its stored entries "
                     "forgotten, and a bin's emptying end as done with nothing deleted: the check tells it and the "
                     "records stay"},
       false, true},
      {kRecycleSize, answersAtAll, 0, 1, road, ErrcodeUnder200::Told, false,
       {kErrcode200, "the server's error object would add a size of 0 and show the properties with a total the bin "
                     "does not hold: the check tells it and no properties show"},
       false, true},
      // ---- the new generation's store: a 200's object is the entry's
      // metadata, "{}" too.
      {kEntryMetadata, isServersObject, 0, 1, road, ErrcodeUnder200::Told, true,
       {kEmpty200 | kErrcode200,
        "a 200 without a body, or carrying the server's error object, would give nothing, or the error object as the "
        "entry's metadata (an open, an album save going on with an entry of no name), without a word: the check "
        "tells it unless the caller asked for silence"},
       false, true},
      // The converter finds no libraries in an answer without them: nothing
      // is merged and nothing told.
      {kLibraryRoots, hasBody, 0, 1, road, ErrcodeUnder200::HandedOn, false, {}, false, true},
      // ---- the tag suggestions: any 200 is read, one without a body leaving
      // the list as it was, one without "suggestions" emptying it.
      {kTagSuggestions, answersAtAll, 0, 1, road, ErrcodeUnder200::Told, false,
       {kErrcode200, "the server's error object would empty the suggestions as if no tag began with the text: the "
                     "check tells it and the list stays"},
       false, true},
      // ---- the shared screens' reads
      // Only an array is the marks (a 201 is no 200); whatever else comes,
      // the server's error object too, marks nothing and tells nothing.
      {kFavouriteCheck, isArrayBody, 0, 1, road, ErrcodeUnder200::HandedOn, false, {}, true, true},
      // Only a 200 is the level's answer; its body, the server's error object
      // too, is read for the lists, nothing told.
      {kDepartmentLevel, hasBody, 0, 1, road, ErrcodeUnder200::HandedOn, false, {}, false, true},
      // An object is the configuration; a 200 without one changes nothing
      // and tells nothing here (the action tells it when no answer came
      // before it).
      {kCommentConfig, isObject, 0, 1, road, ErrcodeUnder200::Told, false,
       {kNotJSON | kErrcode200,
        "a page or the server's error object would count as the configuration read and open the comments by "
        "the switch an earlier answer left: the error object is told, a page changes nothing"},
       false, true},
      // ---- the old generation's own callers
      // Any 200 opens the share screen, with the template's object where
      // the body is one; only a 200 is that.
      {kLinkTemplate, answersAtAll, 0, 1, road, ErrcodeUnder200::Told, false,
       {kErrcode200, "the server's error object would be taken for the administrator's template and open the share "
                     "screen giving visitors no rights: the browsers' check tells it (one of a server without the "
                     "query gives the built-in template), the old settings keep their template and the old share "
                     "screen takes the built-in one"},
       false, true},
      // Any 200 deletes and the folder is listed again; its body is not
      // read.
      {kDelete, answersAtAll, 0, 1, road, ErrcodeUnder200::Told, false,
       {kNotJSON | kErrcode200, "a page or the server's error object would count as the entry deleted: the check "
                                "tells it and the list stays"},
       false, true},
      // The file's object is the metadata; a 200 without one gives none.
      {kStoreMetadata, isServersObject, 0, 1, road, ErrcodeUnder200::Told, true,
       {kEmpty200 | kNotJSON | kErrcode200,
        "an answer that is not the file's object (none, a page, the server's error object) would leave the opening "
        "or the download without the file's size and revision, nothing said: the check tells it, but for a "
        "finished upload's fetch"},
       false, true},
      // ---- the new generation's properties, sharing and search reads
      // Only the status counts: any 200, the server's error object too, lets
      // the chain go on, with the levels where it names them.
      {kClassificationLevels, answersAtAll, 0, 1, road, ErrcodeUnder200::HandedOn, false, {}, false, true},
      // The class has no check of its own: whatever is not a 200's object
      // reaches its caller untold.
      {kDocType, isObject, 0, 1, road, ErrcodeUnder200::HandedOn, false, {}, true, true},
      {kSearchPage, namesSearchResult, 0, 1, road, ErrcodeUnder200::Told, true,
       {kEmpty200 | kEmptyObject | kNotJSON | kErrcode200,
        "an answer without a result part (none, \"{}\", a page, the server's error object) would show the search "
        "as finding nothing: the check tells the server's failure, the error object by its code, and the hits "
        "already listed stay"},
       false, true},
      // ---- the album backup's folder steps (common/transfer/BackupFolderPreparation)
      // A lookup's 200 is the entry it names; every error object, under any
      // status, is handed to the preparation, which reads its code (404006:
      // nothing at that path). Of the backup folder's, an object with an
      // "errmsg" is one too.
      {kAlbumLibraryLookup, namesSizedEntry, 0, UploadParts::kJoinAttempts, Road::BackupFolder,
       ErrcodeUnder200::HandedOn, false,
       {kEmptyObject, "an object naming no library would end the switching-on without a word: it is asked again, "
                      "then told as the backup's failure"},
       true},
      {kAlbumFolderLookup, namesSizedEntry, 0, UploadParts::kJoinAttempts, Road::BackupFolder,
       ErrcodeUnder200::HandedOn, false,
       {kEmpty200 | kEmptyObject | kNotJSON,
        "an answer that names no entry (none, \"{}\", a page) would make a second folder beside one the server may "
        "hold, or rename a file of no id: it is asked again, then told as the backup's failure"},
       true, false, false, true},
      // Only a 200 makes the folder, its body not read.
      {kAlbumFolderCreation, answersAtAll, 0, UploadParts::kJoinAttempts, Road::BackupFolder, ErrcodeUnder200::Told,
       false,
       {kNotJSON | kErrcode200,
        "the server's error object would count as the folder made: the creation's check tells it; a page may come "
        "after the folder was made, so it is looked up before any second creation, which would make a numbered "
        "folder beside it"},
       false, true},
      // Only a 200 is the listing, one without a body a folder that holds
      // nothing; the server's error object is handed to the preparation,
      // which tells its message.
      {kAlbumFolderListing, listsAlbumFolder, 0, 1, Road::BackupFolder, ErrcodeUnder200::HandedOn, false,
       {kEmptyObject | kErrcode200,
        "an answer that is no listing (\"{}\", the server's error object) would hand the backup no pictures and "
        "every one of them would go again: the switching-on fails, told in the server's or the backup's words"},
       false, true},
      // ---- the probes and the preview's copy: the status alone, only a 200
      {kPing, answersAtAll, 0, 1, road, ErrcodeUnder200::Told, false, {}, false, true, false, false, true},
      {kPreviewDocument, answersAtAll, 0, 1, road, ErrcodeUnder200::Told, false, {}, false, true, false, false, true},
      // ---- the old internal-link screen, the old search screen, the visitor search
      // The document type: a 200's object is read for it, the server's error
      // object too; whatever else comes leaves the screen's flag, nothing told.
      {kOldDocType, isObject, 0, 1, road, ErrcodeUnder200::HandedOn, false, {}, false, true, false, false, false, true},
      // Only a 200 holding the search's "response" is a page of hits;
      // anything else, a 200 without a body too, is told, never shown as a
      // search without hits.
      {kOldSearchPage, namesSearchResponse, 0, 1, road, ErrcodeUnder200::Told, true,
       {kEmpty200, "a 200 without a body would leave the emptied list without hits or a word, a failed search "
                   "looking like one that found nothing: the check tells it as the server's failure"},
       false, true},
      // Any body of a 200 is read for the search's lists ("{}", one that is no
      // object: nothing found); a 200 without one changes nothing.
      {kVisitorSearch, hasBody, 0, 1, road, ErrcodeUnder200::Told, false,
       {kNotJSON | kErrcode200,
        "a page (where the generation takes it for the server's failure) or the server's error object would show "
        "nothing found for a search the server did not answer: the check tells it and the list stays"},
       false, true},
      // ---- the waited size and the waited watermark check: only a 200
      // The size's answer is any object, the server's error object handed
      // back as it came; a 200 without one gives nothing, nothing told.
      {kWaitedSize, isObject, 0, 1, road, ErrcodeUnder200::HandedOn, false, {}, false, true},
      // Any 200 is the check's success road, its body parsed where it is
      // JSON; a 201 goes to the check.
      {kWaitedWatermarkCheck, answersAtAll, 0, 1, road, ErrcodeUnder200::Told, false,
       {kErrcode200, kUnwatermarkedPlay}, false, true},
      // A folder's size for the properties' sums: any 200 by its request's
      // rule, the counts it does not give being 0; a 201 goes to the check.
      {kEntrySize, namesTotalSize, 0, 1, road, ErrcodeUnder200::Told, true,
       {kEmpty200 | kEmptyObject | kErrcode200,
        "an answer without the folder's \"totalsize\" (none, \"{}\", the server's error object) would add "
        "nothing to the sums and open the properties with a total the selection does not hold: the check tells "
        "it and no properties show"},
       false, true},
      // The suggested name: a 200's object as it came by its request's rule.
      {kSuggestedName, namesAName, 0, 1, road, ErrcodeUnder200::Told, true,
       {kEmpty200 | kEmptyObject | kErrcode200,
        "an answer without a name (none, \"{}\", the server's error object) would skip the entry's restore as if "
        "the person had cancelled it, nothing said: the check tells the server's failure"},
       false, true},
      // ---- the shared calls both generations send from common code
      // The opening's download right: a 200's numeric "result" decides; only
      // a 200 is the check's answer, another status going to the check.
      {kOpenPermission, namesRightsResult, 0, 1, road, ErrcodeUnder200::Told, true,
       {kEmpty200 | kEmptyObject | kNotJSON | kErrcode200,
        "an answer without a numeric \"result\" (none, \"{}\", a page, the server's error object) would either "
        "end the tap with nothing said or read as \"result\" 0 and download what the server never allowed: the "
        "check tells it and nothing opens"},
       false, true},
      // ---- the folder choosers' levels: only a 200 is a listing, merged
      // where it lists; the server's refusal of a folder (403002), under any
      // status, detaches it.
      {kChooserRoots, listsLibraries, 0, 1, road, ErrcodeUnder200::Told, true,
       {kEmpty200 | kEmptyObject | kNotJSON | kErrcode200,
        "an answer that lists no libraries (none, \"{}\", a page, the server's error object) would end the level "
        "as listed with nothing merged, an empty level offered as a destination: the check tells it and the stored "
        "rows stay"},
       false, true},
      {kChooserListing, listsFolder, 0, 1, road, ErrcodeUnder200::Told, true,
       {kEmpty200 | kEmptyObject | kNotJSON | kErrcode200,
        "an answer that lists no folder (none, \"{}\", a page, the server's error object) would end the level as "
        "listed with nothing merged, an empty folder offered as a destination: the check tells it and the stored "
        "rows stay"},
       false, true},
      // ---- the comment screens, the more menus' new folder, the revocation,
      // the new link settings' template, the new search's favourite marks and
      // the browsers' rights check
      // Any body of a 200 is read for the comments (the server's error object
      // as one without them, the comments off); only a 200 is.
      {kCommentList, hasBody, 0, 1, road, ErrcodeUnder200::HandedOn, true,
       {kEmpty200, "a 200 without a body would end the loading with nothing said, a first load showing the notice "
                   "that nobody has commented: the check tells it as the server's failure and the list stays"},
       false, true},
      // Any 200 makes the folder and the level is listed again, in a more
      // menu as in a folder chooser; its body is not read. Only a 200 does.
      {kFolderCreation, answersAtAll, 0, 1, road, ErrcodeUnder200::Told, false,
       {kNotJSON | kErrcode200,
        "a page or the server's error object would count as the folder made, the level listed again without it "
        "and nothing said: the check tells it"},
       false, true},
      // Nothing of a 200 is read: one carrying "errcode" is handed to a sender
      // that reads none of it, nothing told. Only a 200 is.
      {kTokenRevocation, answersAtAll, 0, 1, Road::Account, ErrcodeUnder200::HandedOn, false, {}, false, true},
      // A 200's object is the template; whatever else comes tells nothing,
      // the caller reading a refusal's code for the built-in template.
      {kLinkSettingsTemplate, isObject, 0, 1, road, ErrcodeUnder200::HandedOn, false,
       {kErrcode200, "the server's error object would become the template of the settings and of the share screen: "
                     "handed back, it gives the built-in template for a server without the query and otherwise "
                     "leaves the template in force"},
       true, true, false, false, false, true},
      // Only a 200's list marks the hits.
      {kFavouriteList, isArrayBody, 0, 1, road, ErrcodeUnder200::Told, true,
       {kEmpty200 | kEmptyObject | kErrcode200,
        "an answer that is no list of favourites (none, \"{}\", the server's error object) would leave every hit "
        "unmarked as if none were a favourite, nothing said: the run takes it for the server's failure, which the "
        "check tells"},
       false, true},
      // A 200's object is the caller's to read, the server's error object as
      // well; a 200 without one gives nothing, nothing told; only a 200 is.
      {kRightsCheck, isObject, 0, 1, road, ErrcodeUnder200::HandedOn, false, {}, false, true},
      // ---- the external link's settings screens
      // Only a 200 saves or opens the link: one naming the link (or its
      // review) is the answer, anything else it brings ("{}", none, a page) is
      // only logged, the save left off; a 201 goes to the check.
      {kLinkSet, namesLinkOrReview, 0, 1, road, ErrcodeUnder200::Told, false, {kErrcode200, linkSaveRefusalMend},
       false, true},
      {kLinkOpen, namesLinkOrReview, 0, 1, road, ErrcodeUnder200::Told, false, {kErrcode200, linkSaveRefusalMend},
       false, true},
      // Only a 200 without a body closes the link; one with a JSON body is
      // only logged, the save left off; a 201 goes to the check.
      {kLinkClose, hasNoBody, 0, 1, road, ErrcodeUnder200::Told, false,
       {kNotJSON | kErrcode200,
        "a page in place of the close's empty answer would count as the link closed and empty the share screen's "
        "link the server still holds, and the server's error object would only be logged, the save left off and "
        "its reason unsaid: both are told by the check as the server's failure, the link and the screen staying"},
       false, true},
      // ---- the old folder attributes: any object under any status comes
      // back as it came; the request has no check of its own.
      {kCategoryAttribute, isObject, 0, 1, road, ErrcodeUnder200::HandedOn, false, {}, true, false, false, false,
       false, true},
      // The old thumbnail's bytes, as they came under any status.
      {kOldThumbnail, answersAtAll, 0, 1, road, ErrcodeUnder200::HandedOn, false, {}, true, false, false, false,
       true, true},
  };
}

bool namesTotalSize(const RequestOutcome& outcome) { return namesNumber(outcome, "totalsize"); }
bool namesAName(const RequestOutcome& outcome) {
  auto answer = objectOf(outcome);
  return answer && isText(*answer, "name");
}

bool namesRightsResult(const RequestOutcome& outcome) { return namesNumber(outcome, "result"); }

bool listsLibraries(const RequestOutcome& outcome) {
  auto answer = objectOf(outcome);
  return answer && answer->get("docinfos").isArray();
}

bool namesLinkOrReview(const RequestOutcome& outcome) {
  auto answer = objectOf(outcome);
  if (!answer) return false;
  // "result" read as the screens read it.
  return isText(*answer, "link") || answer->get("result").integerValue() == 1;
}

bool hasNoBody(const RequestOutcome& outcome) { return outcome.data && outcome.data->empty(); }

bool namesSearchResponse(const RequestOutcome& outcome) {
  // Read as the converter reads it: a hit's number out of range leaves that
  // hit out, never the page.
  auto answer = RequestAnswer::rowsAnswer(outcome.data);
  return answer && answer->get("response").isDictionary();
}

std::vector<Row> allRows() {
  std::vector<Row> rows = uploadRows();
  for (auto more : {renditionRows(), downloadRows(), accountRows(), metadataRows(), screenRows()})
    rows.insert(rows.end(), more.begin(), more.end());
  return rows;
}

std::vector<Row> uploadRows() {
  const int tries = UploadParts::kJoinAttempts;
  const Road road = Road::Upload;
  const auto told = ErrcodeUnder200::Told;
  return {
      {.request = UploadSteps::kPartMinSize,
       .proves = namesPartSize,
       .errcodeTaken = 501002,
       .tries = tries,
       .road = road,
       .errcodeUnder200 = told,
       .mend = {kEmptyObject | kErrcode200,
                "the server's error object under 200 (a code of its own, not 0 nor 501002) is its refusal, told in "
                "its words rather than taken for the 4 MiB floor; an object that names neither its size nor a "
                "code (\"{}\", a proxy's object in its place) answers nothing of the step, and would leave the "
                "record uploading with nothing running: the step fails"},
       .zeroErrcodeIsNone = true},
      {UploadSteps::kInitMultiUpload, namesTheUpload, 0, tries, road, told, false,
       {kEmptyObject | kErrcode200, "an answer without \"docid\" and \"uploadid\", the server's error object "
                                    "among them, would send every part to an upload that does not exist: the step "
                                    "fails"}},
      {UploadSteps::kUploadPart, describesPartRequest, 0, tries},
      {kStoragePart, provesStoredPart, 0, tries, road, told, false,
       {kEmpty200 | kEmptyObject | kNotJSON | kErrcode200,
        "a part the storage answered without its ETag (a portal's page, an error document) would be joined as \"\" "
        "and the join fail or join a part never stored: the part is tried again, then the step fails"}},
      {UploadSteps::kCompleteUpload, splitsIntoStorageCompletion, 0, tries},
      {kStorageJoin, provesJoin, 0, tries, road, told, false,
       {kEmpty200 | kEmptyObject | kNotJSON | kErrcode200,
        "a join answered without the storage's completion result (its error document comes under 200 too) would "
        "end the upload as if the parts were joined: the join is tried again, then the step fails"}},
      {UploadSteps::kEndUpload, namesEndedFile, 0, tries, road, told, false,
       {kEmptyObject | kErrcode200, "an end without the file's \"docid\", the server's error object among them, "
                                    "would mark the upload done with no file: the step fails"}},
      // Asked once after an end: what it answers decides.
      {kEndedFileCheck, isFileObject, 0, 1, road, told, false,
       {kEmptyObject, "an object naming neither \"rev\" nor \"size\" is no file: the upload would be done with a "
                      "file the server does not show"}},
  };
}

}  // namespace TransferAnswers
