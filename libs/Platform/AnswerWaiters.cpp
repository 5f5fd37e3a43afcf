#include <Platform/AnswerWaiters.h>

#include <utility>

namespace Platform {

void AnswerWaiters::add(Done done, Late late)
{
    if (done)
        m_done.append(std::move(done));
    if (late && m_isLate)
        late();
    else if (late)
        m_late.append(std::move(late));
}

void AnswerWaiters::tellLate()
{
    m_isLate = true;
    for (const Late& each : std::exchange(m_late, {}))
        each();
}

void AnswerWaiters::tellDone(bool answer)
{
    for (const Done& each : std::exchange(m_done, {}))
        each(answer);
}

} // namespace Platform
