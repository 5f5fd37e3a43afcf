import QtQml
QtObject { enum Type { Hashtag, User, Music } }
