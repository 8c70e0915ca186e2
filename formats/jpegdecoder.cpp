#include <formats/areashrinker.h>
#include <formats/jpegdecoder.h>
#include <formats/jpegwholeimage.h>

#include <algorithm>
#include <csetjmp>
#include <cstdio>

namespace {

struct ErrorManager
{
    jpeg_error_mgr pub;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
};

extern "C" void onJpegError(j_common_ptr cinfo)
{
    auto *err = reinterpret_cast<ErrorManager *>(cinfo->err);
    (*cinfo->err->format_message)(cinfo, err->message);
    std::longjmp(err->jump, 1);
}

extern "C" void onJpegMessage(j_common_ptr) {}

// A damaged header can claim billions of pixels, and a progressive picture is held whole
// while it is read: a claim above this size is refused before anything is allocated.
constexpr quint64 kMaxPixels = 8192 * 8192;

struct Header
{
    int width = 0;
    int height = 0;
    int components = 0;
    bool progressive = false;
};

int scaledBlockSize(const jpeg_component_info &c)
{
#if JPEG_LIB_VERSION >= 70
    return std::max(c.DCT_h_scaled_size, c.DCT_v_scaled_size);
#else
    return c.DCT_scaled_size;
#endif
}

// Whether every coefficient that the scaled inverse DCT of each component reads has
// arrived in full. Most n-point inverse DCTs read the n x n corner of a block, which ends
// at the zig-zag position below; libjpeg-turbo's 2- and 4-point ones read the whole block.
bool hasCoefficientsForOutput(const jpeg_decompress_struct &cinfo)
{
    static constexpr int kLastRead[] = {0, 0, 63, 12, 63, 39, 51, 59, 63};
    if (!cinfo.progressive_mode || !cinfo.coef_bits)
        return false;
    for (int c = 0; c < cinfo.num_components; ++c) {
        const int n = scaledBlockSize(cinfo.comp_info[c]);
        const int last = n >= 1 && n <= 8 ? kLastRead[n] : 63;
        // -1: nothing yet; above 0: low bits still to come in a refinement scan.
        for (int k = 0; k <= last; ++k)
            if (cinfo.coef_bits[c][k] != 0)
                return false;
    }
    return true;
}

// Reads the header and, unless scaleNum is 0, decodes the pixels at scaleNum/8 straight
// into 32-bit RGB: into *out, or through *shrink where the decoded size fits it. Plain
// C-style steps between setjmp and longjmp: no object with a destructor lives in this
// frame, so the jump skips nothing that needs cleaning up.
bool runDecoder(const QByteArray &data, int scaleNum, Header &h, QImage *out, TAreaShrinker *shrink,
                char *message)
{
    jpeg_decompress_struct cinfo;
    ErrorManager err;
    cinfo.err = jpeg_std_error(&err.pub);
    err.pub.error_exit = onJpegError;
    err.pub.output_message = onJpegMessage;
    err.message[0] = 0;
    if (setjmp(err.jump)) {
        std::snprintf(message, JMSG_LENGTH_MAX, "%s", err.message);
        jpeg_destroy_decompress(&cinfo);
        return false;
    }
    jpeg_create_decompress(&cinfo);
    jpeg_mem_src(&cinfo, reinterpret_cast<const unsigned char *>(data.constData()),
                 static_cast<unsigned long>(data.size()));
    jpeg_read_header(&cinfo, TRUE);
    if (quint64(cinfo.image_width) * cinfo.image_height > kMaxPixels) {
        std::snprintf(message, JMSG_LENGTH_MAX, "Image too large (%u x %u pixels)",
                      cinfo.image_width, cinfo.image_height);
        jpeg_destroy_decompress(&cinfo);
        return false;
    }
    h.width = int(cinfo.image_width);
    h.height = int(cinfo.image_height);
    h.components = cinfo.num_components;
    h.progressive = jpeg_has_multiple_scans(&cinfo);
    if (scaleNum == 0) {
        jpeg_destroy_decompress(&cinfo);
        return true;
    }
    cinfo.scale_num = static_cast<unsigned>(scaleNum);
    cinfo.scale_denom = 8;
    // libjpeg-turbo writes the 32-bit pixel layout that QImage::Format_RGB32 uses.
    cinfo.out_color_space = JCS_EXT_BGRX;
    // A photograph in several scans is read scan by scan, and only until the coefficients
    // the scaled output needs have arrived: a progressive file's later scans, which hold
    // the fine detail only a larger size shows, are then never decoded.
    cinfo.buffered_image = jpeg_has_multiple_scans(&cinfo);
    if (cinfo.buffered_image)
        HoldWholeImageInOneMapping(&cinfo);
    jpeg_start_decompress(&cinfo);
    if (cinfo.buffered_image) {
        int status = 0;
        do {
            status = jpeg_consume_input(&cinfo);
        } while (status != JPEG_REACHED_EOI && status != JPEG_SUSPENDED &&
                 !(status == JPEG_SCAN_COMPLETED && hasCoefficientsForOutput(cinfo)));
        jpeg_start_output(&cinfo, cinfo.input_scan_number);
    }
    const QSize decoded(int(cinfo.output_width), int(cinfo.output_height));
    QImage &img = *out;
    const bool shrinking = shrink && shrink->Fits(decoded);
    if (shrinking ? !shrink->Start(decoded)
                  : (img = QImage(decoded, QImage::Format_RGB32)).isNull()) {
        std::snprintf(message, JMSG_LENGTH_MAX, "%s", "Out of memory");
        jpeg_destroy_decompress(&cinfo);
        return false;
    }
    while (cinfo.output_scanline < cinfo.output_height) {
        auto row = shrinking ? reinterpret_cast<JSAMPROW>(shrink->NextRow())
                             : img.scanLine(int(cinfo.output_scanline));
        // The memory source never suspends: a row that does not come is a fault.
        if (jpeg_read_scanlines(&cinfo, &row, 1) != 1) {
            std::snprintf(message, JMSG_LENGTH_MAX, "%s", "The decoder gave no pixels");
            jpeg_destroy_decompress(&cinfo);
            return false;
        }
        if (shrinking)
            shrink->RowDone();
    }
    if (shrinking)
        img = shrink->Result();
    if (cinfo.buffered_image)
        jpeg_finish_output(&cinfo); // the rest of the input stays unread
    else
        jpeg_finish_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);
    return true;
}

} // namespace

