// The old top-level listing's converter: the four kinds the old generation
// knows, names with forward slashes, every other entry dropped in order.
#include <gtest/gtest.h>

#include <string>

#include "oldgen/requests/entries/KMListDocumentRootRequestConverter.h"
#include "platform/foundation/JSON.h"

namespace {

// Feeds a JSON text to a fresh converter as the bytes of a server answer. An empty string becomes
// an empty Data and not a missing one, so the case without any data has to call completion()
// itself.
std::optional<ns::Value> convert(const std::string& body) {
  return KMListDocumentRootRequestConverter().completion()(ns::Data(body.begin(), body.end()));
}

TEST(KMListDocumentRootRequestConverter, KeepsTheFourOldKindsNumberedAndDropsTheRestInOrder) {
  // C, E and F are dropped for three different reasons: an unknown kind, a known kind in other
  // capitals, and no doctype at all. G follows them, so a converter that stopped at the first
  // unknown entry would fail. In the raw string the double backslash is JSON's escape for a single
  // one.
  auto out = convert(R"({"docinfos":[
      {"docid":"gns://A","docname":"Alice\\Home","doctype":"userdoc","size":-1},
      {"docid":"gns://B","docname":"Team","doctype":"groupdoc"},
      {"docid":"gns://C","docname":"Archive","doctype":"archivedoc"},
      {"docid":"gns://D","docname":"Lib\\2\\x","doctype":"customdoc"},
      {"docid":"gns://E","docname":"Upper","doctype":"Sharedoc"},
      {"docid":"gns://F","docname":"None"},
      {"docid":"gns://G","docname":"Shared","doctype":"sharedoc"}]})");
  ASSERT_TRUE(out);
  ASSERT_TRUE(out->isArray());
  const ns::Array& entries = out->array();
  // An assertion and not an expectation, because the loop below reads entries[0] to entries[3].
  ASSERT_EQ(entries.size(), 4u);
  const struct {
    const char* docid;
    const char* name;
    std::int64_t kind;
    const char* text;
  } expected[] = {{"gns://A", "Alice/Home", 1, "userdoc"},
                  {"gns://B", "Team", 2, "groupdoc"},
                  {"gns://D", "Lib/2/x", 3, "customdoc"},
                  {"gns://G", "Shared", 4, "sharedoc"}};
  for (std::size_t i = 0; i < 4; ++i) {
    SCOPED_TRACE(expected[i].docid);
    EXPECT_EQ(entries[i]["docid"].stringValue(), expected[i].docid);
    EXPECT_EQ(entries[i]["docname"].stringValue(), expected[i].name);
    // The number takes the place of the text under the same key, and the text moves to newdoctype:
    // "userdoc" becomes doctype 1 with newdoctype "userdoc".
    EXPECT_TRUE(entries[i]["doctype"].isInteger());
    EXPECT_EQ(entries[i]["doctype"].integerValue(), expected[i].kind);
    EXPECT_EQ(entries[i]["newdoctype"].stringValue(), expected[i].text);
  }
  // Other keys stay as sent.
  EXPECT_EQ(entries[0]["size"].integerValue(), -1);
}

TEST(KMListDocumentRootRequestConverter, AListWithoutKnownEntriesIsEmptyAndABodyWithoutAListNothing) {
  EXPECT_FALSE(KMListDocumentRootRequestConverter().completion()(std::nullopt));
  for (const char* body : {R"({"docinfos":[]})", R"({"docinfos":[{"docname":"x","doctype":"archivedoc"}]})"}) {
    SCOPED_TRACE(body);
    auto out = convert(body);
    // This checks only that the optional holds a value; an empty array is still an answer.
    ASSERT_TRUE(out);
    ASSERT_TRUE(out->isArray());
    EXPECT_TRUE(out->array().empty());
  }
  // No list of libraries is no answer: it must never read as none.
  for (const char* body : {"<html>no json</html>", "", "{}", R"({"docinfos":"x"})"}) {
    SCOPED_TRACE(body);
    EXPECT_FALSE(convert(body));
  }
}

}  // namespace
