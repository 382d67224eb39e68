#include "Platform/Qt/QtOwnSettings.h"

#include <QSettings>
#include <QString>

namespace briarton::QtOwnSettings {

void keepNone() {
    // No folder can be made under a device: Qt finds no settings there and cannot write any, at
    // once and without a word. Its widgets ask for the native format, the ini one on this system.
    const QString nowhere = QStringLiteral("/dev/null");
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, nowhere);
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, nowhere);
}

}  // namespace briarton::QtOwnSettings
