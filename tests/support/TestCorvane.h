// A whole local Corvane: the access-control service (KORP) and the file
// service as two strict test servers (CorvaneRoutes.h) over one seeded
// organisation, answering the calls every client makes before it signs in
// (the configuration, the probes and the update check, which finds every
// client up to date). Suites add the resources they exercise.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/foundation/Value.h"
#include "tests/support/Organisation.h"
#include "tests/support/PlayMedia.h"
#include "tests/support/TestServer.h"

namespace corvane::test {

struct TestCorvaneOptions {
  bool https = false;
  CertificateKind certificate = CertificateKind::Valid;
  // The client's "openapi_version", as it appears in paths.
  std::string prefix = "/v1";
  std::string serverVersion = "6.0.10-20200101-1000";
  std::string alicePassword = Organisation::kDefaultTestPassword;
  // Off for the server as a program: refusals go to standard error.
  bool failTestOnViolation = true;
  // Every service keeps its connections for further requests (keep-alive).
  bool keepsConnections = false;
  // The address every service listens on and hands out (TestServerOptions).
  std::string address = "127.0.0.1";
};

// A server before version 6, which the old generation serves.
inline TestCorvaneOptions oldGenerationServer() {
  TestCorvaneOptions options;
  options.serverVersion = "5.2.1-20190101-1000";
  return options;
}

class TestCorvane {
 public:
  explicit TestCorvane(TestCorvaneOptions options = {});
  ~TestCorvane();
  TestCorvane(const TestCorvane&) = delete;
  TestCorvane& operator=(const TestCorvane&) = delete;

  TestServer& korp() { return *korp_; }
  TestServer& vlsp() { return *vlsp_; }
  Organisation& organisation() { return *org_; }
  const TestCorvaneOptions& options() const { return options_; }

  // The answer of "/auth1" method "getconfig": the configuration record.
  ns::Dictionary serverConfig() const;
  // Both services become this version: the configuration record names it
  // (and "getconfig" answers the record again) and the "userid" rule of
  // their routes follows it. A test that answers "getconfig" itself changes
  // the services' version by its answer's "server_version" once it is asked.
  void setServerVersion(std::string version);

  // A session for the user with this account: the token the file service
  // accepts as "tokenid". Throws std::out_of_range for an unknown account.
  std::string signIn(const std::string& account);

  // ---- what the sign-in screen asks first
  // The configuration record with `changes` laid over it: a key whose value
  // is ns::Value::null() is left out, any other value (an object whole)
  // replaces the key.
  ns::Dictionary serverConfigWith(const ns::Dictionary& changes) const;
  // "/auth1" "getconfig" answers serverConfigWith(changes) from now on.
  void setServerConfigChanges(ns::Dictionary changes);
  // "/auth1" "getvcode" with a {"uuid"} body: a new code for each call,
  // {"uuid": "vcode-N" (N from 1), "vcode": picture N of `pictures` (in
  // turn) as Base64 text in lines of 64}; 400 with 400002 without "uuid".
  void addImageCodeResources(std::vector<ns::Data> pictures);

