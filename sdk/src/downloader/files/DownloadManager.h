#pragma once

#include "files/HeldFolder.h"
#include "media/DownloadableMediaItem.h"
#include "media/IndividualMediaItem.h"

#include <corvane/http/context/HttpApplicationContext.h>
#include <corvane/runtime/Controller.h>

#include <chrono>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>
#include <vector>

namespace corvane {
class AsyncContext;
}

namespace corvane::downloader {
class DownloadManager;
}

namespace corvane::dravelin {

/// Saves the files of media items, one file at a time in the whole program. Any thread may call it.
///
/// A file is written under a part name, flushed, renamed, and only then recorded in its item's row. Whenever the
/// process dies, a final name holds a whole file and a row claims nothing that is not there.
class DownloadManager : public std::enable_shared_from_this<DownloadManager>
{
public:
    using Callback = std::function<void(downloader::DownloadResult)>;
    /// Told on the working strand each time a file of the item gives way: as it falls behind the pace, and goes on
    /// beside the files queued after it, and as it goes behind the files queued meanwhile.
    using GaveWay = std::function<void()>;
    using Clock = std::chrono::steady_clock;

    /// What a file whose server answers too slowly costs its item. Either way a file that falls behind the pace goes
    /// on beside the files queued after it, which do not wait for it, and its download is cut at the first answer too
    /// slow for the pace's window. Where the places beside the queue are all taken, it is set aside instead, once
    /// another file is queued: that costs it a request, but not one of its tries.
    enum class SlowFile
    {
        /// It waits until the downloads begun meanwhile, each with all its files, have ended, is then queued again,
        /// and fails with `SlowAnswer` after `slowAnswersPerFile` such answers: for a caller that has no other file
        /// of its own to go on with. While it is asked again, a file of another download that comes takes its place
        /// at once, and it waits again: that costs it a request, but not one of its tries.
        GivesWay,
        /// The item's result is `SlowAnswer`, or `SetAside`, at once: the caller sets the item aside behind its own
        /// other items, and comes back to it at most `slowAnswersPerFile` times for its answers too slow.
        SetAside,
    };

    /// How many answers that come too slowly one file meets before it fails.
    static constexpr int slowAnswersPerFile = 3;

    /// How a host that gave no answer is treated by the runs that come after.
    struct SilentHostRule
    {
        /// How long after its silence a host is still taken as silent, unless it answers first.
        Clock::duration memory;
        /// The time that such a host has to begin its answer to the one request for a file.
        std::chrono::milliseconds startTimeout;
    };

    /// Downloads go through a copy of `httpContext`, which follows the original's proxy.
    static std::shared_ptr<DownloadManager> create(std::weak_ptr<AsyncContext> asyncContext,
                                                   const http::HttpApplicationContext& httpContext,
                                                   SilentHostRule silentHostRule);
    ~DownloadManager();

    /// Fetches what `mediaItem` lacks, first the cover and then, even if that failed, the media file, into `library`,
    /// the output folder held open: wherever it goes meanwhile, no file lands outside it, and a null one takes no file.
    /// Answers on the working strand. A stop is noticed between files, and gives `Canceled` even if the item is
    /// complete by then.
    ///
    /// A host that gave no answer to a file of the run that `controller` stands for is given up for the rest of that
    /// run: its later files fail at once with the same result, `NetworkError` or `HostLookupError`, rather than wait
    /// out three time-outs each. Later runs
    /// remember it as silent for a while, and ask it once, with a short time-out, for each file, until it answers.
    ///
    /// `gaveWay` is told when a file gives way, beside the queue or behind it (`SlowFile::GivesWay`): a caller that
    /// takes one item at a time may let the next one come, so that it goes before the slow file rather than wait for
    /// its end.
    void download(IndividualMediaItem item, DownloadableMediaItemPtr mediaItem,
                  std::shared_ptr<const HeldFolder> library, Controller controller, Callback callback,
                  SlowFile slowFile = SlowFile::GivesWay, GaveWay gaveWay = {});

