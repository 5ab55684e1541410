/*
 * Tries the folders in order and installs the first catalogue that loads. The translator is a
 * child of the application object, which must therefore exist before install() is called; a failed
 * search leaves Qt's texts as they were.
 */
#include "qt_translations.h"

#include <QCoreApplication>
#include <QDir>
#include <QLibraryInfo>
#include <QTranslator>

namespace QtTranslations {

QStringList folders() {
    return {QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("translations")),
            QLibraryInfo::path(QLibraryInfo::TranslationsPath)};
}

bool install() {
    auto *translator = new QTranslator(QCoreApplication::instance());
    for (const QString &folder : folders()) {
        if (translator->load(QStringLiteral("qtbase_pt_BR"), folder)) {
            QCoreApplication::installTranslator(translator);
            return true;
        }
    }
    delete translator;
    return false;
}

} // namespace QtTranslations
