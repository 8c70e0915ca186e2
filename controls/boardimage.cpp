#include <controls/boardhighlight.h>
#include <controls/boardimage.h>
#include <platform/application.h>
#include <platform/errors.h>
#include <platform/forms.h>
#include <platform/messages.h>
#include <platform/tcolor.h>

#include <QEvent>
#include <QMenuBar>
#include <QPaintEvent>
#include <QPainter>

TBoardImage::TBoardImage(QWidget *parent)
    : QWidget(parent)
{
    connect(&m_picture, &TPicture::changed, this, &TBoardImage::PictureChanged);
    resize(105, 105);
    // The panel underneath shows the button face where the picture does not cover it.
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, toQColor(clBtnFace));
    setPalette(pal);
    if (parent) {
        m_watchedParent = parent;
        parent->installEventFilter(this);
    }
}

TBoardImage::~TBoardImage() = default;

void TBoardImage::SetStretch(bool v)
{
    if (v == m_stretch)
        return;
    m_stretch = v;
    PictureChanged();
}

void TBoardImage::SetCenter(bool v)
{
    if (v == m_center)
        return;
    m_center = v;
    PictureChanged();
}

void TBoardImage::SetTransparent(bool v)
{
    if (v == m_transparent)
        return;
    m_transparent = v;
    PictureChanged();
}

void TBoardImage::SetScale(bool v)
{
    if (v == m_scale)
        return;
    m_scale = v;
    PictureChanged();
}

void TBoardImage::SetAutoSize(bool v)
{
    if (v == m_autoSize)
        return;
    m_autoSize = v;
    if (v) {
        int w = width(), h = height();
        if (CanAutoSize(w, h))
            resize(w, h);
    }
}

TBoardHighlight *TBoardImage::First() const
{
    return m_first;
}

void TBoardImage::SetFirst(TBoardHighlight *h)
{
    m_first = h;
}

bool TBoardImage::Opaque() const
{
    return testAttribute(Qt::WA_OpaquePaintEvent);
}

bool TBoardImage::CanAutoSize(int &newWidth, int &newHeight) const
{
    // There is no designer here, so the picture's size is always proposed.
    if (m_align == alNone || m_align == alLeft || m_align == alRight)
        newWidth = m_picture.Width();
    if (m_align == alNone || m_align == alTop || m_align == alBottom)
        newHeight = m_picture.Height();
    return true;
}

QRect TBoardImage::DestRect() const
{
    if (m_stretch)
        return rect();
    const int pw = m_picture.Width();
    const int ph = m_picture.Height();
    if (m_center)
        return QRect((width() - pw) / 2, (height() - ph) / 2, pw, ph);
    return QRect(0, 0, pw, ph);
}

void TBoardImage::PrepareDraw()
{
    if (TGraphic *g = m_picture.Graphic())
        g->Prepare(DevicePixels(DestRect(), devicePixelRatioF()));
}

void TBoardImage::PictureChanged()
{
    const int pw = m_picture.Width();
    const int ph = m_picture.Height();
    if (pw > 0 && ph > 0) {
        m_aspectRatio = double(ph) / double(pw);
        if (m_autoSize)
            setGeometry(x(), y(), pw, ph);
    }

    if (TGraphic *g = m_picture.Graphic()) {
        g->Transparent = m_transparent;
        const bool opaque = !g->Transparent && (m_stretch || (pw >= width() && ph >= height()));
        setAttribute(Qt::WA_OpaquePaintEvent, opaque);
    } else {
        setAttribute(Qt::WA_OpaquePaintEvent, false);
    }
    if (!m_drawing)
        update();
}

bool TBoardImage::event(QEvent *e)
{
    if (TMessage *m = MessageOf(e); m && m->Msg == WM_SETUP_START) {
        SetupStart(*m);
        return true;
    }
    if (e->type() == QEvent::ParentChange) {
        if (m_watchedParent)
            m_watchedParent->removeEventFilter(this);
        m_watchedParent = parentWidget();
        if (m_watchedParent)
            m_watchedParent->installEventFilter(this);
    }
    return QWidget::event(e);
}

bool TBoardImage::eventFilter(QObject *watched, QEvent *e)
{
    // The window's outer size decides the centred place. Moving there now, before the
    // paint that follows the resize, lets that paint draw the picture: a paint that has
    // to move the control draws nothing and leaves the drawing to another one.
    if (watched == m_watchedParent && e->type() == QEvent::Resize && m_centerOnForm)
        RecordAndCentre();
    return QWidget::eventFilter(watched, e);
}

bool TBoardImage::RecordAndCentre()
{
    if (!m_positionRecorded) {
        m_designLeft = x();
        m_designTop = y();
        m_positionRecorded = true;
    }
    if (!m_centerOnForm || !parentWidget())
        return false;
    const QSize outer = ParentOuterSize(this);
    const QPoint centred((outer.width() - width()) / 2, (outer.height() - height()) / 2);
    if (centred == pos())
        return false;
    move(centred);
    return true;
}

void TBoardImage::SetupStart(TMessage &msg)
{
    QPointer<TBoardHighlight> h = m_first;
    if (!h)
        return;
    Win::SendMessage(h, CM_MOUSEENTER, msg.WParam, msg.LParam);
    if (h)
        h->Click();
    if (h)
        Win::SendMessage(h, CM_MOUSELEAVE, msg.WParam, msg.LParam);
}

void TBoardImage::paintEvent(QPaintEvent *)
{
    if (RecordAndCentre()) {
        // This paint is clipped to where the control was; paint again where it is.
        update();
        return;
    }
    QPainter painter(this);
    DrawPicture(painter);
}

void TBoardImage::DrawPicture(QPainter &painter)
{
    const bool saved = m_drawing;
    m_drawing = true;
    struct Restore
    {
        bool &flag;
        bool value;
        ~Restore() { flag = value; }
    } restore{m_drawing, saved};
    TGraphic *g = m_picture.Graphic();
    if (!g)
        return;
    try {
        g->Draw(painter, DestRect());
    } catch (const std::exception &e) {
        // A box opened here would paint inside this paint; report once it has finished.
        HandleExceptionLater(e);
    } catch (...) {
        HandleExceptionLater(QStringLiteral("Unknown error"));
    }
}

QImage TBoardImage::RenderDeviceArea(const QRect &area)
{
    // Drawn at the screen's pixel density, so the picture is asked for the size the
    // screen paints use and is decoded only once.
    const qreal dpr = devicePixelRatioF();
    QImage img(area.size() * dpr, QImage::Format_RGB32);
    img.setDevicePixelRatio(dpr);
    img.fill(toQColor(clBtnFace));
    if (area.isEmpty())
        return img;
    QPainter painter(&img);
    painter.translate(-area.topLeft());
    DrawPicture(painter);
    return img;
}

QImage TBoardImage::RenderArea(const QRect &area)
{
    QImage img = RenderDeviceArea(area);
    if (img.devicePixelRatio() != 1.0) {
        img = img.scaled(area.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        img.setDevicePixelRatio(1.0);
    }
    return img;
}
