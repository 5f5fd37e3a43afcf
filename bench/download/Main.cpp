// The download manager beside curl, against nginx over TLS.

#include <corvane/http/download/DownloadManager.h>

#include <measure/Figures.h>
#include <support/Files.h>
#include <support/Nginx.h>

#include <boost/asio/thread_pool.hpp>

#include <fstream>
#include <iostream>
#include <latch>

namespace {

namespace fs = std::filesystem;
using namespace corvane::downloader;

constexpr std::size_t mebibyte = 1024 * 1024;

/// `count` downloads of the served file `name`.
struct Load
{
    std::string name;
    int count;

    std::string url() const { return "https://one.test/" + name; }
};

/// Both clients then pay for a trust store of real size, not for the sandbox's single certificate.
void trustSystemAuthoritiesToo()
{
    // The bundle joins the system's authorities with the certificate file named by SSL_CERT_FILE,
    // which must therefore be read before the variable is pointed at the bundle.
    const fs::path bundle = support::makeTemporaryFolder() / "bundle.pem";
    support::writeFile(bundle, support::readFile("/etc/ssl/certs/ca-certificates.crt") +
                                   support::readFile(std::getenv("SSL_CERT_FILE")));
    setenv("SSL_CERT_FILE", bundle.c_str(), 1);
    // Curl runs as a child process and takes its bundle from the environment it inherits.
    setenv("CURL_CA_BUNDLE", bundle.c_str(), 1);
}

// Serves files from a local nginx and fetches them with either client into one folder, under the
// names 0, 1, 2 and so on. Both clients write to the same names, so the folder has to be emptied
// between runs.
class Downloads
{
public:
    void serve(const Load& load, std::size_t size) const
    {
        const std::string block = support::randomBytes(std::min(size, mebibyte));
        std::ofstream file(m_nginx.root() / load.name, std::ios::binary);
        // Writes whole blocks, so above 1 MiB the size has to be a multiple of it to come out
        // exact: 1 GiB takes 1024 blocks. A smaller size is a single block of just that length.
        for (std::size_t written = 0; written < size; written += block.size())
            file << block;
    }

    void withManager(const Load& load)
    {
        std::latch open(load.count);
        std::atomic<int> failures = 0;
        const auto onResult = [&](DownloadResult result) {
            // Counted before the latch goes down, so that the thread released by the latch sees
            // every failure.
            failures += result != DownloadResult::Success;
            open.count_down();
        };
        // Declared after the latch and the counter, so it is destroyed before them and its
        // callbacks never outlive what they refer to.
        DownloadManager manager{corvane::http::HttpApplicationContext(m_httpThread.get_executor())};
        for (int number = 0; number < load.count; ++number)
            manager.download({load.url(), target(number), onResult});
        open.wait();
        if (failures != 0)
            throw std::runtime_error("A download of " + load.name + " failed");
    }

    /// One process for all files, as the manager is.
    void withCurl(const Load& load) const
    {
        // With --fail an HTTP error becomes a failing exit code instead of a saved error page, and
        // --fail-early ends the run at the first failed transfer.
        support::Command command{"curl", "--silent", "--show-error", "--fail", "--fail-early"};
        for (int number = 0; number < load.count; ++number)
            command.insert(command.end(), {load.url(), "--output", target(number)});
        support::Process curl(command);
        if (curl.wait(std::chrono::minutes(10)) != 0)
            throw std::runtime_error(curl.errors());
    }

    void checkAndRemoveFiles(const Load& load) const
    {
        const auto size = fs::file_size(m_nginx.root() / load.name);
        // The listing is finished before the first removal, so the iteration does not run over a
        // folder that is changing.
        std::vector<fs::path> files(fs::directory_iterator(m_folder), {});
        for (const fs::path& file : files) {
            if (fs::file_size(file) != size)
                throw std::runtime_error("A copy of " + load.name + " has the wrong size");
            fs::remove(file);
        }
    }

    /// The best of `rounds` runs each, so that a busy moment of the machine counts for neither.
    measure::Comparison besideCurl(const Load& load, int rounds)
    {
        // The check runs after either client's turn and outside the timed part, so it costs
        // neither of them anything, and the next run starts with an empty folder.
        return measure::compare([&] { withManager(load); }, [&] { withCurl(load); }, rounds,
                                [&] { checkAndRemoveFiles(load); });
    }

private:
    std::string target(int number) const { return m_folder / std::to_string(number); }

    // No keep-alive, so that curl too makes a connection for each file.
    const support::Nginx m_nginx{{.server = "keepalive_timeout 0; access_log off;"}};
    const fs::path m_folder = support::makeTemporaryFolder();
    // Declared last and so destroyed first: the thread is joined while the folder's path and the
    // server still exist.
    boost::asio::thread_pool m_httpThread{1};
};

// Has to run before the other measurements, as its memory figure is meant to cover the first use
// of the manager in this process.
void measureLargeFile(Downloads& downloads)
{
    const Load large{"large.bin", 1};
    downloads.serve(large, measure::sized(1024, 1) * mebibyte);
    // The process's first download, so loading the trust store counts too.
    const double memory = measure::addedMegabytes([&] { downloads.withManager(large); });
    // The memory measurement does not tidy up by itself, so the copy is removed here before the
    // comparison starts.
    downloads.checkAndRemoveFiles(large);
    measure::printRatio(measure::sized("One file of 1 GiB", "One file of 1 MiB"), downloads.besideCurl(large, 5),
                        "curl", 1.1);
    measure::printAmount("Memory added by that download", memory, "MB", 32);
}

void measureSmallFiles(Downloads& downloads)
{
    const Load small{"small.bin", measure::sized(500, 10)};
    downloads.serve(small, 200'000);
    measure::printRatio(measure::counted(small.count) + " files of 200 KB, a connection each",
                        downloads.besideCurl(small, 3), "curl", 1.25);
}

void measureLongQueue(Downloads& downloads)
{
    const Load longQueue{"tiny.bin", measure::sized(20'000, 200)};
    // A tenth of the long queue, with the same file. If time grows in step with the length, 20,000
    // files take 10 times as long as 2,000, within the goal of 12; quadratic growth would give
    // about 100.
    const Load shortQueue{"tiny.bin", longQueue.count / 10};
    downloads.serve(longQueue, 1);
    const auto times =
        measure::compare([&] { downloads.withManager(longQueue); }, [&] { downloads.withManager(shortQueue); }, 1,
                         [&] { downloads.checkAndRemoveFiles(longQueue); });
    measure::printRatio("A queue of " + measure::counted(longQueue.count) + " files of one byte", times,
                        "one of " + measure::counted(shortQueue.count), 12);
}

} // namespace

int main(int argc, char** argv)
{
    measure::readArguments(argc, argv);
    try {
        // Before the server and the first client are made, so that the first download already
        // loads the large store.
        trustSystemAuthoritiesToo();
        Downloads downloads;
        measureLargeFile(downloads);
        measureSmallFiles(downloads);
        measureLongQueue(downloads);
    } catch (const std::exception& failure) {
        std::cerr << failure.what() << '\n';
        return EXIT_FAILURE;
    }
}
