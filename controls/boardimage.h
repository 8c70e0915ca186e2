#pragma once

#include <platform/picture.h>

#include <QMenuBar>
#include <QPointer>
#include <QWidget>

class TBoardHighlight;
class TMessage;

// The photograph of the card, parent of the highlight circles. It keeps itself centred
// on its window, remembers where the layout put it, names the menu its highlights extend
// and opens its first highlight's popup on WM_SETUP_START.
class TBoardImage : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(bool Stretch READ Stretch WRITE SetStretch)
    Q_PROPERTY(bool Center READ Center WRITE SetCenter)
    Q_PROPERTY(bool Transparent READ Transparent WRITE SetTransparent)
    Q_PROPERTY(bool Scale READ Scale WRITE SetScale)
    Q_PROPERTY(bool CenterOnForm READ CenterOnForm WRITE SetCenterOnForm)
    Q_PROPERTY(bool AutoSize READ AutoSize WRITE SetAutoSize)
public:
    enum TAlign { alNone, alTop, alBottom, alLeft, alRight, alClient };

    explicit TBoardImage(QWidget *parent = nullptr);
    ~TBoardImage() override;

    TPicture &Picture() { return m_picture; }
    // Copies the given picture into the owned one.
    void SetPicture(const TPicture &p) { m_picture.Assign(p); }

    bool Stretch() const { return m_stretch; }
    void SetStretch(bool v);
    bool Center() const { return m_center; }
    void SetCenter(bool v);
    bool Transparent() const { return m_transparent; }
    void SetTransparent(bool v);
    bool Scale() const { return m_scale; }
    void SetScale(bool v);
    bool CenterOnForm() const { return m_centerOnForm; }
    void SetCenterOnForm(bool v) { m_centerOnForm = v; }
    bool AutoSize() const { return m_autoSize; }
    void SetAutoSize(bool v);
    TAlign Align() const { return m_align; }
    void SetAlign(TAlign a) { m_align = a; }

    TBoardHighlight *First() const;
    void SetFirst(TBoardHighlight *h);
    QMenuBar *Menu() const { return m_menu; }
    void SetMenu(QMenuBar *m) { m_menu = m; }

    double AspectRatio() const { return m_aspectRatio; }
    bool Drawing() const { return m_drawing; }
    bool PositionRecorded() const { return m_positionRecorded; }
    int DesignLeft() const { return m_designLeft; }
    int DesignTop() const { return m_designTop; }
    bool Opaque() const;

    // Proposes the picture's size for auto-size; always agrees.
    bool CanAutoSize(int &newWidth, int &newHeight) const;

    // Where the picture is drawn in the control.
    QRect DestRect() const;
    // Lets the picture get ready for the first paint at the control's present size
    // while other work goes on (the photograph is decoded on a worker thread).
    void PrepareDraw();
    // The control's own drawing of the picture over the given rectangle (control
    // coordinates), in 32-bit RGB: what lies under a child at that place. In logical
    // pixels, or with the screen's pixel density (the image's device pixel ratio).
    QImage RenderArea(const QRect &area);
    QImage RenderDeviceArea(const QRect &area);

    Q_DISABLE_COPY_MOVE(TBoardImage)

protected:
    bool event(QEvent *e) override;
    void paintEvent(QPaintEvent *e) override;
    bool eventFilter(QObject *watched, QEvent *e) override;

private:
    void PictureChanged();
    void SetupStart(TMessage &msg);
    void DrawPicture(QPainter &painter);
    // Remembers where the layout put the control, once, before any centring moves it;
    // then centres it on its parent. True when it moved.
    bool RecordAndCentre();

    TPicture m_picture;
    bool m_stretch = false;
    bool m_center = false;
    bool m_transparent = false;
    bool m_drawing = false;
    double m_aspectRatio = 1.0;
    bool m_scale = true;
    QPointer<QMenuBar> m_menu;
    bool m_centerOnForm = true;
    bool m_positionRecorded = false;
    QPointer<TBoardHighlight> m_first;
    int m_designLeft = 0;
    int m_designTop = 0;
    bool m_autoSize = true;
    TAlign m_align = alNone;
    QPointer<QWidget> m_watchedParent;
};
