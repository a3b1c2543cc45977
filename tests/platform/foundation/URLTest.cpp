#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/URL.h"
#include "tests/support/TempDir.h"

namespace {

using ns::URL;
using ns::URLCharacterSet;
using ns::URLComponents;
using ns::URLQueryItem;
using std::nullopt;
using std::optional;
using std::string;

TEST(URLParsing, SplitsValidTexts) {
  struct Case {
    string text;
    optional<string> scheme, user, password, host;
    optional<int> port;
    string path;
    optional<string> query, fragment;
  } cases[] = {
      {"http://example.com/a/b.txt", "http", nullopt, nullopt, "example.com", nullopt, "/a/b.txt", nullopt, nullopt},
      {"https://user:p%40ss@127.0.0.1:9124/api/v1/file?method=get&x=1#top", "https", "user", "p@ss",
       "127.0.0.1", 9124, "/api/v1/file", "method=get&x=1", "top"},
      {"http://[::1]:8080/x", "http", nullopt, nullopt, "::1", 8080, "/x", nullopt, nullopt},
      {"http://[fe80::1%25en0]/", "http", nullopt, nullopt, "fe80::1%25en0", nullopt, "/", nullopt, nullopt},
      {"http://h:/p", "http", nullopt, nullopt, "h", nullopt, "/p", nullopt, nullopt},
      {"http://h", "http", nullopt, nullopt, "h", nullopt, "", nullopt, nullopt},
      {"http://h/dir/", "http", nullopt, nullopt, "h", nullopt, "/dir", nullopt, nullopt},
      {"http://h/p?", "http", nullopt, nullopt, "h", nullopt, "/p", "", nullopt},
      {"HTTP://Server.Example:443", "HTTP", nullopt, nullopt, "Server.Example", 443, "", nullopt, nullopt},
      {"mailto:someone@example.com", "mailto", nullopt, nullopt, nullopt, nullopt, "someone@example.com",
       nullopt, nullopt},
      {"file:///tmp/a%20b.txt", "file", nullopt, nullopt, nullopt, nullopt, "/tmp/a b.txt", nullopt, nullopt},
      {"corvane://open?docid=gns%3A%2F%2FA", "corvane", nullopt, nullopt, "open", nullopt, "",
       "docid=gns%3A%2F%2FA", nullopt},
      {"http://h/%E4%B8%AD%E6%96%87", "http", nullopt, nullopt, "h", nullopt, "/中文", nullopt, nullopt},
      {"http://h:9124/api/vlshttp/file?method=play&&q=%7B%22docid%22%3A%22D%22,%22usehttps%22%3Atrue%7D.m3u8",
       "http", nullopt, nullopt, "h", 9124, "/api/vlshttp/file",
       "method=play&&q=%7B%22docid%22%3A%22D%22,%22usehttps%22%3Atrue%7D.m3u8", nullopt},
      {"docs/a.txt", nullopt, nullopt, nullopt, nullopt, nullopt, "docs/a.txt", nullopt, nullopt},
      {"/x?y=1#z", nullopt, nullopt, nullopt, nullopt, nullopt, "/x", "y=1", "z"},
  };
  for (const auto& c : cases) {
    auto url = URL::URLWithString(c.text);
    ASSERT_TRUE(url) << c.text;
    EXPECT_EQ(url->absoluteString(), c.text);
    EXPECT_EQ(url->scheme(), c.scheme) << c.text;
    EXPECT_EQ(url->user(), c.user) << c.text;
    EXPECT_EQ(url->password(), c.password) << c.text;
    EXPECT_EQ(url->host(), c.host) << c.text;
    EXPECT_EQ(url->port(), c.port) << c.text;
    EXPECT_EQ(url->path(), c.path) << c.text;
    EXPECT_EQ(url->query(), c.query) << c.text;
    EXPECT_EQ(url->fragment(), c.fragment) << c.text;
  }
}

TEST(URLParsing, RefusesTextsThatAreNotURLs) {
  const char* invalid[] = {
      "",
      "http://exa mple.com/",
      "http://h/a b",
      " http://h/",
      "http://h/中文",
      "http://例子.com/",
      "http://h/%zz",
      "http://h/%4",
      "http://h/a%",
      "http://h:abc/",
      "http://h:70000/",
      "http://[::1/",
      "http://[zz]/",
      "http://[::1]x/",
      "http://h/a#b#c",
      "http://h/a[1]",
      "http://h/?q={x}",
      "http://h/\"q\"",
      "http://h/a\\b",
      "http://h/a|b",
      "http://a@b@c/",
      "1http://h/",
      ":foo",
      "a:b:c d",
      "http://h/\n",
  };
  for (const char* text : invalid) EXPECT_FALSE(URL::URLWithString(text)) << text;
}

TEST(URLParsing, ResourceSpecifierIsEverythingAfterTheScheme) {
  EXPECT_EQ(URL::URLWithString("http://h:80/p?q#f")->resourceSpecifier(), "//h:80/p?q#f");
  EXPECT_EQ(URL::URLWithString("mailto:a@b.c")->resourceSpecifier(), "a@b.c");
  EXPECT_EQ(URL::URLWithString("a/b?c")->resourceSpecifier(), "a/b?c");
}

TEST(URLPaths, LastComponentAndExtension) {
  struct Case {
    string text, last, extension;
  } cases[] = {
      {"http://h/a/report.final.docx", "report.final.docx", "docx"},
      {"http://h/a/dir/", "dir", ""},
      {"http://h/a//", "a", ""},
      {"http://h/", "/", ""},
      {"http://h", "", ""},
      {"file:///tmp/.profile", ".profile", ""},
      {"http://h/a/name.", "name.", ""},
      {"http://h/%E6%96%87%E4%BB%B6.TXT?x=1.2#y.z", "文件.TXT", "TXT"},
      {"docs/readme", "readme", ""},
  };
  for (const auto& c : cases) {
    auto url = URL::URLWithString(c.text);
    ASSERT_TRUE(url) << c.text;
    EXPECT_EQ(url->lastPathComponent(), c.last) << c.text;
    EXPECT_EQ(url->pathExtension(), c.extension) << c.text;
  }
}

TEST(URLPaths, AppendingEscapesTheComponentAndKeepsQuery) {
  struct Case {
    string base, component, result, decodedPath;
  } cases[] = {
      {"http://h/a", "b c.txt", "http://h/a/b%20c.txt", "/a/b c.txt"},
      {"http://h/a/", "b", "http://h/a/b", "/a/b"},
      {"http://h", "x", "http://h/x", "/x"},
      {"http://h/a?x=1#f", "中", "http://h/a/%E4%B8%AD?x=1#f", "/a/中"},
      {"http://h/a", "50%?#", "http://h/a/50%25%3F%23", "/a/50%?#"},
      {"file:///tmp/", "d/e", "file:///tmp/d/e", "/tmp/d/e"},
      {"rel", "a:b", "rel/a:b", "rel/a:b"},
  };
  for (const auto& c : cases) {
    URL appended = URL::URLWithString(c.base)->URLByAppendingPathComponent(c.component);
    EXPECT_EQ(appended.absoluteString(), c.result) << c.base;
    EXPECT_EQ(appended.path(), c.decodedPath) << c.base;
    EXPECT_TRUE(URL::URLWithString(appended.absoluteString())) << c.result;
  }
}

TEST(URLPaths, FileURLsForLocalPaths) {
  corvane::test::TempDir dir;
  std::filesystem::create_directories(dir.file("sub dir"));
  std::ofstream(dir.file("sub dir/文件 1.txt")) << "x";

  URL folder = URL::fileURLWithPath(dir.file("sub dir"));
  EXPECT_TRUE(folder.isFileURL());
  EXPECT_TRUE(folder.absoluteString().ends_with("/sub%20dir/")) << folder.absoluteString();
  EXPECT_EQ(folder.path(), dir.file("sub dir"));

  URL file = URL::fileURLWithPath(dir.file("sub dir/文件 1.txt"));
  EXPECT_TRUE(file.absoluteString().starts_with("file:///"));
  EXPECT_TRUE(file.absoluteString().ends_with("/sub%20dir/%E6%96%87%E4%BB%B6%201.txt"));
  EXPECT_EQ(file.path(), dir.file("sub dir/文件 1.txt"));
  EXPECT_EQ(file.lastPathComponent(), "文件 1.txt");
  EXPECT_EQ(file.pathExtension(), "txt");
  // The text it makes parses back to the same URL.
  EXPECT_EQ(URL::URLWithString(file.absoluteString()), file);

  EXPECT_EQ(URL::fileURLWithPath_isDirectory("/not/there", true).absoluteString(), "file:///not/there/");
  EXPECT_EQ(URL::fileURLWithPath("/not/there").absoluteString(), "file:///not/there");
  URL relative = URL::fileURLWithPath("rel.txt");
  EXPECT_EQ(relative.path(), std::filesystem::current_path().string() + "/rel.txt");
  EXPECT_FALSE(URL::URLWithString("http://h/x")->isFileURL());
  EXPECT_TRUE(URL::URLWithString("FILE:///x")->isFileURL());
}

TEST(URLEscapes, EncodesWithEachSet) {
  const string tricky = "&=+/?# 中";
  struct Case {
    const URLCharacterSet& set;
    string in, out;
  } cases[] = {
      {URLCharacterSet::URLUnreservedCharacterSet(), tricky, "%26%3D%2B%2F%3F%23%20%E4%B8%AD"},
      {URLCharacterSet::URLUnreservedCharacterSet(), "A-z_0.9~", "A-z_0.9~"},
      {URLCharacterSet::URLQueryAllowedCharacterSet(), "a b&c=d/e?f#g", "a%20b&c=d/e?f%23g"},
      {URLCharacterSet::URLPathAllowedCharacterSet(), "/a b;c?d@e", "/a%20b%3Bc%3Fd@e"},
      {URLCharacterSet::URLHostAllowedCharacterSet(), "[::1]", "[::1]"},
      {URLCharacterSet::URLHostAllowedCharacterSet(), "例子.com", "%E4%BE%8B%E5%AD%90.com"},
      {URLCharacterSet::URLFragmentAllowedCharacterSet(), "a#b c", "a%23b%20c"},
      {URLCharacterSet::URLUserAllowedCharacterSet(), "me:@x", "me%3A%40x"},
      {URLCharacterSet::URLQueryAllowedCharacterSet(), "100%", "100%25"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ns::percentEncode(c.in, c.set), c.out) << c.in;
    EXPECT_EQ(ns::percentDecode(c.out), c.in) << c.out;
  }
}

TEST(URLEscapes, DecodingRefusesBrokenEscapes) {
  struct Case {
    string in;
    optional<string> out;
  } cases[] = {
      {"a%20b", "a b"},     {"a+b", "a+b"},   {"%E4%b8%AD", "中"}, {"%C3%A9", "é"}, {"", ""},
      {"%zz", nullopt},     {"%4", nullopt},  {"%", nullopt},      {"%FF", nullopt},
      {"%E4%B8", nullopt},  {"%%41", nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(ns::percentDecode(c.in), c.out) << c.in;
}

TEST(URLQuery, NoValueCanAddAKey) {
  const string values[] = {"&=+/?# 中", "a&admin=1", "x=y", "#frag", "100%", "a+b c"};
  for (const auto& value : values) {
    // As the query builder does it: unreserved characters only.
    string text = "http://h/p?key=" +
                  ns::percentEncode(value, URLCharacterSet::URLUnreservedCharacterSet()) + "&next=1";
    auto items = URLComponents::componentsWithString(text)->queryItems();
    ASSERT_TRUE(items) << text;
    ASSERT_EQ(items->size(), 2u) << text;
    EXPECT_EQ((*items)[0], (URLQueryItem{"key", value}));
    EXPECT_EQ((*items)[1], (URLQueryItem{"next", "1"}));

    // And through the components' own setter.
    URLComponents c = *URLComponents::componentsWithString("http://h/p");
    c.setQueryItems(std::vector<URLQueryItem>{{"k&=", value}, {"flag", nullopt}});
    auto url = c.URL();
    ASSERT_TRUE(url) << value;
    auto back = URLComponents::componentsWithURL(*url).queryItems();
    ASSERT_TRUE(back);
    EXPECT_EQ(*back, (std::vector<URLQueryItem>{{"k&=", value}, {"flag", nullopt}})) << *c.string();
  }
}

TEST(URLQuery, ItemsAreSplitAndDecoded) {
  auto items = URLComponents::componentsWithString(
                   "http://h/p?a=1&b=&c&d=x%20y&e=1+2&f=a=b&g=%E4%B8%AD#frag")
                   ->queryItems();
  ASSERT_TRUE(items);
  std::vector<URLQueryItem> expected = {{"a", "1"},      {"b", ""},       {"c", nullopt}, {"d", "x y"},
                                        {"e", "1+2"},    {"f", "a=b"},    {"g", "中"}};
  EXPECT_EQ(*items, expected);
  EXPECT_EQ(URLComponents::componentsWithString("http://h/p?")->queryItems(), std::vector<URLQueryItem>{});
  EXPECT_EQ(URLComponents::componentsWithString("http://h/p")->queryItems(), nullopt);
}

TEST(URLComponentsBuilding, BuildsEscapedURLs) {
  URLComponents c;
  c.setScheme("https");
  c.setHost("127.0.0.1");
  c.setPort(9124);
  c.setPath("/api/v1/文件 夹");
  c.setQueryItems(std::vector<URLQueryItem>{{"method", "get"}, {"name", "a&b=c"}});
  c.setFragment("top part");
  EXPECT_EQ(c.string(),
            "https://127.0.0.1:9124/api/v1/%E6%96%87%E4%BB%B6%20%E5%A4%B9?method=get&name=a%26b%3Dc#top%20part");
  auto url = c.URL();
  ASSERT_TRUE(url);
  EXPECT_EQ(url->host(), "127.0.0.1");
  EXPECT_EQ(url->port(), 9124);
  EXPECT_EQ(url->path(), "/api/v1/文件 夹");
  EXPECT_EQ(c.path(), "/api/v1/文件 夹");
  EXPECT_EQ(c.percentEncodedPath(), "/api/v1/%E6%96%87%E4%BB%B6%20%E5%A4%B9");
  EXPECT_EQ(c.query(), "method=get&name=a&b=c");
  EXPECT_EQ(c.fragment(), "top part");

  c.setQuery("x=1 2");
  EXPECT_EQ(c.percentEncodedQuery(), "x=1%202");
  c.setQueryItems(nullopt);
  c.setFragment(nullopt);
  EXPECT_EQ(c.string(), "https://127.0.0.1:9124/api/v1/%E6%96%87%E4%BB%B6%20%E5%A4%B9");

  URLComponents v6;
  v6.setScheme("http");
  v6.setHost("::1");
  v6.setPath("/");
  EXPECT_EQ(v6.string(), "http://[::1]/");
  EXPECT_EQ(v6.host(), "::1");
}

TEST(URLComponentsBuilding, InconsistentPartsGiveNoURL) {
  URLComponents c;
  c.setScheme("http");
  c.setHost("h");
  c.setPath("relative");
  EXPECT_EQ(c.string(), nullopt);
  EXPECT_EQ(c.URL(), nullopt);

  URLComponents noHost;
  noHost.setPath("//looks/like/authority");
  EXPECT_EQ(noHost.string(), nullopt);

  URLComponents badScheme;
  badScheme.setScheme("1x");
  badScheme.setPath("/p");
  EXPECT_EQ(badScheme.URL(), nullopt);

  URLComponents raw;
  raw.setPercentEncodedQuery("a b");
  EXPECT_EQ(raw.string(), nullopt);

  EXPECT_FALSE(URLComponents::componentsWithString("http://h/a b"));
}

TEST(URLComponentsBuilding, RoundTripsAnExistingURL) {
  const string text = "https://u:pw@example.com:8443/a%20b/c?x=%26&y#f";
  auto c = URLComponents::componentsWithString(text);
  ASSERT_TRUE(c);
  EXPECT_EQ(c->string(), text);
  EXPECT_EQ(c->user(), "u");
  EXPECT_EQ(c->password(), "pw");
  EXPECT_EQ(c->path(), "/a b/c");
  EXPECT_EQ(c->percentEncodedQuery(), "x=%26&y");
  EXPECT_EQ(URLComponents::componentsWithURL(*URL::URLWithString(text)).string(), text);
}

}  // namespace
