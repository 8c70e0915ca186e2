/*
 * Filters the whole application's events for file dialogs being shown, counts them and answers
 * each from the event loop.
 */
#pragma once

#include <QApplication>
#include <QEvent>
#include <QFileDialog>
#include <QTimer>

// Answers the program's file dialogs instead of a person: the path, or cancels for an
// empty one.
class TFileDialogWatch : public QObject
{
public:
    QString path;
    int shown = 0;
    TFileDialogWatch() { qApp->installEventFilter(this); }
    ~TFileDialogWatch() override { qApp->removeEventFilter(this); }
    Q_DISABLE_COPY_MOVE(TFileDialogWatch)

protected:
    bool eventFilter(QObject *o, QEvent *e) override
    {
        auto *dialog = e->type() == QEvent::Show ? qobject_cast<QFileDialog *>(o) : nullptr;
        if (!dialog)
            return false;
        ++shown;
        // Deferred so that the dialog finishes showing first. With the dialog as context, the
        // answer is dropped if it is destroyed earlier.
        QTimer::singleShot(0, dialog, [this, dialog] {
            if (path.isEmpty()) {
                dialog->reject();
                return;
            }
            dialog->selectFile(path);
            // accept is protected in QFileDialog but public in QDialog; the virtual call still
            // runs the file dialog's version.
            static_cast<QDialog *>(dialog)->accept();
        });
        return false;
    }
};
