#include <Dravelin/stacks/StacksFileOutcome.h>

#include <QCoreApplication>

#include <algorithm>

namespace Dravelin::ViewModel {
namespace {

using Result = StacksFileOutcome::Result;

/// The failures' texts; those of a result that no row names are the last row's. "%1" stands for the file.
struct Row
{
    Result result;
    const char* importTitle;
    const char* importText;
    const char* exportTitle;
};

// The catalogs' contexts: the failures' texts are those of the views' texts, the rest those of the files' views.
constexpr char failureContext[] = "Texts";
constexpr char reportContext[] = "StacksFiles";

constexpr const char* importFailed = QT_TRANSLATE_NOOP("Texts", "Import Failed");
constexpr const char* exportFailed = QT_TRANSLATE_NOOP("Texts", "Can't export subscriptions to file.");
constexpr const char* notImported =
    QT_TRANSLATE_NOOP("Texts", "Couldn\u2019t import subscriptions from the file at %1");

constexpr Row rows[] = {
    {Result::FileOpeningError, QT_TRANSLATE_NOOP("Texts", "Failed to Open File"),
     QT_TRANSLATE_NOOP("Texts", "Couldn\u2019t open the file for importing subscriptions at %1"),
     QT_TRANSLATE_NOOP("Texts", "Can't open file to export subscriptions.")},
    {Result::StoringError, importFailed,
     QT_TRANSLATE_NOOP("Texts", "The file %1 was read whole, but the library could not store its subscriptions."),
     exportFailed},
    {Result::InvalidSubscriptionError, QT_TRANSLATE_NOOP("Texts", "Some Imports Failed"),
     QT_TRANSLATE_NOOP("Texts", "Some subscriptions couldn't be imported from %1"), exportFailed},
    // A file that is no export, or cannot be written as one: the cause follows.
    {Result::SerializingError, importFailed, notImported, exportFailed},
    {Result::UnexpectedError, importFailed, notImported, exportFailed},
};

const Row& failure(Result result)
{
    const auto row = std::ranges::find(rows, result, &Row::result);
    return row != std::end(rows) ? *row : std::end(rows)[-1];
}

QString failureText(const char* text)
{
    return QCoreApplication::translate(failureContext, text);
}

QString reportText(const char* text, int count)
{
    return QCoreApplication::translate(reportContext, text, nullptr, count);
}

/// Why an import added fewer subscriptions than its file holds; empty where it did not.
QString importReason(int added, int listedAlready)
{
    if (listedAlready > 0)
        return added == 0
                   ? reportText(QT_TRANSLATE_N_NOOP("StacksFiles", "All %n subscription(s) of the file are in the list "
                                                                   "already."),
                                listedAlready)
                   : reportText(
                         QT_TRANSLATE_N_NOOP("StacksFiles", "%n subscription(s) of the file were in the list already."),
                         listedAlready);
    return added == 0 ? reportText(QT_TRANSLATE_NOOP("StacksFiles", "The file holds no subscriptions."), -1)
                      : QString();
}

LibraryMessage message(const QString& title, const QString& text, const char* icon)
{
    return {.title = title, .text = text, .icon = icon};
}

/// `first`, and `second` below it where there is one.
QString paragraphs(const QString& first, const QString& second)
{
    return second.isEmpty() ? first : first + "\n\n" + second;
}

} // namespace

LibraryMessage StacksFileOutcome::imported(Result result, const QString& path, int added, const QString& problem,
                                           int listedAlready)
{
    if (result == Result::Cancelled)
        return {};
    if (result == Result::Success) {
        const QString done =
            reportText(QT_TRANSLATE_N_NOOP("StacksFiles", "%n subscription(s) added from %1"), added).arg(path);
        return message(reportText(QT_TRANSLATE_NOOP("StacksFiles", "Subscriptions Imported"), -1),
                       paragraphs(done, importReason(added, listedAlready)), "information");
    }
    const Row& row = failure(result);
    return message(failureText(row.importTitle), paragraphs(failureText(row.importText).arg(path), problem), "error");
}

LibraryMessage StacksFileOutcome::exported(Result result, const QString& path, int count, const QString& problem)
{
    if (result == Result::Success)
        return message(
            reportText(QT_TRANSLATE_NOOP("StacksFiles", "Subscriptions Exported"), -1),
            reportText(QT_TRANSLATE_N_NOOP("StacksFiles", "%n subscription(s) saved to %1"), count).arg(path),
            "information");
    // The file named, and the system's cause where it is known.
    const QString text = problem.isEmpty()
                             ? path
                             : failureText(QT_TRANSLATE_NOOP("Texts", "%1 cannot be written: %2.")).arg(path, problem);
    return message(failureText(failure(result).exportTitle), text, "error");
}

bool StacksFileOutcome::hasRow(Result result)
{
    return std::ranges::find(rows, result, &Row::result) != std::end(rows);
}

} // namespace Dravelin::ViewModel
