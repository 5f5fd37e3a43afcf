#pragma once

#include <QList>
#include <QString>

#include <optional>

/// A register, shared by the maker's applications, of the folder from which each of their versions was last started.
namespace AppUtils::ApplicationDirectories {

struct Installation
{
    QString version;
    QString directory;
};

void registerCurrent();

/// Includes folders that no longer exist.
QList<Installation> installed(const QString& applicationName);

/// The highest version whose folder still exists.
std::optional<Installation> latest(const QString& applicationName);

} // namespace AppUtils::ApplicationDirectories