  // The entry calls, on the organisation, for signed-in sessions only
  // (401001 otherwise): the file service's "/dir" "create" and "list",
  // "/file" "getinfobypath" and "convertpath", and the access-control
  // service's "/entrydoc" "get" (the user's libraries). A missing entry is
  // 404 with 404006; listing a folder the user may not display (permission
  // bit 1 withheld) is 403 with 403002. With them come:
  // - "/entrydoc" "getbytype": the user's libraries of the kind "doctype"
  //   (1 to 5, as "get" lists them; another kind is 400 with 400002);
  //   "getdoctype": {"doctype"} of the library holding "docid"; "getviews":
  //   {"views"}, one per kind of library the user has ("view_doctype",
  //   "view_doctypename", "view_name", "view_type");
  // - "/dir" "size": "totalsize", "filenum" and "dirnum" of everything below
  //   "docid" (a file counts itself) and "recyclesize" of what was recycled
  //   from below it; with "onlyrecycle" 1 "docid" must be an entry of the
  //   recycle bin or a library (its whole bin), and "recyclesize" is its
  //   "totalsize";
  // - "/file" and "/dir" "attribute": a file's or folder's "tags", "creator"
  //   (the user's name) and "create_time" (microseconds since 1970);
  // - "/file" "thumbnail": a picture file's content as "image/jpeg"; any
  //   other entry is 404 with 404006;
  // - "/file" "playthumbnail": a video file's content as "image/jpeg" (the
  //   server keeps no picture of its own: a test seeds the video with the
  //   bytes its picture should be); any other entry is 404 with 404006;
  // - "/search" "search": pages of "rows" hits from "start" among the user's
  //   entries whose name (without extension) or content holds every word of
  //   "keys" ("%20" read as a space; the fields "keysfields" names), that
  //   carry every tag of "tags", whose docid matches a pattern of "range"
  //   ("?" one character, "*" any run; none: everywhere) and whose extension
  //   is one of "ext" (none: any). The answer is {"response": {"docs",
  //   "next", "numFound"}, "highlighting": {docid: {"basename", "content"}}},
  //   the words between "hlpre" and "hlpost". 500 with 500011 while
  //   full-text search is off;
  // - the entry changes: "/dir" "move" and "copy" ({"docid", "destparent",
  //   "ondup"}: a missing destination is 404013; the entry needs the copy bit
  //   64, a move also the delete bit 32, else 403002; the destination the
  //   create bit 8, else 403056; a move of an entry someone else holds locked
  //   (or anything under it) is 403031; a same name at the destination is
  //   403039, or 403041 for the other kind, with "ondup" "1", a free numbered
  //   name with "2", and with "3" a replace (file) or merge (folder), refused
  //   for the other kind (403041), a same-name file someone else holds locked
  //   (a move 403175, a copy 403031, "causemsg" naming it as its second
  //   word) or without the modify bit 16 on the same-name entry (403040));
  //   "/file" "rename" ({"docid", "name", "ondup"}: a name with \ / : * ? " < >
  //   | is 400012; the modify bit 16, else 403002; locked by someone else
  //   403031; the same name 403040; a taken name as for the move, "2" numbers
  //   it); "/file" "delete" ({"docid"}: the delete bit 32, else 403002;
  //   locked by someone else 403031). The locks are the organisation's lock
  //   holders (addLockAndTagResources answers who holds one). With the
  //   favourite calls (addFavoriteResources): the browser asks which listed
  //   entries are favourites after each listing.
  void addEntryResources();
  // Full-text search is installed unless a test says otherwise.
  void setFullTextSearchInstalled(bool installed);
  // How "/dir" "list" answers a folder that holds nothing: its two lists,
  // empty (the default), or a 200 without a body.
  enum class EmptyFolderListing { EmptyLists, NoBody };
  void setEmptyFolderListing(EmptyFolderListing answer);
  // The names the libraries' kinds go by ("userdoc" for LibraryType::User).
  static std::string libraryKindText(LibraryType type);
  // The access-control service's permission, message and user calls, for
  // signed-in sessions only: "/perm1" "getsharedocconfig" (every kind of
  // share link allowed) and "check" ("result" 0 when the user holds the
  // bits), "/message" "get" (the user's messages after "stamp"), "/user"
  // "get" (the user's own record).
  void addPermissionAndMessageResources();
  // The comment, message-read, server-time and watermark-configuration
  // calls. For signed-in sessions only (401001 otherwise): the file
  // service's "/file" "getcomment" ({"comments": records of "id",
  // "comment", "answerto" (the answered user's name, "" for none),
  // "commentator", "commentatorid" (the user's number), "time"}),
  // "submitcomment" ({"id", "time"}; "answertoid" "" or a user's number;
  // 400 with 400002 for a text with characters beyond the basic plane, such
  // as emoji) and "deletecomment" (the user's own comments only, else 403
  // with 403002; deleting a comment that is gone changes nothing); a
  // missing entry is 404 with 404006, an entry the user may not display
  // 403 with 403002. The access-control service's "/message" "read2" (marks
  // the user's messages of "msgids" read, ignoring others; {}) and "/auth"
  // "servertime" ({"time": microseconds since 1970}). Without a session:
  // "/config" "getdocwatermarkconfig" (the document watermark
  // configuration).
  struct MetadataSettings {
    // Off: the comment calls answer 403 with 403142 (403143 for a
    // deletion).
    bool commentsEnabled = true;
    // The documents' comments switched off: a read answers 200 with
    // {"mode": 0} and no "comments".
    bool commentsModeOff = false;
    // The server's clock; nothing: the real time.
    std::optional<std::int64_t> serverTime;
    // Nothing: defaultDocWatermarkConfig().
    std::optional<ns::Dictionary> docWatermarkConfig;
  };
  void addMetadataResources() { addMetadataResources(MetadataSettings()); }
  void addMetadataResources(MetadataSettings settings);
  static ns::Dictionary defaultDocWatermarkConfig();
  // The lock, watermark-settings and tag calls, for signed-in sessions only
  // (401001 otherwise), on the organisation's locks, tags and watermark
  // settings; a missing entry is 404 with 404006.
  // - the access-control service's "/autolock": "trylock" ({"issucceed",
  //   "lokerid"}: a free file or the user's own is locked for the user; one
  //   another user holds is not, unless "force" and the user owns the file,
  //   else 403 with 403002; without the modify bit 403002; 501002 while
  //   `takeOverSupported` is off and "force" is asked), "getlockinfo"
  //   ({"islocked", and while locked "lockerid" and "lockername"}),
  //   "getdirlockinfo" ({"islocked": whether a file at or under it is
  //   locked}; 501002 while `folderLockQuerySupported` is off), "unlock" ({};
  //   403032 for a file nobody locked, 403033 for another user's lock unless
  //   the user owns the file);
  // - the file service's "/file" and "/dir" "getwatermarkconfig" ({"watermarkconfig":
  //   the settings as JSON text}) and "setwatermarkconfig" (stores the
  //   object; an empty 200), for owners only, else 403 with 403002;
  //   "/dir" "checkwatermark" ({"watermarktype", "watermarkconfig": JSON text});
  // - "/file" and "/dir" "deletetag", "addtag" and "addtags": without the
  //   modify bit 403002, an entry classified above the user 403065, a tag
  //   with one of #\/:*?"<>| 400014; an entry holding `tagLimit` tags
  //   refuses more with 403092 and "causemsg" naming the limit in its second
  //   pair of parentheses; "addtags" sets what fits and answers
  //   {"unsettagnum", "tag_max_num"}; "deletetag" and "addtag" answer {};
  // - "/search" "tagsuggest" ({"suggestions": the organisation's tags that
  //   begin with "prefix", at most "count"}).
  struct LockAndTagSettings {
    bool takeOverSupported = true;
    // An older server reads no "force": a take-over is answered as a plain
    // attempt ({"issucceed": false} while another user holds the lock).
    bool forceIgnored = false;
    bool folderLockQuerySupported = true;
    std::int64_t tagLimit = 20;
  };
  void addLockAndTagResources() { addLockAndTagResources(LockAndTagSettings()); }
  void addLockAndTagResources(LockAndTagSettings settings);
  // The permission bit a user needs to change an entry (lock it, tag it).
  static constexpr int kModifyBit = 16;
  // The online-play calls, for signed-in sessions only: the file service's
  // "/file" "playinfo" (a file's "status", "sdstat" and "docid"; "definition"
  // "" or "sd") and the access-control service's "/redirect" "gethostinfo"
  // with a played file's "docid" (the streaming service's "port" and
  // "https_port"; without a body, the link host as addSharingResources
  // says). A missing file is 404 with 404006.
  void addMediaResources(int streamPort = 9080, int streamHttpsPort = 9443);
  // What the document browser lists and plays. Seeds, for alice, a library
  // in every group of the top level (her group "Team", bob's group "Sales
  // team", the custom library "Handbooks", bob's "Shared with Alice", the
  // archive "Archive 2019" and the library "Branch" of the view 50
  // "Branch" / "部门库"), each holding a folder "Reports" with "summary.docx",
  // and a folder "Media" in her own library with pictures and audio and
  // video ready to play: "clip.mp4", "song.mp3", "still.png", "marked.mp4"
  // (a watermark with the date, which addLockAndTagResources' watermark
  // check tells), "raw.mp4" (not transcoded), "busy.mp3" (transcoding).
  void addBrowsingResources();
  // The sharing calls, for signed-in sessions only, on the organisation's
  // links, permission entries and owners:
  // - the file service's "/link" "getdetail" (the entry's link: "link",
  //   "open", "password", "perm", "endtime", "limittimes" and
  //   "watermarkconfig" when it has one; {} without a link) and "open"
  //   (opens the link as the body says: "link", "result" 0 and the link's
  //   values; "result" 1 alone while sharing needs review), and the changes
  //   of an open link: "set" (all its settings, as "open" takes them),
  //   "setperm", "settime" (answered as "set") and "close" (an empty
  //   answer); no link is 404008. Only an owner may: 403002. An entry with
  //   a link already is 403013; the link template
  //   refuses a permission beyond "allowperm" (upload never for a file) with
  //   403148, an end beyond "allowexpiredays" days (or none) while
  //   "limitexpiredays" with 403149, no open-count limit while
  //   "limitaccesstimes" or one beyond "allowaccesstimes" with 403150, and no
  //   password while "accesspassword" with 403151;
  // - the access-control service's "/perm2" and "/perm1" "get" (the entry's
  //   own entries with "accessorname": "/perm2" one per visitor with
  //   "allowvalue" and "denyvalue", and "inherit"; "/perm1" one per allowed
  //   or denied value with "isallowed" 1 or 0 and "permvalue"; a user without
  //   the display bit is 403002) and "set" (replaces them: "/perm2" from
  //   "perminfos" and "inherit", "/perm1" from "permconfigs", whose allowed
  //   and denied values of one visitor and inheritance path make one entry;
  //   "result" 0, or 1 while sharing needs review), "/owner" "set" (replaces
  //   the entry's own owners with "userconfigs"). Under review a write names
  //   the visitors it changes as waiting for the auditor, and a write of the
  //   same kind (permissions, owners) that changes one who waits already is
  //   403 with 403105 and "detail" {"conflicts": {"accessorids": [...]}}.
  //   Only an owner may set:
  //   403003. An unknown visitor or owner, or a value of the wrong type, is
  //   400 with 400000;
  // - the access-control service's "/owner" "check" ({"isowner"}) and "get"
  //   ({"ownerinfos": "userid", "name", "inheritpath"}); "/department"
  //   "getroots", "getsubdeps" ({"depinfos": "depid", "name",
  //   "isconfigable" 1 or 0}), "getsubusers" ({"userinfos": "userid",
  //   "name"}; an unknown department is 400 with 400000) and "search"
  //   (departments by name, users by name or account, holding "key":
  //   {"depinfos", "userinfos" with "account"}); "/perm1"
  //   "getinternallinktemplate" (the organisation's internal-link template)
  //   and "getexternallinktemplate" (its external-link template);
  // - "/redirect" "gethostinfo" without a body: the link host ("host",
  //   "port", "https_port", as setLinkHost says; 127.0.0.1, 80 and 443 by
  //   default).
  // A missing entry is 404 with 404006.
  void addSharingResources();
  void setLinkHost(std::string host, int port, int httpsPort);
  // The recycle-bin calls, for signed-in sessions only (401001 otherwise),
  // on the organisation's bin (Organisation::recycle puts entries in it):
  // the access-control service's "/managedoc" "get" (the user's libraries as
  // the bin's top level: "docid", "docname", "doctype", "typename", "otag",
  // "size"), and the file service's "/recycle" "list" (one of the user's
  // libraries: its deleted entries, filtered by the "name" parts, sorted by
  // deletion time or by name in the "sort" order, the page of "start" and
  // "limit" (-1 all), as "dirs" and "files" of "docid", "name", "size",
  // "editor", "modified" (the deletion time) and "path", with the
  // "servertime"), "delete" (deletes for good), "getretentiondays"
  // ({"days"} of a library), "restore" ("ondup" 1 refuses a taken name with
  // 403039, 2 takes a free one; a former folder that is gone is 403015) and
  // "getsuggestname" ({"name": a free name in the former folder}). An entry
  // not in the bin, or a level that is not one of the user's libraries, is
  // 404 with 404006.
  struct RecycleSettings {
    // The server's clock; nothing: the real time.
    std::optional<std::int64_t> serverTime;
    // Further "/managedoc" entries after the user's libraries, of kinds the
    // organisation has no library of: {"docname", "doctype"} (docid
    // "gns://OTHER<n>").
    std::vector<std::pair<std::string, std::string>> otherEntries = {};
  };
  void addRecycleResources() { addRecycleResources(RecycleSettings()); }
  void addRecycleResources(RecycleSettings settings);
  // The favourite calls of the file service, for signed-in sessions only:
  // "/favorites" "list" (the user's favourites that still exist, as
  // "docid", "name", "path" ("gns://" and the names from the library down),
  // "size", "create_time" and "modified"), "check"
  // ({"docid", "favorited"} for each of "docids"), "add" (a missing entry is
  // 404 with 404006, one the user may not display 403 with 403002) and
  // "delete".
  void addFavoriteResources();
  // The access-control service's "/quota" "getuserquota", for signed-in
  // sessions only (401001 otherwise): {"quotainfos": one {"quota", "used"}
  // (bytes) per entry given, in order}. A later call replaces the entries.
  struct QuotaInfo {
    std::int64_t quota = 0;
    std::int64_t used = 0;
  };
  void addQuotaResources(std::vector<QuotaInfo> quotainfos);
  // The access-control service's sign-out: "/auth1" "logout" ends nothing
  // and answers {} for a signed-in session (401001 otherwise); "revoketoken"
  // signs the body's "tokenid" out and answers {}.
  void addSignOutResources();
  // The sign-in completions of the access-control service. "/auth1"
  // "getbythirdparty": a ticket of `settings.tickets` handed over by the
  // outside system `settings.thirdPartyId`, in either body ({"thirdpartyid",
  // "params": ticket, "deviceinfo"} or {"thirdpartyid", "params": {"ostype":
  // 1, "ticket": ticket}}), signs its account in: {"userid", "tokenid"}; an
  // unknown system or ticket is 401 with 401003. "/auth1"
  // "validatesecuritydevice": {"result": whether "params"."key" is the code
  // of "params"."account"}. "/user" "agreedtotermsofuse", for signed-in
  // sessions only: {"result": `agreementResult`}; an "ok" records the
  // acceptance. "/user" "get", for signed-in sessions only: the user's
  // record ("userid", "account", "name", "mail") with "agreedtotermsofuse"
  // and "needsecondauth" for the accounts the settings name (replaces the
  // plain record of addPermissionAndMessageResources when added after it).
  // "/config" "getoemconfigbysection" with {"section": "corvane"}, for
  // signed-in sessions only: {"autoPopUserAgreement", "agreementText"}, or
  // when the section is not offered the error `brandingErrcode` (status:
  // its first three digits); another section is 400 with 400002.
  struct CertifySettings {
    std::string thirdPartyId = "plvrk";
    // The ticket record's "ticket" text, to the account it signs in.
    std::map<std::string, std::string> tickets;
    // An account, to the code its security device shows.
    std::map<std::string, std::string> deviceCodes;
    // An account, to its record's "agreedtotermsofuse" (absent for others).
    std::map<std::string, bool> agreedTermsOfUse;
    // An account, to its record's "needsecondauth" (absent for others).
    std::map<std::string, bool> needSecondAuth;
    bool autoPopUserAgreement = false;
    std::string agreementText;
    // Set: the server does not offer the branding section (501002, 400003).
    std::optional<long> brandingErrcode;
    std::string agreementResult = "ok";
  };
  void addCertifyResources(CertifySettings settings);
  // An entry as the file service describes it.
  static ns::Dictionary entryInfo(const OrgEntry& entry);
  // A user's record as "/user" "get" answers it: "userid", "account",
  // "name", "mail", "usertype", "freezestatus" and "directdepinfos" (each
  // direct department's "depid" and "name", in the user's order).
  static ns::Dictionary userRecord(const Organisation& org, const OrgUser& user);

