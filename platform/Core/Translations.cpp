#include "Core/Translations.h"

#include "Core/ObjectsPool.h"
#include "Core/PathProvider.h"
#include "Core/Settings.h"

#include "Logger/Log.h"

#include <QCoreApplication>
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
    if (m_translator && QCoreApplication::instance())
        QCoreApplication::removeTranslator(m_translator.get());
}

QString Translations::getTranslationsDirectoryPath() const
{
    return PathProvider::getApplicationDirectoryPath() + QStringLiteral("/translations");
}

bool Translations::isUsable(const QString& fileName) const
{
    // The name comes from the settings file: only a plain file name of the translations folder is accepted.
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z0-9_-]+\\.qm$"));
    if (!plain.match(fileName).hasMatch())
        return false;
    QTranslator probe;
    return probe.load(fileName, getTranslationsDirectoryPath());
}

bool Translations::install()
{
    const QString fileName = getTranslation();
    if (fileName.isEmpty())
        return true;
    if (!isUsable(fileName)) {
        LOGGER_WARN("Translations", "cannot load translation " << fileName << ", keeping the built-in language.");
        return false;
    }
    auto translator = std::make_unique<QTranslator>();
    translator->load(fileName, getTranslationsDirectoryPath());
    if (m_translator)
        QCoreApplication::removeTranslator(m_translator.get());
    m_translator = std::move(translator);
    QCoreApplication::installTranslator(m_translator.get());
    LOGGER_INFO("Translations", "installed translation " << fileName);
    return true;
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
    if (fileName == getTranslation())
        return true;
    Settings::getInstance().setValue(core_group, translation_key, fileName, true);
    LOGGER_INFO("Translations", "translation set to \"" << fileName << "\".");
    emit translationChanged(fileName);
    return true;
}

void Translations::setAutoDetectedTranslation()
{
    const QString candidate = QLocale::system().name().toLower().replace('_', '-') + QStringLiteral(".qm");
    setTranslation(isUsable(candidate) ? candidate : QString());
}

} // namespace Core
