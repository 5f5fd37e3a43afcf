/*
 * Keeps one shared object for each option, so that what declares it to the parser also looks up
 * its value later, as the QML layer does with `opengl`.
 */
#pragma once

#include <QCommandLineOption>

/// The options that the start-up reads. Each takes a value.
namespace AppUtils::Options {

inline const QCommandLineOption appcast({"a", "appcast"}, "Path to appcast xml.", "path");
inline const QCommandLineOption locale({"l", "locale"}, "Change app locale: 'en', 'de', 'fr' etc.", "locale");
inline const QCommandLineOption log({"lg", "log"}, "Enable additional logging sources", "log sources");
inline const QCommandLineOption messages({"m", "messages"}, "Path to messages xml.", "path");
inline const QCommandLineOption news({"n", "news"}, "Path to news json.", "path");
// Any other value, "Desktop" included, sets no attribute and leaves the choice to Qt.
inline const QCommandLineOption opengl({"o", "opengl"}, "OpenGL render mode: 'desktop', 'es' or 'software'.", "opengl");

} // namespace AppUtils::Options
