#include "tests/support/TestCorvane.h"

#include <stdexcept>

namespace corvane::test {

TestCorvane::TestCorvane(TestCorvaneOptions options)
    : options_(std::move(options)), org_(Organisation::seeded(options_.alicePassword)) {
  auto serverOptions = [&](const char* name) {
    TestServerOptions o;
    o.name = name;
    o.https = options_.https;
    o.certificate = options_.certificate;
    o.prefix = options_.prefix;
    return o;
  };
  korp_ = std::make_unique<TestServer>(serverOptions("korp"));
  vlsp_ = std::make_unique<TestServer>(serverOptions("vlsp"));

  korp_->on("/auth1", "getconfig", [this](const ServerRequest&, ServerResponse& out) {
    out.json(ns::Value(serverConfig()));
  });
  // The access-control probe is under the prefix; the file service's is the
  // bare "ping".
  auto pong = [](const ServerRequest&, ServerResponse& out) { out.json(ns::Value(ns::Dictionary{})); };
  korp_->on("/ping", "", pong);
  vlsp_->onPath("/ping", "", pong);
}

TestCorvane::~TestCorvane() = default;

ns::Dictionary TestCorvane::serverConfig() const {
  ns::Dictionary d;
  d.set("server_version", options_.serverVersion);
  d.set("https", options_.https);
  d.set("vcode_login_config", ns::Dictionary{{"isenable", false}, {"passwderrcnt", 0}});
  d.set("dualfactor_auth_server_status", ns::Dictionary{{"auth_by_sms", false},
                                                        {"auth_by_email", false},
                                                        {"auth_by_OTP", false},
                                                        {"auth_by_Ukey", false}});
  d.set("vcode_server_status", ns::Dictionary{{"send_vcode_by_sms", 0}, {"send_vcode_by_email", 0}});
  d.set("enable_secret_mode", 0);
  d.set("enable_doc_comment", 1);
  d.set("enable_outlink_watermark", false);
  d.set("extapp", ns::Dictionary{{"enable_dirozorododu", 0}});
  d.set("strong_pwd_length", 8);
  return d;
}

std::string TestCorvane::signIn(const std::string& account) {
  auto user = org_->userByAccount(account);
  if (!user) throw std::out_of_range("no user " + account);
  return org_->signIn(user->id);
}

ns::Dictionary TestCorvane::entryInfo(const OrgEntry& entry) {
  ns::Dictionary d;
  d.set("docid", entry.docid);
  d.set("name", entry.name);
  d.set("rev", entry.rev);
  d.set("size", entry.size());
  d.set("modified", entry.modified);
  d.set("client_mtime", entry.modified);
  d.set("attr", 0);
  d.set("creator", entry.creatorId);
  return d;
}

namespace {

// The signed-in user of a call, or the session error already written.
std::optional<OrgUser> sessionUser(const Organisation& org, const ServerRequest& in, ServerResponse& out) {
  auto user = org.userForToken(in.queryValue("tokenid"));
  if (!user) out.error(401, 401001, "invalid token");
  return user;
}

bool isFolderId(const Organisation& org, const std::string& docid) {
  if (org.library(docid)) return true;
  auto e = org.entry(docid);
  return e && e->isFolder;
}

std::string bodyText(const ServerRequest& in, const char* key) { return in.json[key].stringValue(); }

}  // namespace

void TestCorvane::addEntryResources() {
  Organisation& org = *org_;
  vlsp_->on("/dir", "create", [&org](const ServerRequest& in, ServerResponse& out) {
    if (!sessionUser(org, in, out)) return;
    const std::string parent = bodyText(in, "docid");
    std::string name = bodyText(in, "name");
    if (!isFolderId(org, parent)) return out.error(404, 404006, "folder not found");
    if (name.empty() || name.find_first_of("\\/:*?\"<>|") != std::string::npos)
      return out.error(400, 400002, "invalid name");
    if (org.childNamed(parent, name)) {
      // "ondup" 2 keeps both: the new folder gets a free numbered name.
      if (bodyText(in, "ondup") != "2") return out.error(403, 403039, "name exists");
      const std::string stem = name;
      for (int n = 2; org.childNamed(parent, name); ++n) name = stem + "(" + std::to_string(n) + ")";
    }
    OrgEntry made = org.addFolder(parent, name);
    ns::Dictionary answer{{"docid", made.docid}, {"name", made.name}, {"rev", made.rev},
                          {"modified", made.modified}, {"create_time", made.modified}};
    out.json(ns::Value(answer));
  });
  vlsp_->on("/dir", "list", [&org](const ServerRequest& in, ServerResponse& out) {
    auto user = sessionUser(org, in, out);
    if (!user) return;
    const std::string docid = bodyText(in, "docid");
    if (!isFolderId(org, docid)) return out.error(404, 404006, "folder not found");
    // A folder the user may not display.
    if (!org.holdsPermission(user->id, docid, 1)) return out.error(403, 403002, "no permission");
    ns::Array dirs, files;
    for (const OrgEntry& e : org.children(docid)) (e.isFolder ? dirs : files).push_back(ns::Value(entryInfo(e)));
    out.json(ns::Value(ns::Dictionary{{"dirs", dirs}, {"files", files}}));
  });
  vlsp_->on("/file", "getinfobypath", [&org](const ServerRequest& in, ServerResponse& out) {
    if (!sessionUser(org, in, out)) return;
    auto e = org.entryAtNamePath(bodyText(in, "namepath"));
    if (!e) return out.error(404, 404006, "path not found");
    out.json(ns::Value(entryInfo(*e)));
  });
  vlsp_->on("/file", "metadata", [&org](const ServerRequest& in, ServerResponse& out) {
    if (!sessionUser(org, in, out)) return;
    auto e = org.entry(bodyText(in, "docid"));
    if (!e || e->isFolder) return out.error(404, 404006, "file not found");
    ns::Dictionary answer = entryInfo(*e);
    answer.set("needdownloadwatermark", false);
    out.json(ns::Value(answer));
  });
  korp_->on("/entrydoc", "get", [&org](const ServerRequest& in, ServerResponse& out) {
    auto user = sessionUser(org, in, out);
    if (!user) return;
    static const char* const kinds[] = {"", "userdoc", "groupdoc", "customdoc", "sharedoc", "archivedoc"};
    ns::Array docinfos;
    for (const OrgLibrary& lib : org.librariesOf(user->id)) {
      docinfos.push_back(ns::Value(ns::Dictionary{{"docid", lib.docid},
                                                  {"docname", lib.name},
                                                  {"doctype", kinds[static_cast<int>(lib.type)]},
                                                  {"size", -1}}));
    }
    out.json(ns::Value(ns::Dictionary{{"docinfos", docinfos}}));
  });
  vlsp_->on("/file", "convertpath", [&org](const ServerRequest& in, ServerResponse& out) {
    if (!sessionUser(org, in, out)) return;
    auto path = org.namePathOf(bodyText(in, "docid"));
    if (!path) return out.error(404, 404006, "entry not found");
    out.json(ns::Value(ns::Dictionary{{"namepath", *path}}));
  });
}

}  // namespace corvane::test
