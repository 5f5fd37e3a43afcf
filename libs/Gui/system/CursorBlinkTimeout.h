#pragma once

#include <QObject>
#include <QTimer>

#include <chrono>
#include <optional>

namespace Gui {

/// Stops the blinking of the text cursor once the user has given the program no input for a while, and lets it blink
/// again at the next key, click, touch or change of the keyboard's place, as the desktop's own text fields do. The
/// cursor stays shown meanwhile, in every window and field, Qt's and the widgets'.
///
/// Each blink draws the whole window again: a window left open while one of its fields has the keyboard, as the main
/// window's search field has from the start, would otherwise go on drawing twice a second for as long as it stays so.
///
/// One for the program, made on the GUI thread after the application object and destroyed before it.
class CursorBlinkTimeout : public QObject
{
    Q_OBJECT

public:
    /// The desktop's own default: GTK's text fields stop blinking after ten seconds without input.
    static constexpr std::chrono::milliseconds defaultTimeout{10'000};

    explicit CursorBlinkTimeout(std::chrono::milliseconds timeout = defaultTimeout);
    /// The cursor blinks again as the desktop says.
    ~CursorBlinkTimeout() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void stop();
    void resume();

    QTimer m_timer;
    /// The desktop's time of one blink, held while the blinking is stopped.
    std::optional<int> m_flashTime;
};

} // namespace Gui
