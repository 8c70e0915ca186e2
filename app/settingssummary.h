#pragma once

#include <app/cardsettings.h>

#include <QDialog>
#include <QPointer>

class QLabel;
class QPagedPaintDevice;
class QPainter;
class QPushButton;
class QTextBrowser;
class TMainForm;
namespace hostcheck {
struct HostReport;
}

// The window "Settings Summary": one row per option in the Settings menu's order with the
// position of every jumper, the resource check on this computer, and the sheet as PDF or
// on paper. Non-modal, owned by the main window; it follows every change while shown.
class TSettingsSummaryForm final : public QDialog
{
    Q_OBJECT
public:
    explicit TSettingsSummaryForm(TMainForm *owner);

    // The summary as plain text, as Copy puts it on the clipboard.
    QString PlainText() const { return m_plain; }
    // Writes the sheet into a PDF file; false with a message when it cannot.
    bool SavePdf(const QString &path, QString *error = nullptr);
    // Draws the sheet on one page of the device.
    void RenderSheet(QPagedPaintDevice &device);

    // Reads the controls and the computer again.
    void Refresh();

private:
    void ScheduleRefresh();
    void Copy();
    void SaveAsPdf();
    void Print();
    QString Html(bool forSheet) const;

    QPointer<TMainForm> m_form;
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

// The resource check as the summary shows it: verdict and note, for the I/O window and the
// IRQ.
QStringList SummaryChecks(const hostcheck::HostReport &report,
                          const cardsettings::TCardSettings &s);
// The summary as plain text, as Copy puts it on the clipboard.
QString SummaryPlainText(const QString &cardName, const cardsettings::TCardSettings &s,
                         const QString &host, const QStringList &checks);

// Keeps the verdict of the resource check as the tooltip and accessible description of
// the address edit and the IRQ list.
void InstallResourceHints(TMainForm *form);
