#pragma once

#include "CoreExport.h"

#include <QByteArray>
#include <QString>
#include <QTextCodec>

namespace Core {

// UTF-8 that keeps every byte. Qt's own UTF-8 turns a byte that is not part of valid UTF-8 into U+FFFD, so a file
// named with such bytes cannot be reached again from its QString. This codec turns each such byte into one of the
// lone surrogates U+DC80..U+DCFF and back into that byte, and reads and writes valid UTF-8 as Qt's codec does
// (a byte order mark is kept as U+FEFF).
//
// Made the locale's codec, it is what QString::fromLocal8Bit and toLocal8Bit, QFile::encodeName and decodeName,
// QCoreApplication::arguments and QProcess use, so a name from the command line reaches the file system as it was
// typed. Threads: installForLocale before other threads start; the conversions from any thread.
class CORE_EXPORT FileNameCodec : public QTextCodec
{
public:
    // Makes the codec the locale's codec when the locale's is UTF-8 (any other 8-bit codec already keeps every
    // byte); at most once per process, before the arguments are read.
    static void installForLocale();

    static QByteArray encode(const QString& text);
    static QString decode(const QByteArray& bytes);

    QByteArray name() const override;
    int mibEnum() const override;

protected:
    QString convertToUnicode(const char* in, int length, ConverterState* state) const override;
    QByteArray convertFromUnicode(const QChar* in, int length, ConverterState* state) const override;

private:
    FileNameCodec() = default;
    static FileNameCodec& instance();
};

} // namespace Core
