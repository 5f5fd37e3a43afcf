import QtQml
QtObject { enum MediaType { ClipType, AvatarType, VideoWithoutWatermark, Photo } }
