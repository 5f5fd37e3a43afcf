import QtQml
QtObject { enum ContentFilterMode { All, Avatar, Videos, Liked, Favorites } }
