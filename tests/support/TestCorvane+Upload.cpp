// The file service's multipart upload and the storage service's side of it:
// parts streamed into files with their ETags, the completion joining them on
// disk, the end placing the file in its folder.
#include <openssl/rand.h>

#include <algorithm>
#include <ctime>
#include <stdexcept>

#include "common/transfer/TransferAnswers.h"
#include "common/transfer/UploadControl.h"
#include "common/transfer/UploadSteps.h"
#include "platform/security/Digest.h"
#include "tests/support/ServerText.h"
#include "tests/support/StepFailures.h"
#include "tests/support/TestCorvane.h"

namespace corvane::test {

namespace {

constexpr int kUploadCreateBit = 8;
constexpr int kUploadLargestPartNumber = 10000;

struct StoredPart {
  ContentRef content;  // let go once the file entered its folder
  std::uint64_t size = 0;
  std::string sha256;
  std::string etag;  // the ETag's value as answered ("" when none was)
};

struct OpenUpload {
  TestCorvane::UploadRecord record;
  std::string userId;
  std::string requestedName;
  std::map<int, StoredPart> parts;
  ContentRef joined;
  // The completion's part list, once it ran.
  std::vector<std::pair<int, std::string>> completedWith;
};

std::string uploadRandomId() {
  unsigned char raw[16];
  if (RAND_bytes(raw, sizeof raw) != 1) throw std::runtime_error("no random upload id");
  return sec::hexString(sec::ByteView(raw, sizeof raw));
}

std::string uploadHttpDateNow() {
  const std::time_t t = std::time(nullptr);
  std::tm tm{};
  gmtime_r(&t, &tm);
  char buf[64];
  std::strftime(buf, sizeof buf, "%a, %d %b %Y %H:%M:%S GMT", &tm);
  return buf;
}

std::string uploadPartPath(const std::string& uploadid, int part) {
  return "/multipart/part-" + std::to_string(part) + "/" + uploadid;
}

std::string uploadCompletionPath(const std::string& uploadid) { return "/multipart/complete/" + uploadid; }

std::string xmlUnescaped(const std::string& text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '&') {
      for (const auto& [entity, c] : {std::pair<const char*, char>{"&amp;", '&'}, {"&lt;", '<'}, {"&gt;", '>'}}) {
        const std::string e(entity);
        if (text.compare(i, e.size(), e) == 0) {
          out += c;
          i += e.size() - 1;
          goto next;
        }
      }
    }
    out += text[i];
  next:;
  }
  return out;
}

std::string completionBodyOf(const std::vector<std::pair<int, std::string>>& parts) {
  std::string body = "<CompleteMultipartUpload>";
  for (const auto& [number, etag] : parts)
    body += "<Part><PartNumber>" + std::to_string(number) + "</PartNumber><ETag>" + text::xmlEscaped(etag) +
            "</ETag></Part>";
  return body + "</CompleteMultipartUpload>";
}

// The (number, ETag) pairs of a completion body in their order; nothing when
// the body is not of that form.
std::optional<std::vector<std::pair<int, std::string>>> completionPartsOf(const std::string& body) {
  const std::string open = "<CompleteMultipartUpload>", close = "</CompleteMultipartUpload>";
  if (body.rfind(open, 0) != 0 || body.size() < open.size() + close.size() ||
      body.compare(body.size() - close.size(), close.size(), close) != 0)
    return std::nullopt;
  std::vector<std::pair<int, std::string>> parts;
  std::size_t at = open.size();
  const std::size_t end = body.size() - close.size();
  auto element = [&](const std::string& name) -> std::optional<std::string> {
    const std::string a = "<" + name + ">", b = "</" + name + ">";
    if (body.compare(at, a.size(), a) != 0) return std::nullopt;
    const std::size_t stop = body.find(b, at + a.size());
    if (stop == std::string::npos || stop > end) return std::nullopt;
    std::string inner = body.substr(at + a.size(), stop - at - a.size());
    at = stop + b.size();
    return inner;
  };
  while (at < end) {
    if (body.compare(at, 6, "<Part>") != 0) return std::nullopt;
    at += 6;
    auto number = element("PartNumber");
    auto etag = number ? element("ETag") : std::nullopt;
    if (!etag || body.compare(at, 7, "</Part>") != 0) return std::nullopt;
    at += 7;
    const bool digits = !number->empty() && number->size() < 7 &&
                        std::all_of(number->begin(), number->end(), [](unsigned char c) { return c >= '0' && c <= '9'; });
    if (!digits) return std::nullopt;
    parts.emplace_back(std::stoi(*number), xmlUnescaped(*etag));
  }
  return parts;
}

