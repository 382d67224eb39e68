/*
 * Looks an image up in the ":/images/" resources by its name, then by the same stem with ".svg"
 * and ".png", and caches each pixmap found under the name asked for. An SVG is drawn into a pixmap
 * at the screen's scale but at least 2, marked with that ratio so it paints at its point size. A
 * name that finds nothing is not cached, so it is searched again each time, but logged only once.
 */
#include "Platform/Qt/UIKit/ImageAssets.h"

#include <QFile>
#include <QGuiApplication>
#include <QHash>
#include <QPainter>
#include <QSet>
#include <QSvgRenderer>

#include <spdlog/spdlog.h>

// The drawings live in a static library, whose resource initialiser the linker would drop unless
// something names it.
static void registerImageResources() { Q_INIT_RESOURCE(images); }

namespace briarton::uikit {

namespace {

QStringList candidates(const QString& name) {
    const QString base = QStringLiteral(":/images/");
    QString stem = name;
    const int dot = name.lastIndexOf(QLatin1Char('.'));
    // dot > 0 keeps a name starting with its only dot whole; "icon_back.png" gives the stem
    // "icon_back".
    if (dot > 0) {
        stem = name.left(dot);
    }
    return {base + name, base + stem + QStringLiteral(".svg"), base + stem + QStringLiteral(".png")};
}

QPixmap render(const QString& path) {
    if (!path.endsWith(QStringLiteral(".svg"))) {
        return QPixmap(path);
    }
    QSvgRenderer renderer(path);
    if (!renderer.isValid()) {
        return {};
    }
    // A 24 by 24 point drawing on a screen of ratio 1 becomes 48 by 48 pixels with ratio 2.
    const qreal scale = qMax<qreal>(qGuiApp ? qGuiApp->devicePixelRatio() : 1.0, 2.0);
    const QSize points = renderer.defaultSize();
    QPixmap pixmap(points * scale);
    pixmap.fill(Qt::transparent);
    {
        QPainter painter(&pixmap);
        renderer.render(&painter);
    }
    pixmap.setDevicePixelRatio(scale);
    return pixmap;
}

}  // namespace

QPixmap imageNamed(const QString& name) {
    // The static's initialiser registers the resources once, on the first call, before any lookup.
    static bool registered = (registerImageResources(), true);
    (void)registered;
    static QHash<QString, QPixmap> cache;
    static QSet<QString> reportedMissing;
    if (name.isEmpty()) {
        return {};
    }
    if (auto it = cache.constFind(name); it != cache.constEnd()) {
        return *it;
    }
    for (const QString& path : candidates(name)) {
        if (QFile::exists(path)) {
            QPixmap pixmap = render(path);
            if (!pixmap.isNull()) {
                // The pixmap is cached under the name asked for, not the path, so "x.png" found as
                // "x.svg" is not searched again.
                cache.insert(name, pixmap);
                return pixmap;
            }
        }
    }
    if (!reportedMissing.contains(name)) {
        reportedMissing.insert(name);
        spdlog::warn("image \"{}\" not found", name.toStdString());
    }
    return {};
}

}  // namespace briarton::uikit
