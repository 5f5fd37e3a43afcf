// base_crasher DATABASE URL ATTACHMENT [fault|overflow|abort|fault-once-there FILE]
// Starts crash reporting and the end's guard, as the program does, prints the number of earlier crashes and crashes as
// asked; fault-once-there faults once FILE is there, such as the file that holds the database's disk.

#include <Base/core/ProgramEnd.h>
#include <Base/system/CrashDump.h>

#include <filesystem>
#include <iostream>
#include <sys/mman.h>
#include <thread>

namespace {

void waitFor(const QString& file)
{
    while (!std::filesystem::exists(file.toStdString()))
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
}

void fault()
{
    *static_cast<volatile char*>(mmap(nullptr, 1, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0)) = 1;
}

int overflow(int depth)
{
    volatile char frame[1024] = {};
    return depth == std::numeric_limits<int>::max() ? 0 : overflow(depth + 1) + frame[depth % sizeof frame];
}

} // namespace

int main(int argc, char** argv)
{
    Base::ProgramEnd::arm();
    QCoreApplication application(argc, argv);
    application.setOrganizationName("pelmora");
    application.setApplicationName("Pelmora");
    application.setApplicationVersion("1.2.3");
    const QStringList arguments = application.arguments();

    Base::CrashDump::start(arguments.value(1), arguments.value(2), {arguments.value(3)});
    std::cout << Base::CrashDump::numberOfCrashes() << std::flush;

    if (arguments.value(4) == "fault-once-there")
        waitFor(arguments.value(5));
    if (arguments.value(4).startsWith("fault"))
        fault();
    if (arguments.value(4) == "abort")
        std::abort();
    return arguments.value(4) == "overflow" ? overflow(0) : 0;
}
