#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace Base {

/// Facts about the operating system and the processor, for QML and for the maker's servers.
class Platform : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    enum Architecture
    {
        UnknownArchitecture,
        X86,
        X64,
        Armv7,
        Armv8
    };
    Q_ENUM(Architecture)

    enum WindowsVersion
    {
        UnknownWindowsVersion,
        WindowsXP,
        WindowsVista,
        Windows7,
        Windows8,
        Windows10,
        Windows11
    };
    Q_ENUM(WindowsVersion)

    enum MacVersion
    {
        UnknownMacVersion,
        Mac10_6,
        Mac10_7,
        Mac10_8,
        Mac10_9,
        Mac10_10,
        Mac10_11,
        Mac10_12,
        Mac10_13,
        Mac10_14,
        Mac10_15,
        Mac11
    };
    Q_ENUM(MacVersion)

    Q_INVOKABLE static bool isWindows() { return false; }
    Q_INVOKABLE static bool isMac() { return false; }
    Q_INVOKABLE static bool isIOs() { return false; }
    Q_INVOKABLE static bool isLinux() { return true; }
    Q_INVOKABLE static bool isUbuntu();
    Q_INVOKABLE static bool isDebian();
    Q_INVOKABLE static bool isFedora();
    Q_INVOKABLE static bool isAndroid() { return false; }
    Q_INVOKABLE static Base::Platform::WindowsVersion windowsVersion() { return UnknownWindowsVersion; }
    Q_INVOKABLE static Base::Platform::MacVersion macVersion() { return UnknownMacVersion; }
    Q_INVOKABLE static Base::Platform::Architecture buildArchitecture() { return X64; }
    Q_INVOKABLE static Base::Platform::Architecture runArchitecture();
    Q_INVOKABLE static QString os() { return "linux"; }
    /// "linux-64".
    Q_INVOKABLE static QString buildPlatform();
    Q_INVOKABLE static QString runPlatform();
    /// The first three numbers of the kernel's version.
    Q_INVOKABLE static QString version();
    Q_INVOKABLE static bool isDebug() { return false; }

    static QString architectureName(Architecture architecture);
    /// 0 to 4 are Windows, Mac OS, Linux, iOS and Android; any other number has no name.
    static QString osName(int os);
    /// The reverse of `osName`; 5 for an unknown name.
    static int osFromName(const QString& name);
};

} // namespace Base
