import QtQml
QtObject { enum StackSortMode { UserDefined, ByDateAdded, ByName, ByItemCount, ByLastUpdate } }
