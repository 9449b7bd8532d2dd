/*
 * Checks the event system through handlers that append to a shared journal or count their calls.
 * Tests make a Sender, subscribe objects through a listener or a handler registered by hand, raise
 * the event with the sender as its argument, and compare what was recorded. They cover the
 * lifetime of subscribers, replaced and stopped subscriptions, changes made during a raise, null
 * arguments, listeners destroyed while other threads raise, and owners that use
 * enable_shared_from_this.
 */
#include "vek/gfx/Event.h"

#include "MessageOf.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

using VekGfxTests::MessageOf;

struct Sender
{
    vek::Event<Sender> changed;
    vek::Event<Sender, int> counted;
};

// A subscriber that records its calls in a journal it shares with the test.
class Subscriber
{
public:
    explicit Subscriber(std::shared_ptr<std::vector<std::string>> ip_journal, std::string i_name)
        : mp_journal(std::move(ip_journal)), m_name(std::move(i_name)), m_listener(this)
    {
    }

    void OnChanged(Sender const&) { mp_journal->push_back(m_name); }
    void OnChangedToo(Sender const&) { mp_journal->push_back(m_name + " too"); }
    void OnCounted(Sender const&, int i_count) { mp_journal->push_back(m_name + " " + std::to_string(i_count)); }

    vek::EventListener<Subscriber>& Listener() { return m_listener; }

private:
    std::shared_ptr<std::vector<std::string>> mp_journal;
    std::string m_name;
    // Declared last so that it is destroyed first: the subscription ends while the journal pointer
    // and the name that the handlers read still exist.
    vek::EventListener<Subscriber> m_listener;
};

using Journal = std::vector<std::string>;

TEST(Event, RaiseReachesLiveSubscribersOnly)
{
    Sender sender;
    // Raising an event that nobody listens to must be harmless.
    sender.changed.Raise(sender);
    auto const journal = std::make_shared<Journal>();
    auto first = std::make_unique<Subscriber>(journal, "first");
    Subscriber second(journal, "second");
    first->Listener().StartListening(sender.changed, &Subscriber::OnChanged);
    second.Listener().StartListening(sender.counted, &Subscriber::OnCounted);
    sender.changed.Raise(sender);
    sender.counted.Raise(sender, 7);
    // Each subscriber listens to one of the two events, so each raise adds one entry, and the int
    // argument arrives with the second.
    EXPECT_EQ((Journal{"first", "second 7"}), *journal);

    // The dead subscriber's handler is found dead by the next raise and dropped.
    first.reset();
    sender.changed.Raise(sender);
    EXPECT_EQ(2u, journal->size());
    // An empty weak_ptr makes a handler whose owner is already gone, so it can be registered
    // without ever being live.
    auto const handler = std::make_shared<vek::MemberFunctionEventHandler<Subscriber, Sender>>(
        std::weak_ptr<Subscriber>(), &Subscriber::OnChanged);
    sender.changed.Register(handler);
    sender.changed.Raise(sender);
    EXPECT_FALSE(handler->IsLive());
    // Only the local pointer is left, which shows that the raise made the event let go of its own
    // reference to the dead handler.
    EXPECT_EQ(1, handler.use_count());
}

TEST(Event, StartListeningAgainReplacesTheSubscription)
{
    Sender sender;
    auto const journal = std::make_shared<Journal>();
    Subscriber subscriber(journal, "s");
    subscriber.Listener().StartListening(sender.changed, &Subscriber::OnChanged);
    // A listener keeps one subscription per event. Were the second added to the first, the raise
    // would journal both "s" and "s too".
    subscriber.Listener().StartListening(sender.changed, &Subscriber::OnChangedToo);
    sender.changed.Raise(sender);
    EXPECT_EQ(Journal{"s too"}, *journal);

    // Stopping is harmless for an event that was never listened to, as here, and when repeated, as
    // with the two calls below.
    subscriber.Listener().StopListening(sender.counted);
    subscriber.Listener().StopListening(sender.changed);
    subscriber.Listener().StopListening(sender.changed);
    sender.changed.Raise(sender);
    EXPECT_EQ(Journal{"s too"}, *journal);
}

// Unregisters its partner's handler when called.
struct Mutual
{
    void OnChanged(Sender const& i_sender)
    {
        journal->push_back(name);
        // Handlers receive the sender as const, but unregistering changes the event. The cast is
        // valid because the test's Sender is not itself a const object.
        const_cast<Sender&>(i_sender).changed.Unregister(partner);
    }

    Journal* journal;
    std::string name;
    std::shared_ptr<vek::EventHandlerBase> partner;
};

