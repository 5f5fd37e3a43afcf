import QtQml
QtObject { enum FilterFlag { Feed = 1, Liked = 2 } }
