#pragma once

#include <QStringList>

class QAccessibleInterface;

namespace support {

/// The names of the shown objects below `root` in the accessible tree that say they are selected, as a screen reader
/// finds them.
QStringList selectedNames(QAccessibleInterface* root);

} // namespace support
