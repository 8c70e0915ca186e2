#pragma once

#include <app/settingssheet.h>
#include <card/cardsettings.h>
#include <card/resourcecheck.h>

#include <QDialog>
#include <QPointer>

class QLabel;
class QPagedPaintDevice;
class QPainter;
class QPrinter;
class QPushButton;
class QTextBrowser;

// The window "Settings Summary": one row per option in the Settings menu's order with the
// position of every jumper, the resource check on this computer, and the sheet as PDF or
// on paper. Non-modal, owned by the main window; it follows every change while shown.
class TSettingsSummaryForm final : public QDialog
{
    Q_OBJECT
public:
    // The window follows the check's settings and verdicts; it opens beside the photograph.
    TSettingsSummaryForm(QWidget *owner, TResourceCheck *check, const QString &cardName,
                         QWidget *photograph = nullptr);

    // The summary as plain text, as Copy puts it on the clipboard.
    QString PlainText() const { return SheetPlainText(m_content); }
    const TSheetContent &Content() const { return m_content; }
    // Writes the sheet into a PDF file; false with a message when it cannot.
    bool SavePdf(const QString &path, QString *error = nullptr);
    // Draws the sheet on one page of the device.
    bool RenderSheet(QPagedPaintDevice &device, QString *error = nullptr);
    // What Save as PDF and Print do once the user has chosen the file or the printer: a
    // failure is shown in a message box.
    bool SaveTo(const QString &path);
    bool PrintOn(QPrinter &printer);

    // Where the window opens: on the screen, off the photograph's circles and the popups
    // wherever it can, as near the photograph as it can. Frames in global coordinates.
    static QPoint PlaceBeside(const QRect &photo, const QList<QRect> &circles,
                              const QList<QRect> &popups, QSize frame, const QRect &screen);

    // Shows the resource check's settings and verdicts as they are now.
    void Refresh();

private:
    void ScheduleRefresh();
    void Copy();
    void SaveAsPdf();
    void Print();
    void PlaceOnFirstShow();

protected:
    void showEvent(QShowEvent *e) override;

private:
    QPointer<TResourceCheck> m_check;
    QString m_cardName;
    QPointer<QWidget> m_photograph;
    QTextBrowser *m_text = nullptr;
    QPushButton *m_copy = nullptr;
    QPushButton *m_pdf = nullptr;
    QPushButton *m_print = nullptr;
    QPushButton *m_close = nullptr;
    QPushButton *m_rights = nullptr;
    bool m_pending = false;
    bool m_placed = false;
    cardsettings::TCardSettings m_settings;
    TSheetContent m_content;
};
