#pragma once

#include <Base/core/SafeSingletonWithArgs.h>

namespace Feedback {

/// Adds to the links that the application opens the parameters that tell the maker's site who is visiting.
/// The start-up makes the object with `create`; from then on any thread may call `addParams`.
class UrlParams : public Base::SafeSingletonWithArgs<UrlParams>
{
    Q_OBJECT

public:
    enum Option
    {
        LocaleOption = 1,  ///< Asks for the page in the user's language, unless that is English.
        DownloadOption = 2 ///< Asks the page to start its download.
    };
    Q_DECLARE_FLAGS(Options, Option)
    Q_FLAG(Options)

    /// `source` is the product's short name. An empty `language` stands for the system's; `affiliate` may be empty.
    UrlParams(const QString& source, const QString& language, const QString& affiliate);

    /// The link with the parameters that it does not carry yet. While there is no object the result is empty.
    Q_INVOKABLE static QString addParams(const QString& url, Feedback::UrlParams::Options options = {});

private:
    QStringList missingParameters(const QString& url, Options options) const;

    const QString m_source;
    const QString m_locale;
    const QString m_affiliate;
};

Q_DECLARE_OPERATORS_FOR_FLAGS(UrlParams::Options)

} // namespace Feedback
