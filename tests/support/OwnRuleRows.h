// Each row of a generation's judge table read against its request's own
// rule: what a 200 without a body, "{}", a body that is no JSON, the
// server's error object under 200 and under 500 mean for that request, as
// the request's caller sees it once its run (which takes a page in place
// of JSON for the server's failure unless the generation's table of
// non-JSON answers lists the request) and the row have read it. Where the
// row reads an answer otherwise, it names the answer and why in its mend,
// and never takes for the request's success what its own rule did not; a
// mend that names an answer read by the rule is stale. Departures left as
// they are stand in kOpen, each with why; one that no longer departs fails.
// Every row of the roads covered here needs its entry: a row added joins.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "common/request/AnswerReading.h"
#include "common/request/NonJSONAnswers.h"
#include "common/transfer/BackupFolderPreparation.h"
#include "common/transfer/JudgedReading.h"
#include "common/transfer/TransferAnswers.h"
#include "platform/foundation/Error.h"

namespace corvane::test::ownrule {

// What the request's caller sees of an answer.
enum class Seen {
  Answer,    // the request's success: an object to read, or the action done
  HandedOn,  // the server's error object, handed to the caller as it came
  Nothing,   // no answer and nothing told
  Told,      // the request's check tells it
};

inline const char* seenName(Seen seen) {
  switch (seen) {
    case Seen::Answer: return "an answer";
    case Seen::HandedOn: return "the error object handed on";
    case Seen::Nothing: return "nothing";
    case Seen::Told: return "told";
  }
  return "?";
}

// The five answers, in the order of the rules' columns.
struct Answer {
  TransferAnswers::Answer kind;
  const char* name;
  int status;
  const char* body;  // nullptr: no body
};
inline const std::array<Answer, 5>& answers() {
  static const std::array<Answer, 5> all{{
      {TransferAnswers::kEmpty200, "200 without a body", 200, nullptr},
      {TransferAnswers::kEmptyObject, "200 {}", 200, "{}"},
      {TransferAnswers::kNotJSON, "200 no JSON", 200, "<!DOCTYPE html><html><body>portal</body></html>"},
      {TransferAnswers::kErrcode200, "200 errcode", 200, R"({"errcode":404006,"errmsg":"gone"})"},
      {TransferAnswers::kErrcode500, "500 errcode", 500, R"({"errcode":500001,"errmsg":"busy"})"},
  }};
  return all;
}

struct Rule {
  std::string_view request;
  // The request's class in each generation; nullptr where the generation
  // sends no such request.
  const char* newClass;
  const char* oldClass;
  // An action: its success needs no object (a 200 that reads as done).
  bool action;
  // What each of the five answers means by the request's own rule.
  std::array<Seen, 5> own;
  // The old generation's, where its rule differs.
  std::optional<std::array<Seen, 5>> oldOwn = std::nullopt;
  // What the class's runs read an answer as where the generation's table of
  // non-JSON answers does not list it (Bytes: any body, nothing marked).
  RequestAnswer::Form form = RequestAnswer::Form::JSONOrEmpty;
};

// A departure left as it is: the row, the answer, why.
struct Open {
  std::string_view request;
  TransferAnswers::Answer answer;
  const char* why;
  // Only for this request class (one generation's); nullptr: both.
  const char* onlyClass = nullptr;
};

inline RequestOutcome outcomeOf(const Answer& answer, const char* requestClass, std::string_view answerRow,
                                NonJSONAnswers::Table nonJSON,
                                RequestAnswer::Form unlisted = RequestAnswer::Form::JSONOrEmpty) {
  RequestOutcome outcome;
  const std::string text = answer.body ? answer.body : "";
  outcome.data = ns::Data(text.begin(), text.end());
  outcome.response = std::make_shared<ns::HTTPURLResponse>("http://127.0.0.1/v1/x", answer.status, "HTTP/1.1",
                                                           ns::HTTPHeaderFields());
  // What the run marks before anyone reads it: the list's entry of the
  // class, or of this row of the class.
  const RequestAnswer::Form form =
      NonJSONAnswers::formOf(nonJSON, requestClass, unlisted, answerRow);
  if (RequestAnswer::isUnreadableAnswer(answer.status, outcome.data, form))
    outcome.error = RequestAnswer::unreadableAnswerError();
  return outcome;
}

inline Seen seenOf(const TransferAnswers::Row& row, const RequestOutcome& outcome, bool action) {
  int told = 0;
  const TransferAnswers::Reading reading = TransferAnswers::read(row, outcome, [&told](const RequestOutcome&) { ++told; });
  EXPECT_LE(told, 1);
  if (told) return Seen::Told;
  if (reading.handedOn) return Seen::HandedOn;
  if (reading.succeeded() && (action || reading.object)) return Seen::Answer;
  return Seen::Nothing;
}

inline bool isOpen(const std::vector<Open>& open, std::string_view request, TransferAnswers::Answer answer,
                   std::string_view requestClass) {
  for (const Open& o : open)
    if (o.request == request && o.answer == answer && (!o.onlyClass || o.onlyClass == requestClass)) return true;
  return false;
}

// `newGeneration` picks the class column.
// The rows of the roads, and the named ones besides.
inline std::vector<TransferAnswers::Row> rowsCovered(const TransferAnswers::Table& table,
                                                     const std::vector<TransferAnswers::Road>& roads,
                                                     const std::vector<std::string_view>& besides) {
  std::vector<TransferAnswers::Row> rows;
  for (TransferAnswers::Road road : roads)
    for (const TransferAnswers::Row& row : table.rowsOf(road)) rows.push_back(row);
  for (std::string_view name : besides) rows.push_back(table.row(name));
  return rows;
}

// What a road's caller sees of an answer the row has read (seenOf for the
// requests read by the one reader).
using SeenBy = Seen (*)(const TransferAnswers::Row& row, const RequestOutcome& outcome, bool action);

inline void expectEveryRowHoldsItsOwnRule(const TransferAnswers::Table& table, NonJSONAnswers::Table nonJSON,
                                          bool newGeneration, const std::vector<TransferAnswers::Row>& rows,
                                          const std::vector<Rule>& rules, const std::vector<Open>& open,
                                          SeenBy seenBy = seenOf) {
  std::vector<std::string_view> departing;
  ASSERT_FALSE(rows.empty());
  {
    for (const TransferAnswers::Row& row : rows) {
      SCOPED_TRACE(std::string(table.generation) + " " + std::string(row.request));
      const Rule* rule = nullptr;
      for (const Rule& r : rules)
        if (r.request == row.request) rule = &r;
      ASSERT_TRUE(rule) << "a row without its request's own rule here";
      EXPECT_EQ(row.mend.answers != 0, !row.mend.reason.empty()) << "a mend names its answers and why";
      const char* requestClass = newGeneration ? rule->newClass : rule->oldClass;
      if (!requestClass) continue;
      for (std::size_t i = 0; i < answers().size(); ++i) {
        const Answer& answer = answers()[i];
        SCOPED_TRACE(std::string(requestClass) + " answered " + answer.name);
        const Seen seen = seenBy(row, outcomeOf(answer, requestClass, row.request, nonJSON, rule->form), rule->action);
        const Seen own = !newGeneration && rule->oldOwn ? (*rule->oldOwn)[i] : rule->own[i];
        const bool mended = (row.mend.answers & answer.kind) != 0;
        const bool leftOpen = isOpen(open, row.request, answer.kind, requestClass);
        if (seen == own) {
          EXPECT_FALSE(leftOpen) << "listed as departing, but reads as its own rule: take it off the list";
          continue;
        }
        departing.push_back(row.request);
        if (leftOpen) continue;
        EXPECT_TRUE(mended) << "reads as " << seenName(seen) << " where its own rule reads " << seenName(own)
                            << ", and its mend names no such answer";
        // A mend keeps a failure from being taken for a success, never the
        // other way round.
        EXPECT_NE(seen, Seen::Answer) << "a mend that takes for a success what its own rule does not";
      }
    }
  }
  // A mend that names only answers read by the rule in every generation is
  // caught by the generation that sends them all; here, a mended row must
  // depart somewhere in this generation unless it is not sent.
  for (const TransferAnswers::Row& row : rows) {
      if (!row.mend.answers) continue;
      const Rule* rule = nullptr;
      for (const Rule& r : rules)
        if (r.request == row.request) rule = &r;
      if (!rule || !(newGeneration ? rule->newClass : rule->oldClass)) continue;
      bool departs = false;
      for (std::string_view d : departing) departs = departs || d == row.request;
      EXPECT_TRUE(departs) << table.generation << " " << row.request << ": a mend on a row that reads by its rule";
  }
}

}  // namespace corvane::test::ownrule

