#pragma once

#include <Base/notify/PropertyValueConverter.h>

#include <QIcon>

namespace Mvvm::Qml {

/// Turns a file name or a "qrc:/" URL into a QIcon for a property binding.
class FilenameToIconConverter : public Base::PropertyValueConverter
{
public:
    using PropertyValueConverter::PropertyValueConverter;

    static QIcon toIcon(QString fileName);
    QVariant convert(QObject* object, const QString& propertyName, const QVariant& value) override;
};

} // namespace Mvvm::Qml
