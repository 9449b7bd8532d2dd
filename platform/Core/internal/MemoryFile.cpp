#include "Core/internal/MemoryFile.h"

#include <QHashFunctions>
#include <QLocale>
#include <QResource>
#include <QtEndian>

#include <atomic>

namespace Core::Internal {

namespace {

const QString kMemoryFileName = QStringLiteral("file");

template <typename Number> void appendBigEndian(QByteArray& io_bytes, Number i_value)
{
    char bytes[sizeof(Number)];
    qToBigEndian(i_value, bytes);
    io_bytes.append(bytes, sizeof(Number));
}

// Qt's binary resource format, version 1, as its resource compiler writes it: a header ("qres", the version, the
// offsets of the tree, the data and the names), the tree's entries, each file's size and bytes, and each name's
// length, Qt's hash (by which Qt looks names up) and UTF-16 text. Numbers are big-endian.
QByteArray memoryResourceHolding(const QByteArray& i_bytes)
{
    QByteArray names;
    appendBigEndian<quint16>(names, static_cast<quint16>(kMemoryFileName.size()));
    appendBigEndian<quint32>(names, qt_hash(kMemoryFileName));
    for (const QChar character : kMemoryFileName)
        appendBigEndian<quint16>(names, character.unicode());

    QByteArray data;
    appendBigEndian<quint32>(data, static_cast<quint32>(i_bytes.size()));
    data += i_bytes;

    // Entries of 14 bytes: the name's offset and the flags, then a folder's count of children and first child, or a
    // file's locale (territory, language) and data offset.
    const quint16 folderFlag = 0x02;
    QByteArray tree;
    // The root, whose name is never looked up: a folder whose one child is entry 1.
    appendBigEndian<quint32>(tree, 0);
    appendBigEndian<quint16>(tree, folderFlag);
    appendBigEndian<quint32>(tree, 1);
    appendBigEndian<quint32>(tree, 1);
    // The file, of no particular locale, its name and data the first.
    appendBigEndian<quint32>(tree, 0);
    appendBigEndian<quint16>(tree, 0);
    appendBigEndian<quint16>(tree, QLocale::AnyCountry);
    appendBigEndian<quint16>(tree, QLocale::C);
    appendBigEndian<quint32>(tree, 0);

    const quint32 headerSize = 20;
    QByteArray resource("qres");
    appendBigEndian<quint32>(resource, 1);
    appendBigEndian<quint32>(resource, headerSize);
    appendBigEndian<quint32>(resource, headerSize + static_cast<quint32>(tree.size()));
    appendBigEndian<quint32>(resource, headerSize + static_cast<quint32>(tree.size() + data.size()));
    return resource + tree + data + names;
}

} // namespace

MemoryFile::MemoryFile(const QByteArray& i_bytes) : m_resource(memoryResourceHolding(i_bytes))
{
    static std::atomic<unsigned long long> files{0};
    m_root = QStringLiteral("/vek-memory-file-%1").arg(++files);
    m_registered = QResource::registerResource(reinterpret_cast<const uchar*>(m_resource.constData()), m_root);
}

MemoryFile::~MemoryFile()
{
    if (m_registered)
        QResource::unregisterResource(reinterpret_cast<const uchar*>(m_resource.constData()), m_root);
}

QString MemoryFile::fileName() const
{
    return QLatin1Char(':') + m_root + QLatin1Char('/') + kMemoryFileName;
}

} // namespace Core::Internal
