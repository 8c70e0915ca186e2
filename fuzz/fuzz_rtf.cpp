#include <formats/rtfreader.h>

#include <QByteArray>
#include <QGuiApplication>
#include <QTextDocument>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

// Laying out a document needs fonts, and fonts need a GUI application.
extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    static QGuiApplication app(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray rtf =
        QByteArray::fromRawData(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    rtf::parse(rtf);

    // The Help window shows the result, so the layout must cope with it as well.
    QTextDocument doc;
    rtf::load(&doc, rtf);
    doc.setTextWidth(305);
    doc.size();
    return 0;
}
