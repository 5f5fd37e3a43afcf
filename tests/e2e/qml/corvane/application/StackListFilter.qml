import QtQml
QtObject { enum FilterMode { All, Users, Hashtags, Music } }
