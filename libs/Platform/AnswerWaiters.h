#pragma once

#include <QList>

#include <functional>

namespace Platform {

/// Those who wait for the desktop's answer about one file, such as presses of Show in Folder that come while the
/// desktop is at work on it: each is told the answer once, and that the desktop is late as soon as it is, also one
/// who comes once it is late already. GUI thread only.
class AnswerWaiters
{
public:
    using Done = std::function<void(bool answer)>;
    using Late = std::function<void()>;

    /// Either may be empty.
    void add(Done done, Late late);
    void tellLate();
    /// Tells every one who waits, and forgets them.
    void tellDone(bool answer);

private:
    QList<Done> m_done;
    QList<Late> m_late;
    bool m_isLate = false;
};

} // namespace Platform
