import QtQml
import corvane.application 1.0 as Application
// A media item as the views read it.
QtObject {
    property string caption
    property string thumbnail
    property bool unwatched: false
    property string author
    // As the views show it: the views' tests give no author with control characters.
    property string shownAuthor: author
    property string fileSize: "1.2 MB"
    property string filePath: "/tmp/clip.mp4"
    property int mediaType: Application.MediaItemViewModel.ClipType
    property int recovery: Application.MediaItemViewModel.PasteLinkRecovery
    property date postingTimeStamp: new Date(2026, 3, 12, 14, 5)
    property bool liked: false
    property bool favorites: false
    property int indexOfMediaInPublication: 1
    property int countOfMediaInPublication: 1
    property int views: 0
    property int shows: 0
    property int pathCopies: 0
    // As the item says when no program opens its file, or none shows its folder, or the file is gone, or the desktop's
    // opener has not answered in a while.
    signal openFailed()
    signal showFailed()
    signal openLate()
    signal showLate()
    signal fileGone(bool fetchingAgain)
    function view() { ++views }
    function show() { ++shows }
    function showInBrowser() {}
    function copyUrl() {}
    function copyCaption() {}
    function copyFilePath() { ++pathCopies }
}
