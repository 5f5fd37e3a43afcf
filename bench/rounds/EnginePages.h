#pragma once

#include <QWebEngineProfile>

#include <string>
#include <vector>

/// Loads pages as the program's web view does for an update, each on a page and a shown view of its own in a profile
/// off the record, and nothing else: no core, no script and no scrolling. What the heap keeps of these pages is the web
/// engine's own, the yardstick of what an update of the program may keep. Called on the application's thread.
class EnginePages
{
public:
    /// Loads each address in turn, on a new page that goes once its load has ended. Throws std::runtime_error if a
    /// load fails or does not end within the patience of a wait.
    void loadEach(const std::vector<std::string>& addresses);

private:
    void load(const std::string& address);

    QWebEngineProfile m_profile;
};
