#pragma once

#include <QPixmap>
#include <QString>

namespace briarton::uikit {

// The images that screens name ("icon_back.png") come from our own drawings in the resource
// folder ":/images/". A drawing is found under the name as given, or under the same base name with
// ".svg" or ".png"; SVG drawings render at their own size in points, sharp at the screen's scale.
// A missing image is logged once and comes back null, as a missing image is on the phone.
QPixmap imageNamed(const QString& name);

}  // namespace briarton::uikit
