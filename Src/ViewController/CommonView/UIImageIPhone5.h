#pragma once

#include <QPixmap>
#include <QString>

namespace briarton {

// Pictures drawn twice, once for the tall phone screen: on a key window of 320 x 568 points (the
// phone's 640 x 1136 pixel mode) the name with "-568h" is loaded instead ("bg" -> "bg-568h",
// "bg.png" -> "bg-568h.png"), elsewhere the name itself. The type is not used.
QPixmap imageNamedWithiPhone5(const QString& name, const QString& type = QString());

// The name that imageNamedWithiPhone5 loads on the tall screen.
QString tallScreenImageName(const QString& name);

}  // namespace briarton