// A decimal part number from 1, or 0.
int uploadPartNumberOf(const std::string& text) {
  if (text.empty() || text.size() > 5 || text[0] == '0' ||
      !std::all_of(text.begin(), text.end(), [](unsigned char c) { return c >= '0' && c <= '9'; }))
    return 0;
  const int n = std::stoi(text);
  return n <= kUploadLargestPartNumber ? n : 0;
}

TestCorvane::UploadRecord publicRecordOf(const OpenUpload& u) {
  TestCorvane::UploadRecord r = u.record;
  r.parts.clear();
  for (const auto& [number, part] : u.parts)
    r.parts.push_back({number, part.size, part.sha256, part.etag});
  return r;
}

}  // namespace

struct TestCorvane::UploadState {
  mutable std::mutex mu;
  std::int64_t partSize = 4 * 1024 * 1024;
  PartSizeAnswer partSizeAnswer = PartSizeAnswer::Number;
  StepFailures<UploadStep, UploadFailure> failures;
  StepFailures<UploadStep, UnusableStepAnswer> unusable;
  UploadCompletionShape completionShape = UploadCompletionShape::ClosingLine;
  UploadAnswerForm form = UploadAnswerForm::Single;
  std::optional<std::string> etagHeader = std::string("ETag");
  std::optional<std::string> completionDate;
  bool multipartOffered = true;
  std::map<std::string, OpenUpload> byUploadid;
  std::map<std::string, std::string> uploadidOfDocid;
  // The storage routes of an upload are put up when its part is handed out.
  std::set<std::string> routedPaths;
  // Storage requests a portal answers in place of the storage, counted off.
  std::map<UploadStorageRequest, std::size_t> portalAnswers;
  // Takes one portal answer for `which`; true when one was left.
  bool takePortalAnswer(UploadStorageRequest which) {
    std::lock_guard lock(mu);
    auto it = portalAnswers.find(which);
    if (it == portalAnswers.end() || it->second == 0) return false;
    if (--it->second == 0) portalAnswers.erase(it);
    return true;
  }
};

std::string TestCorvane::uploadStepMethod(UploadStep step) {
  switch (step) {
    case UploadStep::PartMinSize: return "ospartminsize";
    case UploadStep::InitMultiUpload: return "osinitmultiupload";
    case UploadStep::UploadPart: return "osuploadpart";
    case UploadStep::CompleteUpload: return "oscompleteupload";
    case UploadStep::EndUpload: return "osendupload";
  }
  return {};
}

std::string TestCorvane::uploadPartPattern(int part) {
  return part > 0 ? "/multipart/part-" + std::to_string(part) + "/*" : "/multipart/part-*";
}

TestCorvane::UploadState& TestCorvane::uploadState() const {
  if (!upload_) upload_ = std::make_shared<UploadState>();
  return *upload_;
}