namespace corvane::test::ownrule {

// The requests of the metadata road (the entry actions', sharing screens',
// locks', watermarks' and the bin's), and the user's record the launch
// keeps.
inline const std::vector<Rule>& metadataRules() {
  constexpr Seen A = Seen::Answer, H = Seen::HandedOn, N = Seen::Nothing, T = Seen::Told;
  static const std::vector<Rule> rules{
      // The marks' answer is not read.
      {TransferAnswers::kMessageRead, "PXDReadMessageRequest", "KMReadMessageRequest", true, {A, A, A, H, T}},
      // Any 200 unlocks; the callers look only at whether it failed.
      {TransferAnswers::kUnlock, "PXDUnlockRequest", nullptr, true, {A, A, A, H, T}},
      // The asked state or attempt is the parsed body; none without one.
      {TransferAnswers::kLockAttempt, "PXDLockRequest", nullptr, false, {N, A, N, H, T}},
      {TransferAnswers::kLockInfo, "PXDLockInfoRequest", nullptr, false, {N, A, N, H, T}},
      {TransferAnswers::kLockHolder, "PXDGetFileLockerRequest", "KMGetFileLockerRequest", false, {N, A, N, H, T}},
      {TransferAnswers::kFolderLockInfo, "PXDGetFolderLockerRequest", "KMGetFolderLockerRequest", false,
       {N, A, N, H, T}},
      // The properties lock step: any body is stored as it parsed and the
      // chain goes on; the metadata step stores what a 200 brings whole.
      {TransferAnswers::kPropertiesLock, "PXDGetFileLockerRequest", nullptr, true, {N, A, A, H, T}},
      {TransferAnswers::kPropertiesMetadata, "PXDGetObjectInfoRequest", nullptr, false, {N, A, T, A, T}},
      {TransferAnswers::kWatermarkSettings, "PXDGetWaterMarkRequest", nullptr, false, {N, A, N, H, T}},
      // Any 200 saves; its body is handed on parsed.
      {TransferAnswers::kWatermarkSave, "PXDSetWaterMarkRequest", nullptr, true, {A, A, A, H, T}},
      {TransferAnswers::kWatermarkSwitch, "PXDGetEnableWaterMarkRequest", nullptr, false, {N, A, N, H, T}},
      // The browser's checked run of the check: its success is the parsed
      // body, none without one (the old generation has no such run).
      {TransferAnswers::kWatermarkCheck, "PXDCheckWaterMarkRequest", nullptr, false, {N, A, N, H, T}},
      {TransferAnswers::kOwnerInfo, "PXDOwnerInfoRequset", nullptr, false, {N, A, N, H, T}},
      // A body that is no JSON object is an answer without members; a 200
      // without a body ends the wait.
      {TransferAnswers::kOwnerCheck, "PXDOwnerInfoRequset", "KMOwnerInfoRequset", true, {N, A, A, H, T}},
      {TransferAnswers::kOwnerList, "PXDOwnerInfoRequset", "KMOwnerInfoRequset", true, {N, A, A, H, T}},
      // A body without "result" 1 is applied; without a body nothing is.
      {TransferAnswers::kOwnersSave, "PXDSetOwnerRequest", "KMSetOwnerRequest", true, {N, A, A, H, T}},
      {TransferAnswers::kPermissionsSave, "PXDSetInterLinkPermRequest", "KMSetInterLinkPermRequest", true,
       {N, A, A, H, T}},
      // Any 200 is the switches' answer: without a body they stay on, a key
      // it does not name is off.
      {TransferAnswers::kShareSwitches, "PXDGetShareLinkAuthorityRequest", nullptr, true, {A, A, T, A, T}},
      // Any body is the link's details; without one the caller alerts. The
      // old generation reads a body that is no JSON itself (no details).
      {TransferAnswers::kLinkDetail, "PXDGetSharedLinkRequest", "KMGetSharedLinkRequest", true, {N, A, T, A, T},
       std::array<Seen, 5>{N, A, A, A, T}},
      // Done on any 200; the body is not read.
      {TransferAnswers::kCopy, "PXDCopyToRequest", "KMCopyToRequest", true, {A, A, A, H, T}},
      {TransferAnswers::kFavouriteAdd, "PXDFavoriteAddRequest", nullptr, true, {A, A, A, H, T}},
      {TransferAnswers::kTagsAdd, "PXDAddDocumentTagsRequest", nullptr, true, {A, A, A, H, T}},
      {TransferAnswers::kTagDelete, "PXDDeleteDocumentTagRequest", nullptr, true, {A, A, A, H, T}},
      // Any object is the keeping; no object starts no listing.
      {TransferAnswers::kRetentionDays, "PXDRecycleGetRetentiondaysRequest", nullptr, false, {N, A, N, H, T}},
      // Only "result" 0 grants; anything else a 200 brings is the missing
      // right the caller tells.
      {TransferAnswers::kSavePermission, "PXDAuthorityCheckRequest", "KMAuthorityCheckRequest", false,
       {N, N, N, H, T}},
      // The checking runner: any 200 is its success, its body parsed where
      // it is JSON.
      {TransferAnswers::kCheckedRun, "PXDServerTimeRequest", nullptr, true, {A, A, A, H, T}},
      // A record replaces the kept one; a 200 without one changes nothing.
      {TransferAnswers::kUserRecord, "PXDGetUserAccountMessageRequest", "KMGetUserAccountMessageRequest", false,
       {N, A, N, H, T}},
      // ---- the shared lookups
      // The lookup's 200 is the parsed answer whole ("{}" too, nothing for a
      // body that is no JSON), an "errcode" in it handed back unchanged;
      // another status goes to its check.
      {TransferAnswers::kPathLookup, "PXDGetInfoByPathRequest", "KMGetInfoByPathRequest", false, {N, A, N, H, T}},
      // The conversion checks nothing: a 200 is its parsed answer, an error
      // answer under another status the caller's error pair.
      {TransferAnswers::kPathConversion, "PXDConvertPathRequest", "KMConvertPathRequest", false, {N, A, N, H, H}},
      // The waited play sends: a 200's body as parsed (nothing for one that
      // is no JSON, nothing shown), an "errcode" in it not looked at; any
      // other status, 201 too, goes to the check.
      {TransferAnswers::kPlayInfo, "PXDVideoKMListRequest", "VideoKMListRequest", false, {N, A, N, H, T}},
      {TransferAnswers::kPlayHost, "PXDVideoOLPlayPortRequest", "KMVideoOLPlayPortRequest", false, {N, A, N, H, T}},
      // ---- the generations' own screens
      // Any body without "errcode" is the rename done, one that is no JSON
      // too; a 200 without a body gives nothing back, nothing told, and the
      // dialog stays.
      {TransferAnswers::kRename, "PXDRenameRequest", "KMRenameRequest", true, {N, A, A, T, T}},
      // The parsed object is the answer and an absent "result" reads as 0,
      // the server's error object too; no body or no JSON: no answer, the
      // upload does not start.
      {TransferAnswers::kUploadPermission, "PXDAuthorityCheckRequest", "KMAuthorityCheckRequest", false,
       {N, A, N, A, T}},
      // ---- the new generation's recycle bin
      // "HTTP status 200 and no error" is a listing, the server's error
      // object too; one without a body lists nothing.
      {TransferAnswers::kRecycleRoots, "PXDRecycleEntryRequest", nullptr, true, {A, A, T, A, T}},
      {TransferAnswers::kRecycleListing, "PXDRecycleListRequest", nullptr, true, {A, A, T, A, T}},
      // Status 200 adds the answer's size, 0 where it names none.
      {TransferAnswers::kRecycleSize, "PXDSizeDocumentRequest", nullptr, true, {A, A, T, A, T}},
      // ---- the new generation's store
      // With status 200 and a body its parsed object is kept, the server's
      // error object too; no body keeps nothing, nothing told.
      {TransferAnswers::kEntryMetadata, "PXDGetObjectInfoRequest", nullptr, false, {N, A, T, A, T}},
      // Both stores: with status 200 the body is kept for the converter,
      // which finds no libraries in "{}" or the server's error object:
      // nothing merged.
      {TransferAnswers::kLibraryRoots, "PXDListDocumentRootRequest", "KMListDocumentRootRequest", true,
       {N, A, T, H, T}},
      // ---- the tag suggestions: status 200 is the answer, its
      // "suggestions" (none: an empty list) read where a body came.
      {TransferAnswers::kTagSuggestions, "PXDSearchTagSuggestRequest", nullptr, true, {A, A, T, A, T}},
      // ---- the entry lookup, the play, the message list, the outside sign-out
      // The lookup's 200 is the parsed answer whole ("{}" and an error object
      // too), nothing for a body that is no JSON; the old generation's check
      // runs for a 200 without a body as for any other failure.
      {TransferAnswers::kEntryLookup, "PXDGetInfoByPathRequest", "KMGetInfoByPathRequest", false, {N, A, N, H, T},
       std::array<Seen, 5>{T, A, N, H, T}},
      // Any body of a 200 is the media's, kept as it came; no field is read.
      {TransferAnswers::kPlay, "PXDPlayRequest", "KMPlayRequest", true, {A, A, A, A, T}, std::nullopt,
       RequestAnswer::Form::Bytes},
      // A 200 without "msgs" (without a body, "{}", a page, an error object)
      // shows the empty notice, nothing told.
      {TransferAnswers::kMessageList, "PXDGetMessageRequest", "KMGetMessageRequest", false, {N, N, N, N, T}},
      // A 200's parsed JSON comes back, nobody reads it; a failure goes to the
      // check.
      {TransferAnswers::kOutsideSignOut, "PXDLogoutThirdpartyReuqest", "KMLogoutThirdpartyReuqest", false,
       {N, A, N, H, T}},
      // ---- the shared screens' reads
      // Only an array is the marks; its callers run no check, so what else
      // a 200 brings marks nothing, nothing told, and a refusal is theirs,
      // handed on and marking nothing.
      {TransferAnswers::kFavouriteCheck, "PXDFavoriteCheckRequest", nullptr, false, {N, N, N, H, H}},
      // A level's body is read for its lists (a page or "{}" has none, the
      // error map not called for an "errcode"); without one the lists stay.
      {TransferAnswers::kDepartmentLevel, "PXDGetDepartmentInfoRequest", "KMGetDepartmentInfoRequest", true,
       {N, A, A, H, T}},
      // The comment action's configuration: any body is read (its switch
      // kept when it names none); without one neither flag changes.
      {TransferAnswers::kCommentConfig, "PXDGetServerConfigRequest", "KMGetServerConfigRequest", true,
       {N, A, A, A, T}},
      // ---- the old generation's own callers
      // Any 200 opens the share screen, with the parsed template where the
      // body is one (the server's error object too); another status goes to
      // the check (the built-in template for a server without the query).
      // The new browsers' rule is the same.
      {TransferAnswers::kLinkTemplate, "PXDGetShareLinkTemplateRequest", "KMGetShareLinkTemplateRequest", true,
       {A, A, A, A, T}},
      // Any 200 deletes and lists the folder again.
      {TransferAnswers::kDelete, nullptr, "KMDeleteRequest", true, {A, A, A, A, T}},
      // A 200's body parsed is the metadata (the server's error object too);
      // none without a body or for one that is no JSON.
      {TransferAnswers::kStoreMetadata, nullptr, "KMGetObjectInfoRequest", false, {N, A, N, A, T}},
      // ---- the new generation's properties, sharing and search reads
      // The properties' classification step: only the status counts, any
      // 200 going on to the lock step (the levels kept where it names them).
      {TransferAnswers::kClassificationLevels, "PXDGetServerConfigRequest", nullptr, true, {A, A, A, H, T}},
      // The document type: a 200's parsed object is read for "doctype";
      // whatever else comes changes nothing and nothing is reported, the
      // class having no check of its own.
      {TransferAnswers::kDocType, "PXDGetDocTypeRequest", nullptr, false, {N, A, N, H, H}},
      // A search page: with a body, the converter's pair is the page, two
      // empty slots (no hits) for "{}", a page or an error object; without
      // one the empty list, a failed page, nothing told.
      {TransferAnswers::kSearchPage, "PXDSearchRequest", nullptr, true, {N, A, A, A, T}, std::nullopt,
       RequestAnswer::Form::Rows},
      // ---- the probes and the preview's copy, read by their status alone
      // "No error and status 200" is the server there, whatever the body.
      {TransferAnswers::kPing, "PXDPingRequest", "KMPingRequest", true, {A, A, A, A, T}},
      // The storage's 200 is the document's bytes, the converter's to read;
      // the handler sends it itself, nothing marking its body.
      {TransferAnswers::kPreviewDocument, "ConvertedPreviewPDF", "ConvertedPreviewPDF", true, {A, A, A, A, T},
       std::nullopt, RequestAnswer::Form::Bytes},
      // ---- the old internal-link screen, the old search screen, the visitor search
      // The document type: only an error-free 200 with a body is parsed and
      // read for "doctype" (the server's error object too); nothing else is
      // read or told, not even another status.
      {TransferAnswers::kOldDocType, nullptr, "KMGetDocTypeRequest", false, {N, A, N, H, N}},
      // A 200 without a body ends the search; one that holds no page of hits
      // ("{}", a page, the server's error object) is no search, told as the
      // failure it is, as is another status.
      {TransferAnswers::kOldSearchPage, nullptr, "KMSearchRequest", false, {N, T, T, T, T}, std::nullopt,
       RequestAnswer::Form::Rows},
      // Any body of a 200 is parsed and read for the lists (none: nothing
      // found), a page and the server's error object too; a 200 without a body
      // changes nothing; another status goes to the check.
      {TransferAnswers::kVisitorSearch, "PXDDepartmentSearchRequest", "KMDepartmentSearchRequest", true,
       {N, A, A, A, T}},
      // ---- the waited size and the waited watermark check
      // The size's 200 is its parsed object ("{}" too, the server's error
      // object as it came); a 200 without a body gives nothing, nothing told.
      {TransferAnswers::kWaitedSize, "PXDSizeDocumentRequest", nullptr, false, {N, A, T, H, T}},
      // The check's 200 is the success road: its body parsed where it is a
      // JSON object, the server's error object too; none without a body or
      // for one that is no JSON.
      {TransferAnswers::kWaitedWatermarkCheck, "PXDCheckWaterMarkRequest", "KMCheckWaterMarkRequest", false,
       {N, A, N, H, T}},
      // The favourites' and the folder screens' size: status 200 adds what
      // a body gives, 0 for a count it does not name.
      {TransferAnswers::kEntrySize, "PXDSizeDocumentRequest", nullptr, true, {A, A, T, A, T}},
      // The suggested name: a 200's parsed object whatever it holds (the
      // caller tests it for "name"); none without a body.
      {TransferAnswers::kSuggestedName, "PXDRecycleGetSuggestNameRequest", nullptr, false, {N, A, T, H, T}},
      // ---- the shared calls both generations send from common code
      // The opening's download right: a 200's parsed object decides by its
      // "result" read as a number (absent, the server's error object too: 0,
      // the download); no body or no JSON: nothing; another status goes to
      // the check.
      {TransferAnswers::kOpenPermission, "PXDAuthorityCheckRequest", "KMAuthorityCheckRequest", false,
       {N, A, N, A, T}},
      // The folder choosers' levels: "status 200 without error" merges what
      // the converter finds in the body (nothing in one that lists nothing)
      // and makes the new folder; another status goes to the check.
      {TransferAnswers::kChooserRoots, "PXDListDocumentRootRequest", "KMListDocumentRootRequest", true,
       {A, A, A, A, T}},
      {TransferAnswers::kChooserListing, "PXDListRequest", "KMListRequest", true, {A, A, A, A, T}, std::nullopt,
       RequestAnswer::Form::Listing},
      // ---- the comment screens, the more menus' new folder, the new link
      // settings' template, the new search's favourite marks and the
      // browsers' rights check
      // A 200 with a body is parsed and read for "comments" or, without them,
      // "mode" ("{}" and the server's error object alike: the comments off);
      // a 200 without a body changes nothing; another status goes to the check.
      {TransferAnswers::kCommentList, "PXDGetCommentRequest", "KMGetCommentRequest", false, {N, A, T, H, T}},
      // No error and status 200 lists the level again (a more menu's, a
      // folder chooser's), the body not read.
      {TransferAnswers::kFolderCreation, "PXDCreateFolderRequest", "KMCreateFolderRequest", true, {A, A, A, A, T}},
      // Status 200 with a JSON object is the template (the server's error
      // object too); an "errcode" of a server without the query gives the
      // built-in one; anything else keeps the template in force, nothing
      // told, the error mapping never called.
      {TransferAnswers::kLinkSettingsTemplate, "PXDGetShareLinkTemplateRequest", nullptr, false, {N, A, N, A, H}},
      // "On HTTP 200 without error the answer is a JSON array": any 200 adds
      // the paths it lists (none for no list); any other answer is told.
      {TransferAnswers::kFavouriteList, "PXDFavoriteListRequest", nullptr, false, {N, N, T, N, T}, std::nullopt,
       RequestAnswer::Form::RowList},
      // The waited check "returns the parsed answer" of a 200 (nothing for one
      // without a body), "result" its callers' to read; after a transport
      // error or another status its mapping tells the failure.
      {TransferAnswers::kRightsCheck, "PXDAuthorityCheckRequest", "KMAuthorityCheckRequest", false, {N, A, T, H, T}},
      // ---- the external link's settings screens
      // A save or an opening: "HTTP status 200 and no error" is parsed, and
      // only a "result" of 1 or a link is acted on; anything else a 200
      // brings (none, "{}", a page, the server's error object) is only
      // logged. Another status goes to the check.
      {TransferAnswers::kLinkSet, "PXDSetSharedLinkPropertyRequest", "KMSetSharedLinkPropertyRequest", false,
       {N, N, N, N, T}},
      {TransferAnswers::kLinkOpen, "PXDCreateSharedLinkRequest", "KMCreateSharedLinkRequest", false,
       {N, N, N, N, T}},
      // The close: a 200 whose body does not parse as JSON closes the link;
      // one that does is only logged.
      {TransferAnswers::kLinkClose, "PXDSetSharedLinkPropertyRequest", "KMSetSharedLinkPropertyRequest", true,
       {A, N, A, N, T}},
      // ---- the old folder attributes: any JSON object comes back, an error
      // answer under any status too; anything else is nothing, nothing told.
      {TransferAnswers::kCategoryAttribute, nullptr, "KMGetCategoryAttributeRequest", false, {N, A, N, H, H}},
      // The old thumbnail's synchronous send: the bytes of any answer, the
      // server's error object under any status too; nothing told.
      {TransferAnswers::kOldThumbnail, nullptr, "KMThumbnailRequest", true, {A, A, A, A, H}, std::nullopt,
       RequestAnswer::Form::Bytes},
  };
  return rules;
}

}  // namespace corvane::test::ownrule