  // ---- downloads (TestCorvane+Download.cpp)
  // The file service's ticket "/file" "osdownload" (signed-in sessions only,
  // 401001 otherwise; a missing file or a folder is 404 with 404006, a file
  // without the download bit 4 is 403 with 403002): {"authrequest": [verb,
  // signed address, header lines…], "need_watermark" (0 or 1, the file's
  // needDownloadWatermark), "size", "name", "rev"}. The address is on the
  // storage service (storage()): the file's object, or for a file that
  // needs a watermark the watermark stage, whose answer has the same form
  // and points at the watermarked copy. Every signed address carries
  // "KeyId", "Expires" (seconds since 1970, real clock) and "Signature" in
  // its query; the storage service refuses with 403 and an XML error body a
  // tampered address, a changed verb, an expired one, and a request without
  // the header lines the ticket handed out. Objects are served with ranges,
  // ETag, Last-Modified and If-Range (serveFile); a range past the object's
  // end is 416 with "bytes */size" and the storage's XML error body
  // (InvalidRange); a file that changed after its ticket is served as it is
  // now, with new validators.
  enum class DownloadStage { Ticket, Watermark };
  struct DownloadSettings {
    // How long a signed address stays valid after it is handed out.
    std::chrono::seconds urlLifetime{3600};
  };
  void addDownloadResources() { addDownloadResources(DownloadSettings()); }
  void addDownloadResources(DownloadSettings settings);
  // The storage service; exists once addDownloadResources ran.
  TestServer& storage();
  // A file of `size` bytes of a fixed pattern (the same for the same docid
  // and generation), optionally with this revision.
  OrgEntry addDownloadFile(const std::string& parentDocid, const std::string& name, std::uint64_t size,
                           const std::string& rev = {});
  // A file whose content is the file at `localPath`, read where it lies
  // (named as that file is).
  OrgEntry hostDownloadFile(const std::string& parentDocid, const std::string& localPath);
  // A folder "Samples" in alice's own library holding the build's real
  // documents (tests/support/TestDocuments.h: report.docx, budget.xlsx,
  // roadmap.pptx, notes.odt, guide.pdf), served where they lie; answers the
  // folder.
  OrgEntry seedSampleDocuments();
  // New content (a new pattern of `size` bytes, or these bytes) and a new
  // revision; the storage object changes with it (new ETag and date).
  OrgEntry changeDownloadFile(const std::string& docid, std::uint64_t size);
  OrgEntry changeDownloadFile(const std::string& docid, std::string content);
  // Only the revision changes; the object is published again (new ETag).
  void setDownloadRevision(const std::string& docid, const std::string& rev);
  // The bytes a download of the file must end with, and whether a local
  // file holds exactly them (read in chunks).
  std::string hostedContent(const std::string& docid) const;
  bool matchesHostedContent(const std::string& docid, const std::string& localPath) const;
  // The watermarked copy the watermark stage hands out (default: a small
  // PDF naming the file and its revision).
  void setWatermarkedCopy(const std::string& docid, std::string content);
  std::string watermarkedCopy(const std::string& docid) const;
  // Paths on the storage service: the file's object, its watermarked copy,
  // its watermark stage. For holds, faults and storage().requestsFor.
  static std::string storageObjectPath(const std::string& docid);
  static std::string watermarkedObjectPath(const std::string& docid);
  static std::string watermarkStagePath(const std::string& docid);
  // Holds the file's storage transfer (after `afterBytes` body bytes when
  // given): waitUntilHeld, then release or drop (a connection cut there).
  [[nodiscard]] TestServer::Hold holdStorage(const std::string& docid,
                                             std::optional<std::size_t> afterBytes = std::nullopt);
  // Every storage transfer of the file from now on ends its connection
  // after `bytes` body bytes (until storage().clearFaults()).
  void cutStorageAfter(const std::string& docid, std::size_t bytes);
  // The storage requests for the file's object, in order (their "Range" and
  // "If-Range" headers as sent), and the body bytes the storage service
  // wrote for them.
  std::vector<ServerRequest> storageRequests(const std::string& docid) const;
  std::uint64_t storageBytesServed(const std::string& docid) const;
  // The same for its requests from the `first`th on: an earlier request the
  // client left, whose answer is still ending, cannot move this count.
  std::uint64_t storageBytesServedSince(const std::string& docid, std::size_t first) const;
  // The stage answers this error (status: the code's first three digits)
  // for the next `times` calls (nothing: until cleared). "detail" as given
  // (403070 reads "file_limit_size" there).
  struct DownloadFailure {
    long errcode = 0;
    std::string errmsg{};
    ns::Value detail{};
    std::optional<std::size_t> times{};
  };
  void failDownloadStage(DownloadStage stage, DownloadFailure failure);
  // A captive portal answers the stage's next `times` calls with 200 and
  // its page (cleared with the failures too).
  void answerDownloadStageWithPage(DownloadStage stage, std::size_t times = 1);
  void clearDownloadFailures();
  // The storage refuses requests for a path of its objects (storageObjectPath,
  // watermarkedObjectPath) as object storages do, for the next `times` of
  // them (nothing: until cleared by clearDownloadFailures): with `status`
  // and the storage's XML error body, or, as a watermark service's storage
  // does, a JSON body {"error": {"code", "message"}}, or, as a captive
  // portal or a proxy in front of it does (with 200), its sign-in page.
  // `bodyBytes` grows the body to that length (its request id, or the
  // page's text, padded), as an error answer may happen to be as long as
  // the file asked for.
  struct StorageRefusal {
    int status = 403;
    enum class Body { Xml, Json, PortalPage } body = Body::Xml;
    std::optional<std::size_t> bodyBytes{};
    std::optional<std::size_t> times{};
  };
  void refuseStorage(const std::string& path, StorageRefusal refusal);
  // On: the storage answers every read of an object whole (200), as a
  // storage, or a proxy before it, that ignores byte ranges does.
  void setStorageIgnoresRanges(bool ignores);
  // Set: the storage answers every read, of a range or not, with 200 and
  // the object from its first byte, and sends on past its end
  // (ServerResponse::RunOn: without a length, chunked or ending with the
  // connection, or telling one of its own), as a storage that ignores ranges
  // and never ends its answer does; nothing: as asked.
  void setStorageRunsOn(std::optional<ServerResponse::RunOn> runsOn);
  // On: the storage answers a read of a range with a 206 of the whole object
  // ("bytes 0-…/size"), not the range asked, as a proxy that mends ranges
  // badly does.
  void setStorageAnswersRangesFromStart(bool fromStart);
  // On: the storage answers a read of a range with the rest asked for, but
  // its Content-Range names a total 7 bytes longer than the object, as a
  // storage whose object changed length under the same validator does.
  void setStorageAnswersRangesWithWrongTotal(bool wrong);
  // The "size" the file's tickets give from now on: this number (a ticket
  // that disagrees with its storage), or, for nothing, no "size" at all;
  // clearTicketSize gives the file's length again.
  void setTicketSize(const std::string& docid, std::optional<std::uint64_t> size);
  void clearTicketSize(const std::string& docid);
  // What the signed addresses handed out from now on carry: their lifetime
  // (negative: already expired), an "Expires" text in place of the number
  // (nothing: the number), the host name (default 127.0.0.1; loopback
  // names only), and the header lines after the address (nothing: one
  // "X-Storage-Object" line naming the object). Lines that do not split
  // at ": " into exactly two parts are handed out but not demanded.
  void setStorageURLLifetime(std::chrono::seconds lifetime);
  void setStorageExpiresText(std::optional<std::string> text);
  void setStorageHost(std::string host);
  void setStorageHeaderLines(std::optional<std::vector<std::string>> lines);
  // Off: the ticket answers carry no "need_watermark".
  void setNeedWatermarkAnswered(bool answered);
  // The "Expires" value of a signed address, -1 when it has none.
  static std::int64_t expiresOf(const std::string& url);

