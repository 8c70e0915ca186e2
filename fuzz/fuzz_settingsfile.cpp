// Settings files come from outside the program: reading one must never crash, hang or read
// past a buffer, whatever it holds, and what it accepts must write back to a document it
// reads to the same value.

#include <card/settingsfile.h>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    QString reason;
    const std::optional<cardsettings::TCardSettings> s = settingsfile::Parse(
        QByteArray(reinterpret_cast<const char *>(data), qsizetype(size)), &reason);
    if (!s) {
        if (reason.isEmpty())
            __builtin_trap();
        return 0;
    }
    const QByteArray written = settingsfile::Document(*s);
    const std::optional<cardsettings::TCardSettings> again = settingsfile::Parse(written, nullptr);
    if (!again || settingsfile::Document(*again) != written)
        __builtin_trap();
    return 0;
}
