// The download queue by itself, since real transfers take so long that they would hide how its cost grows.

#include <corvane/http/download/HttpDownloaderQueue.h>

#include <measure/Figures.h>

#include <latch>

namespace {

using namespace corvane::downloader;

// Times filling and draining a queue whose downloads report success while still being constructed,
// at one count and at a tenth of it, so that the ratio shows how the cost grows with length.
struct InstantDownload : http_downloader_instance
{
    explicit InstantDownload(const http_downloader::StateSink& report) { report(DownloadResult::Success); }

    bool pause() override { return true; }
    bool resume() override { return true; }
    bool cancel() override { return true; }
};

void fillAndDrain(int count)
{
    const auto start = [](const auto& report) { return std::make_unique<InstantDownload>(report); };
    // Declared before the queue so that it outlives it, as the callbacks count down through a
    // reference.
    std::latch open(count);
    http_downloader_queue queue;
    // Holds every download in line until all are added, so the drain starts from the full length.
    queue.setMaxActiveCount(0);
    for (int number = 0; number < count; ++number)
        queue.add(
            start, [&](auto) { open.count_down(); }, nullptr);
    queue.setMaxActiveCount(1);
    open.wait();
}

} // namespace

int main(int argc, char** argv)
{
    using namespace std::chrono_literals;
    measure::readArguments(argc, argv);
    const int large = measure::sized(20'000, 200);
    const int small = large / 10;
    const auto times = measure::compareRepeated([&] { fillAndDrain(large); }, [&] { fillAndDrain(small); }, 5, 500ms);
    // At a steady cost for each download, 20,000 against 2,000 gives a ratio of 10; 11 leaves a
    // tenth more.
    measure::printRatio("A queue of " + measure::counted(large) + " instant downloads", times,
                        "one of " + measure::counted(small), 11);
}
