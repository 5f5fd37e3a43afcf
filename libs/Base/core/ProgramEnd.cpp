/*
 * Ties the process guard and the shared deadline to one call.
 */
#include <Base/core/ProgramEnd.h>

#include <Base/core/EndDeadline.h>
#include <Platform/EndGuard.h>

#include <QCoreApplication>

namespace Base {

void ProgramEnd::arm()
{
    Platform::EndGuard::arm(EndDeadline::bound);
}

void ProgramEnd::begin(int exitCode)
{
    Platform::EndGuard::begin(exitCode);
    EndDeadline::begin();
}

void ProgramEnd::ask(int exitCode)
{
    begin(exitCode);
    // This returns to the caller; the loop ends only once control is back in it.
    QCoreApplication::exit(exitCode);
}

} // namespace Base
