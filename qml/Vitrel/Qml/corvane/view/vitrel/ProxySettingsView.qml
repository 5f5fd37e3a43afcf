import QtQuick
import corvane.application 1.0 as Application
import corvane.gui 1.1 as Gui
import corvane.gui.vitrel 1.0 as Vitrel
import corvane.gui.vitrel.singletones 1.0

// Edits the proxy of a ProxySettings object: the fields change a copy, which "Apply" commits.
Column {
    id: root

    property Application.ProxySettings proxySettings: null
    readonly property Application.ProxyViewModel proxy: proxySettings ? proxySettings.proxy : null
    readonly property Application.SetupProxyViewModel setup: proxy ? proxy.setupProxyViewModel : null

    spacing: Style.spacingLarge

    Component.onCompleted: if (proxy) proxy.resetSetup()

    Vitrel.Switch {
        objectName: "proxyEnabled"
        width: parent.width
        text: qsTr("Use a proxy server")
        description: qsTr("Every connection of the application goes through it.")
        // A stored proxy that cannot be used is on, and may be switched off.
        enabled: !!root.proxy && (root.proxy.proxyDefined || root.proxy.enabled)
        checked: !!root.proxy && root.proxy.enabled
        onToggled: root.proxy.enabled = checked
    }
    Vitrel.DropDown {
        objectName: "proxyType"
        width: parent.width
        label: qsTr("Type")
        listModel: root.setup ? root.setup.proxyTypeList : null
    }
    Row {
        width: parent.width
        spacing: Style.spacing

        Field { id: host; objectName: "proxyHost"; width: parent.width * 0.7 - Style.spacing / 2; label: qsTr("Host"); key: "host"; proxy: root.proxy }
        Field { objectName: "proxyPort"; width: parent.width * 0.3 - Style.spacing / 2; label: qsTr("Port"); key: "port"; proxy: root.proxy }
    }
    Row {
        width: parent.width
        spacing: Style.spacing

        Field { objectName: "proxyLogin"; width: parent.width / 2 - Style.spacing / 2; label: qsTr("Login"); key: "login"; proxy: root.proxy }
        Field {
            objectName: "proxyPassword"
            proxy: root.proxy
            width: parent.width / 2 - Style.spacing / 2
            label: qsTr("Password")
            key: "password"
            echoMode: TextInput.Password
        }
    }
    Row {
        spacing: Style.spacing

        Vitrel.Button {
            objectName: "proxyApply"
            primary: true
            text: qsTr("Apply")
            enabled: !!root.setup
            onClicked: root.proxy.setup()
        }
        Vitrel.Button {
            objectName: "proxyReset"
            text: qsTr("Forget Proxy")
            enabled: !!root.proxy && root.proxy.host !== ""
            onClicked: root.proxy.resetProxyValues()
        }
    }

    component Field: Column {
        id: field

        required property Application.ProxyViewModel proxy
        readonly property Application.SetupProxyViewModel setup: proxy ? proxy.setupProxyViewModel : null
        property string label
        property string key
        property alias echoMode: input.echoMode

        spacing: Style.spacingSmall

        Gui.Label {
            text: field.label
            color: Gui.Theme.palette.secondaryTextColor
            font.pixelSize: Gui.Theme.textMetrics.normalPixelSize - 1
        }
        Gui.TextField {
            id: input
            objectName: field.objectName + "Field"
            width: field.width
            height: Style.controlHeight
            text: field.setup ? field.setup[field.key] : ""
            // Qt Quick hides the accessible name of a field that holds a secret; this one is read instead.
            readonly property string accessibleName: field.label
            Accessible.name: field.label
            onTextEdited: field.setup[field.key] = text
            Keys.onReturnPressed: field.proxy.setup()
        }
    }
}
