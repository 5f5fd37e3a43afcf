/*
 * Turns the outcome of an HTTP request into a log record or a label of parts joined by bars, with
 * `IsSuccess` choosing the wording in both.
 */
#include <Base/log/RequestResult.h>

#include <Base/log/Log.h>
#include <corvane/http/requests/HttpSimpleResponse.h>
#include <corvane/http/text/ResponseHelpers.h>

namespace Base {

void logRequestResult(const corvane::http::HttpSimpleResponse& response)
{
    if (corvane::http::IsSuccess(response))
        Log::info(QString("Request to '%1' succeeded").arg(QString::fromStdString(response.url)));
    else
        Log::error(QString::fromStdString(corvane::http::DescribeRequestError(response)));
}

QString requestResultToString(const corvane::http::HttpSimpleResponse& response)
{
    QStringList parts{QString::fromStdString(response.url)};
    if (corvane::http::IsSuccess(response)) {
        parts << "succeeded";
    } else {
        parts << "failed" << errorCodeToString(response.error);
        if (response.openError)
            parts << errorCodeToString(*response.openError);
    }
    // An error of value 2 with the message "End of file" ends the label in "failed | 2: End of
    // file".
    return parts.join(" | ");
}

QString errorCodeToString(const boost::system::error_code& code)
{
    constexpr int maxMessageLength = 100;
    // The bar separates the parts of a label, so none may stay in a message. It is taken out after
    // the cut, which can leave fewer than 100 characters.
    const QString message = QString::fromStdString(code.message()).left(maxMessageLength).trimmed().remove('|');
    return QString("%1: %2").arg(code.value()).arg(message);
}

} // namespace Base
