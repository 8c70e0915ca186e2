#pragma once

#include <formats/jpegdecoder.h>

#include <QByteArray>
#include <QImage>
#include <QObject>
#include <QSize>

#include <functional>
#include <memory>

class QPainter;
class QRect;

// Starts work beside the caller and returns a handle that waits for it when its last
// copy goes, or returns null where the work is better done when it is needed. The
// program's start-up decides; until it sets one, graphics prepare nothing ahead.
using TAheadRunner = std::function<std::shared_ptr<void>(std::function<void()> work)>;
void SetAheadRunner(TAheadRunner runner);

// A drawable image held by a picture.
class TGraphic
{
public:
    virtual ~TGraphic() = default;
    virtual int Width() const = 0;
    virtual int Height() const = 0;
    virtual bool Empty() const { return Width() <= 0 || Height() <= 0; }
    // Draws the graphic scaled into dest; devicePixelRatio > 1 asks for a sharper copy.
    virtual void Draw(QPainter &painter, const QRect &dest) = 0;
    // Lets the graphic get ready for a draw at that many device pixels ahead of time.
    virtual void Prepare(QSize /*devicePixels*/) {}
    virtual std::unique_ptr<TGraphic> Clone() const = 0;

    bool Transparent = false;
};

// The device pixels a draw into dest covers at the given pixel ratio.
QSize DevicePixels(const QRect &dest, qreal devicePixelRatio);

// A JPEG image decoded through libjpeg. Only the header is read on loading; the pixels
// are decoded at the first draw, at the smallest DCT scale that still covers the drawn
// size, scaled once to that size and kept, so every later draw is one image copy.
class TJPEGImage final : public TGraphic
{
public:
    // Reads the header; throws EPlatformError for data that is not a readable JPEG.
    explicit TJPEGImage(const QByteArray &data);

    int Width() const override { return m_decoder.Width(); }
    int Height() const override { return m_decoder.Height(); }
    void Draw(QPainter &painter, const QRect &dest) override;
    std::unique_ptr<TGraphic> Clone() const override;

    bool Progressive() const { return m_decoder.Progressive(); }
    int Components() const { return m_decoder.Components(); }

    // Decodes at the smallest scale n/8 whose result is at least the given size, straight
    // into 32-bit RGB. Throws EPlatformError on damaged data.
    QImage Decode(QSize atLeast) const;
    // The decoded picture scaled to size (device pixels), kept until another size is asked.
    const QImage &Scaled(QSize size);
    // Starts decoding and scaling to size beside the caller, through the ahead runner,
    // so the work overlaps what the program does meanwhile; the first Scaled() for that
    // size takes the result, or does the work itself if the runner has not begun it
    // yet. Does nothing where the runner declines.
    void Prepare(QSize size) override;
    // The DCT scale numerator (of 8) that Decode uses for a size.
    int ScaleFor(QSize atLeast) const { return m_decoder.ScaleFor(atLeast); }

private:
    TJpegDecoder m_decoder;
    QImage m_scaled;
    bool m_failed = false;
    // A decode started ahead: its size, the work, done by whichever thread comes to it
    // first, and the runner's handle, shared with copies and waited for by the last owner.
    struct AheadWork;
    struct Ahead
    {
        QSize size;
        std::shared_ptr<AheadWork> work;
        std::shared_ptr<void> running;
    };
    Ahead m_ahead;
};

// Holds one graphic and tells its owner when it changes.
class TPicture final : public QObject
{
    Q_OBJECT
public:
    TPicture() = default;

    TGraphic *Graphic() const { return m_graphic.get(); }
    int Width() const { return m_graphic ? m_graphic->Width() : 0; }
    int Height() const { return m_graphic ? m_graphic->Height() : 0; }

    void SetGraphic(std::unique_ptr<TGraphic> g);
    // Copies another picture's graphic; the change notification fires.
    void Assign(const TPicture &other);
    // Loads JPEG data. Damaged data leaves the picture empty and throws EPlatformError.
    void LoadFromData(const QByteArray &data);
    void LoadFromFile(const QString &path);
    void Clear() { SetGraphic(nullptr); }

    Q_DISABLE_COPY_MOVE(TPicture)

signals:
    void changed();

private:
    std::unique_ptr<TGraphic> m_graphic;
};
