import QtQml
QtObject {
    enum State { DoneState, InfoReceivingState, LoadingState, ErrorState }
    enum Error { NoError = 0, NotEnoughFreeDiskSpace = 1, DownloadDirectoryCreationError = 2, UnknownError = 3,
                 InfoReceivingError = 25, MediaDownloadingError = 26, PhotoPostReceivedError = 28,
                 LoginRequiredError = 29 }
}
