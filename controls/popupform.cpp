#include <controls/boardhighlight.h>
#include <controls/popupform.h>
#include <platform/anchors.h>
#include <platform/cursor.h>
#include <platform/messages.h>

#include <QPlainTextEdit>
#include <QPushButton>
#include <QStatusBar>

TPopupForm::TPopupForm(TBoardHighlight *owner)
    : TForm(owner)
    , Highlight(owner)
{
    setWindowFlags(Qt::Tool | Qt::WindowStaysOnTopHint);
}

TPopupForm::~TPopupForm()
{
    // The owning highlight may already be half gone; nothing may reach it from here on.
    Highlight = nullptr;
}

void TPopupForm::SetClientSize(int w, int h)
{
    SetClientWidth(w);
    SetClientHeight(h);
}

void TPopupForm::SetOuterSize(int w, int h)
{
    SetWidth(w);
    SetHeight(h);
}

void TPopupForm::CreateControls(int memoHeight)
{
    QWidget *area = client();

    PopupStatus = new QStatusBar(area);
    PopupStatus->setObjectName(QStringLiteral("PopupStatus"));
    PopupStatus->setSizeGripEnabled(false);
    PopupStatus->setGeometry(0, ClientHeight() - 19, ClientWidth(), 19);
    SetAnchors(PopupStatus, akLeft | akRight | akBottom);

    auto button = [this, area](const char *name, const char *caption, int left, TAnchors anchors) {
        auto *b = new QPushButton(QString::fromLatin1(caption), area);
        b->setObjectName(QString::fromLatin1(name));
        b->setAutoDefault(false);
        b->setGeometry(left, ClientHeight() - 44, 58, 25);
        SetAnchors(b, anchors);
        return b;
    };
    PreviousButton = button("PreviousButton", "Previous", 6, akLeft | akBottom);
    NextButton = button("NextButton", "Next", (ClientWidth() - 58) / 2, akBottom);
    DoneButton = button("DoneButton", "Done", ClientWidth() - 64, akRight | akBottom);
    connect(PreviousButton, &QPushButton::clicked, this, [this] {
        if (Highlight)
            Highlight->PreviousClick(PreviousButton);
    });
    connect(NextButton, &QPushButton::clicked, this, [this] {
        if (Highlight)
            Highlight->NextClick(NextButton);
    });
    connect(DoneButton, &QPushButton::clicked, this, [this] {
        if (Highlight)
            Highlight->DoneClick(DoneButton);
    });

    StatusMemo = new QPlainTextEdit(area);
    StatusMemo->setObjectName(QStringLiteral("StatusMemo"));
    StatusMemo->setReadOnly(true);
    StatusMemo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    StatusMemo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    StatusMemo->setGeometry(6, DoneButton->y() - 6 - memoHeight, ClientWidth() - 12, memoHeight);
    SetAnchors(StatusMemo, akLeft | akTop | akRight | akBottom);
}

bool TPopupForm::event(QEvent *e)
{
    if (e->type() == QEvent::Leave) {
        MouseLeave();
        return TForm::event(e);
    }
    if (e->type() == QEvent::Type(CM_MOUSELEAVE)) {
        MouseLeave();
        return true;
    }
    if (e->type() == QEvent::Type(WM_ACTIVATE)) {
        auto *m = static_cast<TMessage *>(e);
        const int state = int(m->WParam & 0xFFFF);
        Activate(state == WA_ACTIVE || state == WA_CLICKACTIVE);
        m->Result = 0;
        return true;
    }
    return TForm::event(e);
}

void TPopupForm::ActivationChanged(bool active)
{
    Activate(active);
    // The panel's activation handlers, taken over by this window, still run.
    TForm::ActivationChanged(active);
}

void TPopupForm::Activate(bool active)
{
    if (Highlight)
        Highlight->SetPopupActive(active, true);
}

void TPopupForm::MouseLeave()
{
    // Leaving the window's own surface for one of its controls is no leave at all.
    if (frameGeometry().contains(GetCursorPos()))
        return;
    if (CloseOnLeave)
        Close();
}
