#pragma once

#include "CoreExport.h"

#include <QString>
#include <QVariant>

#include <memory>
#include <mutex>

class QSettings;

namespace Core {

// The application's settings store, read and written by group and key. Groups are named after the library
// ("Ordering", "ShellUi"). The store is an INI file in the user's configuration folder, named after the
// organisation and application names; tests point it at a file of their own with setFilePath. The file and its
// folder are the user's alone: a folder that is a link or another user's is neither read nor written, and the
// values set in this run are kept in memory instead.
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
    // Writes what is pending and keeps the file to the user.
    void writeOut() const;
    static QString defaultFilePath();

    mutable std::mutex m_mutex;
    mutable bool m_opened = false;
    mutable QString m_path;
    // Null while the file's folder is refused (a link, another user's): the values live in m_memory for this run.
    mutable std::unique_ptr<QSettings> m_store;
    mutable QVariantMap m_memory;
};

} // namespace Core
