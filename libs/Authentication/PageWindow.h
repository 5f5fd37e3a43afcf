#pragma once

class QDialog;
class QLabel;

/// What every window of the sign-in that shows a web page has around its page, as the keyboard and screen readers meet
/// it. GUI thread only.
namespace Authentication::PageWindow {

/// Readies `window`, which shows a web page below `address`, the line that tells the page's address; call once its web
/// view is made. The address can be selected by the mouse and is no stop of the keyboard; the web view leaves it to
/// its page to say which of its objects has the keyboard; Escape closes the window as it closes every dialog,
/// although the page takes every key first.
void prepare(QDialog& window, QLabel& address);

} // namespace Authentication::PageWindow
