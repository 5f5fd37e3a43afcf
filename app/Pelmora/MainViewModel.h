#pragma once

#include <Dravelin/main/Main.h>

namespace ViewModel {

/// The main window's view model: the download window with this application's About texts, and the maker's messages
/// turned into notifications. GUI thread only.
class Main : public Dravelin::ViewModel::Main
{
    Q_OBJECT

public:
    Main(std::shared_ptr<corvane::http::HttpConnectionSettings> connectionSettings, AppUtils::MainServices services);

    /// There is no tutorial yet: it does nothing.
    Q_INVOKABLE void showVideoTutorial() {}

protected slots:
    void onMessageReceived(const Feedback::Message& message) override;
};

} // namespace ViewModel
