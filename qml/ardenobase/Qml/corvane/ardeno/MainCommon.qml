import QtQuick
import corvane.view.apputils 1.0 as AppUtils

// The family's part of every main window.
AppUtils.MainCommon {}