  // ---- uploads (TestCorvane+Upload.cpp)
  // The file service's multipart upload, for signed-in sessions only
  // (401001 otherwise), on "/file":
  // - "ospartminsize" (no body): {"size": the part size, setUploadPartSize},
  //   as setUploadPartSizeAnswer words it;
  // - "osinitmultiupload" ({"docid" of the folder, "length", "name",
  //   "client_mtime", "ondup" 2, "reqhost"}): a missing folder is 404 with
  //   404006, one without the create bit 8 403 with 403002, a name with
  //   \ / : * ? " < > | 400 with 400012; the name is the first free one of
  //   the folder ("stem(2).ext"): {"docid" of the new file, "name", "rev",
  //   "uploadid"}. Nothing enters the folder yet;
  // - "osuploadpart" ({"docid", "rev", "uploadid", "parts": the part number
  //   as text, "reqhost", "usehttps"}): the part's signed PUT on the storage
  //   service under "authrequest" (setUploadAnswerForm);
  // - "oscompleteupload" ({"docid", "rev", "uploadid", "partinfo": {number:
  //   [ETag, length]}, "reqhost", "usehttps"}): part numbers that do not run
  //   from "1" without a gap, a length that differs from the part the
  //   storage took, or lengths that do not add up to the upload's "length"
  //   are 403 with 403059; else the boundary form: a boundary line, the
  //   storage completion body (the parts with their ETags, in number order),
  //   the boundary line, {"authrequest": ["POST", signed address,
  //   "Content-Type: application/xml", "x-stor-date: <HTTP date>",
  //   header lines…]}, then by setUploadCompletionShape either the boundary
  //   line with "--" (no line break at the end) or nothing more (the JSON
  //   line's line break ends the answer);
  // - "osendupload" ({"docid", "rev"}): an upload whose storage completion
  //   has not run is 403 with 403059; else the joined file enters its folder
  //   under its name, or the next free one when the name was taken
  //   meanwhile: {"docid", "name", "rev", "size"}.
  // An unknown upload (or one of another user) is 404 with 404006; a step on
  // an upload that "osendupload" ended is 403 with 403014. The storage
  // service (storage()) takes a part's PUT streamed into a file and answers
  // its ETag (quoted, from the bytes) in an "ETag" header; a part sent again
  // replaces the earlier one. The completion POST joins the parts, on disk,
  // in the order of its body; a part it lists that the storage did not take,
  // or with another ETag, is 400 "InvalidPart", parts out of order 400
  // "InvalidPartOrder", a part but the last shorter than the part size of
  // the upload's start 400 "EntityTooSmall". Parts of an ended or unknown
  // upload are 404 "NoSuchUpload".
  enum class UploadStep { PartMinSize, InitMultiUpload, UploadPart, CompleteUpload, EndUpload };
  // The value of "method" of a step.
  static std::string uploadStepMethod(UploadStep step);
  // Servers before 6 also take the form upload, "upload": a body of
  // Content-Type "multipart/form-data;boundary=B" with two parts, the file's
  // bytes and a JSON object {"docid" of the folder, "more", "length", "sn",
  // "rev", "name", "client_mtime"} whose "length" is the bytes'; the file
  // enters the folder under the first free name: {"docid", "name", "rev",
  // "editor", "modified"}. Refused as "osinitmultiupload" is, and a body of
  // another form 400 with 400002 (this server takes the file in one piece).
  struct UploadSettings {
    std::int64_t partSize = 4 * 1024 * 1024;
    // Off: the server has no multipart steps; each answers 501 with 501002.
    bool multipartOffered = true;
  };
  // The two parts of a form upload's body; nothing when it is not one.
  struct FormUpload {
    std::string content;
    ns::Value fields;
  };
  static std::optional<FormUpload> formUploadOf(const std::string& body, const std::string& contentType);
  void addUploadResources() { addUploadResources(UploadSettings()); }
  void addUploadResources(UploadSettings settings);
  // What "ospartminsize" answers from now on.
  void setUploadPartSize(std::int64_t bytes);
  // How it words the answer: "size" a number (the default) or its decimal
  // text, after "errcode" 0 and an empty "errmsg" (a server that marks its
  // successes so), or none: a server without a minimum of its own names
  // none ("size" null, or only the success code).
  enum class PartSizeAnswer { Number, Text, AfterSuccessCode, NullSize, SuccessCodeOnly };
  void setUploadPartSizeAnswer(PartSizeAnswer form);
  // The step answers this error (status: the code's first three digits) for
  // the next `times` calls (nothing: until cleared).
  using UploadFailure = DownloadFailure;
  void failUploadStep(UploadStep step, UploadFailure failure);
  void clearUploadFailures();
  // The step answers 200 with something the client cannot use, in place of
  // its route, for the next `times` calls (nothing: until cleared; cleared
  // with the failures too): a captive portal's HTML page, an empty JSON
  // object (any step), or the step's own form without its storage request
  // ("osuploadpart": a JSON object without "authrequest" or "authrequests";
  // "oscompleteupload": the JSON line alone, which does not split), or, as
  // servers before 6 may refuse, the error body of `errcode` with status 200,
  // or, as a storage or a proxy in front of the file service may, a storage's
  // XML error document, nothing at all, or a JSON object far longer than any
  // answer of the step (kOversizedStepAnswer bytes) that names none of its keys.
  enum class UnusableAnswer { HtmlPage, EmptyObject, WithoutStorageRequest, ErrorWithOK, XmlError, Empty, Oversized };
  static constexpr std::size_t kOversizedStepAnswer = 8 * 1024 * 1024;
  struct UnusableStepAnswer {
    UnusableAnswer answer = UnusableAnswer::HtmlPage;
    std::optional<std::size_t> times = 1;
    long errcode = 0;
  };
  void answerUploadStepUnusably(UploadStep step, UnusableStepAnswer answer);
  // How many requests of the step the file service received.
  std::size_t uploadStepCount(UploadStep step) const;
  // Where "osuploadpart" puts the part's storage request: "authrequest"
  // alone, "authrequests" alone ({part number: request}), or both, the
  // "authrequest" one then signed for another verb (the storage refuses it).
  enum class UploadAnswerForm { Single, Several, Both };
  void setUploadAnswerForm(UploadAnswerForm form);
  // The name of the header a part's ETag travels in ("etag", "ETAG", …);
  // nothing: the storage answers no ETag (and its completion then takes ""
  // for that part).
  void setUploadETagHeader(std::optional<std::string> name);
  // The value of the completion's "x-stor-date" line (nothing: now, as an
  // HTTP date).
  void setUploadCompletionDate(std::optional<std::string> httpDate);
  // What follows the JSON line of the "oscompleteupload" answer: the closing
  // boundary line without a line break (the default), or nothing, the JSON
  // line's own line break ending the answer (its last line then empty).
  enum class UploadCompletionShape { ClosingLine, EndsAfterJSONLine };
  void setUploadCompletionShape(UploadCompletionShape shape);
  // Faults of the storage's part transfers, of part `part` (0: every part):
  // hold the answer once the body is in (waitUntilHeld, then release or
  // drop), end the connection after `bytes` body bytes arrived (until
  // storage().clearFaults()), answer this status with a storage error body.
  [[nodiscard]] TestServer::Hold holdUploadPart(int part = 0);
  void cutUploadPartAfter(int part, std::size_t bytes);
  void failUploadPart(int part, int status);
  // A captive portal answers the next `times` part PUTs, or storage
  // completions, in place of the storage: 200 with its page, no ETag,
  // nothing stored or joined.
  enum class UploadStorageRequest { Part, Completion };
  void answerUploadStorageWithPage(UploadStorageRequest which, std::size_t times = 1);
  // An answer of the storage's side of an upload that is no proof: a part or
  // a join answered by a portal's page (the next one), a join refused with
  // 500, dropped, or made but its answer cut, or a join not made yet
  // answered 200 with a storage's error document (application/xml), a JSON
  // errcode, an empty body or text that is no completion result (until
  // storage().clearFaults()).
  enum class UploadStorageFault {
    PartPage,
    JoinRefused,
    JoinDropped,
    JoinPage,
    JoinAnswerCut,
    JoinXMLErrorWithOK,
    JoinErrcodeWithOK,
    JoinEmptyWithOK,
    JoinGarbageWithOK,
  };
  void faultUploadStorage(UploadStorageFault fault);
  // The storage path pattern of the requests the fault meets.
  static std::string uploadStoragePatternOf(UploadStorageFault fault);
  // The steps of an upload's start, held: the part size, the opening, the
  // first part's ask, the first part's transfer.
  enum class UploadStartStep { PartSize, Open, FirstAsk, FirstPart };
  [[nodiscard]] TestServer::Hold holdUploadStartAt(UploadStartStep step);
  // The storage path pattern of a part (0: every part), for storage()'s
  // faults and requestsFor; and the storage's part requests in order.
  static std::string uploadPartPattern(int part = 0);
  // The same for the storage completions.
  static std::string uploadCompletionPattern();
  // The request of a row of a judge table (TransferAnswers) answered 200
  // with the body in place of the answer (AnswerFaults.h), on the row's
  // route, until clearJudgedRequestFaults (the storage answers it without an
  // ETag). Its errcode body says there is no such file to the check after
  // an end, the server's internal error to every other request. A row with
  // no route here is a programming error (std::logic_error): no request of
  // the table goes untried.
  void answerJudgedRequestWith(std::string_view request, AnswerFault body);
  void clearJudgedRequestFaults();
  std::vector<ServerRequest> uploadPartRequests() const;
  // What the server knows of an upload, by the new file's docid.
  struct UploadedPart {
    int number = 0;
    std::uint64_t size = 0;
    std::string sha256;
    std::string etag;  // as answered; "" when none was
  };
  enum class UploadPhase { Open, Completed, Ended };
  struct UploadRecord {
    std::string uploadid, docid, parentDocid, name, rev;
    std::int64_t length = 0;
    std::int64_t clientMtime = 0;
    std::int64_t partSize = 0;
    UploadPhase phase = UploadPhase::Open;
    std::vector<UploadedPart> parts;  // by number
  };
  std::vector<UploadRecord> uploads() const;
  std::optional<UploadRecord> uploadOf(const std::string& docid) const;
  // The joined bytes of a completed upload, compared in chunks with a local
  // file (false before its storage completion, and once its file was
  // deleted).
  bool matchesUploadedContent(const std::string& docid, const std::string& localPath) const;
  // A deleted file's upload lets its joined bytes go, as the file did: a
  // server keeps no copy of what it deleted.
  void forgetUploadedContentOf(const std::string& docid);

