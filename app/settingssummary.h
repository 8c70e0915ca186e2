#pragma once

#include <app/cardsettings.h>
#include <app/resourcecheck.h>

#include <QDialog>
#include <QPointer>

class QLabel;
class QPagedPaintDevice;
class QPainter;
class QPushButton;
class QTextBrowser;

// The window "Settings Summary": one row per option in the Settings menu's order with the
// position of every jumper, the resource check on this computer, and the sheet as PDF or
// on paper. Non-modal, owned by the main window; it shows the settings and the verdicts
// of the resource check it is given, and follows every new check while shown.
class TSettingsSummaryForm final : public QDialog
{
    Q_OBJECT
public:
    TSettingsSummaryForm(QWidget *owner, TResourceCheck *check, const QString &cardName);

    // The summary as plain text, as Copy puts it on the clipboard.
    QString PlainText() const { return m_plain; }
    // Writes the sheet into a PDF file; false with a message when it cannot.
    bool SavePdf(const QString &path, QString *error = nullptr);
    // Draws the sheet on one page of the device.
    void RenderSheet(QPagedPaintDevice &device);

    // Shows the resource check's settings and verdicts as they are now.
    void Refresh();

private:
    void ScheduleRefresh();
    void Copy();
    void SaveAsPdf();
    void Print();
    QString Html(bool forSheet) const;

    QPointer<TResourceCheck> m_check;
    QString m_cardName;
    QTextBrowser *m_text = nullptr;
    QPushButton *m_copy = nullptr;
    QPushButton *m_pdf = nullptr;
    QPushButton *m_print = nullptr;
    QPushButton *m_close = nullptr;
    bool m_pending = false;
    cardsettings::TCardSettings m_settings;
    QString m_plain;
    QString m_host;
    QStringList m_checks; // verdict, note, verdict, note
};
