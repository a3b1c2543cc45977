// The checks both generations' screens go through against answers that are
// no listing (tests/support/ListingAnswers.h), with the store's own
// reporting: what the person is told, what the screen shows and what the
// store holds afterwards. Each generation's suite runs them over its own
// fixture and classes.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "common/chooser/MoveCopyChooser.h"
#include "common/errors/ErrorMapping.h"
#include "common/transfer/DownloadSteps.h"
#include "platform/foundation/Text.h"
#include "tests/support/ListingAnswers.h"

namespace corvane::test {

inline bool showsText(const std::string& text) {
  return ui::Automation::findOrNull(ui::ViewQuery::text(text)) != nullptr;
}

// The toasts of a growing list that came since the last call.
class NewToasts {
 public:
  std::vector<std::string> operator()(const std::vector<std::string>& all) {
    std::vector<std::string> out(all.begin() + static_cast<std::ptrdiff_t>(std::min(seen_, all.size())), all.end());
    seen_ = all.size();
    return out;
  }

 private:
  std::size_t seen_ = 0;
};

// Told as the answer's table says: the row of its errcode shows the
// server's text in an alert (dismissed then), anything else is the base
// text's toast.
inline void expectToldAs(const NoListingAnswer& answer, const std::vector<std::string>& toasts,
                         const std::string& baseToast) {
  if (answer.errmsg) {
    EXPECT_TRUE(alertShownAndDismissed(*answer.errmsg));
    EXPECT_EQ(toasts, std::vector<std::string>{});
  } else {
    EXPECT_TRUE(ui::ListAutomation::alertButtonTitles().empty());
    EXPECT_EQ(toasts, std::vector<std::string>{baseToast});
  }
}

// A folder browser's listing roads. Fixture: the generation's browser
// fixture (openByTaps, top, tab, names, waitForListing, idle, cached,
// notices, server, docid, store); Traits: the generation's browser traits.
template <class Fixture, class Traits>
class HostileFolderChecks : public Fixture {
 protected:
  using Store = typename Traits::Store;
  using Reads = ListingReads<Store>;

  std::vector<std::string> newToasts() { return newToasts_(this->notices()); }
  void expectTold(const NoListingAnswer& answer) {
    Fixture::idle();
    expectToldAs(answer, newToasts(), Reads::baseToast(*this->store));
  }
  std::string emptyFolderText() { return this->store->getLocalizableStringForKey_withTable("文件夹是空的"); }

  // A listed folder refreshed both ways with each answer: told, its rows
  // shown and stored as they were; an empty listing still empties it.
  void answersThatAreNoListingKeepTheRows() {
    auto folder = this->openByTaps({"Alice", "Documents"});
    const std::string folderID = this->docid("Alice/Documents");
    ASSERT_EQ(Fixture::names(folder), (std::vector<std::string>{"plan.docx", "readme.txt"}));
    newToasts();
    for (const auto& answer : answersThatAreNoListing()) {
      for (const bool pullDown : {false, true}) {
        SCOPED_TRACE(std::string(pullDown ? "pull-down: " : "full refresh: ") + answer.what);
        this->server().vlsp().failWith("/dir", "list", 200, ns::Value(answer.body));
        if (pullDown)
          folder->downRefreshTriggered();
        else
          folder->refreshTriggered();
        Fixture::waitForListing(folder);
        expectTold(answer);
        EXPECT_TRUE(showsText("plan.docx"));
        EXPECT_TRUE(showsText("readme.txt"));
        EXPECT_FALSE(showsText(emptyFolderText()));
        EXPECT_EQ(Reads::storedChildren(folderID), 2u);
        this->server().vlsp().clearFaults();
      }
    }
    this->server().vlsp().failWith("/dir", "list", 200, ns::Value(std::string(kEmptyFolderAnswer)));
    folder->downRefreshTriggered();
    Fixture::waitForListing(folder);
    Fixture::idle();
    EXPECT_TRUE(ui::ListAutomation::alertButtonTitles().empty());
    EXPECT_EQ(newToasts(), std::vector<std::string>{});
    EXPECT_TRUE(showsText(emptyFolderText()));
    EXPECT_FALSE(showsText("plan.docx"));
    EXPECT_EQ(Reads::storedChildren(folderID), 0u);
  }