  // ---- session keep-alive
  // "/auth1" "refreshtoken" of the access-control service: a body naming a
  // signed-in "tokenid" of that "userid" with "expirestype" 2 is
  // {"expires": 3600}; an unknown token or another user's is 401 with
  // 401001; a body without the three keys is 400 with 400002.
  // "/auth1" "getextappinfo" for a signed-in session (401001 otherwise):
  // {"value": {"url"}}, the organisation's outside-application address with
  // "account=<the user's account>" added to its query; 403 with 403001 while
  // it has none (the configuration's "extapp"."enable_dirozorododu" is then
  // 0, else 1); a body other than "apptype" 1 with a client-credentials grant
  // for "api_h5login" is 400 with 400002.
  void addConfigResources();

  // ---- sign-in
  // The access-control service's sign-in calls, for a server holding this
  // RSA private key (PEM) whose certificate the client's package has as
  // "public_key.der": "/auth1" "getnew" (the account and the decrypted
  // password checked against the organisation: "userid", a new "tokenid" and
  // "expires"; 401003 otherwise), "getbyticket" (a ticket of issueTicket,
  // good once) and "sendauthvcode" (the same check, then "authway" = the
  // user's e-mail, "sendinterval" 60 and "isduplicatesended" when
  // "oldtelnum" names that destination already). A body without its keys is
  // 400 with 400002.
  void addSignInResources(std::string privateKeyPem);
  // Everything a client signing in with account and password goes on to
  // ask, as the program's main road does: sign-in with this key, the token
  // refresh, the entry, permission, message and user calls, and the comment,
  // message-read, server-time and watermark-configuration calls.
  void addSigningInClientResources(std::string privateKeyPem);
  // What "getnew" asks of an account beyond its password, checked in this
  // order after the password (a refusal leaves the rest unchecked).
  struct SignInSettings {
    // The image code: once an account has this many refused passwords (0:
    // from the first attempt) every refusal of it carries "detail"
    // {"isShowStatus": true}, and its sign-in needs "vcodeinfo" with the
    // "uuid" of a code "getvcode" gave ("vcode-N") and the text
    // `imageCodeText`: none is 401037, another text 401039. A sign-in that
    // gets through clears the count. Nothing: no image code.
    std::optional<int> imageCodeAfterFailures;
    std::string imageCodeText = "7Q4M";
    // An account, to its one-time password: a sign-in without
    // "dualfactorauthinfo"."OTP"."OTP" is 401057, a wrong one 401061.
    std::map<std::string, std::string> oneTimePasswords;
    // Accounts whose sign-in needs the code "sendauthvcode" sends by SMS or
    // e-mail, under "dualfactorauthinfo"."validcode"."vcode": none is 401037,
    // `expiredCode` 401038, another text 401039, `sentCode` lets it in.
    std::set<std::string> codeAccounts;
    std::string sentCode = "246810";
    std::string expiredCode = "135790";
  };
  // Replaces the settings (default: the password alone) and the counts.
  void setSignInSettings(SignInSettings settings);
  // A ticket an outside sign-in page would hand back for the account.
  std::string issueTicket(const std::string& account);
  // A "password" text as the server reads it: Base64 (line feeds ignored),
  // then RSA PKCS#1 v1.5 with the private key; nothing when either fails.
  static std::optional<std::string> decryptPassword(const std::string& privateKeyPem, const std::string& base64Text);