void TestCorvane::addUploadResources(UploadSettings settings) {
  startStorage();
  UploadState& created = uploadState();
  {
    std::lock_guard lock(created.mu);
    created.partSize = settings.partSize;
    created.multipartOffered = settings.multipartOffered;
  }
  std::shared_ptr<UploadState> state = upload_;
  Organisation& org = *org_;
  TestServer& storage = *storage_;
  storage.receiveBodiesInFiles(uploadPartPattern());

  // The step's injected failure or unusable answer, if any; true when it
  // answered.
  auto answerFailure = [state](UploadStep step, ServerResponse& out) {
    {
      std::lock_guard lock(state->mu);
      if (!state->multipartOffered) {
        out.error(501, 501002, "multipart upload is not supported");
        return true;
      }
    }
    if (state->failures.answer(state->mu, step, out, "upload refused")) return true;
    std::optional<UnusableStepAnswer> unusable;
    {
      std::lock_guard lock(state->mu);
      unusable = state->unusable.take(step);
    }
    if (!unusable) return false;
    if (unusable->answer == UnusableAnswer::HtmlPage) {
      out.portalPage();
    } else if (unusable->answer == UnusableAnswer::EmptyObject) {
      out.json(ns::Value(ns::Dictionary{}));
    } else if (unusable->answer == UnusableAnswer::ErrorWithOK) {
      out.error(200, unusable->errcode, "upload refused");
    } else if (unusable->answer == UnusableAnswer::XmlError) {
      out.text("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Error><Code>AccessDenied</Code>"
               "<Message>Access Denied</Message></Error>",
               "application/xml");
    } else if (unusable->answer == UnusableAnswer::Empty) {
      out.bytes({}, "application/json");
    } else if (unusable->answer == UnusableAnswer::Oversized) {
      std::string body = "{\"padding\":\"";
      body.append(kOversizedStepAnswer - body.size() - 2, 'x');
      body += "\"}";
      out.jsonText(std::move(body));
    } else if (step == UploadStep::UploadPart) {
      out.json(ns::Value(ns::Dictionary{{"parts", "1"}}));
    } else {
      out.text(text::toJSON(ns::Value(ns::Dictionary{
                   {"authrequest", ns::Array{ns::Value("POST"), ns::Value("http://127.0.0.1/multipart/complete")}}})) +
                   "\n",
               "text/plain; charset=utf-8");
    }
    return true;
  };

  // The upload a step names, with the refusal written when there is none to
  // go on with. Called with state->mu held.
  auto uploadFor = [state](const std::string& uploadid, const std::string& docid, const std::string& rev,
                           const OrgUser& user, ServerResponse& out) -> OpenUpload* {
    auto it = state->byUploadid.find(uploadid);
    if (it == state->byUploadid.end() || it->second.record.docid != docid || it->second.record.rev != rev ||
        it->second.userId != user.id) {
      out.error(404, 404006, "file not exist");
      return nullptr;
    }
    if (it->second.record.phase == UploadPhase::Ended) {
      out.error(403, 403014, "the file is complete already");
      return nullptr;
    }
    return &it->second;
  };

  auto partRoute = [this, state](const std::string& uploadid, int number) {
    return [this, state, uploadid, number](const ServerRequest& in, ServerResponse& out) {
      if (state->takePortalAnswer(UploadStorageRequest::Part)) return out.portalPage();
      if (!storageSignatureHolds(in, out)) return;
      std::lock_guard lock(state->mu);
      auto it = state->byUploadid.find(uploadid);
      if (it == state->byUploadid.end() || it->second.record.phase != UploadPhase::Open)
        return refuseAsStorage(out, 404, "NoSuchUpload", "The upload does not exist or has ended");
      if (!in.bodyContent) return refuseAsStorage(out, 500, "InternalError", "The part could not be stored");
      StoredPart part{in.bodyContent, in.bodySize, in.bodySha256, {}};
      if (state->etagHeader) {
        part.etag = "\"" + in.bodySha256.substr(0, 32) + "\"";
        out.setHeader(*state->etagHeader, part.etag);
      }
      it->second.parts[number] = std::move(part);
    };
  };

  auto completionRoute = [this, state](const std::string& uploadid) {
    return [this, state, uploadid](const ServerRequest& in, ServerResponse& out) {
      if (state->takePortalAnswer(UploadStorageRequest::Completion)) return out.portalPage();
      if (!storageSignatureHolds(in, out)) return;
      const auto listed = completionPartsOf(in.body);
      if (!listed || listed->empty())
        return refuseAsStorage(out, 400, "MalformedXML", "The completion body is not a list of parts");
      std::vector<ContentRef> pieces;
      {
        std::lock_guard lock(state->mu);
        auto it = state->byUploadid.find(uploadid);
        if (it == state->byUploadid.end() || it->second.record.phase == UploadPhase::Ended)
          return refuseAsStorage(out, 404, "NoSuchUpload", "The upload does not exist or has ended");
        OpenUpload& u = it->second;
        if (u.record.phase == UploadPhase::Completed) {
          if (u.completedWith == *listed) return out.text("<CompleteMultipartUploadResult/>", "application/xml");
          return refuseAsStorage(out, 404, "NoSuchUpload", "The upload was completed with other parts");
        }
        for (std::size_t i = 0; i < listed->size(); ++i) {
          const auto& [number, etag] = (*listed)[i];
          if (i > 0 && number <= (*listed)[i - 1].first)
            return refuseAsStorage(out, 400, "InvalidPartOrder", "The parts are not in ascending order");
          auto part = u.parts.find(number);
          if (part == u.parts.end() || part->second.etag != etag)
            return refuseAsStorage(out, 400, "InvalidPart",
                                   "Part " + std::to_string(number) + " was not found or its ETag differs");
          if (i + 1 < listed->size() && static_cast<std::int64_t>(part->second.size) < u.record.partSize)
            return refuseAsStorage(out, 400, "EntityTooSmall",
                                   "Part " + std::to_string(number) + " is smaller than the part size");
          pieces.push_back(part->second.content);
        }
      }
      // Joined outside the lock: parts of a gigabyte take a while.
      ContentRef joined = StoredContent::joined(pieces);
      if (!joined) return refuseAsStorage(out, 500, "InternalError", "The parts could not be joined");
      std::lock_guard lock(state->mu);
      auto it = state->byUploadid.find(uploadid);
      if (it == state->byUploadid.end() || it->second.record.phase != UploadPhase::Open)
        return refuseAsStorage(out, 404, "NoSuchUpload", "The upload does not exist or has ended");
      it->second.joined = std::move(joined);
      it->second.completedWith = *listed;
      it->second.record.phase = UploadPhase::Completed;
      std::string etags;
      for (const auto& [number, etag] : *listed) etags += etag;
      out.text("<CompleteMultipartUploadResult><ETag>\"" + sec::sha256Hex(etags).substr(0, 32) + "-" +
                   std::to_string(listed->size()) + "\"</ETag></CompleteMultipartUploadResult>",
               "application/xml");
    };
  };

  // Puts up a storage route once.
  auto routeOnce = [state, &storage](const std::string& path, Handler handler) {
    {
      std::lock_guard lock(state->mu);
      if (!state->routedPaths.insert(path).second) return;
    }
    storage.onPath(path, "", std::move(handler));
  };

  vlsp_->on("/file", "ospartminsize", [=, &org](const ServerRequest& in, ServerResponse& out) {
    if (!TestCorvane::sessionUserOf(org, in, out)) return;
    if (answerFailure(UploadStep::PartMinSize, out)) return;
    std::lock_guard lock(state->mu);
    const auto size = static_cast<long long>(state->partSize);
    ns::Dictionary answer;
    switch (state->partSizeAnswer) {
      case PartSizeAnswer::Number: answer.set("size", size); break;
      case PartSizeAnswer::Text: answer.set("size", std::to_string(size)); break;
      case PartSizeAnswer::AfterSuccessCode:
        answer = ns::Dictionary{{"errcode", 0}, {"errmsg", ""}, {"size", size}};
        break;
      case PartSizeAnswer::NullSize: answer.set("size", ns::Value::null()); break;
      case PartSizeAnswer::SuccessCodeOnly: answer = ns::Dictionary{{"errcode", 0}, {"errmsg", ""}}; break;
    }
    out.json(ns::Value(answer));
  });

  vlsp_->on("/file", "osinitmultiupload", [=, &org](const ServerRequest& in, ServerResponse& out) {
    auto user = TestCorvane::sessionUserOf(org, in, out);
    if (!user) return;
    if (answerFailure(UploadStep::InitMultiUpload, out)) return;
    const std::string parent = in.json["docid"].stringValue();
    const std::string name = in.json["name"].stringValue();
    const bool isFolder = org.library(parent) || (org.entry(parent) && org.entry(parent)->isFolder);
    if (parent.empty() || !isFolder) return out.error(404, 404006, "file not exist");
    if (!org.holdsPermission(user->id, parent, kUploadCreateBit)) return out.error(403, 403002, "no permission");
    if (name.empty() || name.find_first_of("\\/:*?\"<>|") != std::string::npos)
      return out.error(400, 400012, "invalid name");
    OpenUpload u;
    u.userId = user->id;
    u.requestedName = name;
    u.record.uploadid = uploadRandomId();
    u.record.docid = org.reserveDocid(parent);
    u.record.parentDocid = parent;
    u.record.name = org.freeName(parent, name, false);
    u.record.rev = org.newRevision();
    u.record.length = in.json["length"].integerValue();
    u.record.clientMtime = in.json["client_mtime"].integerValue();
    std::lock_guard lock(state->mu);
    u.record.partSize = state->partSize;
    ns::Dictionary answer{{"docid", u.record.docid},
                          {"name", u.record.name},
                          {"rev", u.record.rev},
                          {"uploadid", u.record.uploadid}};
    state->uploadidOfDocid[u.record.docid] = u.record.uploadid;
    state->byUploadid[u.record.uploadid] = std::move(u);
    out.json(ns::Value(std::move(answer)));
  });

  vlsp_->on("/file", "osuploadpart", [=, this, &org](const ServerRequest& in, ServerResponse& out) {
    auto user = TestCorvane::sessionUserOf(org, in, out);
    if (!user) return;
    if (answerFailure(UploadStep::UploadPart, out)) return;
    const std::string uploadid = in.json["uploadid"].stringValue();
    const int number = uploadPartNumberOf(in.json["parts"].stringValue());
    if (number == 0) return out.error(400, 400002, "invalid part number");
    UploadAnswerForm form;
    {
      std::lock_guard lock(state->mu);
      if (!uploadFor(uploadid, in.json["docid"].stringValue(), in.json["rev"].stringValue(), *user, out)) return;
      form = state->form;
    }
    const std::string path = uploadPartPath(uploadid, number);
    routeOnce(path, partRoute(uploadid, number));
    ns::Dictionary answer;
    if (form != UploadAnswerForm::Single)
      answer.set("authrequests", ns::Dictionary{{std::to_string(number), signStorageRequest("PUT", path)}});
    // Alongside "authrequests", a request the storage refuses.
    if (form != UploadAnswerForm::Several)
      answer.set("authrequest", signStorageRequest(form == UploadAnswerForm::Both ? "POST" : "PUT", path));
    out.json(ns::Value(std::move(answer)));
  });

  vlsp_->on("/file", "oscompleteupload", [=, this, &org](const ServerRequest& in, ServerResponse& out) {
    auto user = TestCorvane::sessionUserOf(org, in, out);
    if (!user) return;
    if (answerFailure(UploadStep::CompleteUpload, out)) return;
    const std::string uploadid = in.json["uploadid"].stringValue();
    std::vector<std::pair<int, std::string>> listed;
    std::string date;
    UploadCompletionShape shape;
    {
      std::lock_guard lock(state->mu);
      OpenUpload* u = uploadFor(uploadid, in.json["docid"].stringValue(), in.json["rev"].stringValue(), *user, out);
      if (!u) return;
      const ns::Value& info = in.json["partinfo"];
      std::int64_t total = 0;
      bool sound = info.isDictionary() && !info.dictionary().empty();
      for (int n = 1; sound && n <= static_cast<int>(info.dictionary().size()); ++n) {
        const ns::Value& entry = info[std::to_string(n)];
        sound = entry.isArray() && entry.array().size() == 2 && entry.array().at(0).isString() &&
                entry.array().at(1).isInteger();
        if (!sound) break;
        const std::int64_t length = entry.array().at(1).integerValue();
        auto part = u->parts.find(n);
        if (part != u->parts.end() && static_cast<std::int64_t>(part->second.size) != length) sound = false;
        total += length;
        listed.emplace_back(n, entry.array().at(0).string());
      }
      if (!sound || total != u->record.length) return out.error(403, 403059, "check part size failed");
      date = state->completionDate.value_or(uploadHttpDateNow());
      shape = state->completionShape;
    }
    const std::string path = uploadCompletionPath(uploadid);
    routeOnce(path, completionRoute(uploadid));
    const std::vector<std::string> lines{"Content-Type: application/xml", "x-stor-date: " + date,
                                         "X-Storage-Object: " + uploadid};
    const std::string boundary = "--corvane-" + uploadRandomId().substr(0, 16);
    const std::string description =
        text::toJSON(ns::Value(ns::Dictionary{{"authrequest", signStorageRequest("POST", path, &lines)}}));
    const std::string closing = shape == UploadCompletionShape::ClosingLine ? boundary + "--" : std::string();
    out.text(boundary + "\n" + completionBodyOf(listed) + "\n" + boundary + "\n" + description + "\n" + closing,
             "text/plain; charset=utf-8");
  });

  vlsp_->on("/file", "osendupload", [=, &org](const ServerRequest& in, ServerResponse& out) {
    auto user = TestCorvane::sessionUserOf(org, in, out);
    if (!user) return;
    if (answerFailure(UploadStep::EndUpload, out)) return;
    const std::string docid = in.json["docid"].stringValue();
    std::lock_guard lock(state->mu);
    auto id = state->uploadidOfDocid.find(docid);
    OpenUpload* u = uploadFor(id == state->uploadidOfDocid.end() ? std::string() : id->second, docid,
                              in.json["rev"].stringValue(), *user, out);
    if (!u) return;
    if (u->record.phase != UploadPhase::Completed) return out.error(403, 403059, "the parts are not complete");
    const std::string& parent = u->record.parentDocid;
    if (!org.library(parent) && !(org.entry(parent) && org.entry(parent)->isFolder))
      return out.error(404, 404006, "file not exist");
    // "ondup" 2: a name taken since the start gets the next free one.
    u->record.name = org.freeName(parent, u->requestedName, false);
    OrgEntry e = org.addFileAt(docid, parent, u->record.name, u->joined, u->record.rev, user->id);
    u->record.phase = UploadPhase::Ended;
    // The joined content holds the bytes now. The parts go once the answer
    // is out, as a storage frees them on its own time: freeing a gigabyte
    // is no part of the client's wait.
    auto parts = std::make_shared<std::vector<ContentRef>>();
    for (auto& [number, part] : u->parts) parts->push_back(std::move(part.content));
    out.keptUntilSent = std::move(parts);
    out.json(ns::Value(ns::Dictionary{
        {"docid", e.docid}, {"name", e.name}, {"rev", e.rev}, {"size", static_cast<long long>(e.size())}}));
  });

  // The form upload of servers before 6: the whole file in one request
  // (this server takes no series of pieces).
  vlsp_->on("/file", "upload", [=, &org](const ServerRequest& in, ServerResponse& out) {
    auto user = TestCorvane::sessionUserOf(org, in, out);
    if (!user) return;
    auto form = formUploadOf(in.body, in.header("Content-Type"));
    if (!form) return out.error(400, 400002, "not a form upload");
    const ns::Dictionary& fields = form->fields.dictionary();
    if (fields.get("sn").integerValue() != 0 || fields.get("more").boolValue())
      return out.error(400, 400002, "pieces are not taken");
    const std::string parent = fields.get("docid").stringValue();
    const bool isFolder = org.library(parent) || (org.entry(parent) && org.entry(parent)->isFolder);
    if (parent.empty() || !isFolder) return out.error(404, 404006, "file not exist");
    if (!org.holdsPermission(user->id, parent, kUploadCreateBit)) return out.error(403, 403002, "no permission");
    const std::string name = fields.get("name").stringValue();
    if (name.empty() || name.find_first_of("\\/:*?\"<>|") != std::string::npos)
      return out.error(400, 400012, "invalid name");
    OrgEntry e = org.addFile(parent, org.freeName(parent, name, false), form->content, user->id);
    out.json(ns::Value(ns::Dictionary{{"docid", e.docid},
                                      {"name", e.name},
                                      {"rev", e.rev},
                                      {"editor", user->name},
                                      {"modified", static_cast<long long>(e.modified)}}));
  });
}

