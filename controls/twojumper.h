#pragma once

#include <controls/jumperpainter.h>

#include <QAbstractButton>
#include <QImage>

// One two-pin jumper of the card, open or closed, drawn in one of four orientations.
// A checkable button: checked is closed. A click, Space or an accessibility client's
// press toggles it, all through QAbstractButton's one click path; Tab reaches it.
class TTwoJumper : public QAbstractButton
{
    Q_OBJECT
    Q_PROPERTY(int Tag READ tag WRITE setTag)
    Q_PROPERTY(bool Closed READ Closed WRITE SetClosed)
public:
    explicit TTwoJumper(QWidget *parent = nullptr);
    ~TTwoJumper() override;

    int tag() const { return m_tag; }
    void setTag(int t) { m_tag = t; }

    bool Closed() const { return isChecked(); }
    void SetClosed(bool v);
    TColor BaseColor() const { return m_look.base; }
    void SetBaseColor(TColor c);
    TColor PinColor() const { return m_look.pin; }
    void SetPinColor(TColor c);
    TColor JumperColor() const { return m_look.jumper; }
    void SetJumperColor(TColor c);
    TOrientationType Orientation() const { return m_orientation; }
    void SetOrientation(TOrientationType o);
    TBorderStyle BorderStyle() const { return m_look.border; }
    void SetBorderStyle(TBorderStyle b);
    // What lies behind the body: the button face, or the colour of the option panel that
    // holds the jumper, which the panel hands down.
    TColor BackgroundColor() const { return m_look.background; }
    void SetBackgroundColor(TColor c);

    // Orientation moved between the side-by-side and the one-above-the-other pair since
    // the last paint, which exchanges the size once the jumper has been painted.
    bool SwapPending() const { return m_swapPending; }
    bool PaintedOnce() const { return m_paintedOnce; }
    // The pictures of the last paint: upright, and turned with the focus mark on top.
    const QImage &UprightBitmap() const { return m_upright; }
    const QImage &OrientedBitmap() const { return m_oriented; }

    // The focus mark shows while the jumper has the keyboard focus.
    bool ShowsFocusMark() const;

    Q_DISABLE_COPY_MOVE(TTwoJumper)

signals:
    // A click has just toggled the jumper; clicked() follows.
    void toggledByClick(TTwoJumper *jumper);

protected:
    void paintEvent(QPaintEvent *e) override;
    void nextCheckState() override;
    void keyPressEvent(QKeyEvent *e) override;

private:
    TJumperPainter::Look m_look;
    TOrientationType m_orientation = otUp;
    QImage m_upright;
    QImage m_oriented;
    bool m_swapPending = false;
    bool m_paintedOnce = false;
    int m_tag = 0;
};
