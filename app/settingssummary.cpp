#include <app/circles.h>
#include <app/mainform.h>
#include <app/settingssummary.h>
#include <controls/radiopanel.h>
#include <hostcheck/hostreader.h>
#include <hostcheck/legacytable.h>
#include <platform/picture.h>
#include <supporter/setupsupporter.h>

#include <QAbstractTextDocumentLayout>
#include <QClipboard>
#include <QDate>
#include <QDialogButtonBox>
#include <QFile>
#include <QFileDialog>
#include <QGuiApplication>
#include <QLocale>
#include <QMessageBox>
#include <QPainter>
#include <QPdfWriter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QScrollBar>
#include <QSysInfo>
#include <QTextBrowser>
#include <QTextDocument>
#include <QTimer>
#include <QVBoxLayout>

using namespace cardsettings;

namespace {

QString optionOfTitle(const char *title)
{
    return QString::fromUtf8(title).remove(QLatin1Char('&'));
}

QString cardName(const TMainForm &form)
{
    return form.ui().SetSup ? form.ui().SetSup->CardNameA() : QString();
}

QString esc(const QString &s)
{
    return s.toHtmlEscaped();
}

} // namespace

TSettingsSummaryForm::TSettingsSummaryForm(TMainForm *owner)
    : QDialog(owner)
    , m_form(owner)
{
    setObjectName(QStringLiteral("SettingsSummaryForm"));
    setWindowTitle(QStringLiteral("Settings Summary"));
    setModal(false);

    m_text = new QTextBrowser(this);
    m_text->setObjectName(QStringLiteral("SummaryText"));
    m_text->setAccessibleName(QStringLiteral("Settings summary"));
    m_text->setOpenLinks(false);
    // Selectable by mouse and keyboard, so a screen reader can walk it too.
    m_text->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    m_text->setMinimumSize(560, 420);

    auto *buttons = new QDialogButtonBox(this);
    m_copy = buttons->addButton(QStringLiteral("&Copy"), QDialogButtonBox::ActionRole);
    m_pdf = buttons->addButton(QStringLiteral("Save as &PDF..."), QDialogButtonBox::ActionRole);
    m_print = buttons->addButton(QStringLiteral("&Print..."), QDialogButtonBox::ActionRole);
    m_close = buttons->addButton(QStringLiteral("Close"), QDialogButtonBox::RejectRole);
    m_copy->setObjectName(QStringLiteral("CopyButton"));
    m_pdf->setObjectName(QStringLiteral("PdfButton"));
    m_print->setObjectName(QStringLiteral("PrintButton"));
    m_close->setObjectName(QStringLiteral("CloseButton"));
    for (QPushButton *b : {m_copy, m_pdf, m_print, m_close})
        b->setAutoDefault(false);
    connect(m_copy, &QPushButton::clicked, this, &TSettingsSummaryForm::Copy);
    connect(m_pdf, &QPushButton::clicked, this, &TSettingsSummaryForm::SaveAsPdf);
    connect(m_print, &QPushButton::clicked, this, &TSettingsSummaryForm::Print);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_text);
    layout->addWidget(buttons);

    connect(owner, &TMainForm::settingsChanged, this, &TSettingsSummaryForm::ScheduleRefresh);
    Refresh();
}

void TSettingsSummaryForm::ScheduleRefresh()
{
    // One refresh for a burst of changes (a typed address moves several jumpers).
    if (m_pending || !isVisible())
        return;
    m_pending = true;
    QTimer::singleShot(0, this, [this] {
        m_pending = false;
        Refresh();
    });
}

QStringList SummaryChecks(const hostcheck::HostReport &report, const TCardSettings &s)
{
    QStringList checks;
    const hostcheck::CheckLine io = hostcheck::IoWindowLine(report, s.BaseAddress);
    checks << io.verdict << io.note;
    if (const std::optional<int> level = IrqLevelOfItem(IrqItemOfJumpers(s.Irq))) {
        const hostcheck::CheckLine irq = hostcheck::IrqLine(report, *level);
        checks << irq.verdict << irq.note;
    } else {
        checks << QStringLiteral("IRQ None: the card generates no interrupts") << QString();
    }
    return checks;
}