std::optional<TestCorvane::FormUpload> TestCorvane::formUploadOf(const std::string& body, const std::string& contentType) {
  const std::string prefix = "multipart/form-data;boundary=";
  if (contentType.rfind(prefix, 0) != 0 || contentType.size() == prefix.size()) return std::nullopt;
  const std::string boundary = contentType.substr(prefix.size());
  const std::string opening = "--" + boundary + "\r\n", between = "\r\n--" + boundary + "\r\n",
                    closing = "\r\n--" + boundary + "--";
  if (body.rfind(opening, 0) != 0 || body.size() < opening.size() + closing.size() ||
      body.compare(body.size() - closing.size(), closing.size(), closing) != 0)
    return std::nullopt;
  const std::string inner = body.substr(opening.size(), body.size() - opening.size() - closing.size());
  const std::size_t split = inner.find(between);
  if (split == std::string::npos || inner.find(between, split + between.size()) != std::string::npos)
    return std::nullopt;
  // Each part: its header lines, an empty line, its bytes.
  auto bytesOf = [](const std::string& part) -> std::optional<std::string> {
    const std::size_t end = part.find("\r\n\r\n");
    if (end == std::string::npos) return std::nullopt;
    return part.substr(end + 4);
  };
  auto content = bytesOf(inner.substr(0, split));
  auto fields = bytesOf(inner.substr(split + between.size()));
  if (!content || !fields) return std::nullopt;
  FormUpload form{.content = *content, .fields = text::parseJSON(*fields)};
  if (!form.fields.isDictionary()) return std::nullopt;
  return form;
}

