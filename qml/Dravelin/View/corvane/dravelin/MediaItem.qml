// Its menu is made only here, by createObject, and what it shows on hover by a Gui.BoundLoader: Qt 6.4's Loader
// would refuse a bound component.
pragma ComponentBehavior: Bound
import QtQuick
import corvane.base 1.0 as Base
import corvane.gui 1.1 as Gui
import corvane.gui.vitrel 1.0 as Vitrel
import corvane.gui.vitrel.singletones 1.0
import corvane.subscriptiondownloader 1.0 as SubscriptionDownloader
import corvane.application 1.0 as Application

// One media tile: the cover, its badges, and on hover the time, the caption and two buttons. A click views the
// item, a right click opens its menu; with the keyboard, Return views it and the Menu key or Shift+F10 opens the
// menu. A ring marks the tile that has the keyboard.
Item {
    id: root

    property Application.MediaItemViewModel viewModel: null
    // Whether Tab stops here. A grid of tiles is one stop, at its current tile, and the arrows move within it.
    property bool tabStop: true
    property string stackName
    property int sortMode: -1
    // The author's stacks of which this tile stands in, to hide the entries that would lead back to it.
    property bool inAuthorFeedStack: false
    property bool inAuthorLikedStack: false
    // The list of stacks, which tells whether the author has a stack of its own to show instead of a subscription.
    property var stackList: null

    signal removeWatermarkRequested(string path)
    signal subscribeToAuthorRequested(string author)
    signal subscribeToAuthorLikedRequested(string author)
    signal showAuthorFeedRequested(string author)
    signal showAuthorLikedRequested(string author)

    readonly property int mediaType: viewModel ? viewModel.mediaType : Application.MediaItemViewModel.ClipType
    readonly property bool isAvatar: mediaType === Application.MediaItemViewModel.AvatarType
    readonly property bool isPhoto: mediaType === Application.MediaItemViewModel.Photo
    readonly property bool isClip: mediaType === Application.MediaItemViewModel.ClipType
    readonly property bool hovered: area.containsMouse || buttonsHovered
    // Whether the pointer is over one of the buttons shown on hover, which take it from the tile's own area.
    property bool buttonsHovered: false
    // The author's handle as the service gave it, which subscribes and finds the author's stacks; the views show
    // `shownAuthor` in its place.
    readonly property string author: viewModel ? viewModel.author : ""
    readonly property string shownAuthor: viewModel ? viewModel.shownAuthor : ""
    // The badges of the top row that the tile shows, in their order. Only these are made: a tile shows one or two at
    // most, and a stack makes its tiles again for every stack that the list scrolls to.
    readonly property var badges: {
        const shown = []
        if (isAvatar)
            shown.push({ iconSource: "qrc:/image/user.svg", text: qsTr("Avatar") })
        if (isPhoto)
            shown.push({ iconSource: "qrc:/image/photo.svg", iconName: qsTr("Photo") })
        if (viewModel && viewModel.liked === true)
            shown.push({ iconSource: "qrc:/image/liked.svg", iconName: qsTr("Liked") })
        else if (viewModel && viewModel.favorites === true)
            shown.push({ iconSource: "qrc:/image/favorites.svg", iconName: qsTr("Favorite") })
        if (viewModel && viewModel.unwatched)
            shown.push({ name: "newBadge", text: qsTr("New"), accent: true })
        return shown
    }

    function postingTimeText() {
        const time = viewModel ? viewModel.postingTimeStamp : undefined
        if (isAvatar || !time || isNaN(time))
            return ""
        return Base.Transform.dateTimeText(time)
    }

    // What a screen reader calls the tile: its caption, or else what it shows.
    function spokenName() {
        if (isAvatar)
            return author !== "" ? qsTr("Avatar of %1").arg(shownAuthor) : qsTr("Avatar")
        if (viewModel && viewModel.caption !== "")
            return viewModel.caption
        return isPhoto ? qsTr("Photo") : qsTr("Video")
    }

    function openMenu(item, x, y) {
        const menu = menuComponent.createObject(root)
        menu.closed.connect(() => menu.destroy())
        menu.popup(item, x, y)
    }

    objectName: "mediaItem"
    width: 164
    height: 217
    // Kept while the tile has the keyboard, which is then on its way to the next tile.
    activeFocusOnTab: tabStop || activeFocus
    Accessible.role: Accessible.Button
    Accessible.name: spokenName()
    Accessible.onPressAction: if (viewModel) viewModel.view()
    Keys.onReturnPressed: if (viewModel) viewModel.view()
    Keys.onEnterPressed: if (viewModel) viewModel.view()
    Keys.onMenuPressed: openMenu(root, width / 2, height / 2)
    Keys.onPressed: event => {
        if (event.key === Qt.Key_F10 && event.modifiers === Qt.ShiftModifier) {
            openMenu(root, width / 2, height / 2)
            event.accepted = true
        } else if (event.key === Qt.Key_Delete) {
            // Not passed on to the stack around the tile, which would remove the whole subscription.
            event.accepted = true
        }
    }

    Vitrel.OpenFailureMessage {
        id: failureMessage
        target: root.viewModel
        goneAdvice: {
            switch (root.viewModel ? root.viewModel.recovery : Application.MediaItemViewModel.PasteLinkRecovery) {
            case Application.MediaItemViewModel.OpenRecovery:
                return qsTr("Open it to download it again into its place.")
            case Application.MediaItemViewModel.RemoveWatermarkRecovery:
                return qsTr("Remove the watermark from its video again to make a new copy.")
            case Application.MediaItemViewModel.NoRecovery:
                return ""
            default:
                return failureMessage.linkAdvice
            }
        }
    }

    SubscriptionDownloader.MediaItemThumbnail {
        id: thumbnail
        objectName: "mediaThumbnail"
        anchors.fill: parent
        source: root.viewModel ? root.viewModel.thumbnail : ""
        placeholderSource: root.isPhoto || root.isAvatar ? "qrc:/image/photo.svg" : "qrc:/image/video.svg"
    }

    Rectangle {
        anchors.fill: parent
        radius: Style.radius
        color: "#000000"
        opacity: root.hovered ? 0.55 : 0
        Behavior on opacity { NumberAnimation { duration: 100 } }
    }

    MouseArea {
        id: area
        anchors.fill: parent
        hoverEnabled: true
        acceptedButtons: Qt.LeftButton | Qt.RightButton
        cursorShape: Qt.PointingHandCursor
        onClicked: mouse => {
            if (mouse.button === Qt.RightButton)
                root.openMenu(root, mouse.x, mouse.y)
            else if (root.viewModel)
                root.viewModel.view()
        }
    }

    Row {
        anchors { left: parent.left; top: parent.top; margins: 6 }
        spacing: 4

        Repeater {
            model: root.badges

            Vitrel.Badge {
                required property var modelData
                objectName: modelData.name ?? ""
                iconSource: modelData.iconSource ?? ""
                iconName: modelData.iconName ?? ""
                text: modelData.text ?? ""
                accent: modelData.accent ?? false
            }
        }
    }

    // The position of a photo in its post, made only for a photo of several.
    Row {
        anchors { horizontalCenter: parent.horizontalCenter; bottom: parent.bottom; bottomMargin: 6 }
        visible: !root.hovered

        Repeater {
            model: root.isPhoto && root.sortMode === Application.MediaSortMode.ByPostingDate && !!root.viewModel
                   && root.viewModel.countOfMediaInPublication > 1 ? 1 : 0

            Vitrel.Badge {
                text: root.viewModel ? qsTr("%1 of %2").arg(root.viewModel.indexOfMediaInPublication)
                                                       .arg(root.viewModel.countOfMediaInPublication) : ""
            }
        }
    }

    // The time, the caption and the buttons, made when the pointer first comes over the tile: most tiles are never
    // hovered, and their making was most of the cost of a tile.
    Gui.BoundLoader {
        anchors.fill: parent
        givesWidth: true
        givesHeight: true
        active: false
        visible: root.hovered
        onVisibleChanged: if (visible) active = true
        sourceComponent: Component {
            Item {
                readonly property bool buttonsHovered: showButton.hovered || moreButton.hovered
                onButtonsHoveredChanged: root.buttonsHovered = buttonsHovered

                Column {
                    anchors { left: parent.left; right: parent.right; bottom: buttons.top; margins: 8 }
                    spacing: 4

                    Text {
                        width: parent.width
                        visible: text !== ""
                        text: root.hovered ? root.postingTimeText() : ""
                        textFormat: Text.PlainText
                        color: "#FFFFFF"
                        font.pixelSize: Gui.Theme.textMetrics.normalPixelSize - 2
                        font.weight: Font.DemiBold
                    }
                    Text {
                        width: parent.width
                        text: root.viewModel ? root.viewModel.caption : ""
                        textFormat: Text.PlainText
                        color: "#FFFFFF"
                        wrapMode: Text.Wrap
                        maximumLineCount: 5
                        elide: Text.ElideRight
                        font.pixelSize: Gui.Theme.textMetrics.normalPixelSize - 2
                    }
                }

                Row {
                    id: buttons
                    anchors { right: parent.right; bottom: parent.bottom; margins: 6 }
                    spacing: 2

                    Gui.IconButton {
                        id: showButton
                        objectName: "mediaShowInFolder"
                        padding: 5
                        iconWidth: 18
                        iconHeight: 18
                        iconSourceWidth: 18
                        iconSourceHeight: 18
                        source: "qrc:/image/folder.svg"
                        normalColor: "#FFFFFF"
                        hoveredColor: Gui.Theme.palette.primaryColor
                        pressedColor: Gui.Theme.palette.primaryColor
                        takesFocus: false
                        tooltipText: qsTr("Show in Folder")
                        onClicked: root.viewModel.show()
                    }
                    Gui.IconButton {
                        id: moreButton
                        objectName: "mediaMore"
                        padding: 5
                        iconWidth: 18
                        iconHeight: 18
                        iconSourceWidth: 18
                        iconSourceHeight: 18
                        source: "qrc:/image/more.svg"
                        normalColor: "#FFFFFF"
                        hoveredColor: Gui.Theme.palette.primaryColor
                        pressedColor: Gui.Theme.palette.primaryColor
                        takesFocus: false
                        tooltipText: qsTr("More")
                        onClicked: root.openMenu(moreButton, 0, moreButton.height)
                    }
                }
            }
        }
    }

    // Over the cover, which fills the tile: a ring around it would be cut off by the row that holds the tile.
    Rectangle {
        objectName: "mediaFocusRing"
        anchors.fill: parent
        visible: root.activeFocus
        radius: Style.radius
        color: "transparent"
        border.color: Gui.Theme.palette.primaryColor
        border.width: 3
    }

    Component {
        id: menuComponent

        Vitrel.Menu {
            id: menu
            objectName: "mediaMenu"
            // Named for the screen reader by the post that it acts on.
            title: root.Accessible.name

            readonly property bool feedListed: root.author !== "" && !!root.stackList && root.stackList.containsStackByNameWithFeed(root.author)
            readonly property bool likedListed: root.author !== "" && !!root.stackList && root.stackList.containsStackByNameWithLiked(root.author)
            readonly property string authorName: "<b>" + Base.String.isolatedMarkup(root.shownAuthor) + "</b>"

            Vitrel.MenuItem {
                objectName: "mediaViewEntry"
                text: root.isAvatar || root.isPhoto ? qsTr("View Photo") : qsTr("View Video")
                onTriggered: root.viewModel.view()
            }
            Vitrel.MenuItem {
                text: qsTr("Show in Folder")
                onTriggered: root.viewModel.show()
            }
            Vitrel.MenuItem {
                visible: root.isClip || root.isPhoto
                text: qsTr("Show on TikTok")
                onTriggered: root.viewModel.showInBrowser()
            }
            Vitrel.MenuSeparator { visible: root.isClip }
            Vitrel.MenuItem {
                visible: root.isClip
                text: qsTr("Remove Watermark")
                onTriggered: root.removeWatermarkRequested(root.viewModel.filePath)
            }
            Vitrel.MenuSeparator { visible: root.isClip || root.isPhoto }
            Vitrel.Menu {
                id: more
                title: qsTr("More")
                enabled: root.isClip || root.isPhoto

                Vitrel.MenuItem {
                    text: qsTr("Copy Link")
                    onTriggered: root.viewModel.copyUrl()
                }
                Vitrel.MenuItem {
                    text: qsTr("Copy Caption")
                    enabled: !!root.viewModel && root.viewModel.caption !== ""
                    onTriggered: root.viewModel.copyCaption()
                }
                Vitrel.MenuSeparator { visible: root.author !== "" }
                Vitrel.MenuItem {
                    objectName: "authorFeedEntry"
                    visible: root.author !== "" && !root.inAuthorFeedStack
                    text: (menu.feedListed ? qsTr("Show Author’s Feed") : qsTr("Subscribe to Author")) + ": " + menu.authorName
                    onTriggered: menu.feedListed ? root.showAuthorFeedRequested(root.author)
                                                 : root.subscribeToAuthorRequested(root.author)
                }
                Vitrel.MenuItem {
                    objectName: "authorLikedEntry"
                    visible: root.author !== "" && !root.inAuthorLikedStack
                    text: (menu.likedListed ? qsTr("Show Author’s Liked") : qsTr("Subscribe to Author’s Liked")) + ": " + menu.authorName
                    onTriggered: menu.likedListed ? root.showAuthorLikedRequested(root.author)
                                                  : root.subscribeToAuthorLikedRequested(root.author)
                }
            }
        }
    }
}
