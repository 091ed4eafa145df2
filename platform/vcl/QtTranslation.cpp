/*
 * Keeps at most one Qt catalogue installed, taking the old one out before the new one is loaded.
 */
#include "platform/vcl/QtTranslation.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

#include <memory>

namespace vcl {

namespace {
std::unique_ptr<QTranslator> gQtTranslator;
} // namespace

bool UseQtTranslation(const QString& language)
{
    if (gQtTranslator) {
        QCoreApplication::removeTranslator(gQtTranslator.get());
        gQtTranslator.reset();
    }
    if (language.isEmpty())
        return true;
    auto translator = std::make_unique<QTranslator>();
    if (!translator->load(QStringLiteral("qtbase_") + language, QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        return false;
    if (!QCoreApplication::installTranslator(translator.get()))
        return false;
    // Kept for as long as it is installed, because the application holds only a plain pointer to
    // the translator.
    gQtTranslator = std::move(translator);
    return true;
}

} // namespace vcl
