<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh">
<context>
    <name>Gui::Translator</name>
    <message><source>System</source><comment>language</comment><translation>系统</translation></message>
</context>
</TS>