  // An answer longer than any listing is read no further than that: the
  // listing fails as one that cannot be read, told by the base text, the
  // rows shown and stored as they were, never the empty folder; the next
  // listing lists again.
  void anAnswerTooLongToReadKeepsTheRows() {
    auto folder = this->openByTaps({"Alice", "Documents"});
    const std::string folderID = this->docid("Alice/Documents");
    ASSERT_EQ(Fixture::names(folder), (std::vector<std::string>{"plan.docx", "readme.txt"}));
    newToasts();
    answerListingsTooLongToRead(this->server(), folderID);
    for (const bool pullDown : {false, true}) {
      SCOPED_TRACE(pullDown ? "pull-down" : "full refresh");
      if (pullDown)
        folder->downRefreshTriggered();
      else
        folder->refreshTriggered();
      Fixture::waitForListing(folder);
      Fixture::idle();
      EXPECT_TRUE(ui::ListAutomation::alertButtonTitles().empty());
      EXPECT_EQ(newToasts(), std::vector<std::string>{Reads::baseToast(*this->store)});
      EXPECT_TRUE(showsText("plan.docx"));
      EXPECT_TRUE(showsText("readme.txt"));
      EXPECT_FALSE(showsText(emptyFolderText()));
      EXPECT_EQ(Reads::storedChildren(folderID), 2u);
    }
    this->server().vlsp().clearFaults();
    this->server().organisation().addFile(folderID, "agenda.txt", "agenda");
    folder->downRefreshTriggered();
    Fixture::waitForListing(folder);
    Fixture::idle();
    EXPECT_EQ(newToasts(), std::vector<std::string>{});
    EXPECT_EQ(Fixture::names(folder), (std::vector<std::string>{"agenda.txt", "plan.docx", "readme.txt"}));
    EXPECT_EQ(Reads::storedChildren(folderID), 3u);
  }

  // A folder never listed, entered while its listing fails: the failure
  // shows, never the empty-folder placeholder, and nothing is stored.
  void aFailedFirstVisitShowsTheFailure() {
    auto library = this->openByTaps({"Alice"});
    const std::string folderID = this->docid("Alice/Documents");
    // What the no-network view says for a failure of the connection's kind.
    const std::string failureText = this->store->getLocalizableStringForKey_withTable(
        *ErrorMapping::transportMessageKey(2, 0, Traits::timeoutOverAnyConnection));
    struct Case {
      std::string what;
      int status;
      std::string body;
      std::optional<std::string> errmsg;
      bool toldByToast;
    };
    std::vector<Case> cases;
    for (const auto& answer : answersThatAreNoListing())
      cases.push_back({answer.what, 200, answer.body, answer.errmsg, !answer.errmsg});
    // The server's own failure page: the plain check tells nothing of it.
    cases.push_back({"a failure page", 500, "<html><body><h1>500 Internal Server Error</h1></body></html>", {}, false});
    cases.push_back({"a listing too long to read", 200,
                     listingTooLongToRead(this->server().organisation(), folderID), {}, true});
    newToasts();
    for (const Case& c : cases) {
      SCOPED_TRACE(c.what);
      this->server().vlsp().failWith("/dir", "list", c.status, ns::Value(c.body));
      ui::Automation::tap(ui::ViewQuery::text("Documents"));
      ui::Automation::finishAnimations();
      auto folder = this->top();
      ASSERT_NE(folder, library);
      Fixture::waitForListing(folder);
      Fixture::idle();
      if (c.errmsg) {
        EXPECT_TRUE(alertShownAndDismissed(*c.errmsg));
      }
      EXPECT_EQ(newToasts(),
                c.toldByToast ? std::vector<std::string>{Reads::baseToast(*this->store)} : std::vector<std::string>{});
      EXPECT_FALSE(showsText(emptyFolderText()));
      // A failure of the connection's kind shows where the rows would be; a
      // refusal with its errcode was told by its alert.
      EXPECT_EQ(showsText(failureText), !c.errmsg);
      EXPECT_TRUE(folder->listingFailed());
      EXPECT_EQ(Reads::storedChildren(folderID), 0u);
      this->server().vlsp().clearFaults();
      this->tab->popViewControllerAnimated(false);
      ui::Automation::finishAnimations();
    }
    ui::Automation::tap(ui::ViewQuery::text("Documents"));
    ui::Automation::finishAnimations();
    Fixture::waitForListing(this->top());
    EXPECT_TRUE(showsText("plan.docx"));
    EXPECT_FALSE(this->top()->listingFailed());
  }

