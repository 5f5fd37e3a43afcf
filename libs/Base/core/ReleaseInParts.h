#pragma once

#include <QObject>
#include <QTimer>

#include <deque>
#include <iterator>
#include <memory>
#include <utility>

namespace Base {

/// Lets go of many objects a part at a time, one part on each turn of the event loop, so that the window draws
/// between the parts: a list that frees 100,000 stacks at once holds the window for a second. It takes over a whole
/// container of owners (shared or unique pointers, or values) as it stands, which costs the same however many it
/// holds, and erases `perTurn` of them on each turn. The objects must be such that nothing reaches them any more but
/// their own destruction. Once it has let go of `largeRelease` or more since it last held nothing, it has the allocator
/// give the memory back that they took. GUI thread only; whatever is still held goes at once with this object, but
/// once the program's end has begun, when it is left to the process's end.
class ReleaseInParts : public QObject
{
    Q_OBJECT

public:
    /// As many objects as a list of 10,000 stacks lets go of.
    static constexpr qsizetype largeRelease = 10'000;

    /// `perTurn` objects are let go of on each turn.
    explicit ReleaseInParts(qsizetype perTurn, QObject* parent = nullptr);
    ~ReleaseInParts() override;

    /// Takes the container over; its first part goes on the next turn. A list goes from its end, a hash in its own
    /// order.
    template <typename Container>
    void release(Container&& objects)
    {
        if (!std::empty(objects))
            hold(std::make_unique<Part<std::remove_cvref_t<Container>>>(std::forward<Container>(objects)));
    }
    /// How many are still held.
    qsizetype held() const { return m_held; }

signals:
    /// The last that was held has gone.
    void released();

private:
    /// One container handed over, with what is left of it.
    struct Batch
    {
        virtual ~Batch() = default;
        virtual qsizetype size() const = 0;
        /// Erases up to `count` of the objects.
        virtual void erase(qsizetype count) = 0;
    };

    template <typename Container>
    struct Part final : Batch
    {
        explicit Part(Container&& held) : objects(std::move(held)) {}
        explicit Part(const Container& held) : objects(held) {}

        qsizetype size() const override { return qsizetype(std::size(objects)); }
        void erase(qsizetype count) override
        {
            // From the end of a list, which moves nothing; from the start of a hash, whose start is kept.
            if constexpr (requires { objects.pop_back(); })
                objects.erase(std::prev(objects.end(), count), objects.end());
            else
                objects.erase(objects.begin(), std::next(objects.begin(), count));
        }

        Container objects;
    };

    /// What the objects that went during the program's end held: the process's end frees it all at once, and freeing
    /// 100,000 stacks with their posts first held the window's end for seconds.
    static std::deque<std::unique_ptr<Batch>>& keptToTheEnd();
    void hold(std::unique_ptr<Batch> batch);
    void releaseNextPart();

    const qsizetype m_perTurn;
    std::deque<std::unique_ptr<Batch>> m_batches;
    qsizetype m_held = 0;
    qsizetype m_releasedSinceRest = 0;
    QTimer m_partTimer;
};

} // namespace Base
