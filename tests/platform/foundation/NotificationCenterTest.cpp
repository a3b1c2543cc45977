/*
 * Registers observers on a notification center, posts to it and checks which callbacks ran, in
 * what order and on which thread. Most tests share one fixture: its callbacks append a name to a
 * list, and the test compares that list with the expected one after a post. The plain comparison
 * works because a post returns after its observers have run, even those bound to a queue. The
 * fixture makes a center of its own for each test, so registrations don't leak from one test to
 * the next.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <thread>
#include <vector>

#include "platform/foundation/Dispatch.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/OperationQueue.h"

namespace {

using ns::Notification;
using ns::NotificationCenter;
using Calls = std::vector<std::string>;

class NotificationCenterTest : public ::testing::Test {
 protected:
  // Registers observer `who` that records its name when called.
  void observe(const std::string& who, const std::string& name, const void* object = nullptr) {
    // The observer's identity is the address of its entry in the map. Map entries don't move when
    // others are added, so the address stays good, and two registrations under one name share it
    // and can be removed together.
    center->addObserver(&tags[who], name, [this, who](const Notification&) { calls.push_back(who); }, object);
  }
  const void* id(const std::string& who) { return &tags[who]; }

  std::shared_ptr<NotificationCenter> center = std::make_shared<NotificationCenter>();
  std::map<std::string, int> tags;
  Calls calls;
  // Only the addresses matter: they stand for two different senders, and the values are never
  // read.
  int sender1 = 0, sender2 = 0;
};

TEST_F(NotificationCenterTest, DeliveredByNameAndSenderInRegistrationOrder) {
  observe("A", "X");
  observe("B", "X", &sender1);
  observe("C", "");
  observe("D", "", &sender2);
  struct Case {
    std::string name;
    const void* object;
    Calls expected;
  } cases[] = {
      {"X", nullptr, {"A", "C"}},
      {"X", &sender1, {"A", "B", "C"}},
      {"Y", &sender2, {"C", "D"}},
      {"X", &sender2, {"A", "C", "D"}},
      {"Z", &sender1, {"C"}},
  };
  // A registration without a name or sender matches any. X from sender1 thus reaches A by name, B
  // by name and sender and C by neither, while D waits for sender2.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    calls.clear();
    center->postNotificationName(c.name, c.object);
    EXPECT_EQ(calls, c.expected);
  }
}

TEST_F(NotificationCenterTest, SynchronousOnThePostingThreadWithWhatWasPosted) {
  std::thread::id seenOn;
  Notification seen;
  center->addObserver(this, "PublicNetworkAvailable", [&](const Notification& n) {
    seenOn = std::this_thread::get_id();
    seen = n;
  });
  auto owner = std::make_shared<int>(7);
  Notification n = Notification::notificationWithName_object_userInfo("PublicNetworkAvailable", owner.get(),
                                                                      {{"reason", "wifi"}});
  // The plain object pointer doesn't own the integer. The shared reference beside it does, and the
  // copy kept in seen must carry both.
  n.objectRef = owner;
  center->postNotification(n);
  EXPECT_EQ(seenOn, std::this_thread::get_id());
  EXPECT_EQ(seen.name, "PublicNetworkAvailable");
  EXPECT_EQ(seen.object, owner.get());
  EXPECT_EQ(seen.objectRef, owner);
  EXPECT_EQ(seen.userInfo.get("reason"), ns::Value("wifi"));
  EXPECT_EQ(NotificationCenter::defaultCenter(), NotificationCenter::defaultCenter());
}

TEST_F(NotificationCenterTest, RemovalByObserverNameAndSender) {
  observe("A", "X");
  observe("A", "Y");
  observe("A", "Y", &sender1);
  observe("B", "X");
  center->removeObserver(id("A"), "Y", &sender1);
  center->postNotificationName("Y", &sender1);
  // Removing with a sender takes out just the registration made with that sender. A's other
  // registration for Y, made for any sender, still hears sender1, so A appears once instead of
  // twice.
  EXPECT_EQ(calls, (Calls{"A"}));
  calls.clear();
  center->removeObserver(id("A"), "X");
  center->postNotificationName("X");
  center->postNotificationName("Y");
  // X now reaches B alone, and Y reaches A through the registration that neither removal matched.
  EXPECT_EQ(calls, (Calls{"B", "A"}));
  calls.clear();
  center->removeObserver(id("A"));
  center->removeObserver(id("B"));
  center->postNotificationName("X");
  center->postNotificationName("Y");
  EXPECT_TRUE(calls.empty());
}

TEST_F(NotificationCenterTest, RemovedDuringDeliveryIsNotCalledAfterwards) {
  // The first observer removes the third; the second removes itself.
  center->addObserver(id("first"), "X", [&](const Notification&) {
    calls.push_back("first");
    center->removeObserver(id("third"));
  });
  center->addObserver(id("second"), "X", [&](const Notification&) {
    calls.push_back("second");
    center->removeObserver(id("second"));
  });
  observe("third", "X");
  // Removed from another thread while the post is under way.
  center->addObserver(id("fourth"), "X", [&](const Notification&) {
    calls.push_back("fourth");
    // The join finishes the removal before the fifth observer's turn comes. It would also hang if
    // delivery held a lock that removal on another thread needs.
    std::thread([&] { center->removeObserver(id("fifth")); }).join();
  });
  observe("fifth", "X");
  center->postNotificationName("X");
  EXPECT_EQ(calls, (Calls{"first", "second", "fourth"}));
  calls.clear();
  center->postNotificationName("X");
  EXPECT_EQ(calls, (Calls{"first", "fourth"}));
}

TEST_F(NotificationCenterTest, AddedDuringDeliveryWaitsForTheNextPost) {
  bool added = false;
  center->addObserver(id("adder"), "X", [&](const Notification&) {
    calls.push_back("adder");
    // The flag limits the registration to the first call. Without it the second post would
    // register late once more.
    if (!added) {
      added = true;
      observe("late", "X");
    }
  });
  center->postNotificationName("X");
  EXPECT_EQ(calls, (Calls{"adder"}));
  calls.clear();
  center->postNotificationName("X");
  EXPECT_EQ(calls, (Calls{"adder", "late"}));
}

TEST_F(NotificationCenterTest, BlockObserversRunOnTheirQueueWhileThePosterWaits) {
  auto serial = ns::DispatchQueue::serial("test.notifications");
  auto operations = ns::OperationQueue::create("test.notification.ops");
  // These plain variables are written on the queues' threads and read here without a lock, which
  // relies on the post having waited for the blocks.
  bool onSerial = false, onOperations = false, onPoster = false;
  int order = 0, serialAt = 0, operationsAt = 0;
  const std::thread::id poster = std::this_thread::get_id();
  auto t1 = center->addObserverForName("Done", nullptr, serial, [&](const Notification&) {
    onSerial = serial->isCurrent();
    serialAt = ++order;
  });
  auto t2 = center->addObserverForName("Done", nullptr, operations, [&](const Notification&) {
    onOperations = operations->isCurrent();
    operationsAt = ++order;
  });
  auto t3 = center->addObserverForName("Done", nullptr, nullptr, [&](const Notification&) {
    onPoster = std::this_thread::get_id() == poster;
    ++order;
  });
  center->postNotificationName("Done");
  // Both queue observers ran, in order, before the post returned.
  EXPECT_TRUE(onSerial);
  EXPECT_TRUE(onOperations);
  EXPECT_TRUE(onPoster);
  EXPECT_EQ(serialAt, 1);
  EXPECT_EQ(operationsAt, 2);
  EXPECT_EQ(order, 3);

  // Posting from the observer's own queue runs it there at once.
  serial->sync([&] { center->postNotificationName("Done"); });
  // Three more calls take the count from 3 to 6. Waiting for a block queued behind the running one
  // would never end on a serial queue, so getting here shows that it ran in place.
  EXPECT_EQ(order, 6);

  center->removeObserver(t1);
  center->removeObserver(t2);
  center->postNotificationName("Done");
  // Just the observer without a queue is left, so one call is added.
  EXPECT_EQ(order, 7);
}

TEST_F(NotificationCenterTest, MainQueueObserverPostedFromTheMainThreadRunsInline) {
  bool ran = false;
  // The empty name accepts any notification, while the sender still filters: the post from sender2
  // must leave ran false.
  auto token = center->addObserverForName("", &sender1, ns::DispatchQueue::main(), [&](const Notification& n) {
    ran = ns::isMainThread() && n.name == "Any";
  });
  center->postNotificationName("Any", &sender2);
  EXPECT_FALSE(ran);
  center->postNotificationName("Any", &sender1);
  EXPECT_TRUE(ran);
}

TEST_F(NotificationCenterTest, WeaklyHeldObserverIsDroppedWhenGone) {
  struct Screen {
    int reloads = 0;
  };
  auto screen = std::make_shared<Screen>();
  Screen* raw = screen.get();
  int calledAfterGone = 0;
  // The block holds a raw and a weak pointer, because a captured shared pointer would keep the
  // screen alive past the reset. The raw one is followed only while the weak one hasn't expired.
  center->addObserver(screen, "Reload", [raw, &calledAfterGone, weak = std::weak_ptr<Screen>(screen)](const Notification&) {
    if (weak.expired()) ++calledAfterGone;
    else ++raw->reloads;
  });
  center->postNotificationName("Reload");
  EXPECT_EQ(screen->reloads, 1);
  screen.reset();
  center->postNotificationName("Reload");
  center->postNotificationName("Reload");
  EXPECT_EQ(calledAfterGone, 0);
}

}  // namespace
