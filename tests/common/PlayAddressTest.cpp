// The three online-play address forms, the form a server version asks for
// and the play port an answer gives.
#include <gtest/gtest.h>

#include "common/store/PlayAddress.h"
#include "platform/foundation/URL.h"

namespace {

using PlayAddress::Form;

PlayAddress::Session session(bool https, std::uint64_t port = 9124) {
  return {https, "192.168.1.20", port, "u-1f2e", "tok-9a8b"};
}

TEST(PlayAddress, TheThreeFormsAsTheServersReadThem) {
  const std::string id = "gns://6D2C5C0F/AA83B1E2";
  struct Case {
    std::string built, expected;
  };
  const Case cases[] = {
      {PlayAddress::currentForm(session(true), id, false),
       "https://192.168.1.20:9124/v1/file?method=play&userid=u-1f2e&tokenid=tok-9a8b"
       "&docid=gns://6D2C5C0F/AA83B1E2&reqhost=192.168.1.20&usehttps=false"},
      {PlayAddress::currentForm(session(false, 80), id, true),
       "http://192.168.1.20:80/v1/file?method=play&userid=u-1f2e&tokenid=tok-9a8b"
       "&docid=gns://6D2C5C0F/AA83B1E2&reqhost=192.168.1.20&usehttps=true"},
      {PlayAddress::streamingHostForm(session(false), "80", id, true),
       "http://192.168.1.20:80/api/vlshttp/file?method=play&userid=u-1f2e&tokenid=tok-9a8b"
       "&&docid=gns://6D2C5C0F/AA83B1E2&reqhost=192.168.1.20&usehttps=true"},
      {PlayAddress::hlsForm(session(true), "4443", id, false),
       "https://192.168.1.20:4443/api/vlshttp/file?method=play&userid=u-1f2e&tokenid=tok-9a8b"
       "&q=%7B%22docid%22%3A%22gns://6D2C5C0F/AA83B1E2%22,%22reqhost%22%3A%22192.168.1.20%22,"
       "%22usehttps%22%3Afalse%7D.m3u8"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.built, c.expected);
    EXPECT_TRUE(ns::URL::URLWithString(c.built)) << c.built;
  }
}

TEST(PlayAddress, NoValueAddsAKeyOrLeavesItsPlace) {
  PlayAddress::Session s{false, "10.0.0.5", 9124, "u&tokenid=stolen", "t#x"};
  const std::string id = "gns://A/B&method=delete?x=%41";
  const std::string built[] = {PlayAddress::currentForm(s, id, false),
                               PlayAddress::streamingHostForm(s, "80", id, false),
                               PlayAddress::hlsForm(s, "80", "gns://A/B\",\"usehttps\":true,\"x\":\"", false)};
  for (const std::string& url : built) {
    auto parsed = ns::URL::URLWithString(url);
    ASSERT_TRUE(parsed) << url;
    auto components = ns::URLComponents::componentsWithURL(*parsed);
    std::vector<std::string> names;
    for (const auto& item : components.queryItems().value_or(std::vector<ns::URLQueryItem>{})) {
      if (!item.name.empty()) names.push_back(item.name);
    }
    const bool hls = url.find(".m3u8") != std::string::npos;
    const std::vector<std::string> expected =
        hls ? std::vector<std::string>{"method", "userid", "tokenid", "q"}
            : std::vector<std::string>{"method", "userid", "tokenid", "docid", "reqhost", "usehttps"};
    EXPECT_EQ(names, expected) << url;
    EXPECT_EQ(url.find('#'), std::string::npos) << url;
    EXPECT_EQ(url.find("method=delete"), std::string::npos) << url;
  }
  // The id's own characters come back whole from the decoded query.
  auto components = ns::URLComponents::componentsWithURL(*ns::URL::URLWithString(built[0]));
  for (const auto& item : components.queryItems().value_or(std::vector<ns::URLQueryItem>{})) {
    if (item.name == "docid") {
      EXPECT_EQ(item.value, std::optional<std::string>(id));
    }
    if (item.name == "userid") {
      EXPECT_EQ(item.value, std::optional<std::string>("u&tokenid=stolen"));
    }
  }
  // A quote in an id cannot close the HLS value's JSON text.
  EXPECT_EQ(PlayAddress::hlsQueryValue("a\"b", "h", true), "%7B%22docid%22%3A%22a%22b%22,%22reqhost%22%3A%22h%22,"
                                                          "%22usehttps%22%3Atrue%7D");
}

TEST(PlayAddress, TheServerVersionChoosesTheForm) {
  const std::pair<std::optional<std::string>, Form> cases[] = {
      {std::nullopt, Form::HLS},
      {std::string(""), Form::HLS},
      {std::string(".-.-"), Form::HLS},
      {std::string("6.0.10-20200101-1000"), Form::Current},
      {std::string("7.0.1"), Form::Current},
      {std::string("5.0.12-20170413-5571"), Form::Current},
      {std::string("5.0.12"), Form::Current},
      {std::string("5.0.12-20170413-5570"), Form::StreamingHost},
      {std::string("5.0.11-20991231-9999"), Form::StreamingHost},
      {std::string("4.3"), Form::StreamingHost},
  };
  for (const auto& [version, form] : cases)
    EXPECT_EQ(PlayAddress::formForServerVersion(version), form) << version.value_or("(none)");
}

TEST(PlayAddress, ThePlayPortComesFromTheAnswerByScheme) {
  const ns::Value both(ns::Dictionary{{"port", 8080}, {"https_port", "8443"}});
  const ns::Value plainOnly(ns::Dictionary{{"port", "81"}});
  struct Case {
    std::optional<ns::Value> answer;
    bool https;
    std::string port;
  };
  const Case cases[] = {
      {both, true, "8443"},           {both, false, "8080"},      {plainOnly, true, "80"},
      {plainOnly, false, "81"},       {std::nullopt, false, "80"}, {ns::Value("8080"), false, "80"},
      {ns::Value(ns::Dictionary{{"port", ns::Value::null()}}), false, "80"},
      // A port is digits: anything else could move the address elsewhere.
      {ns::Value(ns::Dictionary{{"port", "80/evil?method=x"}}), false, "80"},
      {ns::Value(ns::Dictionary{{"port", -1}}), false, "80"},
      {ns::Value(ns::Dictionary{{"port", ""}}), false, "80"},
  };
  for (const Case& c : cases) EXPECT_EQ(PlayAddress::playPortFromAnswer(c.answer, c.https, "80"), c.port);
  EXPECT_EQ(PlayAddress::defaultPlayPort(true), "4443");
  EXPECT_EQ(PlayAddress::defaultPlayPort(false), "80");
}

}  // namespace
