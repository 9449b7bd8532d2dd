#include "Core/Settings.h"

#include "Core/PathProvider.h"
#include "Logger/Log.h"
#include "VekUtility/PrivateFiles.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>

#include <string>

namespace Core {

namespace {

QString keyOf(const QString& i_group, const QString& i_key)
{
    return i_group.isEmpty() ? i_key : i_group + '/' + i_key;
}

std::string encodedPathOf(const QString& i_path)
{
    return QFile::encodeName(i_path).toStdString();
}

} // namespace

Settings& Settings::getInstance()
{
    // Destroyed at exit, which writes out what is still pending.
    static Settings instance;
    return instance;
}

Settings::Settings() = default;

Settings::~Settings()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    writeOut();
}

void Settings::writeOut() const
{
    if (!m_store)
        return;
    m_store->sync();
    // The settings name the last user and the folders of opened plannings: the file is the user's alone.
    vek::PrivateFiles::Narrow(encodedPathOf(m_store->fileName()));
}

void Settings::open() const
{
    if (!m_opened)
        openStore(QString());
}

void Settings::openStore(const QString& i_path) const
{
    writeOut();
    m_store.reset();
    m_memory.clear();
    m_opened = true;
    // Qt reads the file as the store is made and would make a missing folder itself, at the umask, following a
    // link planted in its place: the folder is checked and made here first, once, for the user alone. A folder
    // that is refused is neither read nor written; the settings live in memory then.
    m_path = i_path.isEmpty() ? defaultFilePath() : i_path;
    // Without an organisation the file lies in the user's configuration folder itself, which is not the program's.
    const bool ownFolder = !i_path.isEmpty() || !QCoreApplication::organizationName().isEmpty();
    PathProvider::Refusal refusal;
    if (ownFolder && !PathProvider::makePrivateDirectory(QFileInfo(m_path).absolutePath(),
                                                         PathProvider::Narrowing::FoldersOnly, &refusal)) {
        LOGGER_WARN("Settings",
                    "the settings are kept for this run only, not in " << m_path << ": " << refusal.describe() << '.');
        return;
    }
    if (i_path.isEmpty())
        m_store =
            std::make_unique<QSettings>(QSettings::IniFormat, QSettings::UserScope,
                                        QCoreApplication::organizationName(), QCoreApplication::applicationName());
    else
        m_store = std::make_unique<QSettings>(i_path, QSettings::IniFormat);
}

QString Settings::defaultFilePath()
{
    // Where Qt puts the user's INI file of the organisation and application.
    const QString organisation = QCoreApplication::organizationName();
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
                           (organisation.isEmpty() ? QString() : '/' + organisation);
    return folder + '/' + QCoreApplication::applicationName() + QStringLiteral(".ini");
}

QVariant Settings::getValue(const QString& i_group, const QString& i_key, const QVariant& i_default) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    open();
    if (!m_store)
        return m_memory.value(keyOf(i_group, i_key), i_default);
    return m_store->value(keyOf(i_group, i_key), i_default);
}

void Settings::setValue(const QString& i_group, const QString& i_key, const QVariant& i_value, bool i_writeNow)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    open();
    if (!m_store) {
        m_memory.insert(keyOf(i_group, i_key), i_value);
        return;
    }
    m_store->setValue(keyOf(i_group, i_key), i_value);
    if (i_writeNow)
        writeOut();
}

void Settings::setFilePath(const QString& i_path)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    openStore(i_path);
}

QString Settings::getFilePath() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    open();
    return m_store ? m_store->fileName() : m_path;
}

} // namespace Core