  // A row with a number out of range is left out; a name holding control
  // characters is drawn whole with marks and stored with its bytes.
  void badRowsStayAlone() {
    auto folder = this->openByTaps({"Alice", "Documents"});
    const std::string folderID = this->docid("Alice/Documents");
    answerHostileRows(this->server(), folderID);
    folder->downRefreshTriggered();
    Fixture::waitForListing(folder);
    Fixture::idle();
    EXPECT_TRUE(ui::ListAutomation::alertButtonTitles().empty());
    EXPECT_EQ(newToasts(), std::vector<std::string>{});
    EXPECT_TRUE(showsText("plan.docx"));
    EXPECT_TRUE(showsText("readme.txt"));
    EXPECT_TRUE(showsText(kControlNameShown)) << "drawn whole, its controls as marks";
    EXPECT_FALSE(showsText(kOutOfRangeName));
    EXPECT_EQ(Reads::storedChildren(folderID), 4u);
    auto kept = Fixture::cached(folderID + "/CTRL");
    ASSERT_TRUE(kept);
    EXPECT_EQ(kept->docDetail()->docName(), std::optional<std::string>(kControlName)) << "the store keeps the bytes";
    EXPECT_FALSE(Fixture::cached(folderID + "/HUGE"));
    // A name longer than any path the device keeps is no reason to drop the
    // row: it is kept, its name cut to that length with its extension.
    auto cut = Fixture::cached(folderID + "/LONG");
    ASSERT_TRUE(cut);
    const std::string name = cut->docDetail()->docName().value_or("");
    EXPECT_TRUE(name.starts_with("aaaa")) << name.substr(0, 8);
    EXPECT_TRUE(name.ends_with("\u2026.txt"));
    EXPECT_EQ(ns::utf16Length(name), DownloadSteps::kLongestCachePathCount);
  }

