import QtQml
import standins
// The fixed stack of the clips whose watermarks were removed.
WatermarkFreeStackStandIn {
    mediaList: MediaList {}
}
