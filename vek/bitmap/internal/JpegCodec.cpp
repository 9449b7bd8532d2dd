#include "vek/bitmap/internal/JpegCodec.h"

#include "VekUtility/MemoryStream.h"

#include <gdcmJPEG12Codec.h>
#include <gdcmJPEG16Codec.h>
#include <gdcmJPEG8Codec.h>
#include <gdcmTransferSyntax.h>

#include <memory>
#include <stdexcept>
#include <vector>

namespace vek {
namespace internal {
namespace {

[[noreturn]] void ThrowDecodingFailed()
{
    throw std::runtime_error("Jpeg decoding failed.");
}

bool IsStartOfFrame(unsigned char i_marker)
{
    return i_marker >= 0xC0 && i_marker <= 0xCF && i_marker != 0xC4 && i_marker != 0xC8 && i_marker != 0xCC;
}

// Huffman-coded frames of 8 or 12 bits, and lossless ones of 16 bits: what the three coders read.
bool IsSupportedFrame(unsigned char i_marker, unsigned i_precision)
{
    const bool lossless = i_marker == 0xC3;
    const bool huffman = i_marker >= 0xC0 && i_marker <= 0xC3;
    return huffman && (i_precision == 8 || i_precision == 12 || (i_precision == 16 && lossless));
}

class ByteReader
{
public:
    explicit ByteReader(std::streambuf& io_buffer) : m_buffer(io_buffer) {}

    bool Next(unsigned char& o_byte)
    {
        const auto c = m_buffer.sbumpc();
        if (c == std::streambuf::traits_type::eof()) {
            return false;
        }
        o_byte = static_cast<unsigned char>(c);
        return true;
    }

