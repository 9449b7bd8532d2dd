#include "Core/Settings.h"

#include "Core/PathProvider.h"
#include "Core/internal/MemoryFile.h"
#include "Logger/Log.h"
#include "VekUtility/PrivateFiles.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMetaObject>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <cerrno>
#include <cstring>
#include <memory>
#include <string>

namespace Core {

namespace {

// The key as Qt's store names it: "Group/Key", without empty parts.
QString keyOf(const QString& i_group, const QString& i_key)
{
    QStringList parts = i_group.split('/', Qt::SkipEmptyParts);
    parts += i_key.split('/', Qt::SkipEmptyParts);
    return parts.join('/');
}

std::string encodedPathOf(const QString& i_path)
{
    return QFile::encodeName(i_path).toStdString();
}

QString systemErrorText()
{
    return QString::fromLocal8Bit(std::strerror(errno));
}

// The values of Qt's INI store over the bytes, which Qt reads as a file in memory: reading needs no free space on any
// disk, no folder for a copy and no /proc (which some containers and chroots lack), and Qt never opens the settings
// file itself. False, saying why, when Qt cannot read them; o_wellFormed false when Qt read them but for lines it
// could not make out, whose values are then missing.
bool readIniValues(const QByteArray& i_bytes, QVariantMap& o_values, bool& o_wellFormed, QString& o_error)
{
    o_values.clear();
    o_wellFormed = true;
    if (i_bytes.isEmpty())
        return true;
    const Internal::MemoryFile memory(i_bytes);
    // Qt reads a file that is not found as an empty one, and says nothing.
    if (!memory.isReadable() || !QFileInfo(memory.fileName()).isFile()) {
        o_error = QStringLiteral("Qt's store cannot read its copy in memory");
        return false;
    }
    // After the file: Qt's store ends before it.
    const QSettings store(memory.fileName(), QSettings::IniFormat);
    for (const QString& key : store.allKeys())
        o_values.insert(key, store.value(key));
    if (store.status() == QSettings::AccessError) {
        o_values.clear();
        o_error = QStringLiteral("Qt's store cannot read its copy in memory");
        return false;
    }
    o_wellFormed = store.status() == QSettings::NoError;
    return true;
}

// Qt's INI store run over a copy of the file in a folder of the program's alone, for as long as a write lasts: Qt
// writes through QSaveFile, which follows a link at the file's name. The folder is made in the temporary folder, or
// beside the file where that cannot be used. Gives the values of the bytes with the changes over them, and the bytes
// Qt writes for that; false, saying why, when it cannot run.
bool writeIniStore(const QString& i_file, const QByteArray& i_bytes, bool i_exists, const QVariantMap& i_changes,
                   QVariantMap& o_values, QByteArray& o_bytes, QString& o_error)
{
    auto scratch = std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/vek-settings-XXXXXX"));
    if (!scratch->isValid()) {
        const QFileInfo file(i_file);
        scratch = std::make_unique<QTemporaryDir>(file.absolutePath() + QStringLiteral("/.") + file.fileName() +
                                                  QStringLiteral("-XXXXXX"));
    }
    if (!scratch->isValid()) {
        o_error = QStringLiteral("no private folder for its copy: ") + scratch->errorString();
        return false;
    }
    const QString copy = scratch->filePath(QStringLiteral("settings.ini"));
    if (i_exists) {
        QFile file(copy);
        if (!file.open(QIODevice::WriteOnly) || file.write(i_bytes) != i_bytes.size() || !file.flush()) {
            o_error = QStringLiteral("its copy cannot be written: ") + file.errorString();
            return false;
        }
    }
    {
        // Over the file's own text, so that Qt keeps its order and what it does not know.
        QSettings store(copy, QSettings::IniFormat);
        for (auto change = i_changes.cbegin(); change != i_changes.cend(); ++change)
            store.setValue(change.key(), change.value());
        store.sync();
        if (store.status() != QSettings::NoError) {
            o_error = QStringLiteral("Qt's store cannot write its copy");
            return false;
        }
        o_values.clear();
        for (const QString& key : store.allKeys())
            o_values.insert(key, store.value(key));
    }
    QFile file(copy);
    if (!file.open(QIODevice::ReadOnly)) {
        o_error = QStringLiteral("its copy cannot be read: ") + file.errorString();
        return false;
    }
    o_bytes = file.readAll();
    return true;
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

bool Settings::readFile(QByteArray& o_bytes) const
{
    std::string bytes;
    std::string removed;
    const bool read = vek::PrivateFiles::ReadFile(encodedPathOf(m_path), bytes, &removed);
    const int error = errno;
    if (!removed.empty())
        LOGGER_WARN("Settings",
                    "the settings file is not used: " << QFile::decodeName(QByteArray::fromStdString(removed))
                                                      << ", the defaults apply.");
    o_bytes = read ? QByteArray::fromStdString(bytes) : QByteArray();
    errno = error;
    return read;
}

void Settings::writeOut() const
{
    if (!m_fileUsable || m_pending.isEmpty())
        return;
    // Over what the file holds now: another process may have written it since, and its values stay.
    QByteArray current;
    const bool exists = readFile(current);
    if (!exists && errno != ENOENT) {
        LOGGER_WARN("Settings",
                    "cannot write the settings file " << m_path << ", it cannot be read: " << systemErrorText() << '.');
        return;
    }
    QVariantMap values;
    QByteArray bytes;
    QString failure;
    if (!writeIniStore(m_path, current, exists, m_pending, values, bytes, failure)) {
        LOGGER_WARN("Settings", "cannot write the settings file " << m_path << ": " << failure << '.');
        return;
    }
    // The settings name the last user and the folders of opened plannings: the file is the user's alone.
    std::string removed;
    const bool written = vek::PrivateFiles::ReplaceFile(encodedPathOf(m_path), bytes.toStdString(), &removed);
    const QString error = systemErrorText();
    if (!removed.empty())
        LOGGER_WARN("Settings",
                    "the settings file is not used: " << QFile::decodeName(QByteArray::fromStdString(removed)) << '.');
    if (!written) {
        LOGGER_WARN("Settings", "cannot write the settings file " << m_path << ": " << error << '.');
        return;
    }
    m_values = values;
    m_pending.clear();
}

void Settings::writeLater() const
{
    QCoreApplication* const application = QCoreApplication::instance();
    if (m_writeScheduled || !application)
        return;
    m_writeScheduled = true;
    QMetaObject::invokeMethod(
        application,
        [this] {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_writeScheduled = false;
            writeOut();
        },
        Qt::QueuedConnection);
}

void Settings::open() const
{
    if (!m_opened)
        openStore(QString());
}

void Settings::openStore(const QString& i_path) const
{
    writeOut();
    m_fileUsable = false;
    m_values.clear();
    m_pending.clear();
    m_opened = true;
    // A missing folder is made here first, once, for the user alone. A folder that is refused is neither read nor
    // written; the settings live in memory then.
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
    QByteArray bytes;
    const bool exists = readFile(bytes);
    // A file that is there but cannot be read is not overwritten with this run's values alone.
    if (!exists && errno != ENOENT) {
        LOGGER_WARN("Settings", "the settings are kept for this run only, "
                                    << m_path << " cannot be read: " << systemErrorText() << '.');
        return;
    }
    QString failure;
    bool wellFormed = true;
    if (!readIniValues(bytes, m_values, wellFormed, failure)) {
        LOGGER_WARN("Settings", "the settings are kept for this run only, not in " << m_path << ": " << failure << '.');
        return;
    }
    if (!wellFormed)
        LOGGER_WARN("Settings", "some lines of the settings file "
                                    << m_path << " cannot be read, the defaults apply to their keys.");
    m_fileUsable = true;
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
    return m_values.value(keyOf(i_group, i_key), i_default);
}

void Settings::setValue(const QString& i_group, const QString& i_key, const QVariant& i_value, bool i_writeNow)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    open();
    const QString key = keyOf(i_group, i_key);
    m_values.insert(key, i_value);
    if (!m_fileUsable)
        return;
    m_pending.insert(key, i_value);
    if (i_writeNow)
        writeOut();
    else
        writeLater();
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
    return m_path;
}

} // namespace Core
