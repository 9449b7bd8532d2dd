#include "Core/FileNameCodec.h"

#include <mutex>

namespace Core {

namespace {

// Lone low surrogates stand for the bytes 0x80..0xFF that are not part of valid UTF-8.
const ushort escape_base = 0xDC00;

bool isContinuation(uchar byte)
{
    return (byte & 0xC0) == 0x80;
}

// The length of the sequence a lead byte opens, 0 for a byte that opens none.
int sequenceLength(uchar lead)
{
    if (lead >= 0xC2 && lead <= 0xDF)
        return 2;
    if (lead >= 0xE0 && lead <= 0xEF)
        return 3;
    if (lead >= 0xF0 && lead <= 0xF4)
        return 4;
    return 0;
}

// Whether the second byte may follow the lead: no overlong forms, no surrogates, nothing above U+10FFFF.
bool secondFits(uchar lead, uchar second)
{
    switch (lead) {
    case 0xE0:
        return second >= 0xA0 && second <= 0xBF;
    case 0xED:
        return second >= 0x80 && second <= 0x9F;
    case 0xF0:
        return second >= 0x90 && second <= 0xBF;
    case 0xF4:
        return second >= 0x80 && second <= 0x8F;
    default:
        return isContinuation(second);
    }
}

// How many of the bytes from the lead on form a valid beginning of its sequence (1 when only the lead).
int validPrefix(const uchar* bytes, int available, int length)
{
    int valid = 1;
    while (valid < length && valid < available) {
        const bool fits = valid == 1 ? secondFits(bytes[0], bytes[1]) : isContinuation(bytes[valid]);
        if (!fits)
            break;
        ++valid;
    }
    return valid;
}

void appendCodePoint(QString& io_text, uint codePoint)
{
    if (codePoint > 0xFFFF) {
        io_text.append(QChar(QChar::highSurrogate(codePoint)));
        io_text.append(QChar(QChar::lowSurrogate(codePoint)));
    } else {
        io_text.append(QChar(static_cast<ushort>(codePoint)));
    }
}

void appendUtf8(QByteArray& io_bytes, uint codePoint)
{
    if (codePoint < 0x80) {
        io_bytes.append(static_cast<char>(codePoint));
    } else if (codePoint < 0x800) {
        io_bytes.append(static_cast<char>(0xC0 | (codePoint >> 6)));
        io_bytes.append(static_cast<char>(0x80 | (codePoint & 0x3F)));
    } else if (codePoint < 0x10000) {
        io_bytes.append(static_cast<char>(0xE0 | (codePoint >> 12)));
        io_bytes.append(static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F)));
        io_bytes.append(static_cast<char>(0x80 | (codePoint & 0x3F)));
    } else {
        io_bytes.append(static_cast<char>(0xF0 | (codePoint >> 18)));
        io_bytes.append(static_cast<char>(0x80 | ((codePoint >> 12) & 0x3F)));
        io_bytes.append(static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F)));
        io_bytes.append(static_cast<char>(0x80 | (codePoint & 0x3F)));
    }
}

} // namespace

FileNameCodec& FileNameCodec::instance()
{
    // Qt's list of codecs owns it from its construction on.
    static FileNameCodec* codec = new FileNameCodec;
    return *codec;
}

void FileNameCodec::installForLocale()
{
    static std::once_flag installed;
    std::call_once(installed, [] {
        QTextCodec* current = QTextCodec::codecForLocale();
        if (current && current->mibEnum() == 106)
            QTextCodec::setCodecForLocale(&instance());
    });
}

QByteArray FileNameCodec::encode(const QString& text)
{
    return instance().fromUnicode(text);
}

QString FileNameCodec::decode(const QByteArray& bytes)
{
    return instance().toUnicode(bytes);
}

QByteArray FileNameCodec::name() const
{
    return QByteArrayLiteral("UTF-8 keeping every byte");
}

int FileNameCodec::mibEnum() const
{
    // Not an IANA number: the codec must not stand in for UTF-8 where a codec is looked up by number.
    return -106;
}

// A stream's state keeps the bytes of a sequence that the chunk cut off: their count in remainingChars, the bytes
// in state_data[0].
QString FileNameCodec::convertToUnicode(const char* in, int length, ConverterState* state) const
{
    QByteArray bytes;
    if (state && state->remainingChars > 0) {
        for (int i = 0; i < state->remainingChars; ++i)
            bytes.append(static_cast<char>((state->state_data[0] >> (8 * i)) & 0xFF));
        state->remainingChars = 0;
        state->state_data[0] = 0;
    }
    bytes.append(in, length);

    QString text;
    text.reserve(bytes.size());
    const auto* data = reinterpret_cast<const uchar*>(bytes.constData());
    const int size = bytes.size();
    int i = 0;
    while (i < size) {
        const uchar lead = data[i];
        if (lead < 0x80) {
            text.append(QChar(lead));
            ++i;
            continue;
        }
        const int sequence = sequenceLength(lead);
        const int valid = sequence == 0 ? 0 : validPrefix(data + i, size - i, sequence);
        if (sequence > 0 && valid == sequence) {
            uint codePoint = lead & (0xFF >> (sequence + 1));
            for (int k = 1; k < sequence; ++k)
                codePoint = (codePoint << 6) | (data[i + k] & 0x3F);
            appendCodePoint(text, codePoint);
            i += sequence;
            continue;
        }
        if (state && sequence > 0 && i + valid == size) {
            // A sequence the next chunk completes.
            for (int k = 0; k < valid; ++k)
                state->state_data[0] |= uint(data[i + k]) << (8 * k);
            state->remainingChars = valid;
            break;
        }
        text.append(QChar(static_cast<ushort>(escape_base + lead)));
        ++i;
    }
    return text;
}

// A stream's state keeps a high surrogate that the chunk cut off from its low one: remainingChars 1, the
// surrogate in state_data[0].
QByteArray FileNameCodec::convertFromUnicode(const QChar* in, int length, ConverterState* state) const
{
    QByteArray bytes;
    bytes.reserve(length);
    ushort pendingHigh = 0;
    if (state && state->remainingChars > 0) {
        pendingHigh = static_cast<ushort>(state->state_data[0]);
        state->remainingChars = 0;
        state->state_data[0] = 0;
    }
    for (int i = 0; i < length; ++i) {
        const ushort unit = in[i].unicode();
        if (pendingHigh) {
            const ushort high = pendingHigh;
            pendingHigh = 0;
            if (QChar::isLowSurrogate(unit)) {
                appendUtf8(bytes, QChar::surrogateToUcs4(high, unit));
                continue;
            }
            bytes.append('?');
        }
        if (QChar::isHighSurrogate(unit)) {
            pendingHigh = unit;
        } else if (unit >= escape_base + 0x80 && unit <= escape_base + 0xFF) {
            bytes.append(static_cast<char>(unit - escape_base));
        } else if (QChar::isLowSurrogate(unit)) {
            bytes.append('?');
        } else {
            appendUtf8(bytes, unit);
        }
    }
    if (pendingHigh) {
        if (state) {
            state->state_data[0] = pendingHigh;
            state->remainingChars = 1;
        } else {
            bytes.append('?');
        }
    }
    return bytes;
}

} // namespace Core
