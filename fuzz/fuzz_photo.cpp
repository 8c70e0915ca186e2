// The photograph is read from bytes that may be damaged: whatever they hold, reading the
// header and decoding at the sizes the board draws must end in a picture or a JPEG error,
// never in a crash, a hang or a read past the data.

#include <platform/errors.h>
#include <platform/picture.h>

#include <QByteArray>
#include <QSize>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    try {
        TJPEGImage photo(bytes);
        // The drawn size on ordinary and high-density screens, and the full size.
        for (const QSize drawn : {QSize(400, 400), QSize(800, 800), QSize(2000, 2000)})
            photo.Decode(drawn);
    } catch (const EPlatformError &) {
    }
    return 0;
}
