#pragma once

#include "CoreExport.h"

#include <QString>
#include <QVariant>

#include <memory>
#include <mutex>

class QSettings;
class QTemporaryDir;

namespace Core {

// The application's settings store, read and written by group and key. Groups are named after the library
// ("Ordering", "ShellUi"). The store is an INI file in the user's configuration folder, named after the
// organisation and application names; tests point it at a file of their own with setFilePath. The file and its
// folder are the user's alone: a folder that is refused (another user's, or a link of another user's) is neither
// read nor written, and neither is a file that cannot be read; the values set in this run are kept in memory
// instead. Whatever else stands at the file's name (another user's file or link, a link of the user's that leads to
// no file of the user's) is never read nor written through: it is removed, with a line in the log, and the defaults
// apply. Values that another process writes into the file meanwhile are taken up when this one writes it.
//
// getInstance() returns a reference, like the other services of this library.
// Threads: every operation may be called from any thread.
class CORE_EXPORT Settings
{
public:
    static Settings& getInstance();

    Settings(const Settings&) = delete;
    Settings& operator=(const Settings&) = delete;

    // The stored value, or i_default when the key holds none.
    QVariant getValue(const QString& i_group, const QString& i_key, const QVariant& i_default = QVariant()) const;
    // Stores the value; with i_writeNow the file is written before the call returns, otherwise later.
    void setValue(const QString& i_group, const QString& i_key, const QVariant& i_value, bool i_writeNow);

    // Reads and writes the given INI file from now on (written out first: nothing stored so far is lost); an
    // empty path goes back to the user's default file.
    void setFilePath(const QString& i_path);
    QString getFilePath() const;

private:
    Settings();
    ~Settings();

    // Call with m_mutex held.
    void open() const;
    void openStore(const QString& i_path) const;
    // Writes what is pending into the file, after taking up what another process wrote there.
    void writeOut() const;
    // Reads the file as PrivateFiles reads the program's files; false when it cannot be read (missing, or what
    // stood there was removed: false with errno ENOENT).
    bool readFile(QByteArray& o_bytes) const;
    static QString defaultFilePath();

    mutable std::mutex m_mutex;
    mutable bool m_opened = false;
    mutable QString m_path;
    // Qt's store writes through QSaveFile, which follows a link at the file's name: it works on a copy of the file in
    // a folder of the program's alone, and the file itself is read and replaced through PrivateFiles.
    mutable std::unique_ptr<QTemporaryDir> m_scratch;
    // Null while the file cannot be used: the values live in m_memory for this run.
    mutable std::unique_ptr<QSettings> m_store;
    mutable QVariantMap m_memory;
    // What the file held when it was last read or written (missing: m_fileExists false).
    mutable QByteArray m_fileBytes;
    mutable bool m_fileExists = false;
};

} // namespace Core
