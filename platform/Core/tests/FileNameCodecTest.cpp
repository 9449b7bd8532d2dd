/*
 * Checks that file names of any bytes survive the way to QString and back. The first test converts
 * whole names, the second feeds the same codec in two pieces, and the last installs it for the
 * locale and goes through Qt's own file functions to a real file.
 */
#include "Core/FileNameCodec.h"

#include "testsupport/TempDir.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTextDecoder>
#include <QTextEncoder>

#include <gtest/gtest.h>

#include <fstream>
#include <memory>

namespace {

struct Bytes
{
    const char* name;
    QByteArray bytes;
};

const Bytes byte_cases[] = {
    {"ASCII", QByteArray("plain.vantorel")},
    {"two-, three- and four-byte UTF-8", QByteArray("gr\xc3\xbc\xc3\x9f \xe2\x82\xac \xf0\x9f\xa6\xb7")},
    {"bytes of no sequence", QByteArray("bad-\xff\xfe.vantorel")},
    {"a lone continuation byte and a cut sequence", QByteArray("\x80x\xe2\x82")},
    {"an overlong slash", QByteArray("\xc0\xaf")},
    {"an encoded surrogate", QByteArray("\xed\xa0\x80")},
    {"above U+10FFFF", QByteArray("\xf4\x90\x80\x80")},
    {"the bytes the escapes are made of", QByteArray("\xed\xb3\xbf\xed\xb3\xbe")},
    {"every byte",
     [] {
         // Starts at 1, since a zero byte cannot occur in a file name; 255 bytes in all.
         QByteArray all;
         for (int b = 1; b < 256; ++b)
             all.append(static_cast<char>(b));
         return all;
     }()},
};

TEST(FileNameCodec, EveryByteStringComesBackAsItWasAndValidUtf8ReadsAsUtf8)
{
    for (const Bytes& c : byte_cases) {
        SCOPED_TRACE(c.name);
        const QString text = Core::FileNameCodec::decode(c.bytes);
        EXPECT_EQ(Core::FileNameCodec::encode(text), c.bytes);
        const QString utf8 = QString::fromUtf8(c.bytes);
        // No replacement character means that Qt read the bytes as valid UTF-8, and the codec must
        // then agree with it. The other cases only have to come back unchanged.
        if (!utf8.contains(QChar::ReplacementCharacter)) {
            EXPECT_EQ(text, utf8);
        }
    }
    // A byte that belongs to no sequence becomes the lone surrogate 0xDC00 + byte: 0xFF gives
    // U+DCFF and 0xFE gives U+DCFE.
    EXPECT_EQ(Core::FileNameCodec::decode("bad-\xff\xfe"), QStringLiteral("bad-") + QChar(0xDCFF) + QChar(0xDCFE));
}

TEST(FileNameCodec, StreamsCutAnywhereDecodeAndEncodeAsAWhole)
{
    const QByteArray bytes("a\xc3\xbc\xe2\x82\xac\xf0\x9f\xa6\xb7\xff\xe2\x82z");
    const QString whole = Core::FileNameCodec::decode(bytes);
    QTextCodec* codec = QTextCodec::codecForName("UTF-8 keeping every byte");
    ASSERT_NE(codec, nullptr);
    // Cut 2 falls between the two bytes of "ü": the decoder must hold back 0xC3 until the next
    // call, not escape it.
    for (int cut = 0; cut <= bytes.size(); ++cut) {
        SCOPED_TRACE(cut);
        std::unique_ptr<QTextDecoder> decoder(codec->makeDecoder());
        QString text = decoder->toUnicode(bytes.left(cut));
        text += decoder->toUnicode(bytes.mid(cut));
        EXPECT_EQ(text, whole);
    }
    // Cut 4 parts the surrogate pair of the four-byte character, so the encoder has to keep its
    // first half for the next call.
    for (int cut = 0; cut <= whole.size(); ++cut) {
        SCOPED_TRACE(cut);
        std::unique_ptr<QTextEncoder> encoder(codec->makeEncoder());
        QByteArray encoded = encoder->fromUnicode(whole.left(cut));
        encoded += encoder->fromUnicode(whole.mid(cut));
        EXPECT_EQ(encoded, bytes);
    }
}

// As the locale's codec it is what Qt's file functions use: a file whose name is not valid UTF-8 is found,
// listed, read and renamed under the name its bytes make.
TEST(FileNameCodec, AsTheLocalesCodecItReachesFilesNamedWithAnyBytes)
{
    // Comes before the first encodeName() or decodeName() here, as both convert through the
    // locale's codec.
    Core::FileNameCodec::installForLocale();
    TestSupport::TempDir dir;
    const std::string folder = dir.path().string();
    const std::string raw = folder + "/bad-\xff\xfe.vantorel";
    std::ofstream(raw) << "content";

    const QString path = QFile::decodeName(QByteArray::fromStdString(raw));
    EXPECT_EQ(QFile::encodeName(path).toStdString(), raw);
    EXPECT_TRUE(QFileInfo::exists(path));
    const QStringList listed = QDir(QString::fromStdString(folder)).entryList(QDir::Files);
    ASSERT_EQ(listed.size(), 1);
    EXPECT_EQ(QDir(QString::fromStdString(folder)).filePath(listed.front()), path);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray("content"));
    file.close();
    // The new name mixes escaped bytes with an ordinary "é", and both must reach the disk rightly
    // in one name.
    const QString renamed = path + QStringLiteral(".\u00e9");
    EXPECT_TRUE(QFile::rename(path, renamed));
    EXPECT_TRUE(std::ifstream(QFile::encodeName(renamed).toStdString()).good());
}

} // namespace
