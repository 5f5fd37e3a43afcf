/*
 * Keeps Qt's warnings and critical messages in a list and passes every message on to the handler
 * installed before. The state is global because Qt's handler is a plain function that carries no
 * object.
 */
#include "QtWarnings.h"

#include <QString>

#include <mutex>

namespace support {
namespace {

std::mutex mutex;
std::vector<std::string> warnings;
QtMessageHandler previousHandler = nullptr;

void collect(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    if (type == QtWarningMsg || type == QtCriticalMsg) {
        const std::lock_guard lock(mutex);
        warnings.push_back(text.toStdString());
    }
    previousHandler(type, context, text);
}

} // namespace

QtWarnings::QtWarnings()
{
    // Needs no lock, as `collect` is not installed yet.
    warnings.clear();
    previousHandler = qInstallMessageHandler(collect);
}

QtWarnings::~QtWarnings()
{
    qInstallMessageHandler(previousHandler);
}

std::vector<std::string> QtWarnings::all() const
{
    const std::lock_guard lock(mutex);
    return warnings;
}

} // namespace support
