#include "Core/Settings.h"

#include "Core/PathProvider.h"
#include "Logger/Log.h"
#include "VekUtility/PrivateFiles.h"

#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <cerrno>
#include <cstring>
#include <functional>
#include <string>
#include <utility>

namespace Core {

namespace {

const QString scratch_file_name = QStringLiteral("settings.ini");

QString keyOf(const QString& i_group, const QString& i_key)
{
    return i_group.isEmpty() ? i_key : i_group + '/' + i_key;
}

std::string encodedPathOf(const QString& i_path)
{
    return QFile::encodeName(i_path).toStdString();
}

QString systemErrorText()
{
    return QString::fromLocal8Bit(std::strerror(errno));
}

// Qt's store over the scratch copy. What is set without writeNow Qt writes from the event loop; at that moment the
// file is written too.
class ScratchStore : public QSettings
{
public:
    ScratchStore(const QString& i_path, std::function<void()> i_writeOut)
        : QSettings(i_path, QSettings::IniFormat), m_writeOut(std::move(i_writeOut))
    {
    }

protected:
    bool event(QEvent* i_event) override
    {
        if (i_event->type() != QEvent::UpdateRequest)
            return QSettings::event(i_event);
        m_writeOut();
        return true;
    }

private:
    std::function<void()> m_writeOut;
};

// Writes the scratch copy whole (its folder is the program's alone), or removes it when the file is missing.
bool putScratchCopy(const QString& i_path, const QByteArray& i_bytes, bool i_exists)
{
    if (!i_exists)
        return !QFile::exists(i_path) || QFile::remove(i_path);
    QFile file(i_path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(i_bytes) == i_bytes.size() &&
           file.flush();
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
    if (!m_store)
        return;
    const QString scratch = m_store->fileName();
    {
        // Another process may have written the file since: Qt's store takes up what changed in its copy, as it
        // does for a file it shares, and keeps what this one set.
        QByteArray current;
        const bool exists = readFile(current);
        if (exists != m_fileExists || current != m_fileBytes) {
            if (!putScratchCopy(scratch, current, exists))
                LOGGER_WARN("Settings", "cannot take up the settings written meanwhile into " << m_path << '.');
            m_fileExists = exists;
            m_fileBytes = current;
        }
    }
    m_store->sync();
    QFile copy(scratch);
    if (!copy.open(QIODevice::ReadOnly))
        return;
    const QByteArray bytes = copy.readAll();
    if (m_fileExists && bytes == m_fileBytes)
        return;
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
    m_fileExists = true;
    m_fileBytes = bytes;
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
    m_scratch.reset();
    m_memory.clear();
    m_fileBytes.clear();
    m_fileExists = false;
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
    m_fileExists = readFile(bytes);
    // A file that is there but cannot be read is not overwritten with this run's values alone.
    if (!m_fileExists && errno != ENOENT) {
        LOGGER_WARN("Settings", "the settings are kept for this run only, "
                                    << m_path << " cannot be read: " << systemErrorText() << '.');
        return;
    }
    m_fileBytes = bytes;
    auto scratch = std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/vek-settings-XXXXXX"));
    if (!scratch->isValid())
        scratch =
            std::make_unique<QTemporaryDir>(QFileInfo(m_path).absolutePath() + QStringLiteral("/.settings-XXXXXX"));
    const QString copy = scratch->filePath(scratch_file_name);
    if (!scratch->isValid() || !putScratchCopy(copy, bytes, m_fileExists)) {
        LOGGER_WARN("Settings", "the settings are kept for this run only, not in "
                                    << m_path << ": no private folder for their copy: " << scratch->errorString()
                                    << '.');
        return;
    }
    m_scratch = std::move(scratch);
    m_store = std::make_unique<ScratchStore>(copy, [this] {
        std::lock_guard<std::mutex> lock(m_mutex);
        writeOut();
    });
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
    return m_path;
}

} // namespace Core
