#pragma once

// A small board for the highlight tests: a main window with a menu bar ("&File",
// "&Help") and a board image at (222, 66) that holds circles and hidden option panels.

#include <controls/boardhighlight.h>
#include <controls/boardimage.h>
#include <controls/popupform.h>
#include <controls/radiopanel.h>
#include <platform/cursor.h>
#include <platform/forms.h>
#include <platform/messages.h>
#include <platform/platformtesting.h>

#include <QCoreApplication>
#include <QMenu>
#include <QMenuBar>

#include <memory>

class TestBoard
{
public:
    TestBoard()
        : form(new TForm)
    {
        form->setObjectName(QStringLiteral("MainForm"));
        form->SetCaption(QStringLiteral("Setup"));
        form->setGeometry(10, 10, 812, 612);
        bar = new QMenuBar(form.get());
        bar->setObjectName(QStringLiteral("MainMenu1"));
        form->setMenuBar(bar);
        bar->addMenu(QStringLiteral("&File"))->setObjectName(QStringLiteral("File1"));
        bar->addMenu(QStringLiteral("&Help"))->setObjectName(QStringLiteral("Help1"));
        image = new TBoardImage(form->client());
        image->setObjectName(QStringLiteral("BoardImage1"));
        image->SetAutoSize(false);
        image->SetCenterOnForm(false);
        image->setGeometry(222, 66, 400, 400);
        image->SetMenu(bar);
    }

    TRadioPanel *panel(const QString &name, const QRect &geometry, const QStringList &lines = {})
    {
        auto *p = new TRadioPanel(form->client());
        p->setObjectName(name);
        p->setGeometry(geometry);
        p->SetLines(lines);
        return p;
    }

    TBoardHighlight *circle(const QString &title, THighlightType type = htSettings,
                            TRadioPanel *radioPanel = nullptr, QWidget *parent = nullptr)
    {
        auto *h = new TBoardHighlight(parent ? parent : image);
        h->setObjectName(QStringLiteral("BoardHighlight%1").arg(++m_count));
        h->setGeometry(10 * m_count, 10 * m_count, 65, 65);
        h->SetHighlightType(type);
        h->SetTitle(title);
        h->SetRadioPanel(radioPanel);
        return h;
    }

    // The first run-time paint of every circle, in child order: it takes the menu and
    // adds the items.
    void prepare()
    {
        for (TBoardHighlight *h : image->findChildren<TBoardHighlight *>())
            h->PrepareFirstPaint();
    }

    QMenu *group(const QString &caption) const
    {
        for (QAction *a : bar->actions())
            if (a->text() == caption)
                return a->menu();
        return nullptr;
    }

    QStringList topCaptions() const
    {
        QStringList out;
        for (QAction *a : bar->actions())
            out << a->text();
        return out;
    }

    std::unique_ptr<TForm> form;
    QMenuBar *bar = nullptr;
    TBoardImage *image = nullptr;

private:
    int m_count = 0;
};

// Cursor positions for the mouse tests.
inline QPoint Outside()
{
    return QPoint(-30000, -30000);
}
inline QPoint Inside(const TPopupForm *popup)
{
    return popup->frameGeometry().center();
}

inline void Enter(TBoardHighlight *h)
{
    Win::SendMessage(h, CM_MOUSEENTER, 0, 0);
}
inline void Leave(TBoardHighlight *h, QPoint cursor)
{
    SetCursorPosOverride(cursor);
    Win::SendMessage(h, CM_MOUSELEAVE, 0, 0);
}
// The circle's activation handler, a private slot, called as the popup's activation
// signal calls it.
inline bool SetPopupActive(TBoardHighlight *h, bool value, bool recurse)
{
    return QMetaObject::invokeMethod(h, "SetPopupActive", Q_ARG(bool, value), Q_ARG(bool, recurse));
}

// The cursor leaves the popup window, as Qt reports it.
inline void LeavePopup(TPopupForm *popup, QPoint cursor)
{
    SetCursorPosOverride(cursor);
    QEvent e(QEvent::Leave);
    QCoreApplication::sendEvent(popup, &e);
}
