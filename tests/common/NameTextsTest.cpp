// A name the server gives is drawn by one rule wherever it reaches: every
// place the code lists, each through its own code where this suite can
// reach it, and each hostile name.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "common/browser/RowTexts.h"
#include "common/errors/ErrorTables.h"
#include "common/helpers/NameTexts.h"
#include "common/helpers/PXDUtil.h"
#include "common/metadata/CommentRules.h"
#include "common/sharing/VisitorPickingViews.h"
#include "platform/uikit/Label.h"
#include "platform/uikit/TableViewCell.h"
#include "tests/common/NameQuotingError.h"
#include "tests/common/PackageFixture.h"

namespace {

using nametexts::Place;

// The texts of every label under a view.
void labelTexts(const ui::View& view, std::vector<std::string>& into) {
  if (auto label = dynamic_cast<const ui::Label*>(&view)) into.push_back(label->text());
  for (const auto& sub : view.subviews()) labelTexts(*sub, into);
}

// What the error table's row quoting the request's "name" shows, in an
// alert or a notice.
std::string quotedByTheErrorTable(const std::string& name, bool notice) {
  const auto error = nametest::nameQuotingError(name, notice);
  const ErrorDecision d = ErrorMapping::decide(error.answer, *error.table, ErrorMapping::localizerFor(StoreGeneration::New));
  if (d.reaction.empty()) return "(nothing shown)";
  return notice ? d.reaction.back().notice.text : d.reaction.back().alert.message;
}

// What each place's own code draws for a name, where this suite reaches it.
const std::map<Place, std::function<std::vector<std::string>(const std::string&)>>& placesDrawn() {
  static const std::map<Place, std::function<std::vector<std::string>(const std::string&)>> drawn = {
      {Place::ScreenTitle,
       [](const std::string& name) {
         return std::vector<std::string>{UtilOperations::customLabel_inNavigationBar(name, nullptr)->text()};
       }},
      {Place::ListedRow, [](const std::string& name) { return std::vector<std::string>{rowtexts::shownName(name)}; }},
      {Place::VisitorRow,
       [](const std::string& name) {
         std::vector<std::string> texts;
         const ns::Value found(ns::Dictionary{{"name", name}, {"account", name}});
         labelTexts(*VisitorPickingViews::searchResultCell(found, "部门", 320), texts);
         VisitorPickingViews::TreeRow row;
         row.entry = &found;
         row.user = true;
         row.width = 320;
         labelTexts(*VisitorPickingViews::treeCell(row, nullptr), texts);
         return texts;
       }},
      {Place::Alert, [](const std::string& name) { return std::vector<std::string>{quotedByTheErrorTable(name, false)}; }},
      {Place::Toast, [](const std::string& name) { return std::vector<std::string>{quotedByTheErrorTable(name, true)}; }},
      {Place::CommentRow,
       [](const std::string& name) {
         return std::vector<std::string>{commentrules::headerText(name, "", "%@ 回复 %@ :"),
                                         commentrules::headerText(name, name, "%@ 回复 %@ :")};
       }},
      {Place::CommentPrompt,
       [](const std::string& name) { return std::vector<std::string>{commentrules::answer("", "回复 %@:", name).placeholder}; }},
  };
  return drawn;
}

class NameTextsTest : public PackageFixture {};

TEST_F(NameTextsTest, EveryPlaceDrawsAServerNameOnOneLineWithWhatItHoldsWrittenOut) {
  struct Name {
    const char* what;
    std::string name;
    std::string marks;  // what the name holds, as every place writes it out
    bool breaks;        // it holds a line feed or a carriage return
  };
  const std::vector<Name> names = {
      {"a tab", "a\tb", "<U+0009>", false},
      {"a line separator", "a\u2028b", "<U+2028>", false},
      {"a paragraph separator", "a\u2029b", "<U+2029>", false},
      {"a line feed", "a\nb", "<U+000A>", true},
      {"a carriage return", "a\rb", "<U+000D>", true},
      {"a control", std::string("a\x01" "b"), "<U+0001>", false},
      {"a NUL", std::string("a\0b", 3), "<U+0000>", false},
      {"a next line", "a\u0085b", "<U+0085>", false},
      {"a direction override", "invoice\u202Etxt.exe", "<U+202E>", false},
      {"an isolate", "Q3\u2067plans", "<U+2067>", false},
  };
  const std::vector<std::string> raw = {"\t", "\n", "\r", "\u2028", "\u2029", std::string(1, '\0'), "\x01",
                                        "\u0085", "\u202E", "\u2067"};
  ASSERT_FALSE(nametexts::everyPlace().empty());
  for (const Place place : nametexts::everyPlace()) {
    SCOPED_TRACE(std::string(nametexts::placeName(place)));
    // Line feeds and carriage returns are dropped where the place's texts
    // drop them, and written out everywhere else.
    const bool drops = place == Place::PlayerTitle;
    for (const auto& n : names) {
      SCOPED_TRACE(n.what);
      std::vector<std::string> texts = {nametexts::shown(place, n.name),
                                        nametexts::quoting(place, "“%@”与“%@”", {n.name, n.name})};
      if (auto own = placesDrawn().find(place); own != placesDrawn().end()) {
        const auto drawn = own->second(n.name);
        ASSERT_FALSE(drawn.empty());
        texts.insert(texts.end(), drawn.begin(), drawn.end());
      }
      for (const std::string& text : texts) {
        for (const std::string& r : raw) EXPECT_EQ(text.find(r), std::string::npos) << text;
        if (n.breaks && drops) {
          EXPECT_EQ(text.find("<U+000"), std::string::npos) << text;
          EXPECT_NE(text.find("ab"), std::string::npos) << text;
        } else {
          EXPECT_NE(text.find(n.marks), std::string::npos) << text;
        }
      }
    }
    // A plain name is drawn as it is.
    EXPECT_EQ(nametexts::shown(place, "报告 2024.docx"), "报告 2024.docx");
  }
}

// A title passes through its place's rule and then through its label's: a
// name written out once stays as it is.
TEST_F(NameTextsTest, AWrittenOutNameIsNotWrittenOutAgain) {
  for (const Place place : nametexts::everyPlace()) {
    SCOPED_TRACE(std::string(nametexts::placeName(place)));
    const std::string once = nametexts::shown(place, "a\u2028b\tc");
    EXPECT_EQ(nametexts::shown(place, once), once);
  }
}

}  // namespace
