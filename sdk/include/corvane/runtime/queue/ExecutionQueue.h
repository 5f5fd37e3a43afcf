#pragma once

#include <corvane/runtime/queue/BaseExecutionQueue.h>
#include <corvane/runtime/queue/DispatchThreadExecutor.h>
#include <corvane/runtime/queue/ExecutionController.h>
#include <corvane/runtime/queue/ExecutionElementDescription.h>
#include <corvane/utils/Logger.h>

#include <boost/exception/diagnostic_information.hpp>

#include <array>
#include <atomic>
#include <list>
#include <mutex>
#include <unordered_map>
#include <vector>

namespace corvane {

/// Runs long operations in order, a limited number at once, and lets any thread pause, resume, force, cancel or
/// remove one by its id. Make it with `std::make_shared`.
///
/// The public functions only post to the queue's own thread, where the elements are made, told to `pause()`,
/// `resume()` or `cancel()`, and destroyed, and where their owners are notified. An owner may stop or release the
/// queue from there.
template <class Element, template <class...> class Pointer, class Executor = DispatchThreadExecutor>
class ExecutionQueue : public BaseExecutionQueue,
                       public std::enable_shared_from_this<ExecutionQueue<Element, Pointer, Executor>>
{
public:
    using Description = ExecutionElementDescription<Element, Pointer>;

    static constexpr std::int64_t unlimited = -1;

    /// `channel` and `className` name the queue in the log.
    ExecutionQueue(const std::string& channel, const std::string& className, std::int64_t maxActiveCount = 1)
        : m_log(channel, className, this),
          m_maxActiveCount(maxActiveCount),
          m_executor(channel, className + "QueueHandlingThread", this)
    {}

    ~ExecutionQueue() override { m_executor.stop(StopMode::DiscardPending); }

    /// Adds an element at the back. Ids start at 1 and are never used again.
    std::shared_ptr<ExecutionController> push(Description description)
    {
        const Id id = ++m_lastElementId;
        auto controller = std::make_shared<ExecutionController>(id, lockExecutionQueue(*this));
        description.notifier = wrapNotifier(id, std::move(description.notifier));
        arrive(id, std::move(description));
        return controller;
    }

    /// An element that has not started is passed over until it is resumed or forced.
    void postPause(std::uint64_t id) override
    {
        post([this, id] { pause(id); });
    }

    /// Without a free place, a started element goes to the back and waits behind those that never started.
    void postResume(std::uint64_t id) override
    {
        post([this, id] { resume(id); });
    }

    void postForce(std::uint64_t id) override
    {
        post([this, id] { force(id); });
    }

    /// The owner of a started element hears nothing until the element itself reports.
    void postCancel(std::uint64_t id) override
    {
        post([this, id] { cancel(id); });
    }

    /// A started element runs on, but no longer counts against the limit.
    void postRemove(std::uint64_t id) override
    {
        post([this, id] { remove(id); });
    }

    void setMaxActiveCount(std::int64_t count)
    {
        m_log.info("Set max active count %1% -> %2%", m_maxActiveCount.exchange(count), count);
        postCheckAll();
    }

    /// Ends the queue's thread, then destroys every element without notifying its owner.
    void stopExecutor(StopMode mode)
    {
        {
            const std::lock_guard lock(m_arrivalsMutex);
            m_arrivalsClosed = true;
        }
        // Called on its own thread, the queue has to outlive its owner until the pending tasks have run.
        m_executor.stop(mode, [self = this->shared_from_this()] {
            self->m_index.clear();
            self->m_elements.clear();
            self->m_taken.clear();
            const std::lock_guard lock(self->m_arrivalsMutex);
            self->m_arrivals.clear();
        });
    }

    bool runningInThisThread() const { return m_executor.runningInThisThread(); }

private:
    using Id = std::uint64_t;
    using enum ExecutionState;

    struct Entry
    {
        Id id;
        Description description;
        Pointer<Element> element;
        ExecutionState state = Initial;
    };
    using Entries = std::list<Entry>;
    using Position = typename Entries::iterator;

    /// The task keeps the queue alive while it runs, and does nothing if the queue has gone.
    template <class Task>
    auto whileAlive(Task task)
    {
        return [weak = this->weak_from_this(), task = std::move(task)]() mutable {
            if (const auto self = weak.lock())
                task();
        };
    }

    template <class Task>
    void post(Task task)
    {
        m_executor.post(whileAlive(std::move(task)));
    }

    void postCheckAll()
    {
        post([this] { checkAll(); });
    }

    /// Carries a report from any thread to `notify`.
    ExecutionQueueNotifier wrapNotifier(Id id, ExecutionQueueNotifier notifier)
    {
        return
            [this, weak = this->weak_from_this(), id,
             owner = std::make_shared<ExecutionQueueNotifier>(std::move(notifier))](ExecutionOperationResult result) {
                if (const auto self = weak.lock())
                    post([this, id, owner, result = std::move(result)]() mutable {
                        notify(id, *owner, std::move(result));
                    });
            };
    }

    void notify(Id id, const ExecutionQueueNotifier& owner, ExecutionOperationResult result)
    {
        m_log.debug("notify element:%1% state:%2%", id, executionStateName(result.state));
        if (result.state == Paused)
            postCheckAll();
        else if (isFinal(result.state))
            post([this, id] { dropElement(id); });

        result.elementId = id;
        if (owner)
            owner(std::move(result));
    }

    /// New elements wait in a list of their own rather than in a task each. While one thread fills a long queue,
    /// the queue's thread takes them in at the same time; with a task for each element, the two threads would
    /// contend for the allocator over every element, one of them freeing what the other has just made.
    void arrive(Id id, Description description)
    {
        const std::lock_guard lock(m_arrivalsMutex);
        // A stopped queue would never take it in, nor let go of it: it goes with the argument, after the lock.
        if (m_arrivalsClosed)
            return;
        m_arrivals.push_back({id, std::move(description)});
        // Posted under the lock, so that what a caller posts about the element after `push` comes later.
        if (m_arrivals.size() == 1)
            post([this] { takeArrivals(); });
    }

    /// Starts nothing until all have been added, since a start may stop the queue.
    void takeArrivals()
    {
        {
            const std::lock_guard lock(m_arrivalsMutex);
            m_arrivals.swap(m_taken);
        }
        for (auto& [id, description] : m_taken) {
            m_index.emplace(id, m_elements.insert(m_elements.end(), Entry{id, std::move(description)}));
            ++count(Initial);
        }
        m_taken.clear();
        checkAll();
    }

    void dropElement(Id id)
    {
        if (const auto found = m_index.find(id); found != m_index.end())
            erase(found->second);
        checkAll();
    }

    void erase(Position position)
    {
        --count(position->state);
        m_index.erase(position->id);
        m_elements.erase(position);
    }

    void checkAll()
    {
        checkQueue(Initial, true);
        checkQueue(Pending, true);
    }

    /// Starts elements in `state` from the front while there is room; the first one needs none unless `limited`.
    void checkQueue(ExecutionState state, bool limited)
    {
        m_log.debug("Checking queue: state: %1%; force: %2%; size: %3%", executionStateName(state),
                    limited ? "no" : "yes", m_elements.size());
        for (auto next = m_elements.begin(); next != m_elements.end() && count(state) > 0 && (!limited || hasRoom());
             limited = true) {
            const Position position = next++;
            if (position->state == state)
                start(position, limited);
            // Forcing one paused element says nothing about the others.
            if (state == InitialPaused)
                break;
        }
    }

    void start(Position position, bool limited)
    {
        Entry& entry = *position;
        if (!entry.element) {
            if (auto failure = create(entry, limited)) {
                entry.description.notifier(std::move(*failure));
                erase(position);
                return;
            }
        }
        if (setState(entry, Active) == Pending) {
            m_log.info("Queue element:%1% was pended, resume it", entry.id);
            entry.element->resume();
        }
    }

    /// Gives what the owner is to hear if the element cannot start.
    std::optional<ExecutionOperationResult> create(Entry& entry, bool limited)
    {
        try {
            if (auto failure = runChecks(entry, "pre-check", entry.description.preChecks))
                return failure;
            entry.element = makeElement(entry, limited);
            if (entry.element) {
                m_log.info("Queue element:%1% was created", entry.id);
                return runChecks(entry, "post-check", entry.description.postChecks, *entry.element);
            }
        } catch (...) {
            m_log.warning("Error occurred while processing event. Error: %1%",
                          boost::current_exception_diagnostic_information());
        }
        m_log.warning("Queue element:%1% was NOT created", entry.id);
        return ExecutionOperationResult(entry.state, Error, true);
    }

    Pointer<Element> makeElement(const Entry& entry, bool limited)
    {
        if (!entry.description.create)
            return nullptr;
        m_log.info("Creating queue element:%1%", entry.id);
        KeyValueMap parameters;
        if (!limited)
            parameters.set(forcedCreationKey, "1");
        return entry.description.create(entry.description.notifier, std::move(parameters));
    }

    template <class Checks, class... Arguments>
    std::optional<ExecutionOperationResult> runChecks(const Entry& entry, const char* kind, const Checks& checks,
                                                      Arguments&... arguments)
    {
        for (const auto& check : checks) {
            if (!check)
                continue;
            if (ExecutionOperationResult result = check(arguments...); result.failed) {
                m_log.warning("Queue element:%1% failed %2% function", entry.id, kind);
                result.previousState = result.state = entry.state;
                return result;
            }
        }
        return std::nullopt;
    }

    void pause(Id id)
    {
        Entry* entry = find(id, Severity::Warning, "pause: element:%1% is not found");
        if (!entry)
            return;
        switch (entry->state) {
        case Initial:
            m_log.info("pause: element:%1% is paused and was not started", id);
            return setStateAndNotify(*entry, InitialPaused);
        case Pending:
            m_log.info("pause: element:%1% is paused and was pended", id);
            return setStateAndNotify(*entry, Paused);
        case Active:
            m_log.info("pause: element:%1% is paused", id);
            setState(*entry, Paused);
            entry->element->pause();
            return;
        default:
            m_log.info("pause: element:%1% was in '%2%' state", id, executionStateName(entry->state));
        }
    }

    void resume(Id id)
    {
        Entry* entry = find(id, Severity::Error, "resume: element:%1% is not found");
        if (!entry)
            return;
        if (entry->state == Paused && hasRoom()) {
            m_log.info("resume: element:%1% is resumed", id);
            setState(*entry, Active);
            entry->element->resume();
        } else if (entry->state == Paused) {
            m_log.info("resume: element:%1% is pended to start", id);
            moveBefore(m_elements.end(), id);
            setStateAndNotify(*entry, Pending);
        } else if (entry->state == InitialPaused) {
            m_log.info("resume: element:%1% is resumed but was not started", id);
            setStateAndNotify(*entry, Initial);
        } else {
            m_log.info("resume: element:%1% is in '%2%' state", id, executionStateName(entry->state));
        }
        postCheckAll();
    }

    void force(Id id)
    {
        Entry* entry = find(id, Severity::Warning, "force: element:%1% was't put to front, it is not found");
        if (!entry)
            return;
        moveBefore(m_elements.begin(), id);
        m_log.info("force: element:%1% was put to front", id);
        if (!isExecutionStarted(entry->state))
            checkQueue(entry->state, false);
    }

    void cancel(Id id)
    {
        Entry* entry = find(id, Severity::Error, "cancel: element:%1% is not found");
        if (!entry)
            return;
        if (isFinal(entry->state))
            return m_log.info("cancel: element:%1% is in '%2%' state", id, executionStateName(entry->state));

        m_log.info("cancel: element:%1% is canceled and was in '%2%' state", id, executionStateName(entry->state));
        if (!entry->element)
            return setStateAndNotify(*entry, Canceled);
        setState(*entry, Canceled);
        entry->element->cancel();
    }

    void remove(Id id)
    {
        Entry* entry = find(id, Severity::Error, "remove: element:%1% is not found");
        if (!entry)
            return;
        if (isFinal(entry->state))
            return m_log.info("remove: element:%1% is in '%2%' state", id, executionStateName(entry->state));

        m_log.info("remove: element:%1% is removed and was in '%2%' state", id, executionStateName(entry->state));
        if (!entry->element)
            return setStateAndNotify(*entry, Removed);
        setState(*entry, Removed);
    }

    Entry* find(Id id, Severity severity, const char* notFoundPattern)
    {
        if (const auto found = m_index.find(id); found != m_index.end())
            return &*found->second;
        m_log.logFormatted(severity, notFoundPattern, id);
        return nullptr;
    }

    void moveBefore(Position position, Id id) { m_elements.splice(position, m_elements, m_index.at(id)); }

    /// Returns the state before.
    ExecutionState setState(Entry& entry, ExecutionState state)
    {
        --count(entry.state);
        ++count(state);
        return std::exchange(entry.state, state);
    }

    void setStateAndNotify(Entry& entry, ExecutionState state)
    {
        entry.description.notifier({setState(entry, state), state});
    }

    bool hasRoom()
    {
        const std::int64_t limit = m_maxActiveCount;
        return limit == unlimited || count(Active) < limit;
    }

    std::int64_t& count(ExecutionState state) { return m_counts[static_cast<std::size_t>(state)]; }

    static bool isFinal(ExecutionState state)
    {
        return state == Canceled || state == Removed || state == Finished || state == Error;
    }

    const Logger m_log;
    std::atomic<std::int64_t> m_maxActiveCount;
    std::atomic<Id> m_lastElementId = 0;
    std::mutex m_arrivalsMutex;
    std::vector<std::pair<Id, Description>> m_arrivals;
    bool m_arrivalsClosed = false;
    // These belong to the queue's thread. The counts by state spare a check the walk through the whole list. The
    // taken arrivals and the arrivals swap their storage back and forth.
    std::vector<std::pair<Id, Description>> m_taken;
    Entries m_elements;
    std::unordered_map<Id, Position> m_index;
    std::array<std::int64_t, static_cast<std::size_t>(Unknown)> m_counts{};
    Executor m_executor;
};

} // namespace corvane
