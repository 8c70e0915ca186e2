/*
 * Gives the drawn controls a role, a state and actions for clients such as screen readers.
 * InstallAccessibleInterfaces registers Factory with Qt, which calls it when an interface for an
 * object is wanted, and Factory picks the interface by class name. The circle and jumper classes
 * keep no state of their own: they read the control at each query and pass a press or toggle to
 * its click.
 */
#include <controls/accessibility.h>
#include <controls/boardhighlight.h>
#include <controls/twojumper.h>

#include <QAccessibleWidget>

namespace {

QString CircleKind(THighlightType t)
{
    switch (t) {
    case htOptions:
        return QStringLiteral("Feature circle");
    case htCalibration:
        return QStringLiteral("Calibration circle");
    // Any value other than the two above reads as a setup circle, so the description is never
    // empty.
    case htSettings:
    default:
        return QStringLiteral("Setup circle");
    }
}

// A circle: pressing it does what a click does, and it is expanded while its popup shows.
class TCircleAccessible : public QAccessibleWidget
{
public:
    explicit TCircleAccessible(TBoardHighlight *h)
        : QAccessibleWidget(h, QAccessible::Button)
    {}

    TBoardHighlight *circle() const { return static_cast<TBoardHighlight *>(widget()); }

    QString text(QAccessible::Text t) const override
    {
        // A name or description set on the widget wins; the popup's caption and the kind of circle
        // only fill in for an empty one.
        if (t == QAccessible::Name && circle()->accessibleName().isEmpty())
            return circle()->PopupCaption();
        if (t == QAccessible::Description && circle()->accessibleDescription().isEmpty())
            return CircleKind(circle()->HighlightType());
        return QAccessibleWidget::text(t);
    }

    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        s.expandable = true;
        s.expanded = circle()->PopupShown();
        // Expanded and collapsed are separate flags to a client, so one is derived from the other
        // to keep them from contradicting each other.
        s.collapsed = !s.expanded;
        return s;
    }

    QStringList actionNames() const override
    {
        return QStringList(pressAction()) + QAccessibleWidget::actionNames();
    }

    void doAction(const QString &name) override
    {
        if (name == pressAction())
            circle()->Click();
        else
            QAccessibleWidget::doAction(name);
    }

    QStringList keyBindingsForAction(const QString &name) const override
    {
        // This only reports the keys to a client; it does not bind them.
        if (name == pressAction())
            return {QStringLiteral("Return"), QStringLiteral("Space")};
        return QAccessibleWidget::keyBindingsForAction(name);
    }
};

// A jumper: checked while closed; toggling it is a click, with the same handlers.
class TJumperAccessible : public QAccessibleWidget
{
public:
    explicit TJumperAccessible(TTwoJumper *j)
        : QAccessibleWidget(j, QAccessible::CheckBox)
    {}

    TTwoJumper *jumper() const { return static_cast<TTwoJumper *>(widget()); }

    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        s.checkable = true;
        s.checked = jumper()->Closed();
        return s;
    }

    QStringList actionNames() const override
    {
        return QStringList{toggleAction(), pressAction()} + QAccessibleWidget::actionNames();
    }

    void doAction(const QString &name) override
    {
        // A disabled jumper takes no action at all, not even one that the base class offers.
        if (!jumper()->isEnabled())
            return;
        // Both names lead to the same click, so a client that knows only the press action can
        // toggle the jumper too.
        if (name == toggleAction() || name == pressAction())
            jumper()->click();
        else
            QAccessibleWidget::doAction(name);
    }

    QStringList keyBindingsForAction(const QString &name) const override
    {
        if (name == toggleAction() || name == pressAction())
            return {QStringLiteral("Space")};
        return QAccessibleWidget::keyBindingsForAction(name);
    }
};

// Qt asks with the object's own class name first and then with those of its base classes, so a
// derived control gets its base's interface, and the casts hold for it too. A null answer leaves
// the object to other factories. Qt's accessibility cache owns the interface returned.
QAccessibleInterface *Factory(const QString &className, QObject *object)
{
    if (!object || !object->isWidgetType())
        return nullptr;
    if (className == QLatin1String("TBoardHighlight"))
        return new TCircleAccessible(static_cast<TBoardHighlight *>(object));
    if (className == QLatin1String("TTwoJumper"))
        return new TJumperAccessible(static_cast<TTwoJumper *>(object));
    if (className == QLatin1String("TBoardImage"))
        return new QAccessibleWidget(static_cast<QWidget *>(object), QAccessible::Graphic);
    return nullptr;
}

} // namespace

void InstallAccessibleInterfaces()
{
    // A local static is initialised once, at the first call, so later calls do not register
    // Factory again.
    static const bool installed = [] {
        QAccessible::installFactory(Factory);
        return true;
    }();
    Q_UNUSED(installed);
}
