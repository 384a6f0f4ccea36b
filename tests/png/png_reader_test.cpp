/*
 * Feeds PngImage small PNG files built in memory and checks either the pixels or the error. Four
 * parameterised groups cover broken files, unusual but valid files, pixel conversion and row
 * filters; the plain tests at the end cover alpha lines, header values, reuse after a failure and
 * loading from disk. Each group has a case struct, a function that lists the cases and a test body
 * that loads the file. Where the libpng oracle is built in, the variant and conversion groups also
 * compare their pixels with libpng's.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "base/error.h"
#include "imaging/png/png_image.h"
#include "png/png_test_data.h"
#include "support/png_writer.h"

#if PINEWICK_HAVE_LIBPNG_ORACLE
#include "png/libpng_oracle.h"
#endif

namespace pinewick {
namespace {

using png_test::Big16;
using png_test::Bytes;
using png_test::Chunk;
using png_test::Compress;
using png_test::IdatChunk;
using png_test::IendChunk;
using png_test::IhdrChunk;
using png_test::PngFile;
using png_test::RgbaOf;
using png_test::SimplePng;

// A 2 x 2 8-bit grey picture, both rows unfiltered.
const Bytes kGreyRows = {0, 10, 20, 0, 30, 40};

// Puts the chunks as given behind the header of a 2 x 2 8-bit grey picture. Nothing is added after
// them, not even IEND, so a case can leave a chunk out, repeat it or put it in the wrong place.
Bytes GreyPng(std::initializer_list<Bytes> middle) {
  Bytes out = PngFile({IhdrChunk(2, 2, 8, 0)});
  for (const Bytes& chunk : middle) out.insert(out.end(), chunk.begin(), chunk.end());
  return out;
}

Bytes Concat(std::initializer_list<Bytes> parts) {
  Bytes out;
  for (const Bytes& part : parts) out.insert(out.end(), part.begin(), part.end());
  return out;
}

// Gives the first eight bytes of a chunk, a big-endian length and the type, with no data or CRC.
// The length can therefore promise more than follows: 0x80000000 becomes 80 00 00 00.
Bytes RawChunkHeader(std::uint32_t length, const char* type) {
  const auto byte = [](std::uint32_t v) { return static_cast<std::uint8_t>(v & 0xFF); };
  return {byte(length >> 24), byte(length >> 16), byte(length >> 8), byte(length),
          byte(static_cast<std::uint8_t>(type[0])), byte(static_cast<std::uint8_t>(type[1])),
          byte(static_cast<std::uint8_t>(type[2])), byte(static_cast<std::uint8_t>(type[3]))};
}

// Our pixels must be libpng's too, where libpng is at hand.
void ExpectSameAsLibpng([[maybe_unused]] const Bytes& file, [[maybe_unused]] const PngImage& image) {
#if PINEWICK_HAVE_LIBPNG_ORACLE
  // Without the oracle this body is empty and both parameters go unused, hence their maybe_unused
  // marks.
  png_test::LibpngImage reference;
  std::string error;
  // A failed ASSERT leaves this helper but not the calling test; it also keeps the pixels from
  // being compared with a reference that was not decoded.
  ASSERT_TRUE(png_test::DecodeWithLibpng(file, reference, error)) << error;
  EXPECT_EQ(RgbaOf(image), reference.rgba);
#endif
}

struct FaultCase {
  // Becomes part of the GoogleTest test name, so it must be unique in the list and hold only
  // letters, digits and underscores.
  const char* name;
  Bytes file;
  const char* message;  // a fragment the error must contain
};

// Prints the name in place of GoogleTest's default dump of the struct's bytes.
void PrintTo(const FaultCase& c, std::ostream* os) { *os << c.name; }

// Breaks one thing per case, so that the expected message can be tied to that fault. The variables
// at the top are damaged copies of the same 2 x 2 picture or its compressed rows.
std::vector<FaultCase> FaultCases() {
  const Bytes compressed = Compress(kGreyRows);
  Bytes badSignature = SimplePng(2, 2, 8, 0, kGreyRows);
  // Byte 1 of the signature is the letter P.
  badSignature[1] = 'Q';
  const Bytes good = SimplePng(2, 2, 8, 0, kGreyRows);
  // Drops the 12 bytes of IEND, then 6 more: the 4 CRC bytes of IDAT and the last 2 of its data.
  // The length in the IDAT header now reaches past the end of the file.
  const Bytes cutInIdat(good.begin(), good.end() - 12 - 6);
  // A zlib stream ends in a 4-byte Adler-32 sum. Without it the rows still inflate in full, but
  // the stream never reports its end.
  Bytes cutStream(compressed.begin(), compressed.end() - 4);  // no checksum
  Bytes badChecksum = compressed;
  // Spoils the Adler-32 sum at the end of the stream and leaves the deflate data alone. Chunk
  // works on the altered bytes, so the chunk CRC agrees and the fault is left for zlib to find.
  badChecksum.back() ^= 0xFF;
  const Bytes half(compressed.begin(), compressed.begin() + static_cast<std::ptrdiff_t>(compressed.size() / 2));
  // 16 MiB of zeros for a 1 x 1 grey picture, whose rows need 2 bytes: a filter type and a sample.
  const Bytes bomb(16u << 20, 0);
  const Bytes palette = {255, 0, 0, 0, 0, 255};
  const Bytes paletteRows = {0, 0, 1};
  // Byte counts in the messages include one filter byte per row: 2 x 2 grey needs 2 * (1 + 2) = 6.
  // Files with a bad header value often stop after IHDR, since that value must be reported before
  // the lack of further chunks. The 16384 x 4097 case keeps within the limit for each side, but at
  // 8 bytes per pixel it takes 512.125 MiB, reported as 513.
  return {
      {"Empty", {}, "empty file"},
      {"BadSignature", badSignature, "not a PNG file (bad signature)"},
      {"SignatureOnly", PngFile({}), "truncated file"},
      {"IhdrNotFirst", PngFile({Chunk("gAMA", Bytes(4, 1)), IhdrChunk(2, 2, 8, 0), IdatChunk(kGreyRows), IendChunk()}),
       "missing IHDR chunk (the first chunk is gAMA)"},
      {"ShortIhdr", PngFile({Chunk("IHDR", Bytes(12, 1))}), "bad IHDR chunk length 12 (expected 13)"},
      {"BadIhdrCrc", PngFile({Chunk("IHDR", Bytes{0, 0, 0, 2, 0, 0, 0, 2, 8, 0, 0, 0, 0}, true)}),
       "bad CRC in IHDR chunk"},
      {"BadIdatCrc", GreyPng({Chunk("IDAT", compressed, true), IendChunk()}), "bad CRC in IDAT chunk"},
      {"BadFilterType", GreyPng({IdatChunk(Bytes{0, 10, 20, 7, 30, 40}), IendChunk()}), "bad filter type 7 in row 1"},
      {"BadFilterTypeInterlaced", PngFile({IhdrChunk(1, 1, 8, 0, 1), IdatChunk(Bytes{5, 10}), IendChunk()}),
       "bad filter type 5 in row 0 of interlace pass 1"},
      {"FileCutInsideIdat", cutInIdat, "truncated file (IDAT chunk of"},
      {"TooFewRows", GreyPng({IdatChunk(Bytes{0, 10, 20}), IendChunk()}), "not enough image data (3 of 6 bytes)"},
      {"CompressedStreamCutShort", GreyPng({Chunk("IDAT", half), IendChunk()}), "not enough image data"},
      {"CompressedStreamWithoutEnd", GreyPng({Chunk("IDAT", cutStream), IendChunk()}), "truncated image data"},
      {"BadZlibChecksum", GreyPng({Chunk("IDAT", badChecksum), IendChunk()}), "corrupt image data (incorrect data check)"},
      {"NotZlib", GreyPng({Chunk("IDAT", Bytes(40, 0xFF)), IendChunk()}), "corrupt image data"},
      {"TooMuchImageData", GreyPng({IdatChunk(Bytes{0, 10, 20, 0, 30, 40, 0, 50, 60}), IendChunk()}),
       "too much image data (more than the 6 bytes the header implies)"},
      {"ZipBomb", PngFile({IhdrChunk(1, 1, 8, 0), IdatChunk(bomb), IendChunk()}), "too much image data"},
      {"UnknownCriticalChunk", GreyPng({Chunk("CrIt", {}), IdatChunk(kGreyRows), IendChunk()}),
       "unknown critical chunk \"CrIt\""},
      {"InvalidChunkType", GreyPng({Chunk("I?AT", {}), IdatChunk(kGreyRows), IendChunk()}), "invalid chunk type 0x493F4154"},
      {"ChunkLengthOver2GiB", GreyPng({RawChunkHeader(0x80000000u, "tEXt"), Bytes(8, 0)}),
       "bad length 2147483648 of tEXt chunk"},
      {"ChunkPastEndOfFile", GreyPng({RawChunkHeader(1000, "tEXt"), Bytes(8, 0)}),
       "truncated file (tEXt chunk of 1000 bytes, only 8 left)"},
      {"ChunkHeaderCut", GreyPng({IdatChunk(kGreyRows), Bytes{0, 0, 0}}), "truncated file (chunk header cut off"},
      {"MissingIend", GreyPng({IdatChunk(kGreyRows)}), "missing IEND chunk"},
      {"MissingIdat", GreyPng({IendChunk()}), "missing IDAT chunk"},
      {"IdatSplitByOtherChunk",
       GreyPng({Chunk("IDAT", Bytes(compressed.begin(), compressed.begin() + 4)), Chunk("tEXt", Bytes{'a', 0, 'b'}),
                Chunk("IDAT", Bytes(compressed.begin() + 4, compressed.end())), IendChunk()}),
       "IDAT chunks are not consecutive"},
      {"DuplicateIhdr", GreyPng({IhdrChunk(2, 2, 8, 0), IdatChunk(kGreyRows), IendChunk()}), "duplicate IHDR chunk"},
      {"IendWithData", GreyPng({IdatChunk(kGreyRows), Chunk("IEND", Bytes{0})}), "bad IEND chunk length 1"},
      {"MissingPalette", SimplePng(3, 1, 8, 3, paletteRows), "missing PLTE chunk (required for colour type 3)"},
      {"PaletteInGrey", GreyPng({Chunk("PLTE", palette), IdatChunk(kGreyRows), IendChunk()}),
       "PLTE chunk not allowed for colour type 0"},
      {"PaletteBadLength", SimplePng(3, 1, 8, 3, paletteRows, {Chunk("PLTE", Bytes(4, 0))}), "bad PLTE chunk length 4"},
      {"DuplicatePalette", SimplePng(3, 1, 8, 3, paletteRows, {Chunk("PLTE", palette), Chunk("PLTE", palette)}),
       "duplicate PLTE chunk"},
      {"PaletteAfterIdat",
       PngFile({IhdrChunk(3, 1, 8, 3), Chunk("PLTE", palette), IdatChunk(paletteRows), Chunk("PLTE", palette), IendChunk()}),
       "PLTE chunk after IDAT"},
      {"TransparencyLongerThanPalette",
       SimplePng(3, 1, 8, 3, paletteRows, {Chunk("PLTE", palette), Chunk("tRNS", Bytes{1, 2, 3})}),
       "bad tRNS chunk length 3 for a palette of 2 entries"},
      {"TransparencyBeforePalette",
       SimplePng(3, 1, 8, 3, paletteRows, {Chunk("tRNS", Bytes{1}), Chunk("PLTE", palette)}), "tRNS chunk before PLTE"},
      {"TransparencyWithAlphaChannel", SimplePng(1, 1, 8, 6, Bytes{0, 1, 2, 3, 4}, {Chunk("tRNS", Bytes(6, 0))}),
       "tRNS chunk not allowed for colour type 6"},
      {"TransparencyBadLength", GreyPng({Chunk("tRNS", Bytes{0}), IdatChunk(kGreyRows), IendChunk()}),
       "bad tRNS chunk length 1 for colour type 0 (expected 2)"},
      {"DuplicateTransparency",
       GreyPng({Chunk("tRNS", Bytes{0, 1}), Chunk("tRNS", Bytes{0, 1}), IdatChunk(kGreyRows), IendChunk()}),
       "duplicate tRNS chunk"},
      {"TransparencyAfterIdat", GreyPng({IdatChunk(kGreyRows), Chunk("tRNS", Bytes{0, 1}), IendChunk()}),
       "tRNS chunk after IDAT"},
      {"ZeroWidth", PngFile({IhdrChunk(0, 5, 8, 0)}), "invalid image size 0 x 5"},
      {"TooWide", PngFile({IhdrChunk(20000, 10, 8, 0)}), "image too large: 20000 x 10 (limit 16384)"},
      {"TooTall", PngFile({IhdrChunk(10, 16385, 8, 0)}), "image too large: 10 x 16385 (limit 16384)"},
      {"HugeDimensions", PngFile({IhdrChunk(0xFFFFFFFFu, 0xFFFFFFFFu, 8, 6)}),
       "image too large: 4294967295 x 4294967295 (limit 16384)"},
      {"OverDecodedSizeLimit", PngFile({IhdrChunk(16384, 16384, 8, 6), IdatChunk(Bytes{0}), IendChunk()}),
       "image too large: 16384 x 16384 needs 1025 MiB decoded (limit 256 MiB)"},
      {"SixteenBitOverDecodedSizeLimit", PngFile({IhdrChunk(16384, 4097, 16, 6), IdatChunk(Bytes{0}), IendChunk()}),
       "image too large: 16384 x 4097 needs 513 MiB decoded (limit 256 MiB)"},
      // Within the limits, but 30 compressed bytes cannot hold 64 MB of rows:
      // refused before the buffer for them is allocated.
      {"FarTooLittleData", PngFile({IhdrChunk(8000, 8000, 8, 0), IdatChunk(Bytes(8, 0)), IendChunk()}),
       "not enough image data ("},
      {"ColourTypeOne", PngFile({IhdrChunk(2, 2, 8, 1)}), "invalid colour type 1"},
      {"ColourTypeNine", PngFile({IhdrChunk(2, 2, 8, 9)}), "invalid colour type 9"},
      {"RgbDepthThree", PngFile({IhdrChunk(2, 2, 3, 2)}), "invalid bit depth 3 for colour type 2"},
      {"PaletteDepthSixteen", PngFile({IhdrChunk(2, 2, 16, 3)}), "invalid bit depth 16 for colour type 3"},
      {"GreyAlphaDepthFour", PngFile({IhdrChunk(2, 2, 4, 4)}), "invalid bit depth 4 for colour type 4"},
      {"DepthZero", PngFile({IhdrChunk(2, 2, 0, 0)}), "invalid bit depth 0 for colour type 0"},
      {"CompressionMethod", PngFile({IhdrChunk(2, 2, 8, 0, 0, 1, 0)}), "unknown compression method 1"},
      {"FilterMethod", PngFile({IhdrChunk(2, 2, 8, 0, 0, 0, 1)}), "unknown filter method 1"},
      {"InterlaceMethod", PngFile({IhdrChunk(2, 2, 8, 0, 2)}), "unknown interlace method 2"},
  };
}

class PngFaultTest : public ::testing::TestWithParam<FaultCase> {};

// Loads the broken file, looks for the fragment in the error text, then checks that the image is
// empty. An exception of another type is not caught here and fails the test.
TEST_P(PngFaultTest, IsRejectedWithAClearMessage) {
  PngImage image;
  try {
    image.LoadFromMemory(GetParam().file);
    // FAIL returns from the test, so the checks below the catch block run only after an Error was
    // thrown.
    FAIL() << "loaded a " << image.Width() << " x " << image.Height() << " image";
  } catch (const Error& e) {
    EXPECT_NE(std::string(e.what()).find(GetParam().message), std::string::npos)
        << "message: " << e.what() << "\nexpected to contain: " << GetParam().message;
  }
  // A failed load must leave no size and no pixels behind, even when the header was good and the
  // fault came later.
  EXPECT_EQ(image.Width(), 0);
  EXPECT_EQ(image.Height(), 0);
  EXPECT_TRUE(image.Rgba().empty());
}

// The generator turns each case name into the test's suffix, so a single fault can be picked with
// a test filter.
INSTANTIATE_TEST_SUITE_P(Png, PngFaultTest, ::testing::ValuesIn(FaultCases()),
                         [](const auto& p) { return std::string(p.param.name); });

// Files that differ from the plain 2 x 2 grey picture only in ways a reader
// must accept.
struct VariantCase {
  const char* name;
  Bytes file;
};

void PrintTo(const VariantCase& c, std::ostream* os) { *os << c.name; }

// Each file must decode to the same four grey pixels. In BytesAfterCompressedStream the extra
// bytes follow the end of the zlib stream and are ignored, whereas TooMuchImageData above has its
// surplus inside the stream and is refused. A lower-case first letter, as in abCD, marks a chunk
// that a reader may skip if it doesn't know it.
std::vector<VariantCase> VariantCases() {
  const Bytes compressed = Compress(kGreyRows);
  // Starts with an IDAT chunk of length 0, which is valid and adds nothing to the stream.
  Bytes oneByteChunks = PngFile({IhdrChunk(2, 2, 8, 0), Chunk("IDAT", {})});
  for (std::uint8_t byte : compressed) {
    // One chunk per compressed byte, each with its own header and CRC, so even the 2-byte zlib
    // header is split across chunks.
    const Bytes chunk = Chunk("IDAT", Bytes{byte});
    oneByteChunks.insert(oneByteChunks.end(), chunk.begin(), chunk.end());
  }
  oneByteChunks = Concat({oneByteChunks, IendChunk()});
  return {
      {"UnknownAncillaryChunks",
       GreyPng({Chunk("abCD", Bytes{1, 2, 3}), IdatChunk(kGreyRows), Chunk("zzZZ", {}), IendChunk()})},
      {"IdatInOneByteChunks", oneByteChunks},
      {"BytesAfterIend", Concat({SimplePng(2, 2, 8, 0, kGreyRows), Bytes{'j', 'u', 'n', 'k'}})},
      {"BytesAfterCompressedStream", GreyPng({Chunk("IDAT", Concat({compressed, Bytes{1, 2, 3}})), IendChunk()})},
      {"KnownAncillaryChunks",
       GreyPng({Chunk("gAMA", Bytes{0, 0, 0xB1, 0x8F}), Chunk("sRGB", Bytes{0}), IdatChunk(kGreyRows),
                Chunk("tEXt", Bytes{'k', 0, 'v'}), IendChunk()})},
  };
}

class PngVariantTest : public ::testing::TestWithParam<VariantCase> {};

// Grey g must come out as g, g, g, 255, row by row: 10 and 20, then 30 and 40.
TEST_P(PngVariantTest, DecodesLikeThePlainFile) {
  PngImage image;
  image.LoadFromMemory(GetParam().file);
  const std::vector<std::uint8_t> expected = {10, 10, 10, 255, 20, 20, 20, 255, 30, 30, 30, 255, 40, 40, 40, 255};
  EXPECT_EQ(RgbaOf(image), expected);
  ExpectSameAsLibpng(GetParam().file, image);
}

INSTANTIATE_TEST_SUITE_P(Png, PngVariantTest, ::testing::ValuesIn(VariantCases()),
                         [](const auto& p) { return std::string(p.param.name); });

// Pixel conversion rules, each on a small picture with hand-worked results.
struct ConversionCase {
  const char* name;
  Bytes file;
  // Four bytes per pixel, red, green, blue, alpha, from left to right.
  std::vector<std::uint8_t> rgba;
};

void PrintTo(const ConversionCase& c, std::ostream* os) { *os << c.name; }

// Covers sample widening and narrowing, tRNS keys and palette lookups. Samples below 8 bits are
// packed from the high end of the byte and scaled to the full range: 0b00011011 holds 0, 1, 2, 3,
// which times 85 gives 0, 85, 170, 255. Four-bit samples are multiplied by 17, so 0xA becomes
// 0xAA. The key in Grey2KeyAfterReplication is 2, the sample as stored, and not the 170 it turns
// into.
std::vector<ConversionCase> ConversionCases() {
  // Two entries, so index 2 and above lie outside it.
  const Bytes palette = {10, 20, 30, 200, 210, 220};
  return {
      // 0x12FF would round up to 0x13; the high byte is kept.
      {"Rgb16KeepsHighByte", SimplePng(1, 1, 16, 2, Concat({Bytes{0}, Big16({0x12FF, 0x3400, 0xAB80})})),
       {0x12, 0x34, 0xAB, 255}},
      {"RgbAlpha16KeepsHighByte", SimplePng(1, 1, 16, 6, Concat({Bytes{0}, Big16({0x01FF, 0x02FF, 0x03FF, 0x80FF})})),
       {1, 2, 3, 0x80}},
      {"Grey1Replicated", SimplePng(4, 1, 1, 0, Bytes{0, 0b10110000}), {255, 255, 255, 255, 0, 0, 0, 255, 255, 255, 255, 255, 255, 255, 255, 255}},
      {"Grey2Replicated", SimplePng(4, 1, 2, 0, Bytes{0, 0b00011011}), {0, 0, 0, 255, 85, 85, 85, 255, 170, 170, 170, 255, 255, 255, 255, 255}},
      {"Grey4Replicated", SimplePng(2, 1, 4, 0, Bytes{0, 0xA3}), {0xAA, 0xAA, 0xAA, 255, 0x33, 0x33, 0x33, 255}},
      {"Grey16KeepsHighByte", SimplePng(1, 1, 16, 0, Concat({Bytes{0}, Big16({0xFE01})})), {0xFE, 0xFE, 0xFE, 255}},
      {"GreyAlpha8", SimplePng(1, 1, 8, 4, Bytes{0, 77, 128}), {77, 77, 77, 128}},
      // Both pixels have high byte 0x12; only the full 16 bits tell them apart.
      {"Grey16KeyComparedAtFullDepth",
       SimplePng(2, 1, 16, 0, Concat({Bytes{0}, Big16({0x1234, 0x1235})}), {Chunk("tRNS", Big16({0x1234}))}),
       {0x12, 0x12, 0x12, 0, 0x12, 0x12, 0x12, 255}},
      {"Rgb16KeyComparedAtFullDepth",
       SimplePng(2, 1, 16, 2, Concat({Bytes{0}, Big16({1, 2, 3, 1, 2, 4})}), {Chunk("tRNS", Big16({1, 2, 3}))}),
       {0, 0, 0, 0, 0, 0, 0, 255}},
      {"Rgb8Key", SimplePng(2, 1, 8, 2, Bytes{0, 5, 6, 7, 5, 6, 8}, {Chunk("tRNS", Big16({5, 6, 7}))}),
       {5, 6, 7, 0, 5, 6, 8, 255}},
      // Bits of the key beyond the bit depth are dropped: 0x13 keys 3.
      {"Grey4KeyMasked", SimplePng(2, 1, 4, 0, Bytes{0, 0x35}, {Chunk("tRNS", Big16({0x13}))}),
       {0x33, 0x33, 0x33, 0, 0x55, 0x55, 0x55, 255}},
      {"Grey2KeyAfterReplication", SimplePng(2, 1, 2, 0, Bytes{0, 0b01100000}, {Chunk("tRNS", Big16({2}))}),
       {85, 85, 85, 255, 170, 170, 170, 0}},
      // Palette alpha for the entries the tRNS chunk lists, opaque beyond
      // it; an index beyond the palette is opaque black.
      {"PaletteAlphaAndOutOfRangeIndex",
       SimplePng(3, 1, 8, 3, Bytes{0, 0, 1, 5}, {Chunk("PLTE", palette), Chunk("tRNS", Bytes{100})}),
       {10, 20, 30, 100, 200, 210, 220, 255, 0, 0, 0, 255}},
      {"Palette1Bit", SimplePng(3, 1, 1, 3, Bytes{0, 0b01000000}, {Chunk("PLTE", palette)}),
       {10, 20, 30, 255, 200, 210, 220, 255, 10, 20, 30, 255}},
      // More palette entries than 1 bit can index are accepted.
      {"PaletteLongerThanDepthAllows",
       SimplePng(2, 1, 1, 3, Bytes{0, 0b10000000}, {Chunk("PLTE", Concat({palette, Bytes{1, 2, 3}}))}),
       {200, 210, 220, 255, 10, 20, 30, 255}},
  };
}

class PngConversionTest : public ::testing::TestWithParam<ConversionCase> {};

// The hand-worked pixels are checked first; the libpng comparison then guards against a mistake in
// working them out.
TEST_P(PngConversionTest, GivesTheExpectedRgba) {
  PngImage image;
  image.LoadFromMemory(GetParam().file);
  EXPECT_EQ(RgbaOf(image), GetParam().rgba);
  ExpectSameAsLibpng(GetParam().file, image);
}

INSTANTIATE_TEST_SUITE_P(Png, PngConversionTest, ::testing::ValuesIn(ConversionCases()),
                         [](const auto& p) { return std::string(p.param.name); });

// Every filter type, on its own and mixed, for every pixel size from 1 to 8
// bytes, on an odd number of rows, one pixel wide and wider: rows are filtered here and must come back
// unchanged.
struct FilterCase {
  // The PNG colour type number: 0 grey, 2 RGB, 4 grey with alpha, 6 RGB with alpha.
  int colorType;
  int bitDepth;
  // Bytes per pixel, channels times bytes per sample. It must agree with the two fields above,
  // because both the row size and the filter's distance to the left neighbour come from it.
  int stride;
  int filter;  // 5: a mix, see kMixedFilters
  int width;
};

void PrintTo(const FilterCase& c, std::ostream* os) {
  *os << "colour type " << c.colorType << ", " << c.bitDepth << " bits, filter " << c.filter << ", width " << c.width;
}

class PngFilterTest : public ::testing::TestWithParam<FilterCase> {};

// Makes random rows, filters them with FilterRow, loads the resulting file and compares the pixels
// with ones worked out straight from the unfiltered rows. An error in undoing a filter spreads to
// later bytes and rows, so eleven rows give it room to show.
TEST_P(PngFilterTest, RowsComeBackUnchanged) {
  const FilterCase& c = GetParam();
  // Paeth rows alone, in pairs and in a run of three, between the others.
  constexpr int kMixedFilters[] = {4, 4, 4, 1, 4, 2, 3, 4, 4, 4, 0};
  // Must not exceed the number of entries in kMixedFilters, which is indexed by row and has
  // eleven.
  constexpr int kHeight = 11;
  const auto rowBytes = static_cast<std::size_t>(c.width * c.stride);
  std::vector<Bytes> rows(kHeight, Bytes(rowBytes));
  // A fixed seed keeps the rows the same from run to run, so a failing case can be repeated.
  std::uint32_t seed = 12345;
  for (Bytes& row : rows) {
    for (std::uint8_t& b : row) {
      seed = seed * 1103515245u + 12345u;
      b = static_cast<std::uint8_t>(seed >> 16);
    }
  }
  Bytes filtered;
  for (int y = 0; y < kHeight; ++y) {
    const int type = c.filter == 5 ? kMixedFilters[y] : c.filter;
    // PNG filters predict from the unfiltered bytes of the row above, so this takes the row from
    // rows and not from filtered. The first row has none and passes an empty one.
    const Bytes above = y > 0 ? rows[static_cast<std::size_t>(y - 1)] : Bytes{};
    const Bytes row = png_test::FilterRow(type, rows[static_cast<std::size_t>(y)], above, c.stride);
    // The result goes into the image data as it is, so FilterRow's output already starts with the
    // filter type byte.
    filtered.insert(filtered.end(), row.begin(), row.end());
  }
  const Bytes file = SimplePng(static_cast<std::uint32_t>(c.width), kHeight, c.bitDepth, c.colorType, filtered);
  PngImage image;
  image.LoadFromMemory(file);
  std::vector<std::uint8_t> expected;
  for (const Bytes& row : rows) {
    for (std::size_t x = 0; x < static_cast<std::size_t>(c.width); ++x) {
      const std::uint8_t* p = row.data() + x * static_cast<std::size_t>(c.stride);
      // Distance between channels in bytes. PNG stores 16-bit samples high byte first, so for
      // 16-bit RGB the bytes taken are 0, 2 and 4 of the six.
      const std::size_t s = c.bitDepth == 16 ? 2 : 1;  // keep the high byte
      switch (c.colorType) {
        case 0:
          expected.insert(expected.end(), {p[0], p[0], p[0], 255});
          break;
        case 2:
          expected.insert(expected.end(), {p[0], p[s], p[2 * s], 255});
          break;
        case 4:
          expected.insert(expected.end(), {p[0], p[0], p[0], p[s]});
          break;
        // Colour type 6, the one left among the pixel sizes listed in FilterCases.
        default:
          expected.insert(expected.end(), {p[0], p[s], p[2 * s], p[3 * s]});
      }
    }
  }
  EXPECT_EQ(RgbaOf(image), expected);
}

// Combines six pixel sizes, six filter settings and two widths into 72 cases.
std::vector<FilterCase> FilterCases() {
  std::vector<FilterCase> cases;
  // The last two values of each entry, filter and width, are placeholders that the loops below
  // overwrite.
  const FilterCase pixelSizes[] = {{0, 8, 1, 0, 0},  {4, 8, 2, 0, 0},  {2, 8, 3, 0, 0},
                                   {6, 8, 4, 0, 0},  {2, 16, 6, 0, 0}, {6, 16, 8, 0, 0}};
  for (FilterCase c : pixelSizes) {
    for (int filter = 0; filter <= 5; ++filter) {
      // At width 1 no pixel has a left neighbour, so the filters see zeros there; at width 7 six
      // of the seven pixels in a row have one.
      for (int width : {1, 7}) {
        c.filter = filter;
        c.width = width;
        cases.push_back(c);
      }
    }
  }
  return cases;
}

// The stride is left out of the name, since colour type and depth already settle it and keep the
// names unique.
INSTANTIATE_TEST_SUITE_P(Png, PngFilterTest, ::testing::ValuesIn(FilterCases()), [](const auto& p) {
  const FilterCase& c = p.param;
  return "Type" + std::to_string(c.colorType) + "Depth" + std::to_string(c.bitDepth) +
         (c.filter == 5 ? std::string("MixedFilters") : "Filter" + std::to_string(c.filter)) + "Width" +
         std::to_string(c.width);
});

// Colour types 4 and 6 must give a line of alpha bytes, the others a null pointer. The palette
// case has a tRNS chunk and still expects null: transparency from a palette doesn't count as an
// alpha channel here.
TEST(PngImageTest, AlphaScanlineOnlyForAlphaChannels) {
  struct Case {
    int colorType;
    Bytes file;
    std::vector<std::uint8_t> row1Alpha;  // empty: no alpha line expected
  };
  // In the 16-bit case row 1 has alphas 0x0DFF and 0x0EFF; their high bytes are the expected 13
  // and 14.
  const Case cases[] = {
      {0, SimplePng(2, 2, 8, 0, kGreyRows), {}},
      {2, SimplePng(1, 2, 8, 2, Bytes{0, 1, 2, 3, 0, 4, 5, 6}), {}},
      {3, SimplePng(1, 2, 8, 3, Bytes{0, 0, 0, 0}, {Chunk("PLTE", Bytes{1, 2, 3}), Chunk("tRNS", Bytes{9})}), {}},
      {4, SimplePng(2, 2, 8, 4, Bytes{0, 1, 11, 2, 12, 0, 3, 13, 4, 14}), {13, 14}},
      {4, SimplePng(2, 2, 16, 4, Concat({Bytes{0}, Big16({1, 0x0B00, 2, 0x0C00}), Bytes{0}, Big16({3, 0x0DFF, 4, 0x0EFF})})),
       {13, 14}},
      {6, SimplePng(2, 2, 8, 6, Bytes{0, 1, 2, 3, 21, 4, 5, 6, 22, 0, 7, 8, 9, 23, 1, 2, 3, 24}), {23, 24}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("colour type " + std::to_string(c.colorType));
    PngImage image;
    image.LoadFromMemory(c.file);
    EXPECT_EQ(static_cast<int>(image.ColorType()), c.colorType);
    if (c.row1Alpha.empty()) {
      EXPECT_EQ(image.AlphaScanline(0), nullptr);
      EXPECT_EQ(image.AlphaScanline(1), nullptr);
    } else {
      // Has to be an ASSERT, because the next line reads through the pointer.
      ASSERT_NE(image.AlphaScanline(1), nullptr);
      // Reads two bytes because the pictures with an alpha channel are two pixels wide. Row 1 is
      // used so that a line pointer that ignores the row number would fail.
      EXPECT_EQ(std::vector<std::uint8_t>(image.AlphaScanline(1), image.AlphaScanline(1) + 2), c.row1Alpha);
      // Valid rows are 0 and 1. The row just past the end and a negative one give null, not a
      // pointer outside the picture.
      EXPECT_EQ(image.AlphaScanline(2), nullptr);
      EXPECT_EQ(image.AlphaScanline(-1), nullptr);
    }
  }
}

// Starts with the size of an image that has loaded nothing, then loads a 3 x 2 interlaced 16-bit
// RGB picture. At 6 bytes per pixel a one-pixel pass takes 1 + 6 = 7 bytes and pass 7 takes 1 + 18
// = 19. Passes 2, 3 and 5 hold no pixels at this size and so have no bytes at all, not even a
// filter type.
TEST(PngImageTest, ReportsTheHeader) {
  PngImage image;
  EXPECT_EQ(image.Width(), 0);
  EXPECT_EQ(image.Height(), 0);
  // Adam7 passes 1, 4 and 6 hold one pixel each, pass 7 a row of three.
  image.LoadFromMemory(PngFile({IhdrChunk(3, 2, 16, 2, 1), IdatChunk(Bytes(7 + 7 + 7 + 19, 0)), IendChunk()}));
  EXPECT_EQ(image.Width(), 3);
  EXPECT_EQ(image.Height(), 2);
  EXPECT_EQ(image.ColorType(), PngColorType::kRgb);
  EXPECT_EQ(image.BitDepth(), 16);
  EXPECT_TRUE(image.Interlaced());
  // The output is 8-bit RGBA whatever the source: 24 bytes here, though the file has three 16-bit
  // channels.
  EXPECT_EQ(image.Rgba().size(), 3u * 2u * 4u);
}

// Loads a picture with an alpha channel, then a broken one into the same object. Size, pixels and
// alpha line of the first picture must all be gone, so a caller that catches the error can't go on
// using old data.
TEST(PngImageTest, FailedLoadEmptiesAnImageThatHeldAPicture) {
  PngImage image;
  image.LoadFromMemory(SimplePng(2, 2, 8, 4, Bytes{0, 1, 2, 3, 4, 0, 5, 6, 7, 8}));
  ASSERT_EQ(image.Width(), 2);
  // The header and first row are good; the fault is filter type 9 in the second row, so it turns
  // up after the new size is known.
  EXPECT_THROW(image.LoadFromMemory(GreyPng({IdatChunk(Bytes{0, 1, 2, 9, 3, 4}), IendChunk()})), Error);
  EXPECT_EQ(image.Width(), 0);
  EXPECT_EQ(image.Height(), 0);
  EXPECT_TRUE(image.Rgba().empty());
  EXPECT_EQ(image.AlphaScanline(0), nullptr);
}

TEST(PngImageTest, LoadFromFileNamesAMissingFile) {
  // PINEWICK_TESTDATA_DIR has to be a string literal, since it is joined to the rest of the path
  // at compile time.
  const std::string path = PINEWICK_TESTDATA_DIR "/pngsuite/no-such-skin.png";
  PngImage image;
  try {
    image.LoadFromFile(path);
    FAIL() << "loaded a missing file";
  } catch (const Error& e) {
    const std::string message = e.what();
    // The path must appear in double quotes, and the reason is looked for separately, so the test
    // doesn't fix the order of the two.
    EXPECT_NE(message.find("\"" + path + "\""), std::string::npos) << message;
    EXPECT_NE(message.find("file not found"), std::string::npos) << message;
  }
}

// Compares the whole message: the text expected for the same fault in memory, followed by the
// quoted path.
TEST(PngImageTest, LoadFromFileNamesTheFileAndTheFault) {
  const std::string path = PINEWICK_TESTDATA_DIR "/pngsuite/xcsn0g01.png";
  PngImage image;
  try {
    image.LoadFromFile(path);
    FAIL() << "loaded a corrupt file";
  } catch (const Error& e) {
    EXPECT_EQ(std::string(e.what()), "bad CRC in IDAT chunk in \"" + path + "\"");
  }
}

// Checks size, colour type, depth and interlacing of a valid file read from disk; the pixels
// aren't compared here.
TEST(PngImageTest, LoadFromFileReadsAPicture) {
  PngImage image;
  image.LoadFromFile(PINEWICK_TESTDATA_DIR "/pngsuite/basn6a08.png");
  EXPECT_EQ(image.Width(), 32);
  EXPECT_EQ(image.Height(), 32);
  EXPECT_EQ(image.ColorType(), PngColorType::kRgbAlpha);
  EXPECT_EQ(image.BitDepth(), 8);
  EXPECT_FALSE(image.Interlaced());
}

}  // namespace
}  // namespace pinewick
