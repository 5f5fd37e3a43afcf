import QtQml
QtObject {
    enum State { InitState, WaitingState, CooldownState, ReceivingState, DoneState, ErrorState }
    enum MoveDirection { Top, Bottom }
    enum Error { NoError = 0, NotEnoughFreeDiskSpace = 1, DownloadDirectoryCreationError = 2, UnknownError = 3,
                 PrivateUserError = 6, InvalidUserError = 7, ServiceInternalError = 8, NetworkError = 12,
                 PartiallyDownloadError = 22, PrivateLikedError = 23, PrivateFavoritesError = 24,
                 InfoReceivingError = 25, MediaDownloadingError = 26, PhotoPostReceivedError = 28,
                 LoginRequiredError = 29, SettingsUnreadableError = 30 }
}