QString SummaryPlainText(const QString &cardName, const TCardSettings &s, const QString &host,
                         const QStringList &checks)
{
    QStringList lines{QStringLiteral("%1 settings").arg(cardName)};
    const QList<TSummaryRow> rows = SummaryRows(s);
    for (int i = 0; i < rows.size(); ++i)
        lines << QStringLiteral("%1. %2: %3; jumpers: %4")
                     .arg(i + 1)
                     .arg(rows[i].Option, rows[i].Setting, rows[i].Jumpers);
    lines << QString() << QStringLiteral("Resource check on %1").arg(host);
    for (int i = 0; i + 1 < checks.size(); i += 2) {
        lines << checks[i];
        if (!checks[i + 1].isEmpty())
            lines << QStringLiteral("  ") + checks[i + 1];
    }
    return lines.join(QLatin1Char('\n')) + QLatin1Char('\n');
}

void TSettingsSummaryForm::Refresh()
{
    if (!m_form)
        return;
    m_settings = m_form->Settings();
    m_host = QSysInfo::machineHostName();
    const hostcheck::HostReport report = hostcheck::ReadHostReport();
    m_checks = SummaryChecks(report, m_settings);
    m_plain = SummaryPlainText(cardName(*m_form), m_settings, m_host, m_checks);

    const int scroll = m_text->verticalScrollBar() ? m_text->verticalScrollBar()->value() : 0;
    m_text->setHtml(Html(false));
    m_text->verticalScrollBar()->setValue(scroll);
}

QString TSettingsSummaryForm::Html(bool forSheet) const
{
    QString h = QStringLiteral("<html><body>");
    if (!forSheet)
        h +=
            QStringLiteral("<h3>%1 settings</h3>").arg(esc(m_form ? cardName(*m_form) : QString()));
    h += QStringLiteral("<table cellspacing=\"0\" cellpadding=\"3\" border=\"1\" width=\"100%\">"
                        "<tr><th>No.</th><th>Option</th><th>Setting</th><th>Jumpers</th></tr>");
    const QList<TSummaryRow> rows = SummaryRows(m_settings);
    for (int i = 0; i < rows.size(); ++i)
        h += QStringLiteral("<tr><td>%1</td><td>%2</td><td>%3</td><td>%4</td></tr>")
                 .arg(i + 1)
                 .arg(esc(rows[i].Option), esc(rows[i].Setting), esc(rows[i].Jumpers));
    h += QStringLiteral("</table><p><b>Resource check on %1</b></p>").arg(esc(m_host));
    for (int i = 0; i + 1 < m_checks.size(); i += 2)
        h += QStringLiteral("<p>%1<br/><i>%2</i></p>").arg(esc(m_checks[i]), esc(m_checks[i + 1]));
    return h + QStringLiteral("</body></html>");
}

void TSettingsSummaryForm::Copy()
{
    Refresh();
    QGuiApplication::clipboard()->setText(m_plain);
}

void TSettingsSummaryForm::RenderSheet(QPagedPaintDevice &device)
{
    Refresh();
    QPainter painter(&device);
    // Laid out in millimetres of the page, drawn in the device's pixels.
    const qreal mm = device.logicalDpiX() / 25.4;
    const qreal width = device.width();

    QFont title = font();
    title.setPointSizeF(16);
    title.setBold(true);
    QFont body = font();
    body.setPointSizeF(9);
    painter.setFont(body);
    const QRectF headLine(0, 0, width, 10 * mm);
    painter.drawText(headLine, Qt::AlignRight | Qt::AlignVCenter,
                     QLocale().toString(QDate::currentDate(), QLocale::LongFormat));
    painter.setFont(title);
    painter.drawText(headLine, Qt::AlignLeft | Qt::AlignVCenter,
                     QStringLiteral("%1 settings").arg(cardName(*m_form)));

    // The photograph, its 400 x 400 drawn area, with every circle numbered as its row.
    const qreal side = 95 * mm;
    const QRectF photo(0, 14 * mm, side, side);
    QFile file(QStringLiteral(":/card.jpg"));
    bool drawn = false;
    if (file.open(QIODevice::ReadOnly)) {
        try {
            const TJPEGImage jpeg(file.readAll());
            painter.drawImage(photo, jpeg.Decode(QSize(800, 800)));
            drawn = true;
        } catch (const std::exception &) {
        }
    }
    if (!drawn)
        painter.drawRect(photo);
    const QList<TSummaryRow> rows = SummaryRows(m_settings);
    const qreal k = side / 400.0;
    QFont numbers = body;
    numbers.setBold(true);
    numbers.setPointSizeF(8);
    painter.setFont(numbers);
    painter.setRenderHint(QPainter::Antialiasing);
    for (const CircleSpec &c : kCircles) {
        int row = 0;
        while (row < rows.size() && rows[row].Option != optionOfTitle(c.title))
            ++row;
        const QRectF ring(photo.left() + c.bounds.x() * k, photo.top() + c.bounds.y() * k,
                          c.bounds.width() * k, c.bounds.height() * k);
        painter.setPen(QPen(Qt::yellow, 0.5 * mm));
        painter.setBrush(Qt::NoBrush);
        painter.drawEllipse(ring);
        const QRectF badge(ring.right() - 1 * mm, ring.top() - 3 * mm, 4.5 * mm, 4.5 * mm);
        painter.setPen(QPen(Qt::black, 0.2 * mm));
        painter.setBrush(Qt::white);
        painter.drawEllipse(badge);
        painter.drawText(badge, Qt::AlignCenter, QString::number(row + 1));
    }

    QTextDocument doc;
    doc.documentLayout()->setPaintDevice(&device);
    doc.setDefaultFont(body);
    doc.setHtml(Html(true));
    doc.setTextWidth(width - side - 6 * mm);
    painter.save();
    painter.translate(side + 6 * mm, 14 * mm);
    doc.drawContents(&painter);
    painter.restore();
}

