import QtQml
QtObject { enum MediaSortMode { ByPostingDate, ByRecordingDate } }
