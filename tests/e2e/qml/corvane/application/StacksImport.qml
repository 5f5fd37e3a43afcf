import QtQml
QtObject { enum Stage { Reading, Storing, Listing } }
