#include "tests/support/CorvaneRoutes.h"

#include <algorithm>
#include <cctype>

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

RouteRule routeBeforeSignIn(std::string resource, std::string method, BodyRule body, RouteCheck check = {}) {
  return {.resource = std::move(resource), .method = std::move(method), .ids = SessionIds::None,
          .body = std::move(body), .check = std::move(check)};
}

RouteRule routeSignedIn(std::string resource, std::string method, BodyRule body = BodyRule::none(),
                   SessionIds ids = SessionIds::ByVersion, RouteCheck check = {}) {
  return {.resource = std::move(resource), .method = std::move(method), .ids = ids, .body = std::move(body),
          .check = std::move(check)};
}

}  // namespace

RouteTable korpRoutes() {
  const BodyRule none = BodyRule::none();
  using BR = BodyRule;
  return RouteTable({
      routeBeforeSignIn("/ping", "", none),
      routeBeforeSignIn("/auth1", "getconfig", none),
      routeBeforeSignIn("/auth1", "getnew",
                   BR::json(withDeviceInfo({"account", "password", "vcodeinfo.uuid", "vcodeinfo.vcode",
                                            "vcodeinfo.ismodify", "dualfactorauthinfo.validcode",
                                            "dualfactorauthinfo.OTP", "dualfactorauthinfo.UKey"})),
                   checkSignIn),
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
      routeSignedIn("/config", "getoemconfigbysection", BR::json({"section"})),
      // A question about the server, asked without the session's ids.
      routeBeforeSignIn("/config", "getdocwatermarkconfig", none),
      routeSignedIn("/device", "onerasesuc", BR::json({"udid"}), SessionIds::Always),
      routeBeforeSignIn("/update", "check", BR::json({"platform", "version"})),
      routeBeforeSignIn("/update", "download", BR::json({"osType"})),
      routeSignedIn("/perm1", "getsharedocconfig"),
      routeSignedIn("/perm1", "check", BR::json({"docid", "userid", "perm"})),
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
      routeSignedIn("/message", "get", BR::json({"stamp"})),
      routeSignedIn("/message", "read2", BR::json({"msgids"}), SessionIds::ByVersion, checkMessageIds),
      routeSignedIn("/entrydoc", "get"),
      routeSignedIn("/entrydoc", "getbytype", BR::json({"doctype"})),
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
      routeSignedIn("/file", "metadata", BR::json({"docid"})),
      routeSignedIn("/file", "getinfobypath", BR::json({"namepath"})),
      routeSignedIn("/file", "convertpath", BR::json({"docid"})),
      routeSignedIn("/file", "playinfo", BR::json({"docid", "rev", "definition"})),
      routeSignedIn("/link", "getdetail", BR::json({"docid"})),
      routeSignedIn("/link", "open", BR::json({"docid", "open", "endtime", "perm", "limittimes", "watermarkconfig?"})),
      routeSignedIn("/file", "getcomment", BR::json({"docid"})),
      routeSignedIn("/file", "submitcomment", BR::json({"docid", "comment", "answertoid"}), SessionIds::ByVersion,
                    textMembers({"docid", "comment", "answertoid"})),
      routeSignedIn("/file", "deletecomment", BR::json({"docid", "commentid"}), SessionIds::ByVersion,
                    textMembers({"docid", "commentid"})),
      routeSignedIn("/search", "search",
               BR::json({"start", "rows", "keys", "doctype", "hlpre", "hlpost", "style", "range", "keysfields", "ext",
                         "tags"}),
               SessionIds::Always),
      routeSignedIn("/search", "tagsuggest", BR::json({"prefix", "count"}), SessionIds::Always),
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

}  // namespace corvane::test
