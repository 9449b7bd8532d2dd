#include "Core/Settings.h"

#include "Core/PathProvider.h"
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

#include <atomic>
#include <cerrno>
#include <cstring>
#include <memory>
#include <string>

#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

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

// The values of Qt's INI store over the bytes, which Qt reads from a file in the process's memory named through /proc:
// reading needs no free space on any disk nor a folder for a copy, and Qt never opens the settings file itself.
bool readIniValues(const QByteArray& i_bytes, QVariantMap& o_values, QString& o_error)
{
    o_values.clear();
    if (i_bytes.isEmpty())
        return true;
    const int descriptor = ::memfd_create("vek-settings", MFD_CLOEXEC);
    QFile memory;
    if (descriptor < 0 || !memory.open(descriptor, QIODevice::WriteOnly, QFileDevice::AutoCloseHandle)) {
        if (descriptor >= 0)
            ::close(descriptor);
        o_error = QStringLiteral("no file in memory for its copy: ") + systemErrorText();
        return false;
    }
    // Qt keeps what it read of a file by its name, and takes it again while its size and time match: each copy has
    // a time of its own, so that none is taken for an earlier one under the same descriptor's name.
    static std::atomic<long long> copies{0};
    const struct timespec times[2] = {{0, UTIME_OMIT}, {static_cast<time_t>(++copies), 0}};
    if (memory.write(i_bytes) != i_bytes.size() || !memory.flush() || ::futimens(descriptor, times) != 0) {
        o_error = QStringLiteral("its copy in memory cannot be written: ") + systemErrorText();
        return false;
    }
    const QSettings store(QStringLiteral("/proc/self/fd/%1").arg(descriptor), QSettings::IniFormat);
    if (store.status() == QSettings::AccessError) {
        o_error = QStringLiteral("Qt's store cannot read its copy in memory");
        return false;
    }
    for (const QString& key : store.allKeys())
        o_values.insert(key, store.value(key));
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
    if (!readIniValues(bytes, m_values, failure)) {
        LOGGER_WARN("Settings", "the settings are kept for this run only, not in " << m_path << ": " << failure << '.');
        return;
    }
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
