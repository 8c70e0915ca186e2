#pragma once

#include <platform/mouseclick.h>
#include <platform/tcolor.h>

#include <QAbstractButton>
#include <QImage>

enum TOrientationType : quint8 { otUp = 0, otDown = 1, otLeft = 2, otRight = 3 };
enum TBorderStyle : quint8 { bsNone = 0, bsSingle = 1 };

// One two-pin jumper of the card, open or closed, drawn in one of four orientations.
// A checkable button: checked is closed. A click or Space toggles it; Tab reaches it.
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
    TColor BaseColor() const { return m_baseColor; }
    void SetBaseColor(TColor c);
    TColor PinColor() const { return m_pinColor; }
    void SetPinColor(TColor c);
    TColor JumperColor() const { return m_jumperColor; }
    void SetJumperColor(TColor c);
    TOrientationType Orientation() const { return m_orientation; }
    void SetOrientation(TOrientationType o);
    TBorderStyle BorderStyle() const { return m_borderStyle; }
    void SetBorderStyle(TBorderStyle b);

    bool SwapPending() const { return m_swapPending; }
    bool PaintedOnce() const { return m_paintedOnce; }

    // The click path of the mouse, of Space and of an accessibility client: toggle, then
    // toggledByClick (the owning panel's radio pass), then clicked (the handlers).
    virtual void Click();

    // The focus mark shows while the jumper has the keyboard focus.
    bool ShowsFocusMark() const;

    // Paint steps 1 to 8: draws the upright picture, turns it and applies a held-back
    // size exchange, with the focus mark on top while it shows. Returns the picture that
    // reaches the screen.
    const QImage &RenderPicture();
    const QImage &UprightBitmap() const { return m_upright; }
    const QImage &OrientedBitmap() const { return m_oriented; }

    Q_DISABLE_COPY_MOVE(TTwoJumper)

signals:
    // A click has just toggled the jumper; clicked() follows.
    void toggledByClick(TTwoJumper *jumper);

protected:
    void paintEvent(QPaintEvent *e) override;
    void mousePressEvent(QMouseEvent *e) override;
    void mouseReleaseEvent(QMouseEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;
    void keyReleaseEvent(QKeyEvent *e) override;
    void focusOutEvent(QFocusEvent *e) override;

private:
    TColor m_baseColor = clGray;
    TColor m_pinColor = clYellow;
    TColor m_jumperColor = clMaroon;
    TOrientationType m_orientation = otUp;
    TBorderStyle m_borderStyle = bsSingle;
    QImage m_upright;
    QImage m_oriented;
    bool m_swapPending = false;
    bool m_paintedOnce = false;
    TMouseClick m_click;
    bool m_spacePressed = false;
    int m_tag = 0;
};
