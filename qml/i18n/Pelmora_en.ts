<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US">
<context>
    <name>Details</name>
    <message numerus="yes">
        <source>%Ln item(s)</source>
        <translation>
            <numerusform>%Ln item</numerusform>
            <numerusform>%Ln items</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%Ln post(s)</source>
        <translation>
            <numerusform>%Ln post</numerusform>
            <numerusform>%Ln posts</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>Dravelin::ViewModel::Main</name>
    <message numerus="yes">
        <source> and %Ln more</source>
        <translation>
            <numerusform> and %Ln more</numerusform>
            <numerusform> and %Ln more</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%Ln post(s) downloaded: %1</source>
        <translation>
            <numerusform>%Ln post downloaded: %1</numerusform>
            <numerusform>%Ln posts downloaded: %1</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>Dravelin::ViewModel::MediaStack</name>
    <message numerus="yes">
        <source>Download %Ln more</source>
        <translation>
            <numerusform>Download %Ln more</numerusform>
            <numerusform>Download %Ln more</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>Dravelin::ViewModel::MediaStackWithoutWatermarks</name>
    <message numerus="yes">
        <source>%n watermarks successfully removed</source>
        <translation>
            <numerusform>%n watermark successfully removed</numerusform>
            <numerusform>%n watermarks successfully removed</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>MainActions</name>
    <message>
        <source>Сhoose videos</source>
        <translation>Choose videos</translation>
    </message>
    <message numerus="yes">
        <source>Waiting for their turn to update: %n subscription(s).</source>
        <translation>
            <numerusform>Waiting for their turn to update: %n subscription.</numerusform>
            <numerusform>Waiting for their turn to update: %n subscriptions.</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>MediaStack</name>
    <message numerus="yes">
        <source>%Ln new</source>
        <translation>
            <numerusform>%Ln new</numerusform>
            <numerusform>%Ln new</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>QCoreApplication</name>
    <message numerus="yes">
        <source>%n day(s)</source>
        <translation>
            <numerusform>%n day</numerusform>
            <numerusform>%n days</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n hour(s)</source>
        <translation>
            <numerusform>%n hour</numerusform>
            <numerusform>%n hours</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n minute(s)</source>
        <translation>
            <numerusform>%n minute</numerusform>
            <numerusform>%n minutes</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n second(s)</source>
        <translation>
            <numerusform>%n second</numerusform>
            <numerusform>%n seconds</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n day(s) ago</source>
        <translation>
            <numerusform>%n day ago</numerusform>
            <numerusform>%n days ago</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n hour(s) ago</source>
        <translation>
            <numerusform>%n hour ago</numerusform>
            <numerusform>%n hours ago</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n minute(s) ago</source>
        <translation>
            <numerusform>%n minute ago</numerusform>
            <numerusform>%n minutes ago</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n second(s) ago</source>
        <translation>
            <numerusform>%n second ago</numerusform>
            <numerusform>%n seconds ago</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>SingleMediaDetails</name>
    <message numerus="yes">
        <source>%n item(s)</source>
        <translation>
            <numerusform>%n item</numerusform>
            <numerusform>%n items</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>SingleMediaStack</name>
    <message numerus="yes">
        <source>%n item(s)</source>
        <translation>
            <numerusform>%n item</numerusform>
            <numerusform>%n items</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>StacksFiles</name>
    <message numerus="yes">
        <source>%n subscription(s) saved to %1</source>
        <translation>
            <numerusform>%n subscription saved to %1</numerusform>
            <numerusform>%n subscriptions saved to %1</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n subscription(s) added from %1</source>
        <translation>
            <numerusform>%n subscription added from %1</numerusform>
            <numerusform>%n subscriptions added from %1</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>All %n subscription(s) of the file are in the list already.</source>
        <translation>
            <numerusform>The one subscription of the file is in the list already.</numerusform>
            <numerusform>All %n subscriptions of the file are in the list already.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n subscription(s) of the file were in the list already.</source>
        <translation>
            <numerusform>%n subscription of the file was in the list already.</numerusform>
            <numerusform>%n subscriptions of the file were in the list already.</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>Suggestion</name>
    <message numerus="yes">
        <source>&lt;%n&gt; clip(s)</source>
        <translation>
            <numerusform>&lt;%n&gt; clip</numerusform>
            <numerusform>&lt;%n&gt; clips</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>Texts</name>
    <message numerus="yes">
        <source>Saved so far: %Ln item(s). The others wait until you download more of them.</source>
        <translation>
            <numerusform>Saved so far: %Ln item. The others wait until you download more of them.</numerusform>
            <numerusform>Saved so far: %Ln items. The others wait until you download more of them.</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>Messages</name>
    <message>
        <source>An error oсcurred while loading settings. Please check your Internet connection and restart the application. If the issue persists, contact support.</source>
        <translation>An error occurred while loading settings. Please check your Internet connection and restart the application. If the issue persists, contact support.</translation>
    </message>
    <message>
        <source>An error oсcurred while backing up the data. You can choose another output folder or quit the application and try again. If the issue persists, contact support.</source>
        <translation>An error occurred while backing up the data. You can choose another output folder or quit the application and try again. If the issue persists, contact support.</translation>
    </message>
</context>
</TS>
