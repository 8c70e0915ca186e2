// The photograph is read from bytes that may be damaged: whatever they hold, reading the
// header and decoding at the sizes the board draws must end in a picture or a JPEG error,
// never in a crash, a hang or a read past the data.

#include <formats/jpegdecoder.h>

#include <QByteArray>
#include <QSize>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const TJpegDecoder photo(bytes);
    if (!photo.IsValid())
        return 0;
    // The drawn size on ordinary and high-density screens, and the full size.
    for (const QSize drawn : {QSize(400, 400), QSize(800, 800), QSize(2000, 2000)}) {
        QString error;
        const QImage img = photo.DecodeScaled(drawn, &error);
        if (img.isNull() == error.isEmpty())
            __builtin_trap(); // a failure must say why, a picture must not
    }
    return 0;
}
