import QtQuick
import corvane.view.vitrel 1.0 as VitrelViews

// The first-run pages. Closing them, by Skip, the last Next or Escape, is remembered.
VitrelViews.Onboarding {
    id: root

    property var viewModel: null

    objectName: "onboarding"
    steps: [
        { title: qsTr("Easy download start%3Specify the source & begin saving"),
          description: qsTr("Enter the name of a TikTok account, #hashtag or link to a particular track into the search bar and click %1Download%2."),
          image: "qrc:/image/onboarding-step-1.svg" },
        { title: qsTr("Single video download%3Save one clip at a time"),
          description: qsTr("Copy the TikTok video link. Paste it into the search bar and click %1Download%2. Click the preview to play the video. Click %1Show in Folder%2 to find the clip on your computer."),
          image: "qrc:/image/onboarding-step-2.svg" },
        { title: qsTr("Account authorization%3Log in to your account to get access to more features"),
          description: qsTr("Open the %1Control Panel%2, click %1Log In%2, and enter your credentials to download private accounts and back up yours, including liked and favorite posts."),
          image: "qrc:/image/onboarding-step-3.svg" },
        { title: qsTr("Remove watermark%3Get a watermark-free video"),
          description: qsTr("Choose %1Edit > Remove Watermark%2, pick a video, and get the result in the %1Videos Without Watermark%2 stack."),
          image: "qrc:/image/onboarding-step-4.svg" }
    ]

    onClosed: if (viewModel) viewModel.showOnboarding = false
}