    bool Next(unsigned char* o_bytes, std::size_t i_count)
    {
        return static_cast<std::size_t>(
                   m_buffer.sgetn(reinterpret_cast<char*>(o_bytes), static_cast<std::streamsize>(i_count))) == i_count;
    }

private:
    std::streambuf& m_buffer;
};

// The tables a stream has defined so far, one bit per table slot, and what its frame asks of them.
struct JpegTables
{
    unsigned quantization = 0;
    unsigned dcHuffman = 0;
    unsigned acHuffman = 0;
    unsigned char frameMarker = 0;
    unsigned componentId = 0;
    unsigned componentQuantization = 0;
};

// A segment of quantization tables must hold whole tables and nothing more.
bool ReadQuantizationTables(std::vector<unsigned char> const& i_payload, JpegTables& io_tables)
{
    std::size_t position = 0;
    while (position < i_payload.size()) {
        const unsigned precision = i_payload[position] >> 4;
        const unsigned slot = i_payload[position] & 0x0F;
        const std::size_t size = 1 + (precision == 0 ? 64 : 128);
        if (precision > 1 || slot > 3 || size > i_payload.size() - position) {
            return false;
        }
        io_tables.quantization |= 1u << slot;
        position += size;
    }
    return !i_payload.empty();
}

// A segment of Huffman tables must hold whole tables, each with as many values as its code counts say.
bool ReadHuffmanTables(std::vector<unsigned char> const& i_payload, JpegTables& io_tables)
{
    std::size_t position = 0;
    while (position < i_payload.size()) {
        const unsigned tableClass = i_payload[position] >> 4;
        const unsigned slot = i_payload[position] & 0x0F;
        if (tableClass > 1 || slot > 3 || 17 > i_payload.size() - position) {
            return false;
        }
        std::size_t values = 0;
        for (std::size_t i = 1; i <= 16; ++i) {
            values += i_payload[position + i];
        }
        if (values > 256 || 17 + values > i_payload.size() - position) {
            return false;
        }
        (tableClass == 0 ? io_tables.dcHuffman : io_tables.acHuffman) |= 1u << slot;
        position += 17 + values;
    }
    return !i_payload.empty();
}

// A single-component frame header of exactly its declared size.
bool ReadFrameComponent(unsigned char i_marker, std::vector<unsigned char> const& i_payload, JpegTables& io_tables)
{
    if (i_payload.size() != 9) {
        return false;
    }
    const unsigned horizontal = i_payload[7] >> 4;
    const unsigned vertical = i_payload[7] & 0x0F;
    if (horizontal < 1 || horizontal > 4 || vertical < 1 || vertical > 4 || i_payload[8] > 3) {
        return false;
    }
    io_tables.frameMarker = i_marker;
    io_tables.componentId = i_payload[6];
    io_tables.componentQuantization = i_payload[8];
    return true;
}

// A scan header of exactly its declared size, over the frame's component, whose tables are all defined.
bool ScanHasItsTables(std::vector<unsigned char> const& i_payload, JpegTables const& i_tables)
{
    if (i_payload.size() != 6 || i_payload[0] != 1 || i_payload[1] != i_tables.componentId) {
        return false;
    }
    const unsigned dcSlot = i_payload[2] >> 4;
    const unsigned acSlot = i_payload[2] & 0x0F;
    const unsigned spectralStart = i_payload[3];
    const unsigned successiveHigh = i_payload[5] >> 4;
    const bool lossless = i_tables.frameMarker == 0xC3;
    bool usesDc = true;
    bool usesAc = !lossless;
    if (i_tables.frameMarker == 0xC2) {
        // A progressive scan codes either DC (refinements need no table) or AC coefficients.
        usesDc = spectralStart == 0 && successiveHigh == 0;
        usesAc = spectralStart != 0;
    }
    if (dcSlot > 3 || acSlot > 3 || (usesDc && !(i_tables.dcHuffman & (1u << dcSlot))) ||
        (usesAc && !(i_tables.acHuffman & (1u << acSlot)))) {
        return false;
    }
    return lossless || (i_tables.quantization & (1u << i_tables.componentQuantization)) != 0;
}

// Walks the image's markers and scan data up to its end marker and returns the frame's sample precision,
// or 0 for a stream that GDCM must not see: it aborts the process on a header that ends early or on a
// frame its coders do not read, and leaks its decoder on data that ends early or on a table segment that does
// not fit its length. Accepts only single-component frames whose scans have the tables they use.
unsigned WalkMonochromeImage(std::streambuf& io_buffer)
{
    ByteReader reader(io_buffer);
    unsigned char bytes[2];
    if (!reader.Next(bytes, 2) || bytes[0] != 0xFF || bytes[1] != 0xD8) {
        return 0;
    }
    unsigned precision = 0;
    bool inScan = false;
    JpegTables tables;
    std::vector<unsigned char> payload;
    for (;;) {
        unsigned char byte = 0;
        if (!reader.Next(byte)) {
            return 0;
        }
        if (byte != 0xFF) {
            if (!inScan) {
                return 0;
            }
            continue;
        }
        unsigned char marker = 0xFF;
        while (marker == 0xFF) {
            if (!reader.Next(marker)) {
                return 0;
            }
        }
        if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) {
            continue;
        }
        if (marker == 0x00) {
            if (!inScan) {
                return 0;
            }
            continue;
        }
        if (marker == 0xD9) {
            return inScan ? precision : 0;
        }
        if (marker == 0xD8 || !reader.Next(bytes, 2)) {
            return 0;
        }
        const std::size_t length = (std::size_t(bytes[0]) << 8) | bytes[1];
        if (length < 2) {
            return 0;
        }
        payload.resize(length - 2);
        if (!reader.Next(payload.data(), payload.size())) {
            return 0;
        }
        if ((marker == 0xDB && !ReadQuantizationTables(payload, tables)) ||
            (marker == 0xC4 && !ReadHuffmanTables(payload, tables))) {
            return 0;
        }
        if (IsStartOfFrame(marker)) {
            if (precision != 0 || !ReadFrameComponent(marker, payload, tables)) {
                return 0;
            }
            const unsigned framePrecision = payload[0];
            const unsigned height = (unsigned(payload[1]) << 8) | payload[2];
            const unsigned width = (unsigned(payload[3]) << 8) | payload[4];
            const unsigned components = payload[5];
            if (!IsSupportedFrame(marker, framePrecision) || height == 0 || width == 0 || components != 1) {
                return 0;
            }
            precision = framePrecision;
        } else if (marker == 0xDA) {
            if (precision == 0 || !ScanHasItsTables(payload, tables)) {
                return 0;
            }
            inScan = true;
        }
    }
}

unsigned ReadMonochromeSamplePrecision(std::istream& io_stream)
{
    std::streambuf* buffer = io_stream.rdbuf();
    if (buffer == nullptr || !io_stream.good()) {
        return 0;
    }
    try {
        return WalkMonochromeImage(*buffer);
    } catch (const std::exception&) {
        // A stream whose buffer fails cannot be decoded either.
        return 0;
    }
}

// The frame size of the first frame header, read without going past it; empty when a marker before it is
// broken or a scan or the end comes first.
SizePixels WalkToFrameSize(std::streambuf& io_buffer)
{
    ByteReader reader(io_buffer);
    unsigned char bytes[2];
    if (!reader.Next(bytes, 2) || bytes[0] != 0xFF || bytes[1] != 0xD8) {
        return SizePixels();
    }
    std::vector<unsigned char> payload;
    for (;;) {
        unsigned char marker = 0;
        if (!reader.Next(marker) || marker != 0xFF) {
            return SizePixels();
        }
        while (marker == 0xFF) {
            if (!reader.Next(marker)) {
                return SizePixels();
            }
        }
        if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) {
            continue;
        }
        if (marker == 0x00 || marker == 0xD8 || marker == 0xD9 || marker == 0xDA || !reader.Next(bytes, 2)) {
            return SizePixels();
        }
        const std::size_t length = (std::size_t(bytes[0]) << 8) | bytes[1];
        if (length < 2) {
            return SizePixels();
        }
        payload.resize(length - 2);
        if (!reader.Next(payload.data(), payload.size())) {
            return SizePixels();
        }
        if (IsStartOfFrame(marker)) {
            if (payload.size() < 5) {
                return SizePixels();
            }
            const unsigned long width = (static_cast<unsigned long>(payload[3]) << 8) | payload[4];
            const unsigned long height = (static_cast<unsigned long>(payload[1]) << 8) | payload[2];
            return SizePixels(width, height);
        }
    }
}

PixelFormat ToPixelFormat(gdcm::PixelFormat::ScalarType i_scalar_type)
{
    switch (i_scalar_type) {
    case gdcm::PixelFormat::UINT8:
        return PixelFormat::UInt8;
    case gdcm::PixelFormat::INT8:
        return PixelFormat::Int8;
    case gdcm::PixelFormat::UINT12:
        return PixelFormat::UInt12;
    case gdcm::PixelFormat::INT12:
        return PixelFormat::Int16;
    case gdcm::PixelFormat::UINT16:
        return PixelFormat::UInt16;
    case gdcm::PixelFormat::INT16:
        return PixelFormat::Int16;
    default:
        throw std::runtime_error("Unknown pixel format.");
    }
}

template <typename Coder>
bool CodeFrame(std::ostream& o_stream, CachedBitmapSource const& i_packed,
               JpegCompressionParameters const& i_parameters, gdcm::PixelFormat::ScalarType i_scalar_type,
               gdcm::PhotometricInterpretation i_photometric_interpretation)
{
    Coder coder;
    // The base setter: the JPEG codec's own would create a nested coder of its own.
    coder.gdcm::ImageCodec::SetPixelFormat(gdcm::PixelFormat(i_scalar_type));
    coder.SetPhotometricInterpretation(i_photometric_interpretation);
    coder.SetLossless(i_parameters.IsLossless());
    coder.SetQuality(static_cast<double>(i_parameters.GetQuality()));
    const SizePixels size = i_packed.GetSize();
    const unsigned int dimensions[3] = {static_cast<unsigned int>(size.GetWidth()),
                                        static_cast<unsigned int>(size.GetHeight()), 1};
    coder.SetDimensions(dimensions);
    return coder.InternalCode(i_packed.GetBuffer(), i_packed.GetBufferSize(), o_stream);
}

// GDCM's own decode fills a growing string stream and copies it out afterwards, which costs more than the
// decoding. Its coder of the frame's precision, set up as GDCM sets up its own from the header, writes the
// rows straight into the output; for a single-component frame GDCM's copy changes no byte.
template <typename Coder>
bool DecodeFrame(gdcm::ImageCodec const& i_header, std::istream& io_stream, std::ostream& o_stream)
{
    Coder coder;
    coder.SetDimensions(i_header.GetDimensions());
    coder.SetPlanarConfiguration(i_header.GetPlanarConfiguration());
    coder.SetPhotometricInterpretation(i_header.GetPhotometricInterpretation());
    coder.gdcm::ImageCodec::SetPixelFormat(i_header.GetPixelFormat());
    return coder.DecodeByStreams(io_stream, o_stream);
}

} // namespace