  // ---- the media of the play addresses
  // Starts the streaming service (a plain and a TLS listener, which
  // "gethostinfo" answers as "port" and "https_port": addMediaResources is
  // called with them) and answers the three play addresses, for signed-in
  // sessions only (401001), each with the media of the document (404006
  // when it is missing or a folder):
  // - the file service's "/file" "play": a GET with "docid", "reqhost" and
  //   "usehttps" ("true"/"false") in the query, or the play method with the
  //   three in a JSON body ("usehttps" the number 1); byte ranges as
  //   serveFile says;
  // - the streaming service's "/api/vlshttp/file" "play" with the same
  //   query (the same media), or with the HLS form's "q" (the JSON of
  //   "docid", "reqhost", "usehttps" then ".m3u8"): a VOD playlist of the
  //   media's segments, each at "/api/vlshttp/segment/<index>.ts" with
  //   the session's ids and "docid" (404006 for a document without
  //   segments).
  // The media is the one set for the document, else the file's content.
  void addPlayAddressResources();
  void setPlayMedia(const std::string& docid, PlayMedia media);
  TestServer& stream() { return *stream_; }
  TestServer& streamTls() { return *streamTls_; }

 private:
  // "/auth1" "getconfig" answers the record with the changes set last.
  void answerConfiguration();
  // The entry calls beyond listing and creating (addEntryResources).
  void addEntryDetailResources();
  static ns::Dictionary libraryInfo(const OrgLibrary& library);
  // "/redirect" "gethostinfo": a played file's streaming ports, or without a
  // body the link host.
  void answerHostInfo();
  // The owner, department and internal-link template calls of addSharingResources.
  void answerVisitorCalls();
  // The signed-in user of a call, or nothing with 401001 already written.
  static std::optional<OrgUser> sessionUserOf(const Organisation& org, const ServerRequest& in, ServerResponse& out);
  struct HostInfo {
    int streamPort = 9080;
    int streamHttpsPort = 9443;
    std::string linkHost = "127.0.0.1";
    int linkPort = 80;
    int linkHttpsPort = 443;
  };
  HostInfo hostInfo() const;

