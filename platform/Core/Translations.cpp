/*
 * Connects the stored choice of language with the translators installed in the application.
 * setTranslation() checks a name, stores it and emits the signal, but leaves the installed
 * translators alone; install() later reads the stored name and swaps them. Both go through
 * isUsable(), so a name is checked again when it is read back. The application's own catalogue and
 * Qt's are held in separate members and replaced together.
 */
#include "Core/Translations.h"

#include "Core/ObjectsPool.h"
#include "Core/PathProvider.h"
#include "Core/Settings.h"

#include "Logger/Log.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QLocale>
#include <QPointer>
#include <QRegularExpression>
#include <QTranslator>

namespace Core {

namespace {

const char* const core_group = "Core";
const char* const translation_key = "Translation";

} // namespace

Translations& Translations::getInstance()
{
    // The pointer turns null when the application object deletes its child, so a later call builds
    // a new instance instead of returning a dead one.
    static QPointer<Translations> instance;
    if (!instance) {
        instance = new Translations;
        // Lives as long as the application object, when there is one.
        instance->setParent(QCoreApplication::instance());
        ObjectsPool::getInstance().add(instance.data(), QString::fromLatin1(staticMetaObject.className()), false);
    }
    return *instance;
}

Translations::Translations() = default;

Translations::~Translations()
{
    // With the application object the installed translators go as well.
    if (!QCoreApplication::instance())
        return;
    if (m_translator)
        QCoreApplication::removeTranslator(m_translator.get());
    if (m_qtTranslator)
        QCoreApplication::removeTranslator(m_qtTranslator.get());
}

QString Translations::getTranslationsDirectoryPath() const
{
    return PathProvider::getApplicationDirectoryPath() + QStringLiteral("/translations");
}

bool Translations::isUsable(const QString& fileName) const
{
    // The name comes from the settings file: only a plain file name of the translations folder is accepted.
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z0-9_-]+\\.qm$"));
    // The pattern allows a dot only in the ending: "de-de.qm" passes, while "../de.qm" fails and
    // cannot lead out of the folder.
    if (!plain.match(fileName).hasMatch())
        return false;
    // A trial load into a throwaway translator shows whether the file is readable as a catalogue,
    // without touching the installed ones.
    QTranslator probe;
    return probe.load(fileName, getTranslationsDirectoryPath());
}

bool Translations::install()
{
    const QString fileName = getTranslation();
    if (fileName.isEmpty()) {
        if (m_translator) {
            QCoreApplication::removeTranslator(m_translator.get());
            m_translator.reset();
        }
        // The empty name only takes Qt's catalogue out, since Qt's built-in texts are English too.
        installQtTranslation(QString());
        return true;
    }
    if (!isUsable(fileName)) {
        LOGGER_WARN("Translations", "cannot load translation " << fileName << ", keeping the built-in language.");
        return false;
    }
    auto translator = std::make_unique<QTranslator>();
    translator->load(fileName, getTranslationsDirectoryPath());
    if (m_translator)
        QCoreApplication::removeTranslator(m_translator.get());
    // Qt's catalogue goes in before our own: the translator installed last is searched first, so
    // ours wins where both hold a text.
    installQtTranslation(fileName);
    m_translator = std::move(translator);
    QCoreApplication::installTranslator(m_translator.get());
    LOGGER_INFO("Translations", "installed translation " << fileName);
    return true;
}

void Translations::installQtTranslation(const QString& fileName)
{
    if (m_qtTranslator) {
        QCoreApplication::removeTranslator(m_qtTranslator.get());
        m_qtTranslator.reset();
    }
    if (fileName.isEmpty())
        return;
    // Our catalogues are named after their locale ("de-de.qm"); Qt's are named after the language ("qtbase_de.qm").
    const QLocale locale(QFileInfo(fileName).completeBaseName());
    const QString folder = QLibraryInfo::location(QLibraryInfo::TranslationsPath);
    auto translator = std::make_unique<QTranslator>();
    // QLocale turns a name it does not know into the C locale, which has no catalogue to look for.
    // For "de-de.qm" the locale is German, and load() tries the more specific names before it
    // comes to "qtbase_de.qm".
    if (locale.language() == QLocale::C ||
        !translator->load(locale, QStringLiteral("qtbase"), QStringLiteral("_"), folder)) {
        LOGGER_WARN("Translations", "no catalogue of Qt's own texts for " << fileName << " in " << folder
                                                                          << ": Qt's dialogs stay in English.");
        return;
    }
    m_qtTranslator = std::move(translator);
    QCoreApplication::installTranslator(m_qtTranslator.get());
    LOGGER_INFO("Translations", "installed Qt's catalogue " << m_qtTranslator->filePath());
}

QString Translations::getTranslation() const
{
    return Settings::getInstance().getValue(core_group, translation_key).toString();
}

bool Translations::setTranslation(const QString& fileName)
{
    if (!fileName.isEmpty() && !isUsable(fileName)) {
        LOGGER_WARN("Translations", "translation " << fileName << " is not usable.");
        return false;
    }
    // Choosing the current name again succeeds without a write or a signal.
    if (fileName == getTranslation())
        return true;
    Settings::getInstance().setValue(core_group, translation_key, fileName, true);
    LOGGER_INFO("Translations", "translation set to \"" << fileName << "\".");
    emit translationChanged(fileName);
    return true;
}

void Translations::setAutoDetectedTranslation()
{
    // A system locale "de_DE" becomes "de_de", then "de-de", then "de-de.qm".
    const QString candidate = QLocale::system().name().toLower().replace('_', '-') + QStringLiteral(".qm");
    // The empty name skips the check in setTranslation(), so a locale without a usable catalogue
    // replaces an earlier choice with the built-in language.
    setTranslation(isUsable(candidate) ? candidate : QString());
}

} // namespace Core
