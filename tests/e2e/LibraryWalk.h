#pragma once

#include "ProgramTest.h"
#include "WindowText.h"

#include <support/Files.h>
#include <support/Process.h>
#include <support/Wait.h>
#include <support/site/SampleWorld.h>

#include <boost/algorithm/string/replace.hpp>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <set>

namespace e2e {

/// The walks of a user's library: single posts, subscriptions and their updates, the depth limit, export and import.
/// The site comes first, so that it outlives the program.
class LibraryWalk : public support::site::SampleWorld, public ProgramTest
{
protected:
    /// Starts without the onboarding, at the highest intensity.
    void startReady()
    {
        skipOnboarding(withoutPauses);
        start();
        ASSERT_TRUE(coreLoaded());
    }

    /// How often the program has reported `event`, an analytics event such as "ec=Search&ea=Finish". The log tells of
    /// one report in several lines, each with the report's own random "z" number.
    std::size_t reports(const std::string& event) const
    {
        const std::string output = m_program->output() + m_program->errors();
        std::set<std::string> numbers;
        for (std::size_t at = output.find(event); at != std::string::npos; at = output.find(event, at + 1)) {
            const std::size_t number = output.find("&z=", at);
            numbers.insert(output.substr(number, output.find_first_not_of("0123456789", number + 3) - number));
        }
        return numbers.size();
    }

    /// Waits until the program reports `event` once more than `before` times.
    [[nodiscard]] bool reported(const std::string& event, std::size_t before,
                                std::chrono::milliseconds timeout = support::patience) const
    {
        return support::waitUntil([&] { return reports(event) > before; }, timeout);
    }

    /// Types `query` into the main field, chooses the first suggestion and downloads it.
    void subscribe(const std::string& query)
    {
        const std::size_t searches = reports(searchFinished);
        type(query);
        ASSERT_TRUE(reported(searchFinished, searches)) << "no suggestions for " << query;
        key("Return"); // chooses the first suggestion, the current one
        key("Return"); // Download
    }

    /// Ctrl+Q and its question's Quit, which has the focus: quitting asks first while a stack is updating. Until the
    /// question is up, Return goes to the empty main field, where it does nothing; the last one may find the window
    /// gone. True once the program has ended.
    [[nodiscard]] bool quitWhileUpdating()
    {
        key("ctrl+q");
        return support::waitUntil([&] {
            try {
                key("Return");
            } catch (const std::runtime_error&) {
            }
            return !m_program->isRunning();
        });
    }

    /// Presses the stack's own Update button. It is the ninth stop of Tab after the main field: the download
    /// options, the four tabs, the two fixed stacks, the stack itself.
    void updateTheStack()
    {
        for (int stop = 0; stop < 9; ++stop)
            key("Tab");
        key("Return");
    }

    [[nodiscard]] bool saved(const support::site::FileSet& files,
                             std::chrono::milliseconds timeout = support::patience) const
    {
        return support::waitUntil([&] { return support::site::missingFiles(outputFolder(), files).empty(); }, timeout);
    }

    /// The paths asked of the media host since the requests were last forgotten.
    std::set<std::string> mediaRequests() const
    {
        std::set<std::string> paths;
        for (const support::site::Request& request : m_site.requests(support::site::mediaHost))
            paths.insert(request.path());
        return paths;
    }

    static std::set<std::string> mediaPaths(const support::site::Posts& posts)
    {
        std::set<std::string> paths;
        for (const support::site::Post& post : posts)
            paths.insert({post.videoPath(), post.coverPath()});
        return paths;
    }

    static int videoCount(const std::filesystem::path& folder)
    {
        return int(std::ranges::count_if(
            std::filesystem::directory_iterator(folder),
            [](const std::filesystem::directory_entry& entry) { return entry.path().extension() == ".mp4"; }));
    }

