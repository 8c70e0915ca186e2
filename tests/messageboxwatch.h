#pragma once

// Answers the program's message boxes instead of a person: each box is recorded as it
// shows, and the chosen button is clicked once the box waits for an answer.

#include <QApplication>
#include <QEvent>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTimer>

#include <functional>

class TMessageBoxWatch : public QObject
{
public:
    struct Box
    {
        QString text;
        QString caption;
        QMessageBox::Icon icon = QMessageBox::NoIcon;
        QMessageBox::StandardButtons buttons;
        QMessageBox::StandardButton defaultButton = QMessageBox::NoButton;
        QMessageBox::StandardButton escapeButton = QMessageBox::NoButton;
        bool onTop = false;
        bool applicationModal = false;
    };

    // Chooses the answer to a box; without one, or for a button the box does not have,
    // the box's Escape button.
    std::function<QMessageBox::StandardButton(const Box &)> answer;
    QList<Box> shown;

    TMessageBoxWatch() { qApp->installEventFilter(this); }
    ~TMessageBoxWatch() override { qApp->removeEventFilter(this); }
    Q_DISABLE_COPY_MOVE(TMessageBoxWatch)

protected:
    bool eventFilter(QObject *o, QEvent *e) override
    {
        auto *box = e->type() == QEvent::Show ? qobject_cast<QMessageBox *>(o) : nullptr;
        if (!box || box->property(kSeen).toBool())
            return false;
        box->setProperty(kSeen, true);
        Box b;
        b.text = box->text();
        b.caption = box->windowTitle();
        b.icon = box->icon();
        b.buttons = box->standardButtons();
        b.defaultButton = box->standardButton(box->defaultButton());
        b.escapeButton = box->standardButton(qobject_cast<QAbstractButton *>(box->escapeButton()));
        b.onTop = box->windowFlags().testFlag(Qt::WindowStaysOnTopHint);
        b.applicationModal = box->windowModality() == Qt::ApplicationModal;
        shown.append(b);
        const QMessageBox::StandardButton chosen = answer ? answer(b) : b.escapeButton;
        // Clicked from the box's own loop, as a person would.
        QTimer::singleShot(0, box, [box = QPointer<QMessageBox>(box), chosen, b] {
            if (!box)
                return;
            QAbstractButton *button = box->button(chosen);
            if (!button)
                button = box->button(b.escapeButton);
            if (button)
                button->click();
        });
        return false;
    }

private:
    static constexpr const char *kSeen = "messageBoxWatchSeen";
};
