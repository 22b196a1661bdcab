/*
 * Checks whom NotificationCenter calls, in what order and when. Most tests register handlers under
 * an observer's address, post, and compare the labels the handlers have appended to calls.
 * Delivery happens inside post(), so the list can be read as soon as that returns. Several tests
 * add, remove or post from within a handler, which the centre has to withstand in the middle of a
 * delivery.
 */
#include "Foundation/NotificationCenter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using Foundation::Notification;
using Foundation::NotificationCenter;
using Foundation::Value;

namespace {

// A centre of its own per test, so that no observation leaks into another test.
class NotificationCenterTest : public testing::Test {
protected:
    // The handler keeps the fixture's address and its own copy of the label, so it must not be
    // called after the fixture is gone; center is a member and ends with it.
    NotificationCenter::Handler record(std::string label)
    {
        return [this, label](const Notification&) { calls.push_back(label); };
    }

    NotificationCenter center;
    std::vector<std::string> calls;
    // These members serve only through their addresses, which identify observers and senders and
    // differ because they are separate objects. Their values are not read.
    const int observerA = 0;
    const int observerB = 0;
    const int observerC = 0;
    const int senderOne = 0;
    const int senderTwo = 0;
};

TEST_F(NotificationCenterTest, FiltersBySenderAndName)
{
    center.addObserver(&observerA, "receiveResponse", record("any"));
    // Only this observation names a sender; the others leave it out and so hear their notification
    // from whoever posts it.
    center.addObserver(&observerB, "receiveResponse", record("one"), &senderOne);
    center.addObserver(&observerC, "receiveError", record("error"));

    center.post("receiveResponse", &senderOne);
    EXPECT_EQ(calls, (std::vector<std::string> { "any", "one" }));
    calls.clear();
    center.post("receiveResponse", &senderTwo);
    EXPECT_EQ(calls, (std::vector<std::string> { "any" }));
    calls.clear();
    // A post without a sender does not match an observation that asks for a particular one.
    center.post("receiveResponse");
    EXPECT_EQ(calls, (std::vector<std::string> { "any" }));
    calls.clear();
    center.post("other", &senderOne);
    EXPECT_TRUE(calls.empty());
}

TEST_F(NotificationCenterTest, DeliversInTheOrderObserversWereAdded)
{
    // C is added first on purpose: an order by address or by label would give a, b, c instead.
    center.addObserver(&observerC, "n", record("c"));
    center.addObserver(&observerA, "n", record("a"));
    center.addObserver(&observerB, "n", record("b"));
    center.post("n");
    EXPECT_EQ(calls, (std::vector<std::string> { "c", "a", "b" }));
}

TEST_F(NotificationCenterTest, CarriesSenderAndObject)
{
    Notification received;
    // The notification is copied, since the reference is meant for the duration of the call and
    // the checks come after post().
    center.addObserver(&observerA, "receiveResponse", [&](const Notification& n) { received = n; });
    center.post(
        "receiveResponse", &senderOne, Value::dictionary({ { "tag", Value::integer(101) } }));
    EXPECT_EQ(received.name, "receiveResponse");
    EXPECT_EQ(received.sender, &senderOne);
    EXPECT_EQ(received.object["tag"].integerValue(), 101);
}

TEST_F(NotificationCenterTest, AnObserverRemovedDuringDeliveryIsNotCalled)
{
    center.addObserver(&observerA, "n", [&](const Notification&) {
        calls.push_back("a");
        // B was added later and is still waiting at this moment, so the centre must check before
        // calling an observer whether it is still registered.
        center.removeObserver(&observerB);
    });
    center.addObserver(&observerB, "n", record("b"));
    center.post("n");
    EXPECT_EQ(calls, (std::vector<std::string> { "a" }));
}

TEST_F(NotificationCenterTest, AnObserverAddedDuringDeliveryHearsOnlyTheNextOne)
{
    bool added = false;
    center.addObserver(&observerA, "n", [&](const Notification&) {
        calls.push_back("a");
        // Without this flag the second post would add B once more, and the observations would grow
        // with each delivery.
        if (!added) {
            added = true;
            center.addObserver(&observerB, "n", record("b"));
        }
    });
    center.post("n");
    EXPECT_EQ(calls, (std::vector<std::string> { "a" }));
    center.post("n");
    // The first post reaches A alone, although B is registered by the time it ends; the second
    // reaches A and then B.
    EXPECT_EQ(calls, (std::vector<std::string> { "a", "a", "b" }));
}

TEST_F(NotificationCenterTest, RemovingAnObserverRemovesAllItsObservations)
{
    center.addObserver(&observerA, "receiveResponse", record("a1"));
    center.addObserver(&observerA, "receiveError", record("a2"));
    center.addObserver(&observerA, "receiveResponse", record("a3"), &senderOne);
    center.addObserver(&observerB, "receiveResponse", record("b"));
    center.removeObserver(&observerA);
    // All three observations of A go, whatever their name or sender, and B's remains.
    EXPECT_EQ(center.observationCount(), 1u);
    center.post("receiveResponse", &senderOne);
    center.post("receiveError", &senderOne);
    EXPECT_EQ(calls, (std::vector<std::string> { "b" }));
}

TEST_F(NotificationCenterTest, RemovingByNameKeepsTheOtherNames)
{
    center.addObserver(&observerA, "receiveResponse", record("response"));
    center.addObserver(&observerA, "receiveError", record("error"));
    // Given a name, the removal is limited to it, and the same observer goes on hearing
    // receiveError.
    center.removeObserver(&observerA, "receiveResponse");
    center.post("receiveResponse");
    center.post("receiveError");
    EXPECT_EQ(calls, (std::vector<std::string> { "error" }));
}

TEST_F(NotificationCenterTest, AnObserverMayRemoveItselfWhileCalled)
{
    // The handler owns state that must stay alive until it returns.
    auto owned = std::make_shared<std::string>("self");
    center.addObserver(&observerA, "n", [&, owned](const Notification&) {
        center.removeObserver(&observerA);
        calls.push_back(*owned);
    });
    center.addObserver(&observerB, "n", record("b"));
    // From here on only the handler holds the string. If removing the observation destroyed the
    // running handler at once, the following use of *owned would read freed memory. The first post
    // gives "self" and "b", the second only "b".
    owned.reset();
    center.post("n");
    center.post("n");
    EXPECT_EQ(calls, (std::vector<std::string> { "self", "b", "b" }));
    EXPECT_EQ(center.observationCount(), 1u);
}

TEST_F(NotificationCenterTest, NestedPostsAreDeliveredAtOnce)
{
    center.addObserver(&observerA, "outer", [&](const Notification&) {
        calls.push_back("outer");
        // The inner handler has run by the time this returns, so its label lands between the two
        // outer ones; a queued delivery would put it last.
        center.post("inner");
        calls.push_back("outer done");
    });
    center.addObserver(&observerB, "inner", record("inner"));
    center.post("outer");
    EXPECT_EQ(calls, (std::vector<std::string> { "outer", "inner", "outer done" }));
}

TEST(NotificationCenter, DefaultCenterIsOneObject)
{
    // Equal addresses show that both calls return a reference to the same object and not to a new
    // one.
    EXPECT_EQ(&NotificationCenter::defaultCenter(), &NotificationCenter::defaultCenter());
}

} // namespace
