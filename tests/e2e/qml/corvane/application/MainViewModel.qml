import QtQml
QtObject {
    enum State { InitState, LoadingState, DoneState, MoveState, MigrationFailed, DowngradeRegistered, BackupState,
                 BackupFailed, ResetState, DatabaseCreatingFailed, DatabaseLoadingFailed, DatabaseInternalBackupFailed,
                 SettingsLoadFailed }
}
