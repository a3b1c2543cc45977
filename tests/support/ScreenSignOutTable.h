// One table for a transfer stopped by a sign-out in the middle of its
// transfer, every road of it (the settings' 退出登录, or the server's sign-out
// that keeps the user's files) by every next account (the same again, or
// another with a library of its own): what each generation's road of a
// transfer (a download, an upload) must show and keep. Each road's suite
// gives its own hands (SignedOutTransfer); the table and its checks are the
// same for all.
//
// The settings' sign-out forgets the user's transfers: within a second and
// a half (its request waits half a second) no record, nor anything the
// transfer kept on the device, is left; late events of the stopped task and
// the held answer bring none back; after the sign-in the lists show none,
// nothing more of it goes over the wire, and a transfer of the signed-in
// account made then ends whole.
// The sign-out that keeps the files stops the transfer for the account: the
// same account's sign-in takes it on from what it kept to a byte-exact
// file; another account's forgets it with what it kept, and nothing more of
// it goes over the wire.
#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <string>

#include "platform/foundation/Clock.h"
#include "tests/support/ScreenSignOutRows.h"

namespace corvane::test {

enum class SignOutRoad { Settings, KeepingTheFiles };

struct SignOutRoadRow {
  SignOutRoad way;
  const char* name;
};

inline constexpr SignOutRoadRow kSignOutRoads[] = {
    {SignOutRoad::Settings, "Settings"},
    {SignOutRoad::KeepingTheFiles, "KeepingTheFiles"},
};

// A road's transfer as its suite drives it. Each step may fail fatally; the
// table stops the row then.
class SignedOutTransfer {
 public:
  virtual ~SignedOutTransfer() = default;
  // Before a road's rows: who is signed in for it.
  virtual void beforeRoad(SignOutRoad) {}
  // A new transfer `name` under way, its next answer held by the server.
  virtual void start(const std::string& name) = 0;
  // Write or progress events of the running transfer handed on now: a few
  // before the stop, more after it.
  virtual void deliverLateEvents(bool afterTheStop) = 0;
  // What a person does before reaching the settings (a screen over the
  // tabs left).
  virtual void beforeTheSettings() {}
  // 退出登录 and 确定 on the settings screen; done once the sign-in shows and
  // the stopped task has ended.
  virtual void signOutOnTheSettings() = 0;
  // The server's sign-out that keeps the files; done once the engine holds
  // the stop.
  virtual void signOutKeepingTheFiles() = 0;
  // The held answer released.
  virtual void releaseHeld() = 0;
  virtual bool signInShown() const = 0;
  virtual bool signedIn() const = 0;
  virtual std::size_t records() = 0;
  // Nothing of the transfer is kept on the device (its partial, resume
  // state, copy or staged part).
  virtual void expectNothingKept() = 0;
  // The record holds the stop for the account, and what it kept.
  virtual void expectStoppedForTheAccount() = 0;
  // Nothing more of the transfer went over the wire than when the stop
  // showed.
  virtual void markWhatWasSent() = 0;
  virtual void expectNothingMoreSent() = 0;
  // Typed on the sign-in screen; done once the main interface is back (and,
  // after the sign-out that keeps the files, has started its transfers).
  virtual void signIn(const ScreenSignOutRow& row, SignOutRoad way) = 0;
  // The lists after the sign-in: none of the forgotten transfer.
  virtual void expectListsShowNone(SignOutRoad way) = 0;
  // The same account's main interface takes the stopped transfer on, from
  // what it kept, to a byte-exact file.
  virtual void goesOnToTheFile() = 0;
  // A transfer of the signed-in account made now ends whole.
  virtual void aNewOneEndsWhole(const ScreenSignOutRow& row) = 0;
  // The clock moved by `seconds`, what was due run.
  virtual void settleFor(int seconds) = 0;
};

inline void runSignOutRow(SignedOutTransfer& t, const SignOutRoadRow& road, const ScreenSignOutRow& next,
                          const std::string& name) {
  t.start(name);
  if (testing::Test::HasFatalFailure()) return;
  if (road.way == SignOutRoad::Settings) {
    t.deliverLateEvents(false);
    if (testing::Test::HasFatalFailure()) return;
    t.beforeTheSettings();
    if (testing::Test::HasFatalFailure()) return;
    const double signedOutAt = ns::Clock::now();
    t.signOutOnTheSettings();
    if (testing::Test::HasFatalFailure()) return;
    EXPECT_LE(ns::Clock::now() - signedOutAt, 1.5);
    EXPECT_FALSE(t.signedIn());
    EXPECT_EQ(t.records(), 0u) << "the sign-out forgets the user's transfers";
    t.expectNothingKept();
    t.deliverLateEvents(true);
    if (testing::Test::HasFatalFailure()) return;
    t.releaseHeld();
    EXPECT_EQ(t.records(), 0u) << "no late event brings one back";
  } else {
    t.signOutKeepingTheFiles();
    if (testing::Test::HasFatalFailure()) return;
    EXPECT_TRUE(t.signInShown());
    t.expectStoppedForTheAccount();
    t.releaseHeld();
  }
  t.markWhatWasSent();

  t.signIn(next, road.way);
  if (testing::Test::HasFatalFailure()) return;
  if (road.way == SignOutRoad::Settings) {
    t.settleFor(3);
    t.expectListsShowNone(road.way);
    t.expectNothingMoreSent();
    t.aNewOneEndsWhole(next);
  } else if (next.next == NextAccount::Same) {
    t.goesOnToTheFile();
  } else {
    t.settleFor(3);
    EXPECT_EQ(t.records(), 0u) << "another account's sign-in forgets it";
    t.expectNothingKept();
    t.expectNothingMoreSent();
    t.expectListsShowNone(road.way);
  }
}

// Every road by every next account, in that order.
inline void runSignOutTable(SignedOutTransfer& t, const std::string& prefix) {
  for (const SignOutRoadRow& road : kSignOutRoads) {
    SCOPED_TRACE(road.name);
    t.beforeRoad(road.way);
    for (const ScreenSignOutRow& next : kScreenSignOutRows) {
      SCOPED_TRACE(next.name);
      runSignOutRow(t, road, next, prefix + "-" + road.name + "-" + next.name + ".bin");
      if (testing::Test::HasFatalFailure()) return;
    }
  }
}

}  // namespace corvane::test
