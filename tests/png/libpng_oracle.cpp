/*
 * Decodes a PNG held in memory with libpng into four bytes per pixel, as an independent result to
 * compare with. Both entry points run the same decoder and differ in where pixels and row pointers
 * live: in fresh storage or in buffers the caller reuses. Failures inside libpng jump back into
 * the decoder, which frees its structures and returns false, leaving the message in the reader.
 */
#include "png/libpng_oracle.h"

#include <png.h>

#include <csetjmp>
#include <cstring>

namespace pinewick::png_test {
namespace {

// Serves as both the read source and the error context of libpng. pos never passes size, so size -
// pos cannot wrap.
struct Reader {
  const std::uint8_t* data;
  std::size_t size;
  std::size_t pos;
  char message[256];
};

void ReadBytes(png_structp png, png_bytep out, png_size_t length) {
  auto* reader = static_cast<Reader*>(png_get_io_ptr(png));
  // png_error does not return, so the copy below runs only when enough bytes remain.
  if (length > reader->size - reader->pos) png_error(png, "unexpected end of data");
  std::memcpy(out, reader->data + reader->pos, length);
  reader->pos += length;
}

void OnError(png_structp png, png_const_charp message) {
  auto* reader = static_cast<Reader*>(png_get_error_ptr(png));
  // Copies at most 255 characters; the last byte stays zero from the reader's initialisation, so a
  // long message is cut but still terminated.
  std::strncpy(reader->message, message, sizeof reader->message - 1);
  // libpng requires an error handler not to return; this lands at the setjmp in Decode.
  png_longjmp(png, 1);
}

void OnWarning(png_structp, png_const_charp) {}

// Where the pixels go: `bytes` of memory the caller owns.
using PixelTarget = std::uint8_t* (*)(void* context, std::size_t bytes);

// The context must be of the type its target function casts to: an image here, the buffers in
// IntoBuffer.
std::uint8_t* IntoVector(void* image, std::size_t bytes) {
  auto& rgba = static_cast<LibpngImage*>(image)->rgba;
  rgba.resize(bytes);
  return rgba.data();
}

std::uint8_t* IntoBuffer(void* buffers, std::size_t bytes) {
  return static_cast<LibpngBuffers*>(buffers)->rgba.Reserve(bytes);
}

// No C++ object may live between setjmp and a longjmp back to it, so the
// buffers are the caller's and this function holds only plain data.
bool Decode(Reader& reader, LibpngImage& image, std::vector<png_bytep>& rows, PixelTarget target, void* context) {
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &reader, OnError, OnWarning);
  if (png == nullptr) return false;
  png_infop info = png_create_info_struct(png);
  // Reached a second time, with a nonzero result, after any libpng error below.
  if (info == nullptr || setjmp(png_jmpbuf(png))) {
    png_destroy_read_struct(&png, &info, nullptr);
    return false;
  }
  png_set_read_fn(png, &reader, ReadBytes);
  png_read_info(png, info);
  // Read before the transformations are set, so depth and colour type describe the file, not the
  // output.
  image.width = static_cast<int>(png_get_image_width(png, info));
  image.height = static_cast<int>(png_get_image_height(png, info));
  image.bitDepth = png_get_bit_depth(png, info);
  image.colorType = png_get_color_type(png, info);
  image.interlaced = png_get_interlace_type(png, info) != PNG_INTERLACE_NONE;
  // Together these bring every colour type to 8-bit RGBA: palettes and low depths are expanded, 16
  // bits cut to 8, grey spread to three channels, and alpha 255 added where the file has none. The
  // stride of width * 4 relies on this.
  png_set_expand(png);
  png_set_strip_16(png);
  png_set_gray_to_rgb(png);
  png_set_tRNS_to_alpha(png);
  png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
  png_set_interlace_handling(png);
  png_read_update_info(png, info);
  const std::size_t stride = static_cast<std::size_t>(image.width) * 4;
  std::uint8_t* pixels = target(context, stride * static_cast<std::size_t>(image.height));
  rows.resize(static_cast<std::size_t>(image.height));
  for (std::size_t y = 0; y < rows.size(); ++y) rows[y] = pixels + y * stride;
  png_read_image(png, rows.data());
  // Reads on past the pixels, so an error in the closing chunks also fails the decode.
  png_read_end(png, nullptr);
  png_destroy_read_struct(&png, &info, nullptr);
  return true;
}

}  // namespace

// The error text is written on failure only, and the image may then be partly filled.
bool DecodeWithLibpng(std::span<const std::uint8_t> file, LibpngImage& image, std::string& error) {
  Reader reader{file.data(), file.size(), 0, {}};
  std::vector<png_bytep> rows;
  image = LibpngImage{};
  if (Decode(reader, image, rows, IntoVector, &image)) return true;
  error = reader.message;
  return false;
}

// Pixels go to buffers.rgba and image.rgba stays empty; the image receives just the header fields.
bool DecodeWithLibpngInto(std::span<const std::uint8_t> file, LibpngImage& image, LibpngBuffers& buffers,
                          std::string& error) {
  Reader reader{file.data(), file.size(), 0, {}};
  image = LibpngImage{};
  if (Decode(reader, image, buffers.rows, IntoBuffer, &buffers)) return true;
  error = reader.message;
  return false;
}

}  // namespace pinewick::png_test