JpegCodec::JpegCodec()
{
    SetPixelFormat(gdcm::PixelFormat(gdcm::PixelFormat::UNKNOWN));
}

JpegCodec::~JpegCodec() = default;

CachedBitmapSource JpegCodec::Decode(std::istream& io_stream)
{
    const std::istream::pos_type start = io_stream.tellg();
    const unsigned precision = ReadMonochromeSamplePrecision(io_stream);
    io_stream.clear();
    io_stream.seekg(start);
    if (precision == 0 || !io_stream.good()) {
        ThrowDecodingFailed();
    }
    // Starts GDCM with the coder of the header's precision instead of letting the 8-bit coder fail first.
    SetPixelFormat(gdcm::PixelFormat(precision == 8    ? gdcm::PixelFormat::UINT8
                                     : precision == 12 ? gdcm::PixelFormat::UINT12
                                                       : gdcm::PixelFormat::UINT16));
    gdcm::TransferSyntax unused;
    if (!GetHeaderInfo(io_stream, unused)) {
        ThrowDecodingFailed();
    }
    io_stream.clear();
    io_stream.seekg(start);
    if (!io_stream.good()) {
        ThrowDecodingFailed();
    }

    const PixelFormat format = ToPixelFormat(GetPixelFormat().GetScalarType());
    // The buffer is sized for one sample per pixel: a colour stream would not fit.
    if (GetPixelFormat().GetSamplesPerPixel() != 1) {
        ThrowDecodingFailed();
    }
    const unsigned int* dimensions = GetDimensions();
    if (dimensions[0] > MaxImageSide || dimensions[1] > MaxImageSide ||
        static_cast<unsigned long long>(dimensions[0]) * dimensions[1] > MaxImagePixels) {
        ThrowDecodingFailed();
    }
    const SizePixels size(dimensions[0], dimensions[1]);
    // Not zeroed: the check below makes sure that the decoder wrote every byte before the bitmap is made.
    const std::size_t bytes = size.GetNbPixels() * GetBytesPerPixel(format);
    std::unique_ptr<char[]> pixels(new char[bytes]);

    MemoryStream output(pixels.get(), bytes);
    const bool decoded = precision == 8    ? DecodeFrame<gdcm::JPEG8Codec>(*this, io_stream, output)
                         : precision == 12 ? DecodeFrame<gdcm::JPEG12Codec>(*this, io_stream, output)
                                           : DecodeFrame<gdcm::JPEG16Codec>(*this, io_stream, output);
    if (!decoded) {
        ThrowDecodingFailed();
    }
    // A sample precision other than the header's would leave the buffer short or overfull.
    if (!output.good() || output.tellp() != std::ostream::pos_type(static_cast<std::streamoff>(bytes))) {
        ThrowDecodingFailed();
    }
    return CachedBitmapSource::Create<std::unique_ptr<char[]>>(
        format, std::move(pixels), [](std::unique_ptr<char[]> const& i_pixels) { return i_pixels.get(); }, size,
        MinBitmapRowStride(format, size.GetWidth()));
}

