#pragma once

#include <QString>

/// Names the product to the start-up, which tells everybody else.
struct ApplicationInfo
{
    /// These two decide where the settings and the data folder lie.
    QString organizationName;
    QString applicationName;
    QString version;
    /// The product's name to the updater and in the user agreement's settings key.
    QString applicationId;
    /// Its name in the feeds of messages and advertisements.
    QString productWord;
    /// What the names of its own translation files begin with.
    QString translationPrefix;
    /// Its name in the parameters of outgoing links.
    QString linkSource;
    QString singleInstanceKey;
    /// If there is one, it follows the version in usage statistics.
    QString editionSuffix;
    QString windowIconPath;
    int agreementVersion = 0;
    QString installerProductGuid;
    /// Links of this scheme start the program.
    QString urlScheme;
};
