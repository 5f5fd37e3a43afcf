import QtQuick
import corvane.gui 1.1 as Gui
import corvane.gui.vitrel 1.0 as Vitrel
import corvane.view.vitrel 1.0 as VitrelViews
import "." as Views

// What the main screen shows while nothing has been downloaded: the search query and two ways to start.
VitrelViews.PlaceholderScreen {
    id: root

    property var viewModel: null

    signal subscribeRequested(string username)
    signal advancedDownloadsRequested()
    signal downloadSingleVideoRequested()
    signal controlPanelRequested()

    title: qsTr("Enter the name of a Tiktok user or hashtag, or paste the URL to a user, tag, video, or sound")
    searchQuery: Views.SearchQuery {
        objectName: "placeholderSearchQuery"
        viewModel: root.viewModel
        emptyStackListMode: true
        focus: true
        onAdvancedDownloadsRequested: root.advancedDownloadsRequested()
    }

    Vitrel.BlockButton {
        id: backup
        objectName: "backupBlock"
        width: 340
        // Side by side, the two blocks are as high as each other.
        height: Math.max(implicitHeight, singleVideo.implicitHeight)
        iconSource: "qrc:/image/backup.svg"
        title: qsTr("Backup")
        description: activeFocus || username.activeFocus
                     ? qsTr("Download everything off your account, including clips with original captions.")
                     : qsTr("Save all media from your TikTok account.")
        onClicked: username.forceActiveFocus()

        Vitrel.SearchBox {
            id: username
            objectName: "backupUsername"
            width: parent.width
            visible: backup.activeFocus || activeFocus || text !== ""
            iconSource: "qrc:/image/user.svg"
            placeholderText: qsTr("Enter a TikTok username")
            // Only word characters and dots, in lower case.
            removePattern: /[^\w.]/
            onTextChanged: if (text !== text.toLowerCase()) text = text.toLowerCase()
            Keys.onReturnPressed: submit()
            Keys.onEnterPressed: submit()

            function submit() {
                if (text !== "" && root.viewModel && root.viewModel.validate(text))
                    root.subscribeRequested(text)
            }

            Gui.IconButton {
                anchors { right: parent.right; rightMargin: 10; verticalCenter: parent.verticalCenter }
                source: "qrc:/image/download.svg"
                tooltipText: qsTr("Download")
                takesFocus: false
                onClicked: username.submit()
            }
        }
    }
    Vitrel.BlockButton {
        id: singleVideo
        objectName: "singleVideoBlock"
        width: 340
        height: Math.max(implicitHeight, backup.implicitHeight)
        iconSource: "qrc:/image/video.svg"
        title: qsTr("Download a Single Video")
        description: qsTr("Save individual videos from TikTok accounts and hashtags.")
        onClicked: root.downloadSingleVideoRequested()
        // The Backup field shows only while the keyboard is in its block, so the chain of Tab passes it by from here:
        // Shift+Tab goes to it, as Tab comes here from it.
        Keys.onBacktabPressed: username.forceActiveFocus(Qt.BacktabFocusReason)
    }
}
