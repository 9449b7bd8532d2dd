#pragma once

#include <VekUtility/EventHandlerBase.h>

#include <sched.h>

#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <stdexcept>
#include <vector>

namespace vek {

// Typed change events. The event owns its handlers; a handler reaches its subscriber only through a weak
// pointer to the subscriber's listener handle, so an event keeps no subscriber alive, a dead subscriber is
// dropped at the next raise, and a listener's destructor waits until no handler of it runs on another thread.

// Handlers of events raised by Sender with one argument of type Argument (void: none).
template <class Sender, class Argument = void> class InvokableEventHandler : public EventHandlerBase
{
public:
    virtual void Invoke(Sender const& i_sender, Argument i_argument) const = 0;
};

template <class Sender> class InvokableEventHandler<Sender, void> : public EventHandlerBase
{
public:
    virtual void Invoke(Sender const& i_sender) const = 0;
};

template <class Owner, class Sender, class Argument = void> struct EventHandlingFunctionPtr
{
    using Type = void (Owner::*)(Sender const&, Argument);
};

template <class Owner, class Sender> struct EventHandlingFunctionPtr<Owner, Sender, void>
{
    using Type = void (Owner::*)(Sender const&);
};

template <class Owner, class Sender, class Argument = void>
class MemberFunctionEventHandlerBase : public InvokableEventHandler<Sender, Argument>
{
public:
    using FunctionType = typename EventHandlingFunctionPtr<Owner, Sender, Argument>::Type;

    // Throws std::invalid_argument for a null function.
    MemberFunctionEventHandlerBase(std::weak_ptr<Owner> ip_owner, FunctionType ip_function)
        : mp_owner(std::move(ip_owner)), mp_function(ip_function)
    {
        if (!ip_function)
            throw std::invalid_argument("ip_handler_function cannot be null");
    }

protected:
    std::weak_ptr<Owner> mp_owner;
    FunctionType mp_function;
};

// Calls the owner's member function while holding the owner handle; dies once the handle has expired.
template <class Owner, class Sender, class Argument = void>
class MemberFunctionEventHandler : public MemberFunctionEventHandlerBase<Owner, Sender, Argument>
{
public:
    using MemberFunctionEventHandlerBase<Owner, Sender, Argument>::MemberFunctionEventHandlerBase;

    void Invoke(Sender const& i_sender, Argument i_argument) const override
    {
        if (std::shared_ptr<Owner> const owner = this->mp_owner.lock())
            ((*owner).*(this->mp_function))(i_sender, i_argument);
        else
            this->Die();
    }
};

template <class Owner, class Sender>
class MemberFunctionEventHandler<Owner, Sender, void> : public MemberFunctionEventHandlerBase<Owner, Sender, void>
{
public:
    using MemberFunctionEventHandlerBase<Owner, Sender, void>::MemberFunctionEventHandlerBase;

    void Invoke(Sender const& i_sender) const override
    {
        if (std::shared_ptr<Owner> const owner = this->mp_owner.lock())
            ((*owner).*(this->mp_function))(i_sender);
        else
            this->Die();
    }
};

// Every event, as listeners keep track of it. Events are members of their senders and are never deleted
// through this base.
class GenericEvent
{
public:
    virtual void Unregister(std::shared_ptr<EventHandlerBase> const& ip_event_handler) = 0;

protected:
    ~GenericEvent() = default;
};

// The registered handlers, ordered by address, under a mutex that is never held while handlers run.
// Threads: any thread may register, unregister and raise.
template <class Handler> class EventBase : public GenericEvent
{
public:
    using HandlerType = Handler;

    // Registering a present handler changes nothing. Throws std::invalid_argument for null.
    void Register(std::shared_ptr<Handler> const& ip_event_handler)
    {
        if (!ip_event_handler)
            throw std::invalid_argument("ip_event_handler cannot be null");
        std::lock_guard<std::mutex> lock(m_mutex);
        m_handlers.insert(ip_event_handler);
    }

    void Unregister(std::shared_ptr<EventHandlerBase> const& ip_event_handler) override
    {
        if (!ip_event_handler)
            throw std::invalid_argument("ip_event_handler cannot be null");
        std::lock_guard<std::mutex> lock(m_mutex);
        m_handlers.erase(ip_event_handler);
    }

    // Drops every handler that is no longer live.
    void Cleanup()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        for (auto handler = m_handlers.begin(); handler != m_handlers.end();) {
            if ((*handler)->IsLive())
                ++handler;
            else
                handler = m_handlers.erase(handler);
        }
    }

protected:
    ~EventBase() = default;