void TestCorvane::setUploadPartSize(std::int64_t bytes) {
  UploadState& state = uploadState();
  std::lock_guard lock(state.mu);
  state.partSize = bytes;
}

void TestCorvane::setUploadPartSizeAnswer(PartSizeAnswer form) {
  UploadState& state = uploadState();
  std::lock_guard lock(state.mu);
  state.partSizeAnswer = form;
}

void TestCorvane::failUploadStep(UploadStep step, UploadFailure failure) {
  UploadState& state = uploadState();
  std::lock_guard lock(state.mu);
  state.failures.set(step, std::move(failure));
}

void TestCorvane::clearUploadFailures() {
  UploadState& state = uploadState();
  std::lock_guard lock(state.mu);
  state.failures.clear();
  state.unusable.clear();
}

void TestCorvane::answerUploadStepUnusably(UploadStep step, UnusableStepAnswer answer) {
  if (answer.answer == UnusableAnswer::WithoutStorageRequest && step != UploadStep::UploadPart &&
      step != UploadStep::CompleteUpload)
    throw std::logic_error("only the part and the completion describe a storage request");
  UploadState& state = uploadState();
  std::lock_guard lock(state.mu);
  state.unusable.set(step, answer);
}

void TestCorvane::setUploadCompletionShape(UploadCompletionShape shape) {
  UploadState& state = uploadState();
  std::lock_guard lock(state.mu);
  state.completionShape = shape;
}

