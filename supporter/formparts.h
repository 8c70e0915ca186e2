#pragma once

// Controls that the supporter's windows share, built in code.

#include <QFont>

class QPlainTextEdit;
class QPushButton;
class QRect;
class QString;
class QWidget;

QFont ArialFont(int points, bool bold);

// A shown push button that Escape clicks (the first such button in tab order).
QPushButton *NewCancelButton(QWidget *area, const QString &name, const QString &caption,
                             const QRect &geometry);

// A shown, read-only multi-line text with a vertical scroll bar only, lines wrapped at
// its width.
QPlainTextEdit *NewMemo(QWidget *area, const QString &name, const QRect &geometry);
