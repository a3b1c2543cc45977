// The one judge of what a transfer's or a session's request got back. Each
// generation hands its own table: a row for every request its upload roads
// send (the file-service steps, the storage's part and join, the ask for
// the file after the end), its renditions, its download stages and its
// sign-in and account requests (one row for each account route of the
// access-control and cloud account services), with the answer that counts
// as that request's success (its status, its shape, the header that proves
// it) and its retry rule. Every other answer is the request's failure: the
// server's refusal for the request's error rows (its own check's table), an
// answer that proves nothing for the retry or the caller, or no answer at
// all for the network's way. The requests read their answers only through
// it (JudgedReading.h for the account requests).
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

struct RequestOutcome;

namespace TransferAnswers {

// The request names besides the file service's step methods.
inline constexpr std::string_view kStoragePart = "storage part";
inline constexpr std::string_view kStorageJoin = "storage join";
// The ask for the file an end made (the file service's "metadata").
inline constexpr std::string_view kEndedFileCheck = "metadata";
// The renditions: a picture's and a video's small thumbnail, a picture's
// large rendition (asked with "thumbnail" as well).
inline constexpr std::string_view kThumbnail = "thumbnail";
inline constexpr std::string_view kVideoThumbnail = "playthumbnail";
inline constexpr std::string_view kLargeRendition = "large rendition";
// The sign-in and account requests, each named by its route on the
// access-control service: the account sign-in, the ticket sign-in, the
// token's refresh, the server's configuration and the user's record.
inline constexpr std::string_view kSignIn = "/auth1 getnew";
inline constexpr std::string_view kTicketSignIn = "/auth1 getbyticket";
inline constexpr std::string_view kTokenRefresh = "/auth1 refreshtoken";
inline constexpr std::string_view kServerConfig = "/auth1 getconfig";
inline constexpr std::string_view kUserRecord = "/user get";
// The other account requests.
inline constexpr std::string_view kOutsidePartySignIn = "/auth1 getbythirdparty";
inline constexpr std::string_view kImageCode = "/auth1 getvcode";
inline constexpr std::string_view kSignInCode = "/auth1 sendauthvcode";
inline constexpr std::string_view kPasswordChange = "/auth1 modifypassword";
inline constexpr std::string_view kSecurityDevice = "/auth1 validatesecuritydevice";
inline constexpr std::string_view kOutsideApp = "/auth1 getextappinfo";
inline constexpr std::string_view kOAuthInfo = "/auth getoauthinfo";
inline constexpr std::string_view kTermsConsent = "/user agreedtotermsofuse";
inline constexpr std::string_view kQuota = "/quota getuserquota";
inline constexpr std::string_view kBranding = "/config getoemconfigbysection";
inline constexpr std::string_view kEraseAcknowledgement = "/device onerasesuc";
inline constexpr std::string_view kUpdateCheck = "/update check";
inline constexpr std::string_view kUpdatePackage = "/update download";
inline constexpr std::string_view kTeamQuery = "/user/getuserop";
// The message centre's read marks ("/message read2"): taken by any answer
// that carries no error code, its body not read.
inline constexpr std::string_view kMessageRead = "/message read2";
// A file's lock: the unlock (its callers are told success by an answer
// that is the server's object), the lock attempt, the lock state asked by
// the panel and by the entry actions, a folder's locks.
inline constexpr std::string_view kUnlock = "/autolock unlock";
inline constexpr std::string_view kLockAttempt = "/autolock trylock";
inline constexpr std::string_view kLockInfo = "/autolock getlockinfo";
inline constexpr std::string_view kLockHolder = "lock holder";
inline constexpr std::string_view kFolderLockInfo = "/autolock getdirlockinfo";
// The properties screens' steps: the lock holder and the file's metadata,
// each stored for the properties screen as the answer came.
inline constexpr std::string_view kPropertiesLock = "properties lock";
inline constexpr std::string_view kPropertiesMetadata = "properties metadata";
// The watermark's settings of an entry (read and saved), whether the
// watermark may be set (the server's configuration, asked again), and
// whether a video plays with one.
inline constexpr std::string_view kWatermarkSettings = "getwatermarkconfig";
inline constexpr std::string_view kWatermarkSave = "setwatermarkconfig";
inline constexpr std::string_view kWatermarkSwitch = "watermark switch";
inline constexpr std::string_view kWatermarkCheck = "/dir checkwatermark";
// An entry's owners: the owner request sent by itself (its answer handed
// on as it came), the ownership checked by the screens, the owners saved;
// and the sharing screen's save of its permission entries ("/perm1" or
// "/perm2" "set").
inline constexpr std::string_view kOwnerInfo = "owner info";
inline constexpr std::string_view kOwnerCheck = "/owner check";
inline constexpr std::string_view kOwnerList = "/owner get";
inline constexpr std::string_view kOwnersSave = "/owner set";
inline constexpr std::string_view kPermissionsSave = "perm set";
// The sharing switches ("/perm1" "getsharedocconfig"), asked at the start
// and before a link: any 200 (without a body the switches stay on).
inline constexpr std::string_view kShareSwitches = "share switches";
// An entry's external link ("/link" "getdetail"): any body is the link's
// details; a 200 without one is the caller's own alert.
inline constexpr std::string_view kLinkDetail = "/link getdetail";
// The folder actions whose success the screens show: a copy (its answer
// names the copy), a favourite added, tags added to several entries.
inline constexpr std::string_view kCopy = "/dir copy";
inline constexpr std::string_view kFavouriteAdd = "/favorites add";
inline constexpr std::string_view kTagsAdd = "addtags";
// A tag taken off one entry.
inline constexpr std::string_view kTagDelete = "deletetag";
// A recycle bin's keeping ("days"), asked by the bin's level and its search.
inline constexpr std::string_view kRetentionDays = "/recycle getretentiondays";
// The download right asked before a picture is saved to the album.
inline constexpr std::string_view kSavePermission = "picture save permission";
// ---- the shared lookups both generations send from common code
// The path lookup ("/file" "getinfobypath"): any object is the entry's
// answer; a 200 with an "errcode" is handed back as it came. The path
// conversion ("/file" "convertpath") has no check of its own: an error
// answer under any status reaches its caller as it came.
inline constexpr std::string_view kPathLookup = "/file getinfobypath";
inline constexpr std::string_view kPathConversion = "/file convertpath";
// The waited play information ("/file" "playinfo") and streaming host
// ("/redirect" "gethostinfo"): only a 200 is their answer.
inline constexpr std::string_view kPlayInfo = "/file playinfo";
inline constexpr std::string_view kPlayHost = "/redirect gethostinfo";
// What the new generation's checking runner reads for a class without a
// row of its own (a play's information, the server's clock, the play
// host, the server's configuration).
inline constexpr std::string_view kCheckedRun = "checked run";
// A download's stages: its ticket ("osdownload") and, for a watermarked
// copy, the watermark server's.
inline constexpr std::string_view kDownloadTicket = "osdownload";
inline constexpr std::string_view kWatermarkStage = "watermark stage";

// ---- the generations' own screens: an entry's rename ("/file" "rename"),
// done only with the renamed entry's object; the create right (8) a folder
// screen or a share-in asks before an upload ("/perm1" "check", "upload").
inline constexpr std::string_view kRename = "/file rename";
inline constexpr std::string_view kUploadPermission = "upload permission";
// ---- the new generation's recycle bin: its top level ("/managedoc" "get")
// and a level's page ("/recycle" "list"), whose every 200 is a listing.
inline constexpr std::string_view kRecycleRoots = "/managedoc get";
inline constexpr std::string_view kRecycleListing = "/recycle list";
// The size of a bin's entry for its properties ("/dir" "size", "recycle"):
// a 200's size, 0 where it names none.
inline constexpr std::string_view kRecycleSize = "recycle size";
// ---- the new generation's store: an entry's metadata waited for
// ("/file" "metadata"), a 200's object being the entry's.
inline constexpr std::string_view kEntryMetadata = "entry metadata";
// The libraries listed for a search hit's place ("/entrydoc" "get"): any
// body is read by the converter, the server's error object too.
inline constexpr std::string_view kLibraryRoots = "/entrydoc get";
// ---- the new generation's tag suggestions ("/search" "tagsuggest"), asked
// by the tag editing and search screens: any 200 is the answer, its
// "suggestions" the list.
inline constexpr std::string_view kTagSuggestions = "/search tagsuggest";

// ---- the entry lookup, the play, the message list, the outside sign-out
// The lookup of an entry the person opens ("/file" "getinfobypath"): only a
// 200's object naming the entry's "docid"; whatever else came is told.
inline constexpr std::string_view kEntryLookup = "entry lookup";
// The play method ("/file" "play"): any body under 200 or 206 is the
// media's, kept byte for byte.
inline constexpr std::string_view kPlay = "/file play";
// The message list ("/message get"), asked by the message centre and for
// the unread count: a 200's "msgs".
inline constexpr std::string_view kMessageList = "/message get";
// The outside party's sign-out address: a 200's object as it came.
inline constexpr std::string_view kOutsideSignOut = "outside sign-out";

// ---- the shared screens' reads (common/browser, common/sharing): the
// favourite marks' check ("/favorites" "check"), its callers' alone: only
// an array of marks is its answer, anything else redraws, nothing told.
inline constexpr std::string_view kFavouriteCheck = "/favorites check";
// A level of the visitor picker's department tree ("/department"
// "getroots", "getsubdeps", "getsubusers"): any body is read for its lists
// (one that names none has none); a 200 without a body keeps the level's.
inline constexpr std::string_view kDepartmentLevel = "/department level";
// The server's configuration as the comment action asks it for its switch:
// only a 200 is its answer, and any body without "errcode" takes it.
inline constexpr std::string_view kCommentConfig = "comment config";
// ---- the old generation's own callers
// The administrator's external-link template ("/perm1"
// "getexternallinktemplate") as the browsers of both generations and the
// old settings ask it: any 200 without an "errcode" is the template (its
// object where the body is one); a server without the method (400003,
// 501002) leaves the built-in one. An entry's delete ("/file" "delete") from
// the browser: any 200 without an "errcode" deletes, its body not read. The
// data store's waited fetch of a file's metadata ("/file" "metadata"): the
// file's object.
inline constexpr std::string_view kLinkTemplate = "/perm1 getexternallinktemplate";
inline constexpr std::string_view kDelete = "/file delete";
inline constexpr std::string_view kStoreMetadata = "store metadata";
// ---- the new generation's properties, sharing and search reads
// The classification levels the properties steps ask of the server's
// configuration: only a 200 is their answer, whatever it brings, the
// server's error object too, the chain going on. The kind of library that
// holds a document ("/entrydoc" "getdoctype"), its caller's alone: only a
// 200's object is read for "doctype"; whatever else comes, the server's
// error object handed on too, changes nothing and tells nothing. A page of
// search hits ("/search" "search"): a 200 naming its result part.
inline constexpr std::string_view kClassificationLevels = "classification levels";
inline constexpr std::string_view kDocType = "/entrydoc getdoctype";
inline constexpr std::string_view kSearchPage = "/search search";

// ---- the album backup's folder steps, both generations: the lookups of the
// personal library and of the backup folder ("/file" "getinfobypath", every
// error handed back), the folder's creation ("/dir" "create") and its
// listing ("/dir" "list").
inline constexpr std::string_view kAlbumLibraryLookup = "album library lookup";
inline constexpr std::string_view kAlbumFolderLookup = "album folder lookup";
inline constexpr std::string_view kAlbumFolderCreation = "album folder creation";
inline constexpr std::string_view kAlbumFolderListing = "album folder listing";
// ---- the probes and the preview's copy, read by their status alone
// The server probes ("/ping" of the access-control and file services, the
// album backup's probe): only a 200 without a transport error answers,
// whatever its body holds. The document a preview's copy is made from,
// fetched from the storage by its ticket: a 200, its bytes the converter's.
inline constexpr std::string_view kPing = "/ping";
inline constexpr std::string_view kPreviewDocument = "preview document";
// ---- the old generation's internal-link screen, search screen and the
// visitor search both generations' pickers share
// The document type the internal-link screen asks ("/entrydoc"
// "getdoctype"): a 200's object names it; nothing else changes the flag the
// screen was given, and nothing is told.
inline constexpr std::string_view kOldDocType = "old doc type";
// A page of the old search screen's hits ("/search" "search"): only a
// 200's object holding "response" is a page.
inline constexpr std::string_view kOldSearchPage = "old search page";
// The visitor search ("/department" "search"): any body of a 200 is read
// for its lists (none: nothing found); a 200 without one changes nothing.
inline constexpr std::string_view kVisitorSearch = "/department search";
// ---- the waited sends of the size and the watermark check: a 200 alone is
// their success status (the browser's checked run of the watermark check
// takes a 201 too, by its own row). The size's waited answer is any object
// ("/dir" "size"), the server's error object handed back as it came; the
// check's is any 200, its body parsed where it is JSON.
inline constexpr std::string_view kWaitedSize = "waited size";
inline constexpr std::string_view kWaitedWatermarkCheck = "waited watermark check";
// The size of a folder the favourites' and the folder screens' properties
// add up ("/dir" "size", "document"): only a 200 naming its "totalsize".
inline constexpr std::string_view kEntrySize = "entry size";
// The bin's suggested name for an entry whose restore meets one of the same
// name ("/recycle" "getsuggestname"): only a 200 naming a "name".
inline constexpr std::string_view kSuggestedName = "/recycle getsuggestname";
// ---- the shared calls both generations send from common code
// The download right an opening asks ("/perm1" "check", 4, "open"): only a
// 200's numeric "result" decides (0 the download, 1 or 2 the preview);
// whatever else comes is told by the check.
inline constexpr std::string_view kOpenPermission = "open permission";
// The settings' sign-out ("/auth1" "logout"): only the status is read, a
// 200 being its success whatever its body holds.
inline constexpr std::string_view kSignOut = "/auth1 logout";
// ---- the folder choosers' levels (common/chooser), both generations: the
// libraries ("/entrydoc" "get") and a folder's listing ("/dir" "list"),
// merged only from a 200 that lists them; their new folder is made by
// kFolderCreation's rule, as a more menu's.
inline constexpr std::string_view kChooserRoots = "chooser roots";
inline constexpr std::string_view kChooserListing = "chooser listing";
// ---- the comment screens, the more menus' new folder, the revocation, the
// new link settings' template, the new search's favourite marks and the
// browsers' rights check
// A document's comments ("/file" "getcomment"): any body of a 200 is read
// for its "comments" or its "mode", the server's error object too.
inline constexpr std::string_view kCommentList = "/file getcomment";
// A folder made from a browser's more menu or a folder chooser ("/dir"
// "create"): a 200, its body not read.
inline constexpr std::string_view kFolderCreation = "/dir create";
// The token's revocation ("/auth1" "revoketoken"), sent without waiting:
// any 200, nothing of it read.
inline constexpr std::string_view kTokenRevocation = "/auth1 revoketoken";
// The new link settings' template ("/perm1" "getexternallinktemplate",
// asked before a save): only a 200's object; nothing is ever told.
inline constexpr std::string_view kLinkSettingsTemplate = "link settings template";
// The favourites the new search screen marks its hits by ("/favorites"
// "list"): only a 200's array; anything else marks nothing.
inline constexpr std::string_view kFavouriteList = "/favorites list";
// The rights check ("/perm1" "check") the browsers wait on before an open, a
// download, a preview, an open-in, and for a copy's or a move's create
// right: a 200's object, the server's error object too, handed to the
// caller, who reads its "result".
inline constexpr std::string_view kRightsCheck = "/perm1 check";
// ---- the external link's settings screens, both generations: the save of
// a link's settings ("/link" "set") and the opening of one ("/link" "open"),
// each done by a 200 naming the link or its review ("result" 1), anything
// else a 200 brings only logged; the close ("/link" "close"), done by a 200
// without a body, one with a JSON body only logged.
inline constexpr std::string_view kLinkSet = "/link set";
inline constexpr std::string_view kLinkOpen = "/link open";
inline constexpr std::string_view kLinkClose = "/link close";
// ---- the old generation's folder attributes ("/dir" "attribute"), asked
// synchronously: whatever JSON object came back, under any status, the
// server's error object too, is handed to the caller; nothing is told.
inline constexpr std::string_view kCategoryAttribute = "/dir attribute";
// The old thumbnail's synchronous send ("/file" "thumbnail"): the bytes of
// any answer, under any status, the server's error object too; none only
// when no answer came. Nothing is told.
inline constexpr std::string_view kOldThumbnail = "old thumbnail";

// Which road sends a row's request.
enum class Road { Upload, Rendition, Account, Download, Metadata, BackupFolder };

enum class Verdict {
  Success,
  // The server said no: an "errcode", or a status that is no success. The
  // step's error rows tell it.
  Refused,
  // A success status without what proves the success (no ETag, no docid, a
  // page, an error document, an empty or foreign body): tried again as the
  // row says, then told as the step's failure.
  Unproven,
  // The exchange ended without an answer (the transport's failure).
  NoAnswer,
};

// What a 200 that carries an "errcode" is to a request that is not an
// upload step (a refusal in every verdict): told by the request's check,
// or, where the request's caller reads the answer itself, handed to it as
// it came with nothing told.
enum class ErrcodeUnder200 { Told, HandedOn };

// The answers every request's own rule says something about.
enum Answer : unsigned {
  kEmpty200 = 1u << 0,      // a 200 without a body
  kEmptyObject = 1u << 1,   // a 200 of "{}"
  kNotJSON = 1u << 2,       // a 200 whose body is no JSON
  kErrcode200 = 1u << 3,    // a 200 carrying "errcode" and "errmsg"
  kErrcode500 = 1u << 4,    // a 500 carrying "errcode"
};

// Where a row reads an answer otherwise than its request's own rule, so
// that a failure is never taken for a success: on which answers, and why.
struct Mend {
  unsigned answers = 0;
  std::string_view reason;
};

struct Row {
  std::string_view request;
  // Besides a success status (200 or 201, no error), what the answer must
  // show to be the request's success.
  bool (*proves)(const RequestOutcome& outcome) = nullptr;
  // An "errcode" that is a success of this request all the same (the part
  // size's 501002: the server has no multipart upload); 0: none.
  std::int64_t errcodeTaken = 0;
  // Tries in all of a request that answered without proof, before its
  // failure is told.
  int tries = 1;
  Road road = Road::Upload;
  ErrcodeUnder200 errcodeUnder200 = ErrcodeUnder200::Told;
  // An answer that proves nothing (a page, a body that is no JSON) is told
  // by the request's check; otherwise it gives the caller nothing, silently.
  // One the run itself could not read is told in every row.
  bool tellsUnproven = false;
  Mend mend = {};
  // A refusal under a status that is no success (its error object) reaches
  // the caller as it came, nothing told: the request has no check of its
  // own.
  bool refusalsHandedOn = false;
  // Only a 200 is a success status: a 201 is refused like any other.
  bool only200 = false;
  // A 206 (a part of the bytes asked for) is a success status as well.
  bool takes206 = false;
  // An object carrying "errmsg" is the server's error object even without
  // an "errcode".
  bool errmsgRefuses = false;
  // Only the status is read: under a success status the body, whatever it
  // holds (none, a page, the server's error object), is the success.
  bool statusOnly = false;
  // No failure is told, not even one the run could not read (a page): the
  // caller keeps what it had.
  bool silentOnFailure = false;
  // An "errcode" of 0 names no error: the answer is read as one without it
  // (the part size's, whose step reads the code only for its 501002).
  bool zeroErrcodeIsNone = false;
};

struct Table {
  std::string_view generation;
  std::vector<Row> rows;
  // The row of a request; a request nobody listed is a programming error
  // (std::logic_error), never a success.
  const Row& row(std::string_view request) const;
  // The same, or none.
  const Row* find(std::string_view request) const;
  // Tries in all of the request (the shared rule for one nobody listed).
  int triesOf(std::string_view request) const;
  // The rows of one road, in their order.
  std::vector<Row> rowsOf(Road road) const;
};

// The verdict of the row on one outcome.
Verdict judge(const Row& row, const RequestOutcome& outcome);
// A status the row takes for a success (200, 201, as its fields say).
bool isSuccessStatusOf(const Row& row, long status);
// The server's error object by the row: an object with an "errcode", or
// with an "errmsg" where the row says so.
bool isErrorObject(const Row& row, const RequestOutcome& outcome);
inline Verdict judge(const Table& table, std::string_view request, const RequestOutcome& outcome) {
  return judge(table.row(request), outcome);
}

// The rows both generations' upload roads share; a generation's table
// starts from them.
std::vector<Row> uploadRows();
// The renditions', the download stages' and the sign-in's rows, the same
// in both generations.
std::vector<Row> renditionRows();
std::vector<Row> downloadRows();
std::vector<Row> accountRows();
std::vector<Row> metadataRows();
// The generations' own screens' rows (the rename, the upload right).
std::vector<Row> screenRows();
// All of them: what a generation's table holds unless it differs.
std::vector<Row> allRows();

// ---- the proofs, for the rows and their tests
// The part size's answer: a JSON object that names its "size" (above the
// 4 MiB floor the part size, else the floor), or only its "errcode" (0, no
// error: the floor).
bool namesPartSize(const RequestOutcome& outcome);
// The step's JSON object names what the step hands on.
bool namesTheUpload(const RequestOutcome& outcome);
bool describesPartRequest(const RequestOutcome& outcome);
bool splitsIntoStorageCompletion(const RequestOutcome& outcome);
bool namesEndedFile(const RequestOutcome& outcome);
// The storage stored the part: its ETag, from the storage (no page).
bool provesStoredPart(const RequestOutcome& outcome);
// The storage joined the parts: its completion result (no page, no error
// document, not empty).
bool provesJoin(const RequestOutcome& outcome);
// The server holds the file: the file's own object (no "errcode"; its
// "rev" or "size").
bool isFileObject(const RequestOutcome& outcome);
// A rendition's bytes: not empty, and no page, error document or errcode
// in place of a picture.
bool isPicture(const RequestOutcome& outcome);
// A download stage's answer: the storage request it hands on.
bool namesStorageRequest(const RequestOutcome& outcome);
// Any answer without an error code (the refresh reads nothing of its body).
bool answersAtAll(const RequestOutcome& outcome);
// A sign-in's answer: a JSON object naming the new session's "tokenid".
bool namesSession(const RequestOutcome& outcome);
// A JSON object (the configuration, a user's record).
bool isObject(const RequestOutcome& outcome);
// Any body at all, its content not read (the password change).
bool hasBody(const RequestOutcome& outcome);
// The quota: a JSON object listing "quotainfos".
bool namesQuotas(const RequestOutcome& outcome);
// The consent taken: "result" is "ok".
bool consentTaken(const RequestOutcome& outcome);
// A JSON object without an "errcode" member.
bool isServersObject(const RequestOutcome& outcome);
// The lock state ("islocked").
bool namesLockState(const RequestOutcome& outcome);
// The tags not set for the entry's limit ("unsettagnum").
bool namesUnsetTags(const RequestOutcome& outcome);
// The owner check's "isowner".
bool namesOwnership(const RequestOutcome& outcome);
// The watermark check's "watermarktype".
bool namesWatermarkType(const RequestOutcome& outcome);
// A rights check's "result" of 0: the right is held.
bool grantsRight(const RequestOutcome& outcome);
// An object with members (an action's answer that describes what it did).
bool isFilledObject(const RequestOutcome& outcome);
// An entry's object: its "docid" as text.
bool namesDocid(const RequestOutcome& outcome);
// The message list's "msgs" as a list.
bool listsMessages(const RequestOutcome& outcome);
// A body that is a JSON array, told by its first character only: its
// items are read one at a time by the caller.
bool isArrayBody(const RequestOutcome& outcome);
// A search's answer: an object with its result part ("response").
bool namesSearchResult(const RequestOutcome& outcome);
// An entry found at a name path: its "docid" as text and a numeric "size".
bool namesSizedEntry(const RequestOutcome& outcome);
// A folder's listing: its "files" or "dirs" as a list.
bool listsFolder(const RequestOutcome& outcome);
// The backup folder's listing: a listing, or no body at all (a folder that
// holds nothing).
bool listsAlbumFolder(const RequestOutcome& outcome);
// A search's page: an object whose "response" is an object.
bool namesSearchResponse(const RequestOutcome& outcome);
// A folder's size: its numeric "totalsize".
bool namesTotalSize(const RequestOutcome& outcome);
// A name that is not empty ("name").
bool namesAName(const RequestOutcome& outcome);
// A rights check's numeric "result", whatever right it gives.
bool namesRightsResult(const RequestOutcome& outcome);
// The libraries' listing: its "docinfos" as a list.
bool listsLibraries(const RequestOutcome& outcome);
// A link's save or opening: its "link" as text that is not empty, or its
// "result" of 1 (held for review).
bool namesLinkOrReview(const RequestOutcome& outcome);
// A 200 without a body (the close's answer).
bool hasNoBody(const RequestOutcome& outcome);

}  // namespace TransferAnswers