TEST(Event, HandlerUnregisteredDuringARaiseIsStillCalledByIt)
{
    Sender sender;
    Journal journal;
    Mutual a{&journal, "a", nullptr};
    Mutual b{&journal, "b", nullptr};
    // The Mutual objects live on the stack, so the shared pointers that handlers need as owners
    // must not delete them.
    auto const noDelete = [](Mutual*) {};
    std::shared_ptr<Mutual> const ownerA(&a, noDelete);
    std::shared_ptr<Mutual> const ownerB(&b, noDelete);
    using Handler = vek::MemberFunctionEventHandler<Mutual, Sender>;
    auto const handlerA = std::make_shared<Handler>(ownerA, &Mutual::OnChanged);
    auto const handlerB = std::make_shared<Handler>(ownerB, &Mutual::OnChanged);
    a.partner = handlerB;
    b.partner = handlerA;
    sender.changed.Register(handlerA);
    sender.changed.Register(handlerB);
    // Whichever runs first unregisters the other, which is still called by this raise.
    sender.changed.Raise(sender);
    EXPECT_EQ(2u, journal.size());
    // Each handler removed the other in the first raise, so none is left and the count stays at 2.
    sender.changed.Raise(sender);
    EXPECT_EQ(2u, journal.size());
}

TEST(Event, NullArgumentsAreRefused)
{
    Sender sender;
    EXPECT_EQ("ip_event_handler cannot be null",
              MessageOf<std::invalid_argument>([&] { sender.changed.Register(nullptr); }));
    EXPECT_EQ("ip_event_handler cannot be null",
              MessageOf<std::invalid_argument>([&] { sender.changed.Unregister(nullptr); }));
    // The owner is empty here too, yet the message concerns the function: an empty owner is
    // accepted, as the first test relies on.
    EXPECT_EQ("ip_handler_function cannot be null", MessageOf<std::invalid_argument>([] {
                  vek::MemberFunctionEventHandler<Subscriber, Sender>(std::weak_ptr<Subscriber>(), nullptr);
              }));
}

// Counts its calls and checks that none comes after its listener has gone.
class Counting
{
public:
    explicit Counting(std::atomic<bool> const& i_gone, std::atomic<int>& io_late)
        : m_gone(i_gone), m_late(io_late), m_listener(this)
    {
    }
    void OnChanged(Sender const&)
    {
        // The flag belongs to the test and not to this object, so it can be set after the object
        // has been destroyed.
        if (m_gone.load())
            ++m_late;
    }
    vek::EventListener<Counting>& Listener() { return m_listener; }

private:
    std::atomic<bool> const& m_gone;
    std::atomic<int>& m_late;
    vek::EventListener<Counting> m_listener;
};

TEST(Event, ListenersDestroyedWhileOtherThreadsRaise)
{
    Sender sender;
    std::atomic<bool> stop{false};
    std::atomic<int> late{0};
    std::vector<std::thread> raisers;
    for (int i = 0; i < 3; ++i)
        raisers.emplace_back([&] {
            while (!stop.load())
                sender.changed.Raise(sender);
        });
    int const rounds = 300;
    // The flags outlive every raise that could still reach a dead handler.
    std::unique_ptr<std::atomic<bool>[]> gone(new std::atomic<bool>[rounds]);
    for (int round = 0; round < rounds; ++round) {
        // Set before the subscriber exists, since new leaves the array's atomics without a
        // dependable value before C++20.
        gone[round].store(false);
        auto counting = std::make_unique<Counting>(gone[round], late);
        counting->Listener().StartListening(sender.changed, &Counting::OnChanged);
        // Gives the raising threads a chance to be inside a call when the listener is destroyed.
        std::this_thread::yield();
        counting.reset();
        // From here on the listener's destructor has returned: no call may reach the owner.
        gone[round].store(true);
    }
    // Must come before the joins, as the raisers loop until they see it. Reading the late count
    // after the joins takes in their last calls.
    stop.store(true);
    for (auto& raiser : raisers)
        raiser.join();
    EXPECT_EQ(0, late.load());
}

// An owner shared through enable_shared_from_this keeps that to itself: the listener's handle must not take it.
class SharedSubscriber : public std::enable_shared_from_this<SharedSubscriber>
{
public:
    SharedSubscriber() : m_listener(this) {}
    void OnChanged(Sender const&) { ++calls; }
    vek::EventListener<SharedSubscriber>& Listener() { return m_listener; }

    int calls = 0;

private:
    vek::EventListener<SharedSubscriber> m_listener;
};

TEST(Event, ListenerLeavesTheOwnersSharedFromThisAlone)
{
    Sender sender;
    std::shared_ptr<SharedSubscriber> p_owner = std::make_shared<SharedSubscriber>();
    p_owner->Listener().StartListening(sender.changed, &SharedSubscriber::OnChanged);
    std::shared_ptr<SharedSubscriber> p_self = p_owner->shared_from_this();
    // Neither pointer ordering before the other means that both share one control block, so
    // shared_from_this still refers to the real owner.
    EXPECT_FALSE(p_self.owner_before(p_owner) || p_owner.owner_before(p_self));
    // The count is p_owner and p_self alone; the listener's handle adds nothing to it.
    EXPECT_EQ(2, p_owner.use_count());
    sender.changed.Raise(sender);
    EXPECT_EQ(1, p_owner->calls);

    // Held only through what shared_from_this gave out, it is destroyed with the last of those.
    std::weak_ptr<SharedSubscriber> const p_watch = p_owner;
    p_owner.reset();
    EXPECT_FALSE(p_watch.expired());
    p_self.reset();
    EXPECT_TRUE(p_watch.expired());
}

} // namespace
