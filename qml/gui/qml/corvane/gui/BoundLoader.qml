import QtQuick

// Holds the one object of `sourceComponent` while `active`, as a Loader does, and also takes a component that is bound
// to the file that declares it (`pragma ComponentBehavior: Bound`), which Qt 6.4's Loader refuses: here the component
// makes the object itself, in its own context. A holder that is given a width says so with `givesWidth`, and the
// object gets that width, as from a Loader; otherwise the holder takes the object's. Likewise for the height.
FocusScope {
    id: root

    property Component sourceComponent: null
    property bool active: true
    property bool givesWidth: false
    property bool givesHeight: false
    readonly property alias item: made.item

    // Once the object is there, as `item`.
    signal loaded()

    // As a Loader's: the object of the file at `url`, given `properties` as it is made.
    function setSource(url, properties) {
        const previous = made.fromFile
        made.fromFile = Qt.createComponent(url, made)
        made.properties = properties ?? {}
        sourceComponent = made.fromFile
        if (previous)
            previous.destroy()
    }

    implicitWidth: !item ? 0 : givesWidth ? item.implicitWidth : item.width
    implicitHeight: !item ? 0 : givesHeight ? item.implicitHeight : item.height

    onSourceComponentChanged: made.reload()
    onActiveChanged: made.reload()
    Component.onCompleted: {
        made.complete = true
        made.reload()
    }

    QtObject {
        id: made

        property Item item: null
        property bool complete: false
        // For the next object only.
        property var properties: ({})
        // The component that `setSource` made, which the holder owns.
        property Component fromFile: null

        function reload() {
            if (!complete)
                return
            clear()
            if (!root.active || !root.sourceComponent)
                return
            if (root.sourceComponent.status === Component.Error)
                return console.warn(root.sourceComponent.errorString())
            // Given as it is made, as from a Loader, so that what the object works out as it completes, such as the
            // places of a column's rows, has it already.
            const size = {}
            if (root.givesWidth)
                size.width = root.width
            if (root.givesHeight)
                size.height = root.height
            const object = root.sourceComponent.createObject(root, Object.assign(size, properties))
            properties = {}
            if (!object)
                return
            if (root.givesWidth)
                object.width = Qt.binding(() => root.width)
            if (root.givesHeight)
                object.height = Qt.binding(() => root.height)
            item = object
            root.loaded()
        }

        // As a Loader lets go of its item: out of the window at once, deleted once the events that are being handled
        // are done, as one of them may have come from the object itself.
        function clear() {
            const object = item
            item = null
            if (object) {
                object.visible = false
                object.parent = null
                object.destroy()
            }
        }
    }
}
