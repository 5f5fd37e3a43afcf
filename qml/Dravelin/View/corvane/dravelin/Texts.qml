import QtQuick
import corvane.application 1.0 as Application

// The error texts of stacks, of importing and exporting subscriptions, and of a proxy that cannot be used. A single
// download's error is told by its stack.
QtObject {
    id: root

    required property bool loggedIn

    function stackErrorDescription(stack) {
        if (!stack)
            return qsTr("Can't download clips")
        if (stack.limited) {
            switch (stack.stackType) {
            case Application.StackType.Hashtag: return qsTr("Too many items are associated with this hashtag.")
            case Application.StackType.User: return qsTr("Too many items are associated with this user.")
            case Application.StackType.Music: return qsTr("Too many items are associated with this music.")
            }
        }
        if (stack.state !== Application.MediaStackViewModel.ErrorState)
            return qsTr("Can't download clips")
        switch (stack.error) {
        case Application.MediaStackViewModel.PrivateUserError:
            return loggedIn ? qsTr("Can’t download. You don’t have access to this private account")
                            : qsTr("Log in to your account in-app to download private media")
        case Application.MediaStackViewModel.InvalidUserError:
            if (stack.stackType === Application.StackType.Hashtag)
                return qsTr("Can't download clips because the hashtag doesn't exist")
            if (stack.stackType === Application.StackType.User)
                return qsTr("Can't download clips because the account doesn't exist")
            return qsTr("Can't download clips")
        case Application.MediaStackViewModel.PrivateLikedError:
            return qsTr("Can’t download liked posts. Access to them is restricted by privacy settings")
        case Application.MediaStackViewModel.PrivateFavoritesError:
            return qsTr("Can’t download Favorites. Log in to this account in-app to access them")
        case Application.MediaStackViewModel.PartiallyDownloadError:
            return qsTr("Some clips can't be downloaded")
        case Application.MediaStackViewModel.ServiceInternalError:
            return qsTr("Can’t download clips due to an internal TikTok error")
        case Application.MediaStackViewModel.HostLookupError:
            return qsTr("Can't download clips because the name of their server couldn't be looked up")
        case Application.MediaStackViewModel.SettingsUnreadableError:
            return qsTr("The settings of this subscription couldn't be read. Set them again to download it")
        default:
            return qsTr("Can't download clips")
        }
    }

    // What the warning of a stack held at its limit adds to its reason: what has been saved, and that the rest waits.
    function stackLimitDetails(stack) {
        return qsTr("Saved so far: %Ln item(s). The others wait until you download more of them.", "", stack.videosCount)
    }

    // Why requests are held back by the proxy settings, or nothing where they are not.
    function proxyProblem(proxy) {
        switch (proxy ? proxy.issue : Application.ProxyViewModel.NoIssue) {
        case Application.ProxyViewModel.InvalidPort:
            return qsTr("The proxy's port is not a number from 1 to 65535. Nothing is sent until the proxy settings are corrected")
        case Application.ProxyViewModel.ReadingPassword:
            return qsTr("The proxy password is being read from the keyring. Nothing is sent until it comes")
        case Application.ProxyViewModel.PasswordOutOfReach:
            return qsTr("The keyring did not give the proxy password. Please enter it in the proxy settings")
        case Application.ProxyViewModel.NoPassword:
            return qsTr("The proxy has a login but no password. Please enter it in the proxy settings")
        }
        return ""
    }

    function exportStacksErrorDescription(result) {
        return result === Application.ImportExportStacksResult.FileOpeningError
                ? qsTr("Can't open file to export subscriptions.") : qsTr("Can't export subscriptions to file.")
    }

    // The file named, and the system's cause where it is known.
    function exportStacksProblem(path, cause) {
        return cause === "" ? path : qsTr("%1 cannot be written: %2.").arg(path).arg(cause)
    }

    // { title, description }
    function importStacksErrorDescription(result, path) {
        switch (result) {
        case Application.ImportExportStacksResult.FileOpeningError:
            return { title: qsTr("Failed to Open File"),
                     description: qsTr("Couldn’t open the file for importing subscriptions at %1").arg(path) }
        case Application.ImportExportStacksResult.StoringError:
            return { title: qsTr("Import Failed"),
                     description: qsTr("The file %1 was read whole, but the library could not store its subscriptions.").arg(path) }
        case Application.ImportExportStacksResult.InvalidSubscriptionError:
            return { title: qsTr("Some Imports Failed"),
                     description: qsTr("Some subscriptions couldn't be imported from %1").arg(path) }
        default:
            return { title: qsTr("Import Failed"),
                     description: qsTr("Couldn’t import subscriptions from the file at %1").arg(path) }
        }
    }
}