    /// Aborts every download, without an answer, and accepts no more. The downloads end as the queue that it gives is
    /// destroyed, which waits for the one that writes its file, and with it for the disk: the caller destroys it
    /// where nobody waits for that.
    [[nodiscard]] std::unique_ptr<downloader::DownloadManager> stop();

protected:
    DownloadManager(std::weak_ptr<AsyncContext> asyncContext, const http::HttpApplicationContext& httpContext,
                    SilentHostRule silentHostRule);

private:
    struct DownloadCoro;
    /// A host's files in a row that met no answer in one run, and why the last one did.
    struct Silence
    {
        int files = 0;
        downloader::DownloadResult cause = downloader::DownloadResult::NetworkError;
    };

    void downloadImpl(const std::shared_ptr<DownloadCoro>& coro);
    /// Gives the download's result to its caller; the files that gave way go on if no other download remains.
    void report(const std::shared_ptr<DownloadCoro>& coro, downloader::DownloadResult result);
    /// Queues the file that gave way again once the other downloads have ended, or at once if there are none.
    void standAside(const std::shared_ptr<DownloadCoro>& coro, tiktokreceiver::DownloadEntityType kind);
    /// Queues again the files that gave way, if no other download remains.
    void resumeStoodAside();
    /// Cuts the requests of the files that gave way and are being asked again, so that they give way once more.
    void interruptRetries();
    static bool isSlowPhoto(const DownloadCoro& coro);
    void startElement(const std::shared_ptr<DownloadCoro>& coro, tiktokreceiver::DownloadEntityType kind);
    void onElementEnded(const std::shared_ptr<DownloadCoro>& coro, tiktokreceiver::DownloadEntityType kind,
                        downloader::DownloadResult result, const std::string& host);
    void onFallenBehind(DownloadCoro& coro, tiktokreceiver::DownloadEntityType kind) const;
    bool givesWay(DownloadCoro& coro, downloader::DownloadResult result, tiktokreceiver::DownloadEntityType kind) const;
    static std::filesystem::path reachedTarget(const DownloadCoro& coro, tiktokreceiver::DownloadEntityType kind);
    downloader::DownloadResult processElementResult(downloader::DownloadResult result, DownloadableMediaItem& item,
                                                    tiktokreceiver::DownloadEntityType kind) const;
    void logDownloadError(downloader::DownloadResult result, const DownloadableMediaItem& item,
                          tiktokreceiver::DownloadEntityType kind) const;
    void setProxySettings(const http::HttpProxySettings& settings);
    /// Why a host given up in this run gave no answer; nothing if it is not given up.
    std::optional<downloader::DownloadResult> givenUpFor(const Controller& run, const std::string& host);
    bool isRememberedSilent(const std::string& host);
    void noteAnswer(const Controller& run, const std::string& host, downloader::DownloadResult result);

    const std::weak_ptr<AsyncContext> m_asyncContext;
    const SilentHostRule m_silentHostRule;
    const Logger m_log = coreLogger("DownloadManager");
    http::HttpConnectionSettings::Connection m_proxyConnection;

    std::mutex m_mutex;
    /// Empty after `stop`.
    std::unique_ptr<downloader::DownloadManager> m_queue;
    /// By run, the hosts that have not answered.
    std::map<std::weak_ptr<Controller::Impl>, std::map<std::string, Silence>, std::owner_less<>> m_silentHosts;
    /// Across runs, the hosts whose last file met no answer, with the time of that.
    std::map<std::string, Clock::time_point> m_silentSince;
    /// The downloads begun and not yet reported, those that stand aside included.
    std::size_t m_downloads = 0;
    /// The files that gave way, in that order, until the other downloads have ended.
    std::vector<std::pair<std::shared_ptr<DownloadCoro>, tiktokreceiver::DownloadEntityType>> m_standingAside;
    /// The files that gave way and are being asked again, with their elements in the queue.
    std::vector<std::pair<std::shared_ptr<DownloadCoro>, std::uint64_t>> m_retries;
};

} // namespace corvane::dravelin
