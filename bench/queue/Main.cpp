// The download queue by itself, since real transfers take so long that they would hide how its cost grows.

#include <corvane/http/download/http_downloader_queue.h>

#include <measure/Figures.h>

#include <latch>

namespace {

using namespace corvane::downloader;

struct InstantDownload : http_downloader_instance
{
    explicit InstantDownload(const http_downloader::StateSink& report)
    {
        report(http_downloader::download_state_t::finished);
    }

    bool pause() override { return true; }
    bool resume() override { return true; }
    bool cancel() override { return true; }
};

void fillAndDrain(int count)
{
    const auto start = [](const auto& report) { return std::make_unique<InstantDownload>(report); };
    std::latch open(count);
    http_downloader_queue queue;
    queue.setMaxActiveCount(0);
    for (int number = 0; number < count; ++number)
        queue.add(
            start, [&](auto) { open.count_down(); }, nullptr);
    queue.setMaxActiveCount(1);
    open.wait();
}

} // namespace

int main()
{
    const auto times = measure::compare([] { fillAndDrain(20'000); }, [] { fillAndDrain(2'000); }, 20);
    measure::printRatio("A queue of 20,000 instant downloads", times, "one of 2,000", 12);
}
