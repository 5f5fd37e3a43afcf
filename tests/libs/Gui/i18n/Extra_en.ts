<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en">
<context>
    <name>Extra</name>
    <message><source>Colour</source><translation>Color</translation></message>
</context>
</TS>
