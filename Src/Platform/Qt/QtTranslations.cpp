/*
 * Loads Qt's own qtbase translation for Chinese (China) from the folder where Qt keeps its
 * translations, then installs it on the running application.
 */
#include "Platform/Qt/QtTranslations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include <spdlog/spdlog.h>

namespace briarton::QtTranslations {

bool install() {
    // The app speaks Chinese whatever the desktop's language is.
    const QLocale chinese(QLocale::Chinese, QLocale::China);
    const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    // The translator is parented to the application, so it lasts as long as the application does.
    // When loading fails it is deleted here.
    auto* translator = new QTranslator(QCoreApplication::instance());
    if (!translator->load(chinese, QStringLiteral("qtbase"), QStringLiteral("_"), folder)) {
        spdlog::warn("Qt's own widgets stay in English: no Chinese translation of them in {}", folder.toStdString());
        delete translator;
        return false;
    }
    // The result of installTranslator is passed on to the caller.
    return QCoreApplication::installTranslator(translator);
}

}  // namespace briarton::QtTranslations
