#pragma once

// What a library that declares a QML module (pelmora_add_qml_module) writes beside its types' QML_ELEMENT and kin.

#include <QJSEngine>
#include <QtQml/qqmlregistration.h>

#include <type_traits>

/// Declares the registration of the C++ types of the module `name` (its URI with underscores), which the build
/// writes. Outside any namespace, where the build defines it.
#define PELMORA_QML_MODULE_REGISTRATION(name) void qml_register_types_##name();

namespace Base::Qml {

/// Keeps `registration`, a module's registration of its C++ types, in the program, and with it the static object
/// beside it that hands it to the engines, which call it when a view first imports the module. Nothing else refers
/// to that object, so the linker would drop both from a static library.
inline void keepModuleRegistration(void (*registration)())
{
    volatile auto kept = registration;
    Q_UNUSED(kept);
}

/// Runs `keep`, a library's call of `keepModuleRegistration`, as the program starts. A library's header holds one
/// static object of it: the linker would drop an object that only a static library refers to.
template <void (*keep)()>
struct ModuleKeeper
{
    ModuleKeeper() { keep(); }
};

/// What a singleton's `create` gives an engine when its object is the program's: the engine uses it and never
/// deletes it.
template <typename T>
T* programSingleton(T* object)
{
    // An engine makes a singleton that it can make itself, and never asks `create`.
    static_assert(!std::is_default_constructible_v<T>, "the program's object is the only one");
    QJSEngine::setObjectOwnership(object, QJSEngine::CppOwnership);
    return object;
}

} // namespace Base::Qml
