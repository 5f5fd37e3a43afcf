#include <corvane/runtime/EndWorkNotify.h>

#include <corvane/utils/Logger.h>

#include <boost/exception/diagnostic_information.hpp>

namespace corvane {

namespace {

template <class Step>
void logIfThrows(Step step)
{
    try {
        step();
    } catch (...) {
        Logger("async", "EndWorkNotify")
            .error("exception at the end of work: %1%", boost::current_exception_diagnostic_information());
    }
}

} // namespace

EndWorkNotify::EndWorkNotify(std::shared_ptr<Controller::Impl> controller, std::function<void()> completion)
    : m_controller(std::move(controller)), m_completion(std::move(completion))
{
    if (m_controller)
        m_controller->beginWork();
}

EndWorkNotify::~EndWorkNotify()
{
    if (m_controller)
        logIfThrows([this] { m_controller->endWork(); });
    if (m_completion)
        logIfThrows(std::ref(m_completion));
}

} // namespace corvane