SizePixels JpegCodec::ReadFrameSize(std::istream& io_stream)
{
    const std::istream::pos_type start = io_stream.tellg();
    std::streambuf* buffer = io_stream.rdbuf();
    SizePixels size;
    if (buffer != nullptr && io_stream.good()) {
        try {
            size = WalkToFrameSize(*buffer);
        } catch (const std::exception&) {
            size = SizePixels();
        }
    }
    io_stream.clear();
    io_stream.seekg(start);
    if (size.IsEmpty() || !io_stream.good()) {
        ThrowDecodingFailed();
    }
    return size;
}

void JpegCodec::Encode(std::ostream& o_stream, IBitmapSource const& i_bitmap,
                       JpegCompressionParameters const& i_parameters, gdcm::PixelFormat::ScalarType i_scalar_type,
                       gdcm::PhotometricInterpretation i_photometric_interpretation)
{
    using Coding = bool (*)(std::ostream&, CachedBitmapSource const&, JpegCompressionParameters const&,
                            gdcm::PixelFormat::ScalarType, gdcm::PhotometricInterpretation);
    Coding code = nullptr;
    switch (i_scalar_type) {
    case gdcm::PixelFormat::UINT8:
    case gdcm::PixelFormat::INT8:
        code = &CodeFrame<gdcm::JPEG8Codec>;
        break;
    case gdcm::PixelFormat::UINT12:
    case gdcm::PixelFormat::INT12:
        code = &CodeFrame<gdcm::JPEG12Codec>;
        break;
    case gdcm::PixelFormat::UINT16:
    case gdcm::PixelFormat::INT16:
        code = &CodeFrame<gdcm::JPEG16Codec>;
        break;
    default:
        throw std::runtime_error("Unsupported pixel format.");
    }
    // Any row stride and any source: the coder reads one packed frame.
    const CachedBitmapSource packed = CachedBitmapSource::Create(i_bitmap);
    if (!code(o_stream, packed, i_parameters, i_scalar_type, i_photometric_interpretation)) {
        throw std::runtime_error("Jpeg encoding failed.");
    }
}

} // namespace internal
} // namespace vek