    /// Saves the first post of alice by its link, as a single video.
    void saveAPost()
    {
        const support::site::Post& post = m_alice.posts.front();
        key("ctrl+d");
        type(post.shortLink());
        key("Return");
        ASSERT_TRUE(saved(post.savedFiles("Single videos")));
    }

    /// The library's files, without the window's own database of notifications and news, which the program makes
    /// beside it and whose journals come and go.
    static std::map<std::string, std::string> libraryChecksums()
    {
        auto sums = support::checksums(outputFolder());
        std::erase_if(sums, [](const auto& entry) { return entry.first.find("..app.sqlite") != std::string::npos; });
        return sums;
    }

    /// Waits until the program in `output` has told that its library did not load, for the reason `label`.
    [[nodiscard]] static bool loadFailed(const std::function<std::string()>& output, std::string label)
    {
        boost::replace_all(label, " ", "%20");
        return support::waitUntil([&] { return output().find("el=failed%20%7C%20" + label) != std::string::npos; });
    }

    /// Waits until the window shows that the library cannot be opened, and checks that it offers no reset. The
    /// message's grey text reads badly; the log tells the cause. The main page behind has a tile named "Backup".
    static void expectToldWithoutReset(const std::string& window)
    {
        EXPECT_TRUE(e2e::waitForWord(window, "opened")) << "no message tells that the library cannot be opened";
        for (const auto& [word, where] : e2e::windowWords(window))
            EXPECT_EQ(word.find("Reset"), std::string::npos) << "a library that is in use is offered a reset";
    }

    /// Whether a thread of the process waits to open a pipe that nobody writes.
    static bool waitsForAWriter(pid_t process)
    {
        for (const std::filesystem::directory_entry& thread :
             std::filesystem::directory_iterator("/proc/" + std::to_string(process) + "/task"))
            if (support::readFile(thread.path() / "wchan") == "wait_for_partner")
                return true;
        return false;
    }

    /// Quits by Ctrl+Q and expects the program gone within 2 s, though `holder` waits for the disk.
    void quitSoon(const std::string& holder)
    {
        const auto quitting = std::chrono::steady_clock::now();
        key("ctrl+q");
        ASSERT_TRUE(support::waitUntil([&] { return !m_program->isRunning(); })) << "the program never ended";
        const std::chrono::duration<double> quit = std::chrono::steady_clock::now() - quitting;
        std::cout << "from Ctrl+Q to the end: " << quit.count() << " s\n";
        EXPECT_LT(quit, std::chrono::seconds(2)) << "the end waited for " << holder;
    }

    /// `folder` becomes a file system of its own, with the files that it held and no room left.
    static void fill(const std::filesystem::path& folder)
    {
        std::filesystem::create_directories(folder);
        std::map<std::filesystem::path, std::string> held;
        for (const std::filesystem::directory_entry& entry : std::filesystem::directory_iterator(folder))
            if (entry.is_regular_file())
                held[entry.path()] = support::readFile(entry.path());
        support::run({"mount", "-t", "tmpfs", "-o", "size=16k", "tmpfs", folder.string()});
        for (const auto& [file, content] : held)
            support::writeFile(file, content);
        std::ofstream filler(folder / ".filler", std::ios::binary);
        const std::string block(1024, 'x');
        while (filler.write(block.data(), std::streamsize(block.size())) && filler.flush()) {
        }
    }

    /// `folder` can be read but not written, whoever asks.
    static void shut(const std::filesystem::path& folder)
    {
        std::filesystem::create_directories(folder);
        support::run({"mount", "--bind", folder.string(), folder.string()});
        support::run({"mount", "-o", "remount,bind,ro", folder.string()});
    }

    static constexpr char searchFinished[] = "ec=Search&ea=Finish";
    static constexpr char subscriptionFinished[] = "ec=Subscription&ea=ReceivingFinish";
    static constexpr char subscriptionSucceeded[] = "ec=Subscription&ea=ReceivingFinish&el=succeeded";
};

} // namespace e2e
