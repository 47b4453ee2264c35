// JPEG through libjpeg: grey, YCbCr and RGB pictures come out as RGB from the
// library; CMYK and YCCK (what print programs write) come out as CMYK and are
// turned into RGB here. libjpeg reports a damaged file through its error exit,
// which jumps back to the read with longjmp: nothing between the jump's two
// ends holds an object with a destructor.
// jpeglib.h needs size_t and FILE declared before it.
#include <csetjmp>
#include <cstddef>
#include <cstdio>

#include <jpeglib.h>
#include <jerror.h>

#include "project/picture_reading.h"

namespace harlo {
namespace {

struct JpegError {
  jpeg_error_mgr manager;
  std::jmp_buf back;
  char message[JMSG_LENGTH_MAX];
  bool cutShort;  // the data ended before the last row
};

[[noreturn]] void errorExit(j_common_ptr info) {
  auto* error = reinterpret_cast<JpegError*>(info->err);
  info->err->format_message(info, error->message);
  std::longjmp(error->back, 1);
}

// Warnings (a few bytes of junk) are not errors, and libjpeg's default would
// print them; but a file that ends early, whose missing rows libjpeg fills
// with grey, is refused as a picture cut short.
void quietMessage(j_common_ptr info, int level) {
  if (level < 0 && info->err->msg_code == JWRN_JPEG_EOF) reinterpret_cast<JpegError*>(info->err)->cutShort = true;
}

// The decode itself, kept free of objects with destructors for the longjmp.
// Returns 0 on success, 1 on a libjpeg error, 2 when the size is refused.
int decode(jpeg_decompress_struct& info, JpegError& error, const uint8_t* data, size_t size,
           DecodedPicture& picture, std::string& reason) {
  if (setjmp(error.back)) return 1;
  jpeg_mem_src(&info, data, static_cast<unsigned long>(size));
  jpeg_read_header(&info, TRUE);
  const bool cmyk = info.jpeg_color_space == JCS_CMYK || info.jpeg_color_space == JCS_YCCK;
  info.out_color_space = cmyk ? JCS_CMYK : JCS_RGB;
  if (!pictureSizeAccepted(info.image_width, info.image_height, reason)) return 2;
  jpeg_start_decompress(&info);
  const size_t width = info.output_width;
  const size_t channels = static_cast<size_t>(info.output_components);
  picture.width = static_cast<int32_t>(info.output_width);
  picture.height = static_cast<int32_t>(info.output_height);
  picture.rgba.assign(width * info.output_height * 4, 255);
  // Each row is read into the end of its own RGBA row and spread forward.
  while (info.output_scanline < info.output_height) {
    uint8_t* row = picture.rgba.data() + size_t{info.output_scanline} * width * 4;
    JSAMPROW in = row + width * (4 - channels);
    jpeg_read_scanlines(&info, &in, 1);
    for (size_t x = 0; x < width; ++x) {
      const uint8_t* p = in + x * channels;
      uint8_t rgb[3];
      if (cmyk) {
        // Adobe's files store CMYK inverted; libjpeg hands them on as stored.
        const bool inverted = info.saw_Adobe_marker;
        const int c = inverted ? p[0] : 255 - p[0], m = inverted ? p[1] : 255 - p[1];
        const int y = inverted ? p[2] : 255 - p[2], k = inverted ? p[3] : 255 - p[3];
        rgb[0] = static_cast<uint8_t>(c * k / 255);
        rgb[1] = static_cast<uint8_t>(m * k / 255);
        rgb[2] = static_cast<uint8_t>(y * k / 255);
      } else {
        rgb[0] = p[0], rgb[1] = p[1], rgb[2] = p[2];
      }
      row[x * 4] = rgb[0], row[x * 4 + 1] = rgb[1], row[x * 4 + 2] = rgb[2], row[x * 4 + 3] = 255;
    }
  }
  jpeg_finish_decompress(&info);
  return 0;
}

}  // namespace

bool readJpeg(const uint8_t* data, size_t size, DecodedPicture& picture, std::string& reason) {
  jpeg_decompress_struct info{};
  JpegError error{};
  info.err = jpeg_std_error(&error.manager);
  error.manager.error_exit = errorExit;
  error.manager.emit_message = quietMessage;
  jpeg_create_decompress(&info);
  // libjpeg's own cap on what it allocates: a lying header cannot make it take
  // more than a picture the player could show needs, several times over.
  info.mem->max_memory_to_use = 512L << 20;
  const int result = decode(info, error, data, size, picture, reason);
  jpeg_destroy_decompress(&info);
  if (result == 0 && !error.cutShort) return true;
  if (result == 0) reason = "the JPEG file is cut short: its last rows are missing";
  if (result == 1) reason = std::string("a damaged JPEG file: ") + error.message;
  picture = DecodedPicture{};
  return false;
}

}  // namespace harlo