std::size_t TestCorvane::uploadStepCount(UploadStep step) const {
  return vlsp_->requestsFor("/file", uploadStepMethod(step)).size();
}

void TestCorvane::setUploadAnswerForm(UploadAnswerForm form) {
  UploadState& state = uploadState();
  std::lock_guard lock(state.mu);
  state.form = form;
}

void TestCorvane::setUploadETagHeader(std::optional<std::string> name) {
  UploadState& state = uploadState();
  std::lock_guard lock(state.mu);
  state.etagHeader = std::move(name);
}

void TestCorvane::setUploadCompletionDate(std::optional<std::string> httpDate) {
  UploadState& state = uploadState();
  std::lock_guard lock(state.mu);
  state.completionDate = std::move(httpDate);
}

void TestCorvane::answerUploadStorageWithPage(UploadStorageRequest which, std::size_t times) {
  UploadState& state = uploadState();
  std::lock_guard lock(state.mu);
  state.portalAnswers[which] = times;
}

std::string TestCorvane::uploadCompletionPattern() { return "/multipart/complete/*"; }

void TestCorvane::faultUploadStorage(UploadStorageFault fault) {
  const std::string pattern = uploadStoragePatternOf(fault);
  switch (fault) {
    case UploadStorageFault::PartPage: answerUploadStorageWithPage(UploadStorageRequest::Part); break;
    case UploadStorageFault::JoinPage: answerUploadStorageWithPage(UploadStorageRequest::Completion); break;
    case UploadStorageFault::JoinRefused: storage().failWith(pattern, "", 500); break;
    case UploadStorageFault::JoinDropped: storage().dropConnections(pattern); break;
    case UploadStorageFault::JoinAnswerCut: storage().cutAnswersAfter(pattern, "", 10); break;
    case UploadStorageFault::JoinXMLErrorWithOK:
      storage().failWith(pattern, "", 200,
                         "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Error><Code>InvalidPart</Code><Message>One or "
                         "more of the specified parts could not be found</Message></Error>\n",
                         "application/xml");
      break;
    case UploadStorageFault::JoinErrcodeWithOK:
      storage().failWith(pattern, "", 200,
                         ns::Value(ns::Dictionary{{"errcode", 400002}, {"errmsg", "the parts cannot be joined"}}));
      break;
    case UploadStorageFault::JoinEmptyWithOK: storage().failWith(pattern, "", 200, ns::Value(std::string())); break;
    case UploadStorageFault::JoinGarbageWithOK: storage().failWith(pattern, "", 200, ns::Value("OK")); break;
  }
}

