#pragma once

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QString>

class TAreaShrinker;

// A JPEG read through libjpeg: the header when it is made, the pixels when asked, at the
// smallest DCT scale that covers a size. It touches nothing but its own copy of the
// data, so a decode may run on any thread.
class TJpegDecoder final
{
public:
    // Reads the header. For data that is not a readable JPEG, IsValid() is false and
    // Error() says why.
    explicit TJpegDecoder(const QByteArray &data);

    bool IsValid() const { return m_error.isEmpty(); }
    QString Error() const { return m_error; }
    int Width() const { return m_width; }
    int Height() const { return m_height; }
    int Components() const { return m_components; }
    bool Progressive() const { return m_progressive; }

    // The DCT scale numerator (of 8) of the smallest decode at least that size.
    int ScaleFor(QSize atLeast) const;
    // Decodes at ScaleFor(atLeast)/8 straight into 32-bit RGB. Damaged data gives a
    // null image and the reason in *error.
    QImage Decode(QSize atLeast, QString *error) const;
    // The same, resampled to exactly size: each pixel the average of the area it covers
    // where the decode is larger.
    QImage DecodeScaled(QSize size, QString *error) const;

private:
    QImage decode(QSize atLeast, TAreaShrinker *shrink, QString *error) const;

    QByteArray m_data;
    QString m_error;
    int m_width = 0;
    int m_height = 0;
    int m_components = 0;
    bool m_progressive = false;
};
