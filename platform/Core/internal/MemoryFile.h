#pragma once

#include <QByteArray>
#include <QString>

namespace Core::Internal {

// Bytes as a file of Qt's resource system for the object's life: what reads files by name through QFile (Qt's INI
// store) reads them from memory then, with no disk, no folder and no /proc. Each object's file has a name of its own,
// never given again in the process: Qt keeps what it read of a file by its name.
// Threads: any thread.
class MemoryFile
{
public:
    explicit MemoryFile(const QByteArray& i_bytes);
    ~MemoryFile();

    MemoryFile(const MemoryFile&) = delete;
    MemoryFile& operator=(const MemoryFile&) = delete;

    // False when Qt refused the file: nothing is found at its name then.
    bool isReadable() const { return m_registered; }
    // The file's name in the resource system (":/…").
    QString fileName() const;

private:
    // The resource as Qt's resource compiler writes it; Qt reads it in place until it is unregistered.
    QByteArray m_resource;
    QString m_root;
    bool m_registered = false;
};

} // namespace Core::Internal
