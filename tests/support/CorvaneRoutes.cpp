#include "tests/support/CorvaneRoutes.h"

#include <algorithm>
#include <cctype>

#include "tests/support/CloudAccountService.h"
#include "tests/support/ServerText.h"
#include "tests/support/TestCorvane.h"
#include "tests/support/TestServer.h"

namespace corvane::test {

namespace {

// The device record every sign-in form carries.
const std::vector<std::string> kDeviceInfo = {"deviceinfo.name", "deviceinfo.devicetype", "deviceinfo.udid",
                                              "deviceinfo.ostype", "deviceinfo.version"};

std::vector<std::string> withDeviceInfo(std::vector<std::string> keys) {
  keys.insert(keys.end(), kDeviceInfo.begin(), kDeviceInfo.end());
  return keys;
}

// "X-Request-MAC": the device id, and the body's "udid" when it has one.
void checkDeviceHeader(const ServerRequest& in, std::vector<std::string>& problems) {
  const std::string mac = in.header("X-Request-MAC");
  if (!isDeviceIdText(mac)) {
    problems.push_back("\"X-Request-MAC\" is not a device id: \"" + mac + "\"");
    return;
  }
  const ns::Value& udid = in.json["deviceinfo"]["udid"];
  if (udid.isString() && udid.string() != mac) problems.push_back("\"X-Request-MAC\" is not the device's \"udid\"");
}

// The password the server decrypts: Base64 in lines of 64 ended by line feeds.
void checkPasswordLines(const ServerRequest& in, std::vector<std::string>& problems) {
  const ns::Value& password = in.json["password"];
  if (password.isString() && !isBase64InLines(password.string(), 64))
    problems.push_back("\"password\" is not Base64 in lines of 64 characters");
}

void checkSignIn(const ServerRequest& in, std::vector<std::string>& problems) {
  checkDeviceHeader(in, problems);
  checkPasswordLines(in, problems);
}

// The ticket sign-in hands the outside page's pairs over unchanged.
void checkTicketSignIn(const ServerRequest& in, std::vector<std::string>& problems) {
  checkDeviceHeader(in, problems);
  if (!in.json.isDictionary() || !in.json["ticket"].isString()) {
    problems.push_back("no \"ticket\" in the ticket sign-in");
    return;
  }
  for (const char* key : {"account", "password", "deviceinfo"})
    if (!in.json[key].isNil()) problems.push_back(std::string("\"") + key + "\" in a ticket sign-in");
}

void checkPasswordChange(const ServerRequest& in, std::vector<std::string>& problems) {
  for (const char* key : {"oldpwd", "newpwd"}) {
    const ns::Value& text = in.json[key];
    if (text.isString() && !isBase64InLines(text.string(), 0))
      problems.push_back(std::string("\"") + key + "\" is not Base64 in one line");
  }
  const std::string sign = in.queryValue("sign");
  const bool hex = sign.size() == 32 && std::all_of(sign.begin(), sign.end(), [](unsigned char c) {
                     return std::isdigit(c) || (c >= 'a' && c <= 'f');
                   });
  if (!hex) problems.push_back("\"sign\" is not 32 lower-case hexadecimal digits");
}

// Every element of the body's array under `key` is an object with exactly
// these keys (the permission and owner entries of the sharing writes).
void checkEntries(const ServerRequest& in, const char* key, const std::vector<std::string>& keys,
                  std::vector<std::string>& problems) {
  const ns::Value& list = in.json[key];
  if (!list.isArray()) {
    problems.push_back(std::string("\"") + key + "\" is not an array");
    return;
  }
  for (std::size_t i = 0; i < list.array().size(); ++i) {
    const ns::Value& entry = list.array().at(i);
    const std::string where = std::string("\"") + key + "\"[" + std::to_string(i) + "]";
    if (!entry.isDictionary()) {
      problems.push_back(where + " is not an object");
      continue;
    }
    for (const std::string& k : keys)
      if (!entry.dictionary().contains(k)) problems.push_back(where + " lacks \"" + k + "\"");
    for (const auto& [k, v] : entry.dictionary()) {
      (void)v;
      if (std::find(keys.begin(), keys.end(), k) == keys.end())
        problems.push_back(where + " has \"" + k + "\", which the route does not take");
    }
  }
}

RouteCheck entriesOf(const char* key, std::vector<std::string> keys) {
  return [key, keys = std::move(keys)](const ServerRequest& in, std::vector<std::string>& problems) {
    checkEntries(in, key, keys, problems);
  };
}

// The members that must be JSON texts (a comment's ids travel as texts).
RouteCheck textMembers(std::vector<std::string> keys) {
  return [keys = std::move(keys)](const ServerRequest& in, std::vector<std::string>& problems) {
    for (const std::string& key : keys)
      if (!in.json[key].isNil() && !in.json[key].isString()) problems.push_back("\"" + key + "\" is not a text");
  };
}

// "msgids": an array of message-id texts.
void checkMessageIds(const ServerRequest& in, std::vector<std::string>& problems) {
  const ns::Value& ids = in.json["msgids"];
  if (ids.isNil()) return;
  if (!ids.isArray()) {
    problems.push_back("\"msgids\" is not an array");
    return;
  }
  for (const ns::Value& id : ids.array())
    if (!id.isString()) problems.push_back("\"msgids\" holds " + id.description() + ", not a text");
}

// The play addresses' flag of the object storage's scheme.
void checkPlayFlag(const ServerRequest& in, std::vector<std::string>& problems) {
  const std::string flag = in.queryValue("usehttps");
  if (flag != "true" && flag != "false") problems.push_back("\"usehttps\" is \"" + flag + "\", not true or false");
}

// The HLS address's "q": the JSON object of "docid", "reqhost" and the
// boolean "usehttps", then ".m3u8".
void checkPlaylistQuery(const ServerRequest& in, std::vector<std::string>& problems) {
  const std::string q = in.queryValue("q");
  const std::string suffix = ".m3u8";
  if (q.size() < suffix.size() || q.compare(q.size() - suffix.size(), suffix.size(), suffix) != 0) {
    problems.push_back("\"q\" does not end in .m3u8");
    return;
  }
  const ns::Value json = text::parseJSON(q.substr(0, q.size() - suffix.size()));
  if (!json.isDictionary() || !json["docid"].isString() || !json["reqhost"].isString() || !json["usehttps"].isBool() ||
      json.dictionary().size() != 3)
    problems.push_back("\"q\" is not {\"docid\", \"reqhost\", \"usehttps\"}: " + q);
}

// Body values of the types a route takes: integers, texts, lists of texts.
void requireInteger(const ServerRequest& in, const char* key, std::vector<std::string>& problems) {
  if (!in.json[key].isInteger())
    problems.push_back(std::string("\"") + key + "\" is not an integer");
}

void requireTextList(const ServerRequest& in, const char* key, std::vector<std::string>& problems) {
  const ns::Value& v = in.json[key];
  bool texts = v.isArray();
  if (texts)
    for (const ns::Value& item : v.array()) texts = texts && item.isString();
  if (!texts) problems.push_back(std::string("\"") + key + "\" is not a list of texts");
}

void checkSizeBody(const ServerRequest& in, std::vector<std::string>& problems) {
  requireInteger(in, "onlyrecycle", problems);
  const ns::Value& only = in.json["onlyrecycle"];
  if (only.isInteger() && only.integerValue() != 0 && only.integerValue() != 1)
    problems.push_back("\"onlyrecycle\" is neither 0 nor 1");
}

// A rendition's box in points: the list thumbnails send the screen's width
// as a real number, the picture viewer whole numbers.
void checkThumbnailBody(const ServerRequest& in, std::vector<std::string>& problems) {
  for (const char* key : {"width", "height"}) {
    const ns::Value& side = in.json[key];
    if (!side.isNumber() || side.doubleValue() <= 0)
      problems.push_back(std::string("\"") + key + "\" is not a positive number");
  }
}

void checkSearchBody(const ServerRequest& in, std::vector<std::string>& problems) {
  for (const char* key : {"start", "rows", "doctype", "style"}) requireInteger(in, key, problems);
  for (const char* key : {"keys", "hlpre", "hlpost"})
    if (!in.json[key].isString()) problems.push_back(std::string("\"") + key + "\" is not a text");
  for (const char* key : {"range", "keysfields", "ext"}) requireTextList(in, key, problems);
  // Servers before 6 take no tag list; the body's rows say which sends one.
  if (!in.json["tags"].isNil()) requireTextList(in, "tags", problems);
}

// A listing's filters are lists of texts, its page numbers integers.
void checkRecycleFilters(const ServerRequest& in, std::vector<std::string>& problems) {
  for (const char* key : {"editor", "name", "path"}) requireTextList(in, key, problems);
  for (const char* key : {"start", "limit"}) requireInteger(in, key, problems);
  for (const char* key : {"by", "sort", "docid"})
    if (!in.json[key].isString()) problems.push_back(std::string("\"") + key + "\" is not a text");
}

// "force": a JSON boolean.
void checkForceFlag(const ServerRequest& in, std::vector<std::string>& problems) {
  if (!in.json["force"].isNil() && !in.json["force"].isBool()) problems.push_back("\"force\" is not a boolean");
}

// "watermarkconfig": a JSON object, not its text.
void checkWatermarkObject(const ServerRequest& in, std::vector<std::string>& problems) {
  if (!in.json["watermarkconfig"].isNil() && !in.json["watermarkconfig"].isDictionary())
    problems.push_back("\"watermarkconfig\" is not an object");
}

// "tags": an array of tag texts.
void checkTagTexts(const ServerRequest& in, std::vector<std::string>& problems) {
  const ns::Value& tags = in.json["tags"];
  if (tags.isNil()) return;
  if (!tags.isArray()) {
    problems.push_back("\"tags\" is not an array");
    return;
  }
  for (const ns::Value& tag : tags.array())
    if (!tag.isString()) problems.push_back("\"tags\" holds " + tag.description() + ", not a text");
}

// The download ticket: the storage request is to carry its authorisation in
// its query, and the client says which scheme it reaches the server by.
void checkDownloadTicket(const ServerRequest& in, std::vector<std::string>& problems) {
  if (in.json["authtype"].stringValue() != "QUERY_STRING" || !in.json["authtype"].isString())
    problems.push_back("\"authtype\" is not \"QUERY_STRING\"");
  const ns::Value& https = in.json["usehttps"];
  if (!https.isInteger() || (https.integerValue() != 0 && https.integerValue() != 1))
    problems.push_back("\"usehttps\" is neither the number 0 nor 1");
  for (const char* key : {"docid", "reqhost", "savename"}) {
    const ns::Value& v = in.json[key];
    if (!v.isNil() && (!v.isString() || v.string().empty()))
      problems.push_back(std::string("\"") + key + "\" is not a text");
  }
}

RouteRule routeBeforeSignIn(std::string resource, std::string method, BodyRule body, RouteCheck check = {}) {
  return {.resource = std::move(resource), .method = std::move(method), .ids = SessionIds::None,
          .body = std::move(body), .check = std::move(check)};
}

// The upload steps' bodies: ids as texts, sizes and dates as integers,
// "usehttps" the number 0 or 1, "editedrev" present and empty.
void requireUploadTexts(const ServerRequest& in, std::initializer_list<const char*> keys,
                        std::vector<std::string>& problems) {
  for (const char* key : keys)
    if (!in.json[key].isNil() && !in.json[key].isString()) problems.push_back(std::string("\"") + key + "\" is not a text");
}

void requireUploadHttpsFlag(const ServerRequest& in, std::vector<std::string>& problems) {
  const ns::Value& https = in.json["usehttps"];
  if (!https.isNil() && (!https.isInteger() || (https.integerValue() != 0 && https.integerValue() != 1)))
    problems.push_back("\"usehttps\" is neither the number 0 nor 1");
}

void requireEmptyEditedRev(const ServerRequest& in, std::vector<std::string>& problems) {
  if (!in.queryValue("editedrev").empty()) problems.push_back("\"editedrev\" is not empty");
}

void checkUploadStart(const ServerRequest& in, std::vector<std::string>& problems) {
  requireEmptyEditedRev(in, problems);
  requireUploadTexts(in, {"docid", "name", "reqhost"}, problems);
  for (const char* key : {"length", "client_mtime"}) {
    const ns::Value& v = in.json[key];
    if (!v.isNil() && (!v.isInteger() || v.integerValue() < 0))
      problems.push_back(std::string("\"") + key + "\" is not a whole number of 0 or more");
  }
  const ns::Value& ondup = in.json["ondup"];
  if (!ondup.isNil() && (!ondup.isInteger() || ondup.integerValue() != 2)) problems.push_back("\"ondup\" is not the number 2");
}

void checkUploadPartAsk(const ServerRequest& in, std::vector<std::string>& problems) {
  requireUploadTexts(in, {"docid", "rev", "uploadid", "parts", "reqhost"}, problems);
  requireUploadHttpsFlag(in, problems);
}

// "partinfo": part number texts to [ETag text, length].
void checkUploadCompletion(const ServerRequest& in, std::vector<std::string>& problems) {
  requireUploadTexts(in, {"docid", "rev", "uploadid", "reqhost"}, problems);
  requireUploadHttpsFlag(in, problems);
  const ns::Value& info = in.json["partinfo"];
  if (info.isNil()) return;
  if (!info.isDictionary()) {
    problems.push_back("\"partinfo\" is not an object");
    return;
  }
  for (const auto& [number, entry] : info.dictionary()) {
    const bool decimal = !number.empty() && std::all_of(number.begin(), number.end(), [](unsigned char c) {
      return std::isdigit(c);
    });
    if (!decimal) problems.push_back("\"partinfo\" has the key \"" + number + "\", not a part number");
    if (!entry.isArray() || entry.array().size() != 2 || !entry.array().at(0).isString() ||
        !entry.array().at(1).isInteger())
      problems.push_back("\"partinfo\".\"" + number + "\" is not [ETag text, length]");
  }
}

void checkUploadEnd(const ServerRequest& in, std::vector<std::string>& problems) {
  requireEmptyEditedRev(in, problems);
  requireUploadTexts(in, {"docid", "rev"}, problems);
}

void checkFormUpload(const ServerRequest& in, std::vector<std::string>& problems) {
  auto form = TestCorvane::formUploadOf(in.body, in.header("Content-Type"));
  if (!form) {
    problems.push_back("the body is no \"multipart/form-data;boundary=\" form of the file and its fields");
    return;
  }
  const ns::Dictionary& fields = form->fields.dictionary();
  for (const char* key : {"docid", "more", "length", "sn", "rev", "name", "client_mtime"})
    if (!fields.find(key)) problems.push_back(std::string("the fields lack \"") + key + "\"");
  if (fields.size() != 7) problems.push_back("the fields hold keys of no form upload");
  for (const char* key : {"docid", "rev", "name", "client_mtime"})
    if (fields.find(key) && !fields.get(key).isString()) problems.push_back(std::string("\"") + key + "\" is not text");
  if (!fields.get("more").isBool()) problems.push_back("\"more\" is not a boolean");
  if (!fields.get("sn").isInteger()) problems.push_back("\"sn\" is not an integer");
  if (!fields.get("length").isInteger() ||
      fields.get("length").integerValue() != static_cast<std::int64_t>(form->content.size()))
    problems.push_back("\"length\" is not the length of the file's part");
}

RouteRule routeSignedIn(std::string resource, std::string method, BodyRule body = BodyRule::none(),
                   SessionIds ids = SessionIds::ByVersion, RouteCheck check = {}) {
  return {.resource = std::move(resource), .method = std::move(method), .ids = ids, .body = std::move(body),
          .check = std::move(check)};
}

// Servers before 6 know the call without the second factor.
RouteRule olderBelow6(RouteRule rule, BodyRule older) {
  rule.olderBody = RouteRule::OlderBody{"6", std::move(older)};
  return rule;
}

}  // namespace

RouteTable korpRoutes() {
  const BodyRule none = BodyRule::none();
  using BR = BodyRule;
  return RouteTable({
      routeBeforeSignIn("/ping", "", none),
      routeBeforeSignIn("/auth1", "getconfig", none),
      olderBelow6(routeBeforeSignIn("/auth1", "getnew",
                                    BR::json(withDeviceInfo({"account", "password", "vcodeinfo.uuid", "vcodeinfo.vcode",
                                                             "vcodeinfo.ismodify", "dualfactorauthinfo.validcode",
                                                             "dualfactorauthinfo.OTP", "dualfactorauthinfo.UKey"})),
                                    checkSignIn),
                  BR::json(withDeviceInfo({"account", "password", "vcodeinfo.uuid", "vcodeinfo.vcode",
                                           "vcodeinfo.ismodify"}))),
      routeBeforeSignIn("/auth1", "getbyticket", BR::any(), checkTicketSignIn),
      routeBeforeSignIn("/auth1", "sendauthvcode", BR::json(withDeviceInfo({"account", "password", "oldtelnum"})),
                   checkPasswordLines),
      routeBeforeSignIn("/auth1", "getvcode", BR::json({"uuid"})),
      {.resource = "/auth1", .method = "modifypassword", .ids = SessionIds::None, .query = {"sign"},
       .body = BR::json({"account", "newpwd", "oldpwd", "vcodeinfo?"}), .check = checkPasswordChange},
      routeBeforeSignIn("/auth1", "refreshtoken", BR::json({"tokenid", "expirestype", "userid"})),
      routeBeforeSignIn("/auth1", "revoketoken", BR::json({"tokenid"})),
      {.resource = "/auth1", .method = "logout", .body = BR::json({"ostype"}), .check = checkDeviceHeader},
      routeBeforeSignIn("/auth1", "getbythirdparty",
                   BR::jsonOneOf({withDeviceInfo({"thirdpartyid", "params"}), {"thirdpartyid", "params"}})),
      routeBeforeSignIn("/auth1", "validatesecuritydevice", BR::json({"thirdpartyid", "params.account", "params.key"})),
      routeSignedIn("/auth1", "getextappinfo", BR::json({"apptype", "params.grant_type", "params.scope"})),
      routeBeforeSignIn("/auth", "getoauthinfo", none),
      routeSignedIn("/auth", "servertime"),
      routeSignedIn("/user", "get"),
      routeSignedIn("/user", "agreedtotermsofuse"),
      routeSignedIn("/quota", "getuserquota"),
      routeSignedIn("/config", "getoemconfigbysection", BR::json({"section"})),
      // A question about the server, asked without the session's ids.
      routeBeforeSignIn("/config", "getdocwatermarkconfig", none),
      routeSignedIn("/device", "onerasesuc", BR::json({"udid"}), SessionIds::Always),
      routeBeforeSignIn("/update", "check", BR::json({"platform", "version"})),
      routeBeforeSignIn("/update", "download", BR::json({"osType"})),
      routeSignedIn("/perm1", "getsharedocconfig"),
      routeSignedIn("/perm1", "check", BR::json({"docid", "userid", "perm"})),
      routeSignedIn("/perm1", "getinternallinktemplate"),
      routeSignedIn("/perm1", "getexternallinktemplate"),
      // A document's permission entries: "/perm2" on servers from
      // 6.0.5-20190215-2625 on, "/perm1" in the older form.
      routeSignedIn("/perm2", "get", BR::json({"docid"})),
      routeSignedIn("/perm1", "get", BR::json({"docid"})),
      {.resource = "/perm2", .method = "set", .body = BR::json({"docid", "perminfos", "inherit"}),
       .check = entriesOf("perminfos", {"accessorid", "accessortype", "allowvalue", "denyvalue", "endtime",
                                        "inheritpath"})},
      {.resource = "/perm1", .method = "set", .body = BR::json({"docid", "permconfigs"}),
       .check = entriesOf("permconfigs", {"accessorid", "accessortype", "isallowed", "permvalue", "endtime",
                                          "inheritpath"})},
      {.resource = "/owner", .method = "set", .body = BR::json({"docid", "userconfigs"}),
       .check = entriesOf("userconfigs", {"userid", "inheritpath"})},
      routeSignedIn("/owner", "check", BR::json({"docid"})),
      routeSignedIn("/owner", "get", BR::json({"docid"})),
      // The organisation for the visitor picker: the roots, one
      // department's level, and a search.
      routeSignedIn("/department", "getroots"),
      routeSignedIn("/department", "getsubdeps", BR::json({"depid"})),
      routeSignedIn("/department", "getsubusers", BR::json({"depid"})),
      routeSignedIn("/department", "search", BR::json({"key"})),
      routeSignedIn("/message", "get", BR::json({"stamp"})),
      routeSignedIn("/message", "read2", BR::json({"msgids"}), SessionIds::ByVersion, checkMessageIds),
      // Locks: a file's, taken, read and released, and whether a folder holds one.
      routeSignedIn("/autolock", "trylock", BR::json({"docid", "force"}), SessionIds::ByVersion, checkForceFlag),
      routeSignedIn("/autolock", "getlockinfo", BR::json({"docid"}), SessionIds::ByVersion, textMembers({"docid"})),
      routeSignedIn("/autolock", "getdirlockinfo", BR::json({"docid"}), SessionIds::ByVersion, textMembers({"docid"})),
      routeSignedIn("/autolock", "unlock", BR::json({"docid"}), SessionIds::ByVersion, textMembers({"docid"})),
      routeSignedIn("/entrydoc", "get"),
      {.resource = "/entrydoc", .method = "getbytype", .body = BR::json({"doctype"}),
       .check = [](const ServerRequest& in, std::vector<std::string>& problems) {
         requireInteger(in, "doctype", problems);
       }},
      routeSignedIn("/entrydoc", "getdoctype", BR::json({"docid"})),
      routeSignedIn("/entrydoc", "getviews"),
      // The recycle bin's top level.
      routeSignedIn("/managedoc", "get"),
      // A played file's streaming ports, or without a body the host of
      // external-link addresses.
      routeSignedIn("/redirect", "gethostinfo", BR::noneOrJson({"docid", "rev", "definition"})),
  });
}

RouteTable vlspRoutes() {
  using BR = BodyRule;
  return RouteTable({
      // The file service's probe has no prefix.
      {.resource = "/ping", .ids = SessionIds::None, .fullPath = true},
      routeSignedIn("/dir", "list", BR::json({"docid", "attr"})),
      routeSignedIn("/dir", "create", BR::json({"docid", "name", "ondup"})),
      {.resource = "/dir", .method = "move", .body = BR::json({"docid", "destparent", "ondup"}), .check = textMembers({"ondup"})},
      {.resource = "/dir", .method = "copy", .body = BR::json({"docid", "destparent", "ondup"}), .check = textMembers({"ondup"})},
      {.resource = "/file", .method = "rename", .body = BR::json({"docid", "name", "ondup"}), .check = textMembers({"ondup"})},
      routeSignedIn("/file", "delete", BR::json({"docid"})),
      {.resource = "/dir", .method = "size", .body = BR::json({"docid", "onlyrecycle"}), .check = checkSizeBody},
      routeSignedIn("/dir", "attribute", BR::json({"docid"})),
      routeSignedIn("/file", "attribute", BR::json({"docid"})),
      {.resource = "/file", .method = "thumbnail", .body = BR::json({"docid", "width", "height"}),
       .check = checkThumbnailBody},
      // A video's picture, in the size the server chooses.
      {.resource = "/file", .method = "playthumbnail", .body = BR::json({"docid"})},
      routeSignedIn("/file", "metadata", BR::json({"docid"})),
      routeSignedIn("/file", "getinfobypath", BR::json({"namepath"})),
      routeSignedIn("/file", "convertpath", BR::json({"docid"})),
      routeSignedIn("/file", "playinfo", BR::json({"docid", "rev", "definition"})),
      routeSignedIn("/file", "play", BR::json({"docid", "reqhost", "usehttps"})),
      // A document's download ticket: its storage request, size, name and
      // revision; "savename" only for long names.
      routeSignedIn("/file", "osdownload", BR::json({"docid", "authtype", "reqhost", "usehttps", "savename?"}),
                    SessionIds::ByVersion, checkDownloadTicket),
      // The multipart upload: part size, start, each part's storage request,
      // the completion, the end.
      routeSignedIn("/file", "ospartminsize"),
      {.resource = "/file",
       .method = "osinitmultiupload",
       .query = {"editedrev"},
       .body = BR::json({"docid", "length", "name", "client_mtime", "ondup", "reqhost"}),
       .check = checkUploadStart},
      routeSignedIn("/file", "osuploadpart", BR::json({"docid", "rev", "uploadid", "parts", "reqhost", "usehttps"}),
                    SessionIds::ByVersion, checkUploadPartAsk),
      routeSignedIn("/file", "oscompleteupload",
                    BR::json({"docid", "rev", "uploadid", "partinfo", "reqhost", "usehttps"}), SessionIds::ByVersion,
                    checkUploadCompletion),
      {.resource = "/file",
       .method = "osendupload",
       .query = {"editedrev"},
       .body = BR::json({"docid", "rev"}),
       .check = checkUploadEnd},
      // The form upload, known only before 6 (a newer server takes no body).
      olderBelow6(routeSignedIn("/file", "upload", BR::none(), SessionIds::ByVersion, checkFormUpload), BR::any()),
      routeSignedIn("/link", "getdetail", BR::json({"docid"})),
      // Servers before 6 know the opening without a watermark.
      olderBelow6(routeSignedIn("/link", "open",
                                BR::json({"docid", "open", "endtime", "perm", "limittimes", "watermarkconfig?"})),
                  BR::json({"docid", "open", "endtime", "perm", "limittimes"})),
      // Changes of an open link.
      routeSignedIn("/link", "set", BR::json({"docid", "open", "endtime", "perm", "limittimes", "watermarkconfig?"})),
      routeSignedIn("/link", "setperm", BR::json({"docid", "perm"})),
      routeSignedIn("/link", "settime", BR::json({"docid", "endtime"})),
      routeSignedIn("/link", "close", BR::json({"docid"})),
      routeSignedIn("/file", "getcomment", BR::json({"docid"})),
      routeSignedIn("/file", "submitcomment", BR::json({"docid", "comment", "answertoid"}), SessionIds::ByVersion,
                    textMembers({"docid", "comment", "answertoid"})),
      routeSignedIn("/file", "deletecomment", BR::json({"docid", "commentid"}), SessionIds::ByVersion,
                    textMembers({"docid", "commentid"})),
      routeSignedIn("/recycle", "list", BR::json({"docid", "by", "limit", "sort", "start", "editor", "name", "path"}),
                    SessionIds::ByVersion, checkRecycleFilters),
      routeSignedIn("/recycle", "delete", BR::json({"docid"})),
      routeSignedIn("/recycle", "getretentiondays", BR::json({"docid"})),
      routeSignedIn("/recycle", "restore", BR::json({"docid", "ondup"}), SessionIds::ByVersion,
                    [](const ServerRequest& in, std::vector<std::string>& problems) {
                      requireInteger(in, "ondup", problems);
                    }),
      routeSignedIn("/recycle", "getsuggestname", BR::json({"docid"})),
      routeSignedIn("/favorites", "list"),
      routeSignedIn("/favorites", "check", BR::json({"docids"}), SessionIds::ByVersion,
                    [](const ServerRequest& in, std::vector<std::string>& problems) {
                      requireTextList(in, "docids", problems);
                    }),
      routeSignedIn("/favorites", "add", BR::json({"docid"})),
      routeSignedIn("/favorites", "delete", BR::json({"docid"})),
      olderBelow6({.resource = "/search",
                   .method = "search",
                   .ids = SessionIds::Always,
                   .body = BR::json({"start", "rows", "keys", "doctype", "hlpre", "hlpost", "style", "range",
                                     "keysfields", "ext", "tags"}),
                   .check = checkSearchBody},
                  BR::json({"start", "rows", "keys", "doctype", "hlpre", "hlpost", "style", "range", "keysfields",
                            "ext"})),
      routeSignedIn("/search", "tagsuggest", BR::json({"prefix", "count"}), SessionIds::Always, textMembers({"prefix"})),
      // An entry's watermark settings, read and stored; the check before a
      // video plays sends the user's id in its body too.
      routeSignedIn("/dir", "getwatermarkconfig", BR::jsonOneOf({{"docid"}, {"docid", "userid"}})),
      routeSignedIn("/file", "getwatermarkconfig", BR::json({"docid"})),
      routeSignedIn("/dir", "setwatermarkconfig", BR::json({"docid", "watermarkconfig"}), SessionIds::ByVersion,
                    checkWatermarkObject),
      routeSignedIn("/file", "setwatermarkconfig", BR::json({"docid", "watermarkconfig"}), SessionIds::ByVersion,
                    checkWatermarkObject),
      routeSignedIn("/dir", "checkwatermark", BR::json({"docid", "userid"}), SessionIds::ByVersion,
                    textMembers({"docid", "userid"})),
      // An entry's tags: one removed, one added, or several added.
      routeSignedIn("/dir", "deletetag", BR::json({"docid", "tag"}), SessionIds::ByVersion, textMembers({"docid", "tag"})),
      routeSignedIn("/file", "deletetag", BR::json({"docid", "tag"}), SessionIds::ByVersion, textMembers({"docid", "tag"})),
      routeSignedIn("/dir", "addtag", BR::json({"docid", "tag"}), SessionIds::ByVersion, textMembers({"docid", "tag"})),
      routeSignedIn("/file", "addtag", BR::json({"docid", "tag"}), SessionIds::ByVersion, textMembers({"docid", "tag"})),
      routeSignedIn("/dir", "addtags", BR::json({"docid", "tags"}), SessionIds::ByVersion, checkTagTexts),
      routeSignedIn("/file", "addtags", BR::json({"docid", "tags"}), SessionIds::ByVersion, checkTagTexts),
  });
}

RouteRule filePlayRoute() {
  RouteRule row = {.resource = "/file",
                   .method = "play",
                   .verb = "GET",
                   .ids = SessionIds::Always,
                   .query = {"docid", "reqhost", "usehttps"},
                   .check = checkPlayFlag};
  row.otherForms.push_back(routeSignedIn("/file", "play", BodyRule::json({"docid", "reqhost", "usehttps"})));
  return row;
}

RouteTable streamRoutes() {
  return RouteTable({
      // The streaming-service play address, and the HLS one with its "q".
      {.resource = "/file",
       .method = "play",
       .verb = "GET",
       .ids = SessionIds::Always,
       .query = {"docid", "reqhost", "usehttps"},
       .check = checkPlayFlag,
       .otherForms = {{.resource = "/file", .method = "play", .verb = "GET", .ids = SessionIds::Always, .query = {"q"},
                       .check = checkPlaylistQuery}}},
      // The segments the playlists name, by index.
      {.resource = "/segment/*", .verb = "GET", .ids = SessionIds::Always, .query = {"docid"}},
  });
}

RouteTable storageRoutes() {
  auto signedRow = [](std::string path, std::string verb, BodyRule body) {
    return RouteRule{.resource = std::move(path),
                     .verb = std::move(verb),
                     .ids = SessionIds::None,
                     .query = {"KeyId", "Expires", "Signature"},
                     .body = std::move(body),
                     .fullPath = true};
  };
  // An object's read, by the verb it was signed for: the storage's own
  // signature check refuses another (a HEAD of a GET's address).
  auto objectRow = [&](std::string header) {
    RouteRule row = signedRow("/objects/*", "GET", BodyRule::none());
    row.header = std::move(header);
    RouteRule head = row;
    head.verb = "HEAD";
    row.otherForms.push_back(std::move(head));
    return row;
  };
  return RouteTable({
      signedRow("/multipart/part-*", "PUT", BodyRule::any()),
      // The join: the parts and their ETags, as the ticket's XML body.
      signedRow("/multipart/complete/*", "POST", BodyRule::any()),
      objectRow(""),
      objectRow("Range"),
      signedRow("/watermark/*", "GET", BodyRule::none()),
  });
}

RouteRule cloudTeamQueryRoute() {
  return {.resource = "/user/getuserop",
          .ids = SessionIds::None,
          .body = BodyRule::any(),
          .check =
              [](const ServerRequest& in, std::vector<std::string>& problems) {
                std::vector<std::string> keys;
                for (const auto& [key, value] : in.form()) keys.push_back(key);
                if (keys != std::vector<std::string>{"uuid", "token"})
                  problems.push_back("the form is not \"uuid\" and \"token\"");
              },
          .fullPath = true};
}

std::vector<ServiceRoutes> everyServiceRoutes() {
  std::vector<ServiceRoutes> all;
  all.push_back({"korp", korpRoutes()});
  all.push_back({"vlsp", vlspRoutes()});
  all.push_back({"stream", streamRoutes()});
  all.push_back({"storage", storageRoutes()});
  all.push_back({"cloud", cloudAccountRoutes()});
  return all;
}

}  // namespace corvane::test
