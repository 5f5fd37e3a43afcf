import QtQuick
import corvane.gui 1.1 as Gui
import corvane.gui.vitrel.singletones 1.0

// A labelled drop-down list over a ListModelWithIndex: choosing a row sets the list's index, unless `confirm`
// is given, a function of the new row that decides.
Column {
    id: root

    property string label
    property var listModel: null
    property var confirm: null
    property alias tooltipText: tooltipIcon.tooltipText
    readonly property alias comboBox: box

    spacing: Style.spacingSmall

    Row {
        spacing: Style.spacingSmall

        Gui.Label {
            text: root.label
            color: Gui.Theme.palette.secondaryTextColor
            font.pixelSize: Gui.Theme.textMetrics.normalPixelSize - 1
        }
        Gui.IconButton {
            id: tooltipIcon
            visible: tooltipText !== ""
            takesFocus: false
            iconWidth: 14
            iconHeight: 14
            iconSourceWidth: 14
            iconSourceHeight: 14
            source: "qrc:/image/question.svg"
        }
    }

    Gui.ComboBox {
        id: box
        objectName: root.objectName + "Box"
        width: root.width
        height: Style.controlHeight
        model: root.listModel ? root.listModel.list : []
        variantList: root.listModel ? root.listModel.variantList : []
        currentIndex: root.listModel ? root.listModel.index : -1
        Accessible.name: root.label

        onActivated: index => {
            if (!root.listModel || index === root.listModel.index)
                return
            if (!root.confirm || root.confirm(index))
                root.listModel.index = index
            else
                currentIndex = Qt.binding(() => root.listModel ? root.listModel.index : -1)
        }
    }
}