  struct SignInState;
  std::shared_ptr<SignInState> signIn_;
  TestCorvaneOptions options_;
  mutable std::mutex configMutex_;
  std::string version_;
  ns::Dictionary configChanges_;
  HostInfo hostInfo_;
  std::unique_ptr<Organisation> org_;
  std::unique_ptr<TestServer> korp_;
  std::unique_ptr<TestServer> vlsp_;
  struct DownloadState;
  // Made at the first download call; the handlers share it.
  DownloadState& downloadState() const;
  mutable std::shared_ptr<DownloadState> download_;
  std::unique_ptr<TestServer> storage_;
  // The storage service, shared by downloads and uploads; started once.
  void startStorage();
  // [verb, signed address, header lines…] for a path of the storage service
  // (lines: nothing for the lines of setStorageHeaderLines), and the
  // service's check of such a request (false with the refusal written).
  ns::Array signStorageRequest(const std::string& verb, const std::string& path,
                               const std::vector<std::string>* lines = nullptr) const;
  bool storageSignatureHolds(const ServerRequest& in, ServerResponse& out) const;
  static void refuseAsStorage(ServerResponse& out, int status, const std::string& code, const std::string& message);
  struct UploadState;
  UploadState& uploadState() const;
  mutable std::shared_ptr<UploadState> upload_;
  std::shared_ptr<std::atomic<bool>> fullTextSearch_ = std::make_shared<std::atomic<bool>>(true);
  std::shared_ptr<std::atomic<EmptyFolderListing>> emptyFolderListing_ =
      std::make_shared<std::atomic<EmptyFolderListing>>(EmptyFolderListing::EmptyLists);
  struct PlayMediaState;
  std::shared_ptr<PlayMediaState> playMedia_;
  // Routes for the segments of every playlist set so far.
  void servePlaySegments();
  std::unique_ptr<TestServer> stream_;
  std::unique_ptr<TestServer> streamTls_;
};

}  // namespace corvane::test