std::string TestCorvane::uploadStoragePatternOf(UploadStorageFault fault) {
  return fault == UploadStorageFault::PartPage ? uploadPartPattern() : uploadCompletionPattern();
}

TestServer::Hold TestCorvane::holdUploadStartAt(UploadStartStep step) {
  switch (step) {
    case UploadStartStep::PartSize: return vlsp().hold("/file", uploadStepMethod(UploadStep::PartMinSize));
    case UploadStartStep::Open: return vlsp().hold("/file", uploadStepMethod(UploadStep::InitMultiUpload));
    case UploadStartStep::FirstAsk: return vlsp().hold("/file", uploadStepMethod(UploadStep::UploadPart));
    case UploadStartStep::FirstPart: break;
  }
  return holdUploadPart(1);
}

TestServer::Hold TestCorvane::holdUploadPart(int part) { return storage().hold(uploadPartPattern(part)); }

void TestCorvane::cutUploadPartAfter(int part, std::size_t bytes) {
  storage().cutRequestsAfter(uploadPartPattern(part), "", bytes);
}

void TestCorvane::failUploadPart(int part, int status) {
  storage().failWith(uploadPartPattern(part), "", status,
                     ns::Value(ns::Dictionary{{"Code", "InternalError"}, {"Message", "The part was refused"}}));
}

