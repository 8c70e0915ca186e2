#include <platform/menuitem.h>

#include <QApplication>
#include <QMenu>
#include <QPointer>
#include <QProxyStyle>
#include <QStyleFactory>
#include <QStyleOptionMenuItem>

namespace {

// The application's style, except that a menu entry not checked is drawn as one that
// cannot be checked.
class TMarkOnlyStyle final : public QProxyStyle
{
public:
    using QProxyStyle::QProxyStyle;

    void drawControl(ControlElement element, const QStyleOption *option, QPainter *painter,
                     const QWidget *widget) const override
    {
        const auto *item = qstyleoption_cast<const QStyleOptionMenuItem *>(option);
        if (element == CE_MenuItem && item &&
            item->checkType != QStyleOptionMenuItem::NotCheckable && !item->checked) {
            QStyleOptionMenuItem plain(*item);
            plain.checkType = QStyleOptionMenuItem::NotCheckable;
            QProxyStyle::drawControl(element, &plain, painter, widget);
            return;
        }
        QProxyStyle::drawControl(element, option, painter, widget);
    }
};

} // namespace

TMenuItem::TMenuItem(QObject *owner)
    : QAction(owner)
{
    setCheckable(true);
    connect(this, &QAction::triggered, this, &TMenuItem::triggeredByUser);
}

TMenuItem::~TMenuItem() = default;

void TMenuItem::SetChecked(bool v)
{
    m_checked = v;
    setChecked(v);
}

void TMenuItem::triggeredByUser()
{
    // Qt has already flipped the mark; put the program's state back before the handler
    // decides what the click means.
    setChecked(m_checked);
    Click(this);
}

void ShowMarksOnlyWhenChecked(QMenu *menu)
{
    static QPointer<QStyle> style;
    if (!style) {
        // A style of its own for the proxy to wrap: the proxy owns its base.
        QStyle *base = QStyleFactory::create(QApplication::style()->name());
        style = new TMarkOnlyStyle(base);
        style->setParent(qApp);
    }
    menu->setStyle(style);
}