 private:
  NewToasts newToasts_;
};

// How a suite drives its generation's move and copy chooser.
struct ChooserDriving {
  std::function<void()> present;
  std::function<void()> dismiss;
  std::function<void(std::int64_t)> expandGroup;
  // Opens the row showing the name and waits for the level's listing.
  std::function<void(const std::string&)> open;
  std::function<std::shared_ptr<MoveCopyChooserLevel>()> level;
};

// A level answered with each answer (a folder with stored rows, and an
// empty one never listed): told, its stored rows kept, and never offered
// as an empty folder to copy into; an empty listing still is one. The
// store must copy, not move.
template <class Store>
void checkChooserAgainstAnswersThatAreNoListing(TestCorvane& server, Store& store, const ChooserDriving& drive,
                                                const std::function<std::vector<std::string>()>& notices) {
  const std::string noFolders = store.getLocalizableStringForKey_withTable("该目录下没有文件夹");
  const auto childrenOf = [&](const std::string& path) {
    auto entry = server.organisation().entryAtNamePath(path);
    return ListingReads<Store>::storedChildren(entry ? entry->docid : path);
  };
  NewToasts newToasts;
  drive.present();
  drive.expandGroup(0);
  drive.open("Alice");
  const std::size_t aliceRows = childrenOf("Alice");
  ASSERT_GT(aliceRows, 0u);
  drive.dismiss();
  newToasts(notices());
  for (const auto& answer : answersThatAreNoListing()) {
    for (const char* name : {"Alice", "Photos"}) {
      SCOPED_TRACE(std::string(name) + ": " + answer.what);
      drive.present();
      drive.expandGroup(0);
      if (std::string(name) == "Photos") drive.open("Alice");
      server.vlsp().failWith("/dir", "list", 200, ns::Value(answer.body));
      drive.open(name);
      ns::RunLoop::main().drain();
      ui::Automation::settle();
      expectToldAs(answer, newToasts(notices()), ListingReads<Store>::baseToast(store));
      auto level = drive.level();
      ASSERT_TRUE(level);
      EXPECT_FALSE(showsText(noFolders));
      if (std::string(name) == "Alice") {
        // The stored folders stay in sight, under no network-error view.
        EXPECT_FALSE(level->noNetwork());
        EXPECT_TRUE(showsText("Documents"));
        EXPECT_TRUE(showsText("Photos"));
      }
      EXPECT_TRUE(level->errorAppear());
      EXPECT_FALSE(level->copyItem()->isEnabled());
      EXPECT_FALSE(level->createFolderItem()->isEnabled());
      EXPECT_EQ(childrenOf("Alice"), aliceRows);
      EXPECT_EQ(childrenOf("Alice/Photos"), 0u);
      server.vlsp().clearFaults();
      drive.dismiss();
    }
  }
  drive.present();
  drive.expandGroup(0);
  drive.open("Alice");
  server.vlsp().failWith("/dir", "list", 200, ns::Value(std::string(kEmptyFolderAnswer)));
  drive.open("Photos");
  EXPECT_TRUE(showsText(noFolders));
  EXPECT_EQ(drive.level()->copyItem()->title(), "复制到此位置");
  EXPECT_TRUE(drive.level()->copyItem()->isEnabled());
}

// How a suite drives its generation's search screen.
struct SearchDriving {
  // Searches the text, waiting for its answer.
  std::function<void(const std::string&)> searchFor;
  std::function<std::vector<std::string>()> hitNames;
  // Whether the no-hits view shows; unset where a failed page is shown as
  // a search without hits, as that screen does for every failure.
  std::function<bool()> showsNoHits;
};

// Each answer to a search of "quart" in a folder holding quarter.txt and
// quartet.txt is told and shows no hits; then a page whose first hit has a
// number out of range shows the second alone.
template <class Store>
void checkSearchAgainstAnswersThatAreNoListing(TestCorvane& server, Store& store, const SearchDriving& drive,
                                               const std::function<std::vector<std::string>()>& notices) {
  NewToasts newToasts;
  drive.searchFor("quart");
  ASSERT_EQ(drive.hitNames().size(), 2u);
  newToasts(notices());
  for (const auto& answer : answersThatAreNoListing()) {
    SCOPED_TRACE(answer.what);
    server.vlsp().failWith("/search", "search", 200, ns::Value(answer.body));
    drive.searchFor("quart");
    expectToldAs(answer, newToasts(notices()), ListingReads<Store>::baseToast(store));
    EXPECT_EQ(drive.hitNames(), std::vector<std::string>{});
    EXPECT_FALSE(showsText("quarter.txt"));
    if (drive.showsNoHits) {
      EXPECT_FALSE(drive.showsNoHits()) << "a failure is no search without hits";
    }
    server.vlsp().clearFaults();
  }
  const auto idOf = [&](const std::string& path) { return server.organisation().entryAtNamePath(path)->docid; };
  const std::string page = R"({"response":{"next":2,"docs":[{"docid":")" + idOf("Alice/Box/quarter.txt") +
                           R"(","basename":"quarter","ext":".txt","size":1e400},{"docid":")" +
                           idOf("Alice/Box/quartet.txt") +
                           R"(","basename":"quartet","ext":".txt","size":1}]},"highlighting":{}})";
  server.vlsp().on("/search", "search", [page](const ServerRequest&, ServerResponse& out) { out.jsonText(page); });
  drive.searchFor("quart");
  EXPECT_EQ(newToasts(notices()), std::vector<std::string>{});
  EXPECT_EQ(drive.hitNames(), std::vector<std::string>{"quartet.txt"});
  EXPECT_TRUE(showsText("quartet.txt"));
}

}  // namespace corvane::test