std::vector<ServerRequest> TestCorvane::uploadPartRequests() const {
  if (!storage_) throw std::logic_error("the storage service starts with addUploadResources");
  return storage_->requestsFor(uploadPartPattern());
}

std::vector<TestCorvane::UploadRecord> TestCorvane::uploads() const {
  UploadState& state = uploadState();
  std::lock_guard lock(state.mu);
  std::vector<UploadRecord> out;
  for (const auto& [id, u] : state.byUploadid) out.push_back(publicRecordOf(u));
  return out;
}

std::optional<TestCorvane::UploadRecord> TestCorvane::uploadOf(const std::string& docid) const {
  UploadState& state = uploadState();
  std::lock_guard lock(state.mu);
  auto id = state.uploadidOfDocid.find(docid);
  if (id == state.uploadidOfDocid.end()) return std::nullopt;
  return publicRecordOf(state.byUploadid.at(id->second));
}

bool TestCorvane::matchesUploadedContent(const std::string& docid, const std::string& localPath) const {
  UploadState& state = uploadState();
  ContentRef joined;
  {
    std::lock_guard lock(state.mu);
    auto id = state.uploadidOfDocid.find(docid);
    if (id == state.uploadidOfDocid.end()) return false;
    joined = state.byUploadid.at(id->second).joined;
  }
  return joined && joined->sameBytesAs(localPath);
}

void TestCorvane::forgetUploadedContentOf(const std::string& docid) {
  if (!upload_) return;
  UploadState& state = *upload_;
  ContentRef joined;
  {
    std::lock_guard lock(state.mu);
    auto id = state.uploadidOfDocid.find(docid);
    if (id == state.uploadidOfDocid.end()) return;
    auto it = state.byUploadid.find(id->second);
    if (it == state.byUploadid.end() || it->second.record.phase != UploadPhase::Ended) return;
    joined = std::move(it->second.joined);
  }
  // Its file goes outside the lock, as the parts' do.
}

void TestCorvane::answerJudgedRequestWith(std::string_view request, AnswerFault body) {
  TestServer* server = &vlsp();
  std::string resource(UploadSteps::kResource), method(request);
  bool routed = false;
  for (std::string_view step : {UploadSteps::kPartMinSize, UploadSteps::kInitMultiUpload, UploadSteps::kUploadPart,
                                UploadSteps::kCompleteUpload, UploadSteps::kEndUpload,
                                TransferAnswers::kEndedFileCheck})
    routed = routed || request == step;
  if (request == TransferAnswers::kStoragePart || request == TransferAnswers::kStorageJoin) {
    server = &storage();
    resource = request == TransferAnswers::kStoragePart ? uploadPartPattern() : uploadCompletionPattern();
    method.clear();
    routed = true;
  }
  if (!routed) throw std::logic_error("no route of the local server for the judge row " + std::string(request));
  switch (body) {
    case AnswerFault::XmlError:
      server->failWith(resource, method, 200,
                       ns::Value("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Error><Code>InternalError</Code>"
                                 "<Message>We encountered an internal error.</Message></Error>\n"),
                       "application/xml");
      return;
    case AnswerFault::ErrcodeWithOK:
      server->failWith(resource, method, 200,
                       ns::Value(ns::Dictionary{
                           {"errcode", request == TransferAnswers::kEndedFileCheck ? UploadControl::kNoSuchFile : 500001},
                           {"errmsg", "server refuses"}}));
      return;
    case AnswerFault::EmptyObject: server->failWith(resource, method, 200, ns::Value(ns::Dictionary{})); return;
    case AnswerFault::HtmlPage:
      server->failWith(resource, method, 200,
                       ns::Value("<!DOCTYPE html><html><head><title>Sign in</title></head><body>portal</body></html>"),
                       "text/html");
      return;
    case AnswerFault::EmptyBody: server->failWith(resource, method, 200, ns::Value(std::string())); return;
    default:
      throw std::logic_error("the fault " + std::string(answerFaultStem(body)) + " is no body in place of an answer");
  }
}

void TestCorvane::clearJudgedRequestFaults() {
  vlsp().clearFaults();
  storage().clearFaults();
}

}  // namespace corvane::test
