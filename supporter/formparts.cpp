/*
 * Builds fonts and ready-placed, already shown controls; each control is a child of the given
 * area, which owns it by Qt's parent rule.
 */
#include <supporter/formparts.h>

#include <platform/anchors.h>
#include <platform/fonts.h>
#include <platform/forms.h>

#include <QPlainTextEdit>
#include <QPushButton>

QFont ArialFont(int points, bool bold)
{
    QFont f(InstalledFamily(QStringLiteral("Arial")));
    f.setPointSize(points);
    f.setBold(bold);
    return f;
}

QPushButton *NewCancelButton(QWidget *area, const QString &name, const QString &caption,
                             const QRect &geometry)
{
    auto *b = new QPushButton(caption, area);
    b->setObjectName(name);
    b->setGeometry(geometry);
    // Escape is tied to the button only if area already sits in a TForm at this point; elsewhere
    // it is a plain push button.
    if (auto *form = qobject_cast<TForm *>(area->window()))
        form->SetCancelButton(b);
    // A child added to a parent that is already visible stays hidden until it is shown.
    b->show();
    return b;
}

QPlainTextEdit *NewMemo(QWidget *area, const QString &name, const QRect &geometry)
{
    auto *m = new QPlainTextEdit(area);
    m->setObjectName(name);
    m->setGeometry(geometry);
    m->setReadOnly(true);
    m->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    m->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m->show();
    return m;
}
