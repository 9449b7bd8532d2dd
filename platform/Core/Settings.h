#pragma once

#include "CoreExport.h"

#include <QString>
#include <QVariant>

#include <mutex>

namespace Core {

// The application's settings store, read and written by group and key. Groups are named after the library
// ("Ordering", "ShellUi"). The store is an INI file in the user's configuration folder, named after the
// organisation and application names; tests point it at a file of their own with setFilePath. The file and its
// folder are the user's alone: a folder that is refused (another user's, or a link of another user's) is neither
// read nor written, and neither is a file that cannot be read; the values set in this run are kept in memory
// instead. Whatever else stands at the file's name (another user's file or link, a link of the user's that leads to
// no file of the user's) is never read nor written through: it is removed, with a line in the log, and the defaults
// apply. Values that another process writes into the file meanwhile are kept, and taken up, when this one writes.
// Reading keeps its copy in memory, on no disk and without /proc: the settings are read also where no disk has free
// space left, and in containers and chroots without /proc. Lines of the file that cannot be read are logged; their keys
// give the defaults.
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
    // Writes the values set since the last write into the file, over what it holds now (another process may have
    // written it meanwhile).
    void writeOut() const;
    // Writes them from the event loop, once for all the values set until then.
    void writeLater() const;
    // Reads the file as PrivateFiles reads the program's files, and logs what it removed. False when it cannot be
    // read, with errno set (ENOENT: missing, or what stood there was removed).
    bool readFile(QByteArray& o_bytes) const;
    static QString defaultFilePath();

    mutable std::mutex m_mutex;
    mutable bool m_opened = false;
    mutable QString m_path;
    // False while the file cannot be used: the values live in memory for this run.
    mutable bool m_fileUsable = false;
    // What the file held when it was last read or written, with the values set since over it.
    mutable QVariantMap m_values;
    // The values set since the file was last written.
    mutable QVariantMap m_pending;
    mutable bool m_writeScheduled = false;
};

} // namespace Core
