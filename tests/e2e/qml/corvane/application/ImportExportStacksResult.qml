import QtQml
QtObject { enum ImportExportStacksResult { Success = 0, FileOpeningError = 1, SerializingError = 2, InvalidSubscriptionError = 4, UnexpectedError = 5, Cancelled = 6 } }
