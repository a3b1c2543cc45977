// The pictures of the PDFs the suites write (OfficeDocuments.h): samples
// made here, packed with libjpeg and openjpeg.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include <jpeglib.h>
#include <openjpeg.h>

#include "tests/support/OfficeDocuments.h"

namespace corvane::test {

namespace {

// The picture's samples a row at a time, handed to `take` (so that a large
// picture is never held whole).
template <typename Take>
void eachRow(const PictureSamples& picture, Take&& take) {
  // Checked first because the loop below indexes `colour` by component, so a short list would read
  // past its end.
  if (static_cast<int>(picture.colour.size()) != picture.components) throw std::invalid_argument("one value a colour");
  // Seeded from the size alone, so repeated calls for one picture give the same noise: 100 x 50
  // seeds with 3150.
  std::mt19937 random(static_cast<unsigned>(picture.width * 31 + picture.height));
  std::uniform_int_distribution<int> step(-picture.noise, picture.noise);
  std::string row(static_cast<std::size_t>(picture.width) * picture.components, '\0');
  for (int y = 0; y < picture.height; ++y) {
    for (std::size_t i = 0; i < row.size(); ++i) {
      // A row starts at component 0 and holds whole pixels, so the remainder picks the channel:
      // with three components, sample 4 is the second pixel's green. Noise can leave the byte
      // range, hence the clamp below: 250 + 10 is stored as 255, 5 - 10 as 0.
      const int value = picture.colour[i % picture.components] + (picture.noise ? step(random) : 0);
      row[i] = static_cast<char>(value < 0 ? 0 : value > 255 ? 255 : value);
    }
    take(row);
  }
}

}  // namespace

// Interleaved samples, top row first, with no padding between rows.
std::string samplesOf(const PictureSamples& picture) {
  std::string bytes;
  bytes.reserve(static_cast<std::size_t>(picture.width) * picture.height * picture.components);
  eachRow(picture, [&](const std::string& row) { bytes += row; });
  return bytes;
}

std::string jpegOf(const PictureSamples& picture, int quality) {
  jpeg_compress_struct info{};
  jpeg_error_mgr errors{};
  info.err = jpeg_std_error(&errors);
  // libjpeg's own handler ends the process; this one turns a failure into an exception.
  errors.error_exit = [](j_common_ptr) { throw std::runtime_error("libjpeg could not pack the picture"); };
  jpeg_create_compress(&info);
  unsigned char* out = nullptr;
  unsigned long size = 0;
  // With a null buffer libjpeg allocates one itself and grows it as needed. `out` and `size` are
  // final only after jpeg_finish_compress, and the caller must free the buffer.
  jpeg_mem_dest(&info, &out, &size);
  info.image_width = static_cast<JDIMENSION>(picture.width);
  info.image_height = static_cast<JDIMENSION>(picture.height);
  info.input_components = picture.components;
  info.in_color_space = picture.components == 1 ? JCS_GRAYSCALE : picture.components == 3 ? JCS_RGB : JCS_CMYK;
  // Reads in_color_space, so that is set before. It also resets the quality, so jpeg_set_quality
  // must follow.
  jpeg_set_defaults(&info);
  jpeg_set_quality(&info, quality, TRUE);
  if (picture.components == 4) info.write_Adobe_marker = TRUE;
  jpeg_start_compress(&info, TRUE);
  // The row is taken by value, so inverting it leaves eachRow's buffer alone.
  eachRow(picture, [&](std::string row) {
    // Adobe's CMYK JPEG holds each colour inverted, as readers expect of it.
    if (picture.components == 4)
      for (char& c : row) c = static_cast<char>(255 - static_cast<unsigned char>(c));
    JSAMPROW line = reinterpret_cast<JSAMPROW>(row.data());
    jpeg_write_scanlines(&info, &line, 1);
  });
  jpeg_finish_compress(&info);
  jpeg_destroy_compress(&info);
  std::string bytes(reinterpret_cast<const char*>(out), size);
  std::free(out);
  return bytes;
}

namespace {

// Where openjpeg writes the codestream.
OPJ_SIZE_T writeTo(void* buffer, OPJ_SIZE_T bytes, void* user) {
  static_cast<std::string*>(user)->append(static_cast<const char*>(buffer), bytes);
  return bytes;
}

}  // namespace

// Unlike jpegOf this holds the whole picture, because openjpeg takes complete component planes.
std::string jpeg2000Of(const PictureSamples& picture) {
  const std::string samples = samplesOf(picture);
  std::vector<opj_image_cmptparm_t> parts(static_cast<std::size_t>(picture.components));
  for (auto& part : parts) {
    part.dx = part.dy = 1;
    part.w = static_cast<OPJ_UINT32>(picture.width);
    part.h = static_cast<OPJ_UINT32>(picture.height);
    part.prec = 8;
    part.sgnd = 0;
  }
  opj_image_t* image = opj_image_create(static_cast<OPJ_UINT32>(parts.size()), parts.data(),
                                        picture.components == 1 ? OPJ_CLRSPC_GRAY : OPJ_CLRSPC_SRGB);
  if (!image) throw std::runtime_error("openjpeg made no picture");
  // opj_image_create sizes the planes from `parts` but not the image's extent, which the encoder
  // reads.
  image->x1 = static_cast<OPJ_UINT32>(picture.width);
  image->y1 = static_cast<OPJ_UINT32>(picture.height);
  // Interleaved samples go to separate planes: with three components, sample 7 becomes pixel 2 of
  // component 1.
  for (std::size_t i = 0; i < samples.size(); ++i)
    image->comps[i % parts.size()].data[i / parts.size()] = static_cast<unsigned char>(samples[i]);
  opj_cparameters_t parameters;
  opj_set_default_encoder_parameters(&parameters);
  parameters.tcp_numlayers = 1;
  parameters.tcp_rates[0] = 8;  // a part of the samples' size
  parameters.cp_disto_alloc = 1;
  // The colour transform mixes the three channels of RGB; gray and four-component pictures go
  // without it.
  if (picture.components == 3) parameters.tcp_mct = 1;
  // A bare codestream, without the JP2 file's boxes.
  opj_codec_t* codec = opj_create_compress(OPJ_CODEC_J2K);
  std::string bytes;
  opj_stream_t* stream = opj_stream_default_create(OPJ_FALSE);
  opj_stream_set_write_function(stream, writeTo);
  opj_stream_set_user_data(stream, &bytes, nullptr);
  // Stops at the first step that fails; the result is kept so that the three destroy calls run
  // before the throw.
  const bool packed = opj_setup_encoder(codec, &parameters, image) && opj_start_compress(codec, image, stream) &&
                      opj_encode(codec, stream) && opj_end_compress(codec, stream);
  opj_stream_destroy(stream);
  opj_destroy_codec(codec);
  opj_image_destroy(image);
  if (!packed || bytes.empty()) throw std::runtime_error("openjpeg could not pack the picture");
  return bytes;
}

}  // namespace corvane::test
