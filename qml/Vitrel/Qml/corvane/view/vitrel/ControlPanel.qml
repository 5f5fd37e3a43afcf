import QtQuick
import corvane.gui 1.1 as Gui
import corvane.gui.vitrel 1.0 as Vitrel
import corvane.gui.vitrel.singletones 1.0
import corvane.feedback 1.0 as Feedback

// The account panel: who is logged in, with a button to log in or out, and below it the product's actions.
FocusScope {
    id: root

    property string serviceName
    property url serviceIcon
    // Marks a logged-in user's picture as the service's account.
    property url serviceBadgeIcon
    property string username
    property string avatar
    property bool loggedIn: false
    property bool busy: false
    property bool loginAvailable: true
    // Said instead of the state, with Retry in place of Log In: the account could not be read.
    property string failure: ""
    // Whether the button asks again after the failure, rather than logging in or out.
    property bool retryOffered: failure !== ""
    default property alias actions: actionColumn.data

    signal loginRequested()
    signal retryRequested()
    signal logoutRequested()
    signal accountSettingsRequested()
    signal preferencesRequested()
    signal closeRequested()

    implicitWidth: 300
    implicitHeight: column.implicitHeight
    Keys.onEscapePressed: closeRequested()
    // Opening the panel shows every fragment received so far.
    Component.onCompleted: if (visible && Feedback.NewsCenter) Feedback.NewsCenter.seeAll()
    onVisibleChanged: if (visible && Feedback.NewsCenter) Feedback.NewsCenter.seeAll()

    StoryViewer { id: storyViewer }

    Column {
        id: column
        width: parent.width
        spacing: Style.spacingLarge

        Row {
            width: parent.width
            spacing: Style.spacing

            Item {
                width: 48
                height: 48

                Gui.RoundImage {
                    anchors.fill: parent
                    visible: root.loggedIn && root.avatar !== ""
                    source: root.loggedIn ? root.avatar : ""
                    sourceSize: Qt.size(96, 96)
                    errorPlaceholderSource: "qrc:/image/user.svg"
                }
                Image {
                    anchors.fill: parent
                    visible: !root.loggedIn || root.avatar === ""
                    source: root.serviceIcon
                    sourceSize: Qt.size(48, 48)
                }
                Image {
                    objectName: "controlPanelServiceBadge"
                    anchors { right: parent.right; bottom: parent.bottom; margins: -2 }
                    width: 16
                    height: 16
                    visible: root.loggedIn && root.avatar !== "" && root.serviceBadgeIcon.toString() !== ""
                    source: visible ? root.serviceBadgeIcon : ""
                    sourceSize: Qt.size(16, 16)
                }
            }
            Column {
                anchors.verticalCenter: parent.verticalCenter
                width: parent.width - 56
                spacing: 2

                Gui.Label {
                    width: parent.width
                    text: root.loggedIn ? root.username : root.serviceName
                    elide: Text.ElideRight
                    font.weight: Font.DemiBold
                }
                Gui.Label {
                    width: parent.width
                    objectName: "controlPanelAccountState"
                    text: root.failure !== "" ? root.failure
                        : root.busy ? qsTr("Logging in...") : root.loggedIn ? qsTr("Logged in") : qsTr("Not logged in")
                    wrapMode: Text.Wrap
                    color: Gui.Theme.palette.secondaryTextColor
                    font.pixelSize: Gui.Theme.textMetrics.normalPixelSize - 1
                }
            }
        }
        Vitrel.Button {
            objectName: "controlPanelLogin"
            width: parent.width
            primary: !root.loggedIn
            focus: true
            enabled: root.loginAvailable && !root.busy
            text: root.retryOffered ? qsTr("Retry") : root.loggedIn ? qsTr("Log Out") : qsTr("Log In")
            onClicked: root.retryOffered ? root.retryRequested()
                     : root.loggedIn ? root.logoutRequested() : root.loginRequested()
        }
        NewsRow {
            // A story without slides is only a link.
            onFragmentOpened: fragment => {
                if (fragment.slideCount > 0) {
                    storyViewer.show(fragment)
                    return
                }
                fragment.sendNewsShowEvent()
                Feedback.NewsCenter.open(fragment.url)
            }
        }
        Vitrel.Separator { width: parent.width }
        Column {
            id: actionColumn
            width: parent.width
            spacing: Style.spacingSmall
        }
    }
}
