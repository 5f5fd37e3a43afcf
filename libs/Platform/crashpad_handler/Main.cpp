// crashpad_handler DATABASE URL REPORT [--no-rate-limit] [ATTACHMENT...]
// Started by a crashing process. Posts its report with the attachments, then the earlier reports that are still
// pending without any: the logs of this run say nothing about them.

#include <Platform/crash/CrashDatabase.h>
#include <corvane/http/context/HttpApplicationContext.h>
#include <corvane/http/requests/HttpRequestsPool.h>
#include <corvane/http/text/ResponseHelpers.h>
#include <corvane/utils/Filesystem.h>

#include <boost/asio/thread_pool.hpp>

#include <fstream>
#include <iostream>

namespace {

namespace fs = std::filesystem;
namespace http = corvane::http;
using Platform::CrashDatabase;

constexpr auto uploadInterval = std::chrono::hours(1);

std::string contentOf(const fs::path& file)
{
    std::ostringstream content;
    // A file that cannot be opened gives an empty string and no exception, so an attachment that
    // is gone is posted as an empty part.
    content << std::ifstream(file, std::ios::binary).rdbuf();
    return std::move(content).str();
}

/// A multipart/form-data request.
class Form
{
public:
    // The name goes between the quotes unescaped. This holds for annotations because reportHeader
    // has already replaced quotes and line breaks in them.
    void addField(const std::string& name, const std::string& value) { addPart("name=\"" + name + '"', value); }

    void addFile(const std::string& name, const fs::path& file, const std::string& content)
    {
        addPart("name=\"" + name + "\"; filename=\"" + file.filename().string() + "\"\r\nContent-Type: text/plain",
                content);
    }

    http::HttpSimpleRequest postTo(const std::string& url) const
    {
        // The closing boundary is added to a copy, so the collected parts stay as they are.
        return {.url = url,
                .headers = {{"Content-Type", "multipart/form-data; boundary=" + m_boundary}},
                .method = boost::beast::http::verb::post,
                .body = m_body + "--" + m_boundary + "--\r\n"};
    }

private:
    void addPart(const std::string& disposition, const std::string& content)
    {
        m_body +=
            "--" + m_boundary + "\r\nContent-Disposition: form-data; " + disposition + "\r\n\r\n" + content + "\r\n";
    }

    // Nothing checks the parts for the boundary, so it must be a string they do not contain; each
    // form generates its own.
    std::string m_boundary = "report-" + corvane::filesystem::generateUniquePath();
    std::string m_body;
};

Form reportForm(const fs::path& report, const std::vector<fs::path>& attachments)
{
    Form form;
    const std::string text = contentOf(report);
    // The annotations are read back from the report itself, so one left by an earlier run is
    // posted with the values of that run.
    for (const auto& [name, value] : CrashDatabase::annotationsOf(text))
        form.addField(name, value);
    form.addFile("upload_file_minidump", report, text);
    for (const fs::path& attachment : attachments)
        form.addFile(attachment.filename(), attachment, contentOf(attachment));
    return form;
}

bool uploadPending(const CrashDatabase& database, const std::string& url, const fs::path& newReport,
                   const std::vector<fs::path>& attachments)
{
    boost::asio::thread_pool network(1);
    http::HttpApplicationContext context(network.get_executor());
    const auto requests = http::HttpRequestsPool::create(context, 1);

    const auto upload = [&](const fs::path& report) {
        // The paths are compared as text. They match because the crash handler passes the same
        // folder that it built the report's path from.
        const Form form = reportForm(report, report == newReport ? attachments : std::vector<fs::path>());
        bool accepted = false;
        // The callback writes to a local variable that is read right after the call, so the
        // response must have been handled by the time performSync returns.
        requests->performSync(form.postTo(url),
                              [&](const http::HttpSimpleResponse& response) { accepted = http::IsSuccess(response); });
        if (accepted)
            database.complete(report);
        return accepted;
    };
    const auto pending = database.pendingReports();
    // The list is sorted oldest first and walked backwards, so the newest report goes first. The
    // first failure ends the walk and leaves that report and the older ones pending for a later
    // run. With nothing pending the result is true.
    return std::all_of(pending.rbegin(), pending.rend(), upload);
}

} // namespace

int main(int argc, char** argv)
{
    constexpr int firstOption = 4;
    if (argc < firstOption) {
        std::cerr << "Usage: crashpad_handler DATABASE URL REPORT [--no-rate-limit] [ATTACHMENT...]\n";
        return EXIT_FAILURE;
    }

    std::vector<fs::path> attachments(argv + firstOption, argv + argc);
    // Erasing also tells whether the flag was there: one removed means no limit, and the flag is
    // not posted as a file.
    const bool rateLimited = std::erase(attachments, "--no-rate-limit") == 0;

    const CrashDatabase database(argv[1]);
    // Being limited is not a failure: the new report stays pending, and a later run that is let
    // through posts it without attachments.
    if (rateLimited && database.completedWithin(uploadInterval))
        return EXIT_SUCCESS;
    return uploadPending(database, argv[2], argv[3], attachments) ? EXIT_SUCCESS : EXIT_FAILURE;
}
