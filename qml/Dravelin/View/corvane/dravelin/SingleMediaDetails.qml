// Its parts are made only by the stack's views and by createObject, from the components themselves.
pragma ComponentBehavior: Bound
import QtQuick
import corvane.gui.vitrel 1.0 as Vitrel
import "." as Views

// The items of the single videos or of the watermark-free copies, with the screen's primary button.
Views.Details {
    id: root

    property string primaryButtonText
    property url primaryButtonIcon: "qrc:/image/download.svg"
    property bool receiving: false

    signal primaryButtonClicked()

    objectName: "singleMediaDetails"
    subscriptionStack: false
    title: qsTr("Single Videos")
    subtitle: receiving ? receivingText + "..." : qsTr("%n item(s)", "", viewModel ? viewModel.mediaCount : 0)
    headerActions: Component {
        Vitrel.Button {
            objectName: "detailsPrimaryButton"
            primary: true
            iconSource: root.primaryButtonIcon
            text: root.primaryButtonText
            onClicked: root.primaryButtonClicked()
        }
    }
}
