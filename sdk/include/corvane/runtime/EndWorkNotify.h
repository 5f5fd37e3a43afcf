#pragma once

#include <corvane/runtime/Controller.h>

namespace corvane {

/// Marks an operation's work as in progress for as long as it lives.
///
/// The operation passes a shared pointer to one marker along its asynchronous steps, so the work ends when the
/// last step lets go. The destructor ends the work, then calls the completion; what either throws is logged.
class EndWorkNotify
{
public:
    /// Either argument may be empty.
    explicit EndWorkNotify(std::shared_ptr<Controller::Impl> controller, std::function<void()> completion = {});
    ~EndWorkNotify();

    EndWorkNotify(const EndWorkNotify&) = delete;
    EndWorkNotify& operator=(const EndWorkNotify&) = delete;

private:
    std::shared_ptr<Controller::Impl> m_controller;
    std::function<void()> m_completion;
};

} // namespace corvane
