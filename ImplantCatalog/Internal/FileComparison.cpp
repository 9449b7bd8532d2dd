/*
 * Compares two files by content, cheapest test first: sizes are checked before either file is
 * opened, then both are read in step until a chunk differs or both run out.
 */
#include "ImplantCatalog/Internal/FileComparison.h"

#include <QByteArray>
#include <QFile>

namespace ImplantCatalog {
namespace Internal {

namespace {

const qint64 ChunkSize = 1 << 20;

} // namespace

bool haveEqualBytes(const QString& firstPath, const QString& secondPath, qint64 maxSize)
{
    QFile first(firstPath);
    QFile second(secondPath);
    if (first.size() != second.size() || first.size() > maxSize)
        return false;
    if (!first.open(QIODevice::ReadOnly) || !second.open(QIODevice::ReadOnly))
        return false;
    while (true) {
        const QByteArray firstChunk = first.read(ChunkSize);
        const QByteArray secondChunk = second.read(ChunkSize);
        if (firstChunk != secondChunk)
            return false;
        // An empty chunk can mean a failed read as well as the end, so equality also needs both
        // files at their end.
        if (firstChunk.isEmpty())
            return first.atEnd() && second.atEnd();
    }
}

} // namespace Internal
} // namespace ImplantCatalog
