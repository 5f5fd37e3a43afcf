import QtQml
QtObject {
    enum State { InitState, LoadingState, DoneState, MoveState, MigrationFailed, DowngradeRegistered, BackupState,
                 BackupFailed, ResetState, DatabaseCreatingFailed, DatabaseLoadingFailed, DatabaseInternalBackupFailed,
                 SettingsLoadFailed, LibraryInUse, DatabaseInUse, OutputFolderNotWritable, OutputFolderNotAFolder,
                 DatabaseDamaged, NotALibrary, OutputFolderMissing, OutputFolderLost, OutputFolderTooLong,
                 OutputFolderLinkLoop, LibraryJournalNotAFile, LibraryJournalNotWritable }
    enum AppDatabaseFailure { OtherFailure, ForeignFile, FileInUse, NotWritable, Damaged }
}