bool TSettingsSummaryForm::SavePdf(const QString &path, QString *error)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        if (error)
            *error = QStringLiteral("Cannot write %1: %2").arg(path, file.errorString());
        return false;
    }
    QPdfWriter writer(&file);
    writer.setTitle(QStringLiteral("%1 settings").arg(m_form ? cardName(*m_form) : QString()));
    writer.setCreator(QCoreApplication::applicationName());
    writer.setPageSize(QLocale().measurementSystem() == QLocale::ImperialUSSystem
                           ? QPageSize(QPageSize::Letter)
                           : QPageSize(QPageSize::A4));
    writer.setPageOrientation(QPageLayout::Landscape);
    writer.setResolution(300);
    RenderSheet(writer);
    return true;
}

void TSettingsSummaryForm::SaveAsPdf()
{
    const QString path = QFileDialog::getSaveFileName(
        this, QStringLiteral("Save as PDF"),
        QStringLiteral("%1-settings.pdf").arg(m_form ? cardName(*m_form) : QStringLiteral("card")),
        QStringLiteral("PDF files (*.pdf)"));
    if (path.isEmpty())
        return;
    QString error;
    if (!SavePdf(path, &error))
        QMessageBox::warning(this, windowTitle(), error);
}

void TSettingsSummaryForm::Print()
{
    QPrinter printer;
    printer.setPageOrientation(QPageLayout::Landscape);
    QPrintDialog dialog(&printer, this);
    if (dialog.exec() == QDialog::Accepted)
        RenderSheet(printer);
}

void InstallResourceHints(TMainForm *form)
{
    const TMainFormUi &ui = form->ui();
    const auto hintAddress = [form] {
        const TMainFormUi &ui = form->ui();
        const std::optional<quint32> n = ParseHexAddress(ui.BaseEdit->text());
        if (!n)
            return; // the edit's colour and description say it is invalid
        const hostcheck::CheckLine line =
            hostcheck::IoWindowLine(hostcheck::ReadHostReport(), EffectiveAddress(*n));
        ui.BaseEdit->setToolTip(line.verdict + QLatin1Char('\n') + line.note);
        ui.BaseEdit->setAccessibleDescription(ui.BasePanel->accessibleDescription() +
                                              QLatin1Char(' ') + line.verdict +
                                              QStringLiteral(". ") + line.note + QLatin1Char('.'));
    };
    const auto hintIrq = [form] {
        const TMainFormUi &ui = form->ui();
        const std::optional<int> level = IrqLevelOfItem(ui.IRQBox->currentIndex());
        QString tip, words;
        if (level) {
            const hostcheck::CheckLine line =
                hostcheck::IrqLine(hostcheck::ReadHostReport(), *level);
            tip = line.verdict + QLatin1Char('\n') + line.note;
            words = line.verdict + QStringLiteral(". ") + line.note + QLatin1Char('.');
        }
        ui.IRQBox->setToolTip(tip);
        ui.IRQBox->setAccessibleDescription(
            ui.IRQPanel->accessibleDescription() +
            (words.isEmpty() ? QString() : QLatin1Char(' ') + words));
    };
    // Connected after the handlers, so these run once the handlers have set the controls.
    QObject::connect(ui.BaseEdit, &QLineEdit::textChanged, form, hintAddress);
    QObject::connect(ui.BasePanel, &TRadioPanel::entered, form, hintAddress);
    QObject::connect(ui.IRQBox, &QComboBox::currentIndexChanged, form, hintIrq);
    QObject::connect(ui.IRQPanel, &TRadioPanel::entered, form, hintIrq);
}
