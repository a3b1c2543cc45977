// The old search screen's converter: hits completed with their extensions in
// the server's order, the highlighted fragments as the server sent them.
#include <gtest/gtest.h>

#include "oldgen/requests/entries/KMSearchRequestConverter.h"
#include "platform/foundation/JSON.h"

namespace {

// The completion takes an optional, and this one is filled even for an empty text.
std::optional<ns::Data> bytesOf(const std::string& text) { return ns::Data(text.begin(), text.end()); }

// Turns a value into text so that whole JSON trees can be compared in one step and a failure
// prints both.
std::string canonical(const ns::Value& value) {
  return ns::JSONSerialization::stringWithJSONObject_options(value).value_or("(not JSON)");
}

// The expected text is parsed and written again by the same serializer as the result, so its
// spacing cannot cause a difference.
std::string canonicalText(const std::string& text) {
  auto value = ns::JSONSerialization::JSONObjectWithData_options_error(std::string_view(text));
  return value ? canonical(*value) : "(not JSON)";
}

TEST(OldSearchConverter, NamesTakeTheirExtensionsAndEverythingElseStaysAsSent) {
  const struct {
    const char* name;
    const char* answer;
    const char* response;
  } cases[] = {
      {"an empty extension leaves the name", R"({"response":{"docs":[{"basename":"Makefile","ext":""}],"next":1},"highlighting":{}})",
       R"({"docs":[{"basename":"Makefile","ext":""}],"next":1})"},
      {"the extension stays in the hit", R"({"response":{"docs":[{"basename":"a","ext":".pdf","docid":"gns://A/B"}]},"highlighting":{}})",
       R"({"docs":[{"basename":"a.pdf","ext":".pdf","docid":"gns://A/B"}]})"},
      {"empty hits", R"({"response":{"docs":[],"next":0,"numFound":0},"highlighting":{}})",
       R"({"docs":[],"next":0,"numFound":0})"},
      {"no hits at all", R"({"response":{"next":20},"highlighting":{}})", R"({"next":20})"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::optional<ns::Value> result = KMSearchRequestConverter().completion()(bytesOf(c.answer));
    ASSERT_TRUE(result);
    // The result is a pair: the response at index 0 and the highlighting at index 1. Only the
    // first is compared here, since these cases all send an empty highlighting.
    ASSERT_EQ(result->array().size(), 2u);
    EXPECT_EQ(canonical(result->array()[0]), canonicalText(c.response));
  }
}

TEST(OldSearchConverter, APageOfTwentyKeepsItsOrderAndItsHighlighting) {
  std::string docs;
  for (int i = 0; i < 20; ++i) {
    // The comma goes before each hit except the first, as JSON allows none after the last.
    if (i) docs += ",";
    docs += R"({"docid":"gns://D/)" + std::to_string(i) + R"(","basename":"file)" + std::to_string(i) +
            R"(","ext":".txt"})";
  }
  // The fragment for hit 3 already ends in .txt, so a converter that also completed the
  // highlighted names would show up as .txt.txt.
  const std::string highlighting =
      R"({"gns://D/3":{"basename":["<em>file</em>3.txt"],"content":["a <em>file</em> b","second"]}})";
  std::optional<ns::Value> result = KMSearchRequestConverter().completion()(
      bytesOf(R"({"response":{"next":20,"docs":[)" + docs + R"(]},"highlighting":)" + highlighting + "}"));
  ASSERT_TRUE(result);
  const ns::Array& hits = result->array()[0]["docs"].array();
  // The loop below indexes all twenty hits, so a shorter list has to end the test here.
  ASSERT_EQ(hits.size(), 20u);
  for (int i = 0; i < 20; ++i) {
    EXPECT_EQ(hits[i]["docid"].stringValue(), "gns://D/" + std::to_string(i));
    EXPECT_EQ(hits[i]["basename"].stringValue(), "file" + std::to_string(i) + ".txt");
  }
  EXPECT_EQ(result->array()[0]["next"].integerValue(), 20);
  EXPECT_EQ(canonical(result->array()[1]), canonicalText(highlighting));
}

}  // namespace
