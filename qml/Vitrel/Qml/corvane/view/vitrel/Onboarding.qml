// Its parts are made only by Repeaters: Qt 6.4's Loader would refuse a bound component.
pragma ComponentBehavior: Bound
import QtQuick
import corvane.gui 1.1 as Gui
import corvane.gui.vitrel 1.0 as Vitrel
import corvane.gui.vitrel.singletones 1.0

// First-run pages, one step at a time, with Next and Skip. Escape skips too.
FocusScope {
    id: root

    // Each is { title, description, image }. "%3" divides a title into a line and a heading, "%1" and "%2" open
    // and close bold text in a description.
    property var steps: []
    property int currentStep: 0
    readonly property bool lastStep: currentStep >= steps.length - 1
    // What the dots show, in words.
    readonly property string pageText: qsTr("Page %1 of %2").arg(currentStep + 1).arg(steps.length)

    signal closed()

    function next() {
        if (lastStep)
            closed()
        else
            ++currentStep
    }

    focus: true
    Keys.onEscapePressed: closed()
    Keys.onRightPressed: next()
    Keys.onLeftPressed: if (currentStep > 0) --currentStep

    Rectangle {
        anchors.fill: parent
        color: Gui.Theme.palette.windowColor
    }

    Column {
        id: page
        anchors.centerIn: parent
        width: Math.min(parent.width - 2 * Style.margin, 640)
        spacing: Style.spacingHuge

        readonly property var step: root.steps[root.currentStep] ?? ({ title: "", description: "", image: "" })
        readonly property var titleParts: step.title.split("%3")

        // The picture gives up height where the window is low, so that the words and the buttons stay in it.
        readonly property real roomForPicture: root.height - 2 * Style.margin - 4 * spacing - titles.height
                                               - description.height - dots.height - buttons.height

        Rectangle {
            anchors.horizontalCenter: parent.horizontalCenter
            height: Math.max(0, Math.min(270, page.roomForPicture))
            width: height * 16 / 9
            visible: height > 0
            radius: Style.radius
            // A colour of Vitrel's palette, which Gui.Theme holds by the base type.
            color: Gui.Theme.palette.cardColor // qmllint disable type
            clip: true

            Image {
                objectName: "onboardingPicture"
                anchors.fill: parent
                fillMode: Image.PreserveAspectFit
                sourceSize: Qt.size(960, 540)
                source: page.step.image
                asynchronous: true
            }
        }
        Column {
            id: titles
            width: parent.width
            spacing: Style.spacingSmall

            Gui.Label {
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                text: page.titleParts[0] ?? ""
                color: Gui.Theme.palette.primaryColor
                font.weight: Font.DemiBold
            }
            Gui.Label {
                objectName: "onboardingTitle"
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                text: page.titleParts[1] ?? ""
                font.pixelSize: Gui.Theme.textMetrics.normalPixelSize + 8
                font.weight: Font.Bold
                Accessible.role: Accessible.Heading
                Accessible.name: text
            }
        }
        Gui.Label {
            id: description
            objectName: "onboardingText"
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            textFormat: Text.StyledText
            color: Gui.Theme.palette.secondaryTextColor
            text: page.step.description.replace(/</g, "&lt;").replace(/%1/g, "<b>").replace(/%2/g, "</b>")
        }
        Row {
            id: dots
            objectName: "onboardingDots"
            anchors.horizontalCenter: parent.horizontalCenter
            spacing: Style.spacing
            Accessible.role: Accessible.StaticText
            Accessible.name: root.pageText

            Repeater {
                model: root.steps.length

                Rectangle {
                    required property int index
                    width: index === root.currentStep ? 20 : 8
                    height: 8
                    radius: 4
                    color: index === root.currentStep ? Gui.Theme.palette.primaryColor : Gui.Theme.palette.borderColor
                    Behavior on width { NumberAnimation { duration: Style.fadeDuration } }
                }
            }
        }
        Row {
            id: buttons
            anchors.horizontalCenter: parent.horizontalCenter
            spacing: Style.spacing

            Vitrel.Button {
                objectName: "onboardingSkip"
                visible: !root.lastStep
                text: qsTr("Skip")
                onClicked: root.closed()
            }
            Vitrel.Button {
                objectName: "onboardingNext"
                primary: true
                focus: true
                // The keyboard is there from the first page on, without a Tab having brought it.
                ringWithTheKeyboard: true
                text: root.lastStep ? qsTr("Get Started") : qsTr("Next")
                // Told as the page changes under the button that keeps the keyboard.
                Accessible.description: root.pageText
                onClicked: root.next()
            }
        }
    }
}
