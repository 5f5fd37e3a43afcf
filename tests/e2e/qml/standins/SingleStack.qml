import QtQml
import standins
// The fixed stack of the single posts downloaded by their links.
SingleStackStandIn {
    mediaList: MediaList {}
}
