#pragma once

// A module's QmlForeignTypes.h states once more, one line for each, the types that the module registers in code,
// so that the build can describe them for qmllint (cmake/QmlTypes.cmake). Each line becomes a declaration that
// only moc reads: moc expands these where they stand, and CMake runs it on every header that uses one of them.

#include <QtQml/qqmlregistration.h>

/// The class `Type`, made in QML as `Name`.
#define PELMORA_QML_CREATABLE(Type, Name)                                                                              \
    struct Name##Foreign                                                                                               \
    {                                                                                                                  \
        Q_GADGET                                                                                                       \
        QML_FOREIGN(Type)                                                                                              \
        QML_NAMED_ELEMENT(Name)                                                                                        \
    };

/// The class `Type`, known to QML as `Name` and made only in C++.
#define PELMORA_QML_UNCREATABLE(Type, Name)                                                                            \
    struct Name##Foreign                                                                                               \
    {                                                                                                                  \
        Q_GADGET                                                                                                       \
        QML_FOREIGN(Type)                                                                                              \
        QML_NAMED_ELEMENT(Name)                                                                                        \
        QML_UNCREATABLE("")                                                                                            \
    };

/// The class `Type`, the one object `Name` of each QML engine.
#define PELMORA_QML_SINGLETON(Type, Name)                                                                              \
    struct Name##Foreign                                                                                               \
    {                                                                                                                  \
        Q_GADGET                                                                                                       \
        QML_FOREIGN(Type)                                                                                              \
        QML_NAMED_ELEMENT(Name)                                                                                        \
        QML_SINGLETON                                                                                                  \
    };

/// The enumerations of the namespace `Namespace`, as `Name`.
#define PELMORA_QML_ENUMS(Namespace, Name)                                                                             \
    namespace Name##Foreign                                                                                            \
    {                                                                                                                  \
        Q_NAMESPACE                                                                                                    \
        QML_FOREIGN_NAMESPACE(Namespace)                                                                               \
        QML_NAMED_ELEMENT(Name)                                                                                        \
    }