    // Calls every live handler of a snapshot taken under the lock; handlers registered meanwhile are not
    // called, handlers unregistered meanwhile may be. A handler's exception ends the raise.
    template <class... Arguments> void RaiseToAll(Arguments&&... i_arguments)
    {
        std::vector<std::shared_ptr<EventHandlerBase>> snapshot;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            if (m_handlers.empty())
                return;
            snapshot.assign(m_handlers.begin(), m_handlers.end());
        }
        bool foundDead = false;
        for (auto const& handler : snapshot) {
            if (handler->IsLive())
                static_cast<Handler const&>(*handler).Invoke(i_arguments...);
            if (!handler->IsLive())
                foundDead = true;
        }
        if (foundDead)
            Cleanup();
    }

private:
    std::set<std::shared_ptr<EventHandlerBase>> m_handlers;
    std::mutex m_mutex;
};

template <class Sender, class Argument = void> class Event : public EventBase<InvokableEventHandler<Sender, Argument>>
{
public:
    Event() = default;
    Event(Event const&) = delete;
    Event& operator=(Event const&) = delete;

    void Raise(Sender const& i_sender, Argument i_argument) { this->RaiseToAll(i_sender, i_argument); }
};

template <class Sender> class Event<Sender, void> : public EventBase<InvokableEventHandler<Sender, void>>
{
public:
    Event() = default;
    Event(Event const&) = delete;
    Event& operator=(Event const&) = delete;

    void Raise(Sender const& i_sender) { this->RaiseToAll(i_sender); }
};

// The subscriber's side: a member of its owner, made with the owner's address. Its destructor returns only
// when no handler of it runs anymore, so the owner's functions are not called after it; a handler must
// therefore not destroy its own owner.
// Threads: StartListening and StopListening from one thread at a time; events may be raised anywhere.
template <class Owner> class EventListener
{
public:
    // The handle is made as an untyped pointer and then aliased: made from the Owner pointer itself, it would
    // take over the owner's enable_shared_from_this, so that shared_from_this() handed out the handle and the
    // destructor waited for those holders forever.
    explicit EventListener(Owner* ip_owner)
        : mp_handle(std::shared_ptr<void>(static_cast<void*>(ip_owner), GrantMercyOfDeath{&m_released}), ip_owner)
    {
    }

    EventListener(EventListener const&) = delete;
    EventListener& operator=(EventListener const&) = delete;

    virtual ~EventListener()
    {
        mp_handle.reset();
        while (!m_released.load(std::memory_order_acquire))
            sched_yield();
    }

    // Replaces an earlier subscription of this listener to the event.
    template <class Sender, class Argument>
    void StartListening(EventBase<InvokableEventHandler<Sender, Argument>>& io_event,
                        typename EventHandlingFunctionPtr<Owner, Sender, Argument>::Type ip_function)
    {
        StopListening(io_event);
        auto const handler = std::make_shared<MemberFunctionEventHandler<Owner, Sender, Argument>>(
            std::weak_ptr<Owner>(mp_handle), ip_function);
        m_subscriptions[&io_event] = handler;
        io_event.Register(handler);
    }

    void StopListening(GenericEvent& io_event)
    {
        auto const found = m_subscriptions.find(&io_event);
        if (found == m_subscriptions.end())
            return;
        if (std::shared_ptr<EventHandlerBase> const handler = found->second.lock())
            io_event.Unregister(handler);
        m_subscriptions.erase(found);
    }

private:
    // Deletes nothing: marks the handle released once its last strong reference has gone.
    struct GrantMercyOfDeath
    {
        std::atomic<bool>* p_released;
        void operator()(void*) const { p_released->store(true, std::memory_order_release); }
    };

    // Set when the handle dies, or when making it failed (its deleter ran then), so destruction never waits
    // forever.
    std::atomic<bool> m_released{false};
    std::shared_ptr<Owner> mp_handle;
    std::map<GenericEvent*, std::weak_ptr<EventHandlerBase>> m_subscriptions;
};

} // namespace vek
