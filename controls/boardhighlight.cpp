// Placeholder bodies until the ring appearance lands.
#include "boardhighlight.h"
#include "popupform.h"
#include "radiopanel.h"

#include <QMenuBar>
#include <QMouseEvent>

TBoardHighlight::TBoardHighlight(QWidget *parent)
    : QWidget(parent)
{
    resize(65, 65);
    SetHighlightType(htSettings);
}

TBoardHighlight::~TBoardHighlight() = default;

void TBoardHighlight::SetHighlightType(THighlightType v)
{
    m_highlightType = v;
}

const QImage &TBoardHighlight::CurrentRing() const
{
    return m_dimRing;
}

void TBoardHighlight::BuildRings() {}
void TBoardHighlight::RenderRing(QImage &, int, int, float, TColor, bool) {}
void TBoardHighlight::PrepareFirstPaint() {}
bool TBoardHighlight::event(QEvent *e)
{
    return QWidget::event(e);
}
void TBoardHighlight::paintEvent(QPaintEvent *) {}
void TBoardHighlight::mousePressEvent(QMouseEvent *) {}
void TBoardHighlight::mouseReleaseEvent(QMouseEvent *) {}
