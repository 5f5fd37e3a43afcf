#pragma once

#include <corvane/utils/Log.h>

#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

namespace corvane::detail {

/// The log's file, which goes on in a new one each time it has taken `LogRetention::fileBytes`, so that a program
/// that runs for days keeps its log as small as a start would. At each change of file the earlier files are kept as
/// `removeOldLogFiles` says. The log's sink calls `write` from its one thread; `path` may be asked from any thread.
class RollingLogFile
{
public:
    /// `name` gives the name of the next file, made from the current time; a name that a file of this run has
    /// already is taken again with a number after it.
    RollingLogFile(std::string directory, std::string prefix, LogRetention retention,
                   std::function<std::string()> name);

    /// False if the first file could not be opened: nothing is written then.
    bool isOpen() const { return m_stream != nullptr; }
    void write(std::string_view lines);
    /// The file being written to.
    std::string path() const;

private:
    /// Appends: an instance started within the same second has the same first file.
    void open(const std::string& path);
    std::string nextPath() const;

    const std::string m_directory;
    const std::string m_prefix;
    const LogRetention m_retention;
    const std::function<std::string()> m_name;
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> m_stream{nullptr, &std::fclose};
    std::uint64_t m_size = 0;
    mutable std::mutex m_pathMutex;
    std::string m_path;
};

} // namespace corvane::detail