TJpegDecoder::TJpegDecoder(const QByteArray &data)
    : m_data(data)
{
    Header h;
    char message[JMSG_LENGTH_MAX] = {};
    if (data.isEmpty()) {
        m_error = QStringLiteral("no image data");
        return;
    }
    if (!runDecoder(data, 0, h, nullptr, nullptr, message)) {
        m_error = message[0] ? QString::fromLatin1(message) : QStringLiteral("no image data");
        return;
    }
    m_width = h.width;
    m_height = h.height;
    m_components = h.components;
    m_progressive = h.progressive;
}

int TJpegDecoder::ScaleFor(QSize atLeast) const
{
    for (int n = 1; n < 8; ++n) {
        // libjpeg rounds the scaled size up.
        const int w = (m_width * n + 7) / 8;
        const int h = (m_height * n + 7) / 8;
        if (w >= atLeast.width() && h >= atLeast.height())
            return n;
    }
    return 8;
}

QImage TJpegDecoder::decode(QSize atLeast, TAreaShrinker *shrink, QString *error) const
{
    if (!IsValid()) {
        *error = m_error;
        return QImage();
    }
    QImage img;
    Header h;
    char message[JMSG_LENGTH_MAX] = {};
    if (!runDecoder(m_data, ScaleFor(atLeast), h, &img, shrink, message)) {
        *error = QString::fromLatin1(message);
        return QImage();
    }
    return img;
}

QImage TJpegDecoder::Decode(QSize atLeast, QString *error) const
{
    return decode(atLeast, nullptr, error);
}

QImage TJpegDecoder::DecodeScaled(QSize size, QString *error) const
{
    // Shrunk while it is decoded, where the decode is at least that large in both
    // directions (the usual case: the scale is chosen so); stretched afterwards where not.
    TAreaShrinker shrink(size);
    const QImage img = decode(size, &shrink, error);
    if (img.isNull() || img.size() == size)
        return img;
    return img.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}
