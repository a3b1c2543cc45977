// The entry calls beyond listing and creating: libraries by kind, the kind
// holding a document, the views, sizes, attributes, thumbnails and the
// full-text search.
#include <algorithm>
#include <cctype>

#include "tests/support/TestCorvane.h"

namespace corvane::test {

namespace {

// "report.final.docx" → "report.final" and ".docx"; no extension for a name
// without a dot after its first character.
std::pair<std::string, std::optional<std::string>> splitExtension(const std::string& name) {
  std::size_t dot = name.rfind('.');
  if (dot == std::string::npos || dot == 0) return {name, std::nullopt};
  return {name.substr(0, dot), name.substr(dot)};
}

std::string lowerExtensionOf(const std::string& name) {
  auto ext = splitExtension(name).second;
  if (!ext) return {};
  std::string lower = *ext;
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return lower;
}

bool isPictureName(const std::string& name) {
  const std::string lower = lowerExtensionOf(name);
  return lower == ".jpg" || lower == ".jpeg" || lower == ".png" || lower == ".gif" || lower == ".bmp";
}

bool isVideoName(const std::string& name) {
  const std::string lower = lowerExtensionOf(name);
  return lower == ".mp4" || lower == ".mov" || lower == ".avi" || lower == ".mkv" || lower == ".m4v" ||
         lower == ".3gp" || lower == ".wmv" || lower == ".flv" || lower == ".rmvb";
}

// A "range" pattern: "?" stands for one character, "*" for any run.
bool matchesRangePattern(std::string_view pattern, std::string_view text) {
  std::size_t p = 0, t = 0, star = std::string_view::npos, resume = 0;
  while (t < text.size()) {
    if (p < pattern.size() && (pattern[p] == '?' || pattern[p] == text[t])) {
      ++p;
      ++t;
    } else if (p < pattern.size() && pattern[p] == '*') {
      star = p++;
      resume = t;
    } else if (star != std::string_view::npos) {
      p = star + 1;
      t = ++resume;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  return p == pattern.size();
}

bool sameLetterAt(std::string_view text, std::size_t at, std::string_view word) {
  if (at + word.size() > text.size()) return false;
  for (std::size_t i = 0; i < word.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(text[at + i])) != std::tolower(static_cast<unsigned char>(word[i])))
      return false;
  return true;
}

bool holdsWord(std::string_view text, std::string_view word) {
  for (std::size_t at = 0; at + word.size() <= text.size(); ++at)
    if (sameLetterAt(text, at, word)) return true;
  return false;
}

// Every occurrence of a word (letters in either case) between the markers.
std::string highlighted(std::string_view text, const std::vector<std::string>& words, const std::string& pre,
                        const std::string& post) {
  std::string out;
  for (std::size_t at = 0; at < text.size();) {
    auto word = std::find_if(words.begin(), words.end(), [&](const std::string& w) { return sameLetterAt(text, at, w); });
    if (word == words.end()) {
      out += text[at++];
      continue;
    }
    out += pre;
    out += text.substr(at, word->size());
    out += post;
    at += word->size();
  }
  return out;
}

// Contents beyond this size are not indexed: they are never read whole.
constexpr std::int64_t kIndexedContentLimit = 1 << 20;

// The indexed text of an entry: its content when that is UTF-8 text.
std::string indexedContent(const OrgEntry& e) {
  if (e.size() > kIndexedContentLimit) return {};
  const std::string s = e.contentBytes();
  for (std::size_t i = 0; i < s.size();) {
    const auto c = static_cast<unsigned char>(s[i]);
    std::size_t n = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 0;
    if (n == 0 || i + n > s.size()) return {};
    for (std::size_t k = 1; k < n; ++k)
      if ((static_cast<unsigned char>(s[i + k]) >> 6) != 0x2) return {};
    i += n;
  }
  return s;
}

ns::Array textList(const std::vector<std::string>& texts) {
  ns::Array out;
  for (const std::string& t : texts) out.push_back(ns::Value(t));
  return out;
}

std::vector<std::string> textsOf(const ns::Value& list) {
  std::vector<std::string> out;
  if (list.isArray())
    for (const ns::Value& v : list.array()) out.push_back(v.stringValue());
  return out;
}

struct SearchQuery {
  std::vector<std::string> words;
  std::vector<std::string> tags;
  std::vector<std::string> ranges;
  std::vector<std::string> fields;
  std::vector<std::string> extensions;

  bool searches(const char* field) const { return std::find(fields.begin(), fields.end(), field) != fields.end(); }

  bool matches(const OrgEntry& e) const {
    if (words.empty() && tags.empty()) return false;
    const std::string base = splitExtension(e.name).first;
    for (const std::string& w : words)
      if (!(searches("basename") && holdsWord(base, w)) && !(searches("content") && holdsWord(indexedContent(e), w)))
        return false;
    for (const std::string& tag : tags)
      if (std::find(e.tags.begin(), e.tags.end(), tag) == e.tags.end()) return false;
    if (!ranges.empty() &&
        std::none_of(ranges.begin(), ranges.end(), [&](const std::string& r) { return matchesRangePattern(r, e.docid); }))
      return false;
    auto ext = splitExtension(e.name).second;
    if (!extensions.empty() &&
        (!ext || std::find(extensions.begin(), extensions.end(), *ext) == extensions.end()))
      return false;
    return true;
  }
};

// "keys" as the client writes it: spaces as "%20".
std::vector<std::string> searchWords(std::string keys) {
  for (std::size_t at = keys.find("%20"); at != std::string::npos; at = keys.find("%20", at)) keys.replace(at, 3, " ");
  std::vector<std::string> words;
  std::size_t start = 0;
  while (start <= keys.size()) {
    std::size_t end = keys.find(' ', start);
    if (end == std::string::npos) end = keys.size();
    if (end > start) words.push_back(keys.substr(start, end - start));
    start = end + 1;
  }
  return words;
}

}  // namespace

void TestCorvane::addEntryDetailResources() {
  Organisation& org = *org_;
  auto signedInUser = [&org](const ServerRequest& in, ServerResponse& out) {
    auto user = org.userForToken(in.queryValue("tokenid"));
    if (!user) out.error(401, 401001, "invalid token");
    return user;
  };
  auto userName = [&org](const std::string& userId) {
    auto user = org.userById(userId);
    return user ? user->name : std::string();
  };

  korp_->on("/entrydoc", "getbytype", [&org, signedInUser](const ServerRequest& in, ServerResponse& out) {
    auto user = signedInUser(in, out);
    if (!user) return;
    const std::int64_t kind = in.json["doctype"].integerValue();
    if (kind < 1 || kind > 5) return out.error(400, 400002, "invalid doctype");
    ns::Array docinfos;
    for (const OrgLibrary& lib : org.librariesOf(user->id))
      if (static_cast<std::int64_t>(lib.type) == kind) docinfos.push_back(ns::Value(libraryInfo(lib)));
    out.json(ns::Value(ns::Dictionary{{"docinfos", docinfos}}));
  });
  korp_->on("/entrydoc", "getdoctype", [&org, signedInUser](const ServerRequest& in, ServerResponse& out) {
    if (!signedInUser(in, out)) return;
    const std::string docid = in.json["docid"].stringValue();
    auto lib = org.libraryHolding(docid);
    if (!lib || (!org.library(docid) && !org.entry(docid))) return out.error(404, 404006, "entry not found");
    out.json(ns::Value(ns::Dictionary{{"doctype", libraryKindText(lib->type)}}));
  });
  korp_->on("/entrydoc", "getviews", [&org, signedInUser](const ServerRequest& in, ServerResponse& out) {
    auto user = signedInUser(in, out);
    if (!user) return;
    static const char* const kViewNames[] = {"", "个人文档", "群组文档", "自定义文档库", "共享文档", "归档库"};
    std::vector<LibraryType> kinds;
    for (const OrgLibrary& lib : org.librariesOf(user->id))
      if (std::find(kinds.begin(), kinds.end(), lib.type) == kinds.end()) kinds.push_back(lib.type);
    std::sort(kinds.begin(), kinds.end());
    ns::Array views;
    for (LibraryType kind : kinds) {
      const int number = static_cast<int>(kind);
      views.push_back(ns::Value(ns::Dictionary{{"view_doctype", number},
                                               {"view_doctypename", libraryKindText(kind)},
                                               {"view_name", kViewNames[number]},
                                               {"view_type", number}}));
    }
    out.json(ns::Value(ns::Dictionary{{"views", views}}));
  });

  vlsp_->on("/dir", "size", [&org, signedInUser](const ServerRequest& in, ServerResponse& out) {
    if (!signedInUser(in, out)) return;
    const std::string docid = in.json["docid"].stringValue();
    const bool onlyRecycled = in.json["onlyrecycle"].integerValue() == 1;
    std::optional<OrgEntry> measured = onlyRecycled ? org.recycledEntry(docid) : org.entry(docid);
    // A library measures its own tree, or with "onlyrecycle" its bin.
    if (!measured && !org.library(docid)) return out.error(404, 404006, "entry not found");
    std::vector<OrgEntry> below = org.entriesUnder(docid, onlyRecycled);
    if (measured && !measured->isFolder) below.push_back(*measured);
    std::int64_t total = 0, files = 0, folders = 0;
    for (const OrgEntry& e : below) {
      if (e.isFolder) {
        ++folders;
      } else {
        ++files;
        total += e.size();
      }
    }
    std::int64_t recycled = 0;
    if (onlyRecycled) {
      recycled = total;
    } else {
      for (const OrgEntry& e : org.entriesUnder(docid, true))
        if (!e.isFolder) recycled += e.size();
    }
    out.json(ns::Value(ns::Dictionary{
        {"totalsize", total}, {"recyclesize", recycled}, {"filenum", files}, {"dirnum", folders}}));
  });

  // A file's attributes on "/file", a folder's (or a library's) on "/dir".
  auto attributes = [&org, signedInUser, userName](bool ofFolder) {
    return [&org, signedInUser, userName, ofFolder](const ServerRequest& in, ServerResponse& out) {
      if (!signedInUser(in, out)) return;
      const std::string docid = in.json["docid"].stringValue();
      if (auto lib = org.library(docid); lib && ofFolder) {
        return out.json(ns::Value(ns::Dictionary{
            {"tags", ns::Array{}}, {"creator", userName(lib->ownerId)}, {"create_time", 0}}));
      }
      auto e = org.entry(docid);
      if (!e || e->isFolder != ofFolder) return out.error(404, 404006, "entry not found");
      out.json(ns::Value(ns::Dictionary{
          {"tags", textList(e->tags)}, {"creator", userName(e->creatorId)}, {"create_time", e->created}}));
    };
  };
  vlsp_->on("/file", "attribute", attributes(false));
  vlsp_->on("/dir", "attribute", attributes(true));

  vlsp_->on("/file", "thumbnail", [&org, signedInUser](const ServerRequest& in, ServerResponse& out) {
    if (!signedInUser(in, out)) return;
    auto e = org.entry(in.json["docid"].stringValue());
    if (!e || e->isFolder || !isPictureName(e->name)) return out.error(404, 404006, "no thumbnail");
    out.stored(e->content, 0, e->content->size(), "image/jpeg");
  });
  vlsp_->on("/file", "playthumbnail", [&org, signedInUser](const ServerRequest& in, ServerResponse& out) {
    if (!signedInUser(in, out)) return;
    auto e = org.entry(in.json["docid"].stringValue());
    if (!e || e->isFolder || !isVideoName(e->name)) return out.error(404, 404006, "no thumbnail");
    out.stored(e->content, 0, e->content->size(), "image/jpeg");
  });

  vlsp_->on("/search", "search", [installed = fullTextSearch_, &org, signedInUser, userName](const ServerRequest& in, ServerResponse& out) {
    auto user = signedInUser(in, out);
    if (!user) return;
    if (!installed->load()) return out.error(500, 500011, "full-text search is not installed");
    const std::int64_t start = in.json["start"].integerValue();
    const std::int64_t rows = in.json["rows"].integerValue();
    if (start < 0 || rows < 1) return out.error(400, 400002, "invalid page");
    SearchQuery query{searchWords(in.json["keys"].stringValue()), textsOf(in.json["tags"]), textsOf(in.json["range"]),
                      textsOf(in.json["keysfields"]), textsOf(in.json["ext"])};
    std::vector<OrgEntry> hits;
    for (const OrgLibrary& lib : org.librariesOf(user->id))
      for (const OrgEntry& e : org.entriesUnder(lib.docid))
        if (query.matches(e)) hits.push_back(e);

    const std::string pre = in.json["hlpre"].stringValue(), post = in.json["hlpost"].stringValue();
    ns::Array docs;
    ns::Dictionary highlighting;
    const std::size_t from = std::min(hits.size(), static_cast<std::size_t>(start));
    const std::size_t to = std::min(hits.size(), from + static_cast<std::size_t>(rows));
    for (std::size_t i = from; i < to; ++i) {
      const OrgEntry& e = hits[i];
      auto [base, ext] = splitExtension(e.name);
      ns::Dictionary hit{{"docid", e.docid},
                         {"basename", base},
                         {"size", e.size()},
                         {"modified", e.modified},
                         {"created", e.created},
                         {"creator", userName(e.creatorId)},
                         {"editor", userName(e.creatorId)},
                         {"parentpath", "gns://" + org.namePathOf(e.parentDocid).value_or("")},
                         {"tags", textList(e.tags)},
                         {"score", 1.0}};
      if (ext) hit.set("ext", *ext);
      docs.push_back(ns::Value(std::move(hit)));
      highlighting.set(e.docid, ns::Dictionary{{"basename", ns::Array{ns::Value(highlighted(base, query.words, pre, post))}},
                                               {"content", ns::Array{ns::Value(highlighted(indexedContent(e), query.words, pre, post))}}});
    }
    ns::Dictionary response{{"docs", docs},
                            {"next", static_cast<long long>(to)},
                            {"numFound", static_cast<long long>(hits.size())}};
    out.json(ns::Value(ns::Dictionary{{"response", response}, {"highlighting", highlighting}}));
  });
}

}  // namespace corvane::test
