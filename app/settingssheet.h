#pragma once

// The settings sheet: what the card is set to and what the resource check found, as text
// for the clipboard and the summary window, and as one printed page with every jumper block
// drawn as it must be set. Built from values alone, so it needs no window.

#include <card/cardsettings.h>
#include <card/resourcecheck.h>
#include <hostcheck/hostcheck.h>

#include <QDateTime>
#include <QList>
#include <QRectF>
#include <QStringList>

class QPagedPaintDevice;
class QPageLayout;

namespace hostcheck {
struct HostReport;
}

struct TSheetContent
{
    QString CardName; // "KV-DUO-A"
    cardsettings::TCardSettings Settings;
    QString Host;
    QDateTime CheckedAt;
    QString Version;
    QList<hostcheck::CheckLine> Checks; // the address window's, then the IRQ's
    QStringList Limits;                 // what the check could not see
};

// The content for these settings and the resource check made on them, on this computer, by
// this version of the program.
TSheetContent SheetContent(const cardsettings::TCardSettings &settings, const QString &cardName,
                           const TResourceCheckResult &check);
// The same, checked now against the report.
TSheetContent SheetContent(const cardsettings::TCardSettings &settings, const QString &cardName,
                           const hostcheck::HostReport &report);

// The summary as plain text, as Copy puts it on the clipboard.
QString SheetPlainText(const TSheetContent &content);
// The summary as the window shows it.
QString SheetHtml(const TSheetContent &content);
// The sentences below the resource check: what it could not see, and the 16-bit slot an
// IRQ above 9 needs.
QStringList SheetRemarks(const TSheetContent &content);
// The 16-bit slot an IRQ above 9 needs; empty for any other choice.
QString SlotRemark(const cardsettings::TCardSettings &settings);

// Draws the sheet on one page of the device; false with the reason when the device cannot
// be painted on.
bool RenderSettingsSheet(QPagedPaintDevice &device, const TSheetContent &content,
                         QString *error = nullptr);
// Writes the sheet as a PDF file. The file is replaced only once the whole document is
// written; otherwise the old one stays and the error names the file and the reason.
bool WriteSheetPdf(const QString &path, const TSheetContent &content, QString *error = nullptr);
bool WriteSheetPdf(const QString &path, const TSheetContent &content, const QPageLayout &layout,
                   QString *error = nullptr);

// A ring of the sheet's photograph, in its 400 x 400 units, with its numbered badge: the
// number of the summary's row of the option whose block the ring marks.
struct TSheetBadge
{
    QRectF Ring;
    QRectF Badge;
    int Row;
};
QList<TSheetBadge> SheetBadges();

// Where the numbered badges of the photograph's rings go: beside each ring, inside the
// bounds, over no ring and no other badge wherever such a place exists.
QList<QRectF> BadgePlaces(const QList<QRectF> &rings, qreal badge, const QRectF &bounds);