namespace corvane::test::ownrule {

// The departures this table leaves as they are, each with why: none today;
// a row that departs either follows its request's rule or names its mend.
inline const std::vector<Open>& openDepartures() {
  static const std::vector<Open> open;
  return open;
}

}  // namespace corvane::test::ownrule

namespace corvane::test::ownrule {

// ---- the album backup's folder steps, as the preparation reads them
// (common/transfer/BackupFolderPreparation): Answer, the step's answer
// (the entry, the folder made, the listing); HandedOn, the server's error
// object, whose code the preparation reads; Nothing, no answer, nothing
// told, the road going on as for none; Told, the person hears the step
// failed, by the request's check or in the backup's words.
inline Seen seenByBackupFolder(const TransferAnswers::Row& row, const RequestOutcome& outcome, bool) {
  using namespace BackupFolderPreparation;
  if (row.request == TransferAnswers::kAlbumFolderCreation) {
    switch (judgeCreation(row, outcome)) {
      case CreationAnswer::Made: return Seen::Answer;
      case CreationAnswer::Unproven: return Seen::Nothing;
      case CreationAnswer::Failed: return Seen::Told;
    }
  }
  if (row.request == TransferAnswers::kAlbumFolderListing) {
    const ListingAnswer listing = readListing(row, outcome);
    if (listing.checks) return Seen::Told;
    if (listing.ok) return Seen::Answer;
    return listing.handedOn ? Seen::HandedOn : Seen::Told;
  }
  switch (judgeLookup(row, outcome).judged) {
    case FolderAnswer::Entry: return Seen::Answer;
    case FolderAnswer::Missing:
    case FolderAnswer::Refused: return Seen::HandedOn;
    case FolderAnswer::Unproven:
    case FolderAnswer::NoAnswer: return Seen::Told;
  }
  return Seen::Nothing;
}

inline const std::vector<Rule>& backupFolderRules() {
  constexpr Seen A = Seen::Answer, H = Seen::HandedOn, N = Seen::Nothing, T = Seen::Told;
  static const std::vector<Rule> rules{
      // Every error comes back to the preparation. The personal library's
      // lookup answered without an answer (none, a page) is a server out of
      // reach; any other answer is read for its "docid".
      {TransferAnswers::kAlbumLibraryLookup, "PXDGetInfoByPathRequest", "KMGetInfoByPathRequest", false,
       {T, A, T, H, H}},
      // The backup folder's, without an answer, is a folder to make; an
      // answer without "errmsg" is the entry at that path.
      {TransferAnswers::kAlbumFolderLookup, "PXDGetInfoByPathRequest", "KMGetInfoByPathRequest", false,
       {N, A, N, H, H}},
      // No error and status 200 made the folder, its answer not read.
      {TransferAnswers::kAlbumFolderCreation, "PXDCreateFolderRequest", "KMCreateFolderRequest", true,
       {A, A, T, A, T}},
      // No error and status 200 is the listing, its body parsed where one
      // came; anything else goes to the listing's check.
      {TransferAnswers::kAlbumFolderListing, "PXDListRequest", "KMListRequest", false, {A, A, T, A, T}, std::nullopt,
       RequestAnswer::Form::Listing},
  };
  return rules;
}

}  // namespace corvane::test::ownrule
