#include <supporter/setupsupporter.h>

#include <platform/errors.h>

#include <QComboBox>
#include <QMessageBox>
#include <QPushButton>

namespace {

// A warning that comes to the front, stays above the program's windows and holds the
// whole program until answered; Escape and the close box answer with the last button
// (Cancel, or the only one).
QMessageBox::StandardButton Warn(const QString &text, const QString &caption,
                                 QMessageBox::StandardButtons buttons,
                                 QMessageBox::StandardButton last)
{
    QMessageBox box(QMessageBox::Warning, caption, text, buttons);
    box.setDefaultButton(last);
    box.setEscapeButton(last);
    // The modality first: setting it gives the box its dialog flags afresh.
    box.setWindowModality(Qt::ApplicationModal);
    box.setWindowFlag(Qt::WindowStaysOnTopHint);
    box.show();
    box.raise();
    box.activateWindow();
    box.exec();
    return box.standardButton(box.clickedButton());
}

template <typename T> T *Deref(T **location)
{
    return location ? *location : nullptr;
}

} // namespace

void TSetupSupporter::SetCalibrating(bool v)
{
    if (v == m_calibrating)
        return;
    m_calibrating = v;
    UpdateTimer();
}

int TSetupSupporter::AddCalibPanel(QComboBox **ChannelBox, QPushButton **CalibButton,
                                   QWidget **HiddenControl)
{
    if (m_calibPanels.size() >= MaxCalibPanels)
        throw EListError(QStringLiteral("List capacity exceeded (%1)").arg(MaxCalibPanels));
    TCalibPanel p;
    p.ChannelBox = ChannelBox;
    p.CalibButton = CalibButton;
    p.HiddenControl = HiddenControl;
    m_calibPanels.append(p);
    return int(m_calibPanels.size()) - 1;
}

void TSetupSupporter::CalibrationPass()
{
    // Copies, so a handler may replace itself while it runs.
    const TNotifyEvent beginCalib = m_onBeginCalib;
    if (beginCalib)
        beginCalib(this);

    const TCalibEvent getCalibString = m_onGetCalibString;
    if (!getCalibString) {
        SetCalibrating(false);
        Warn(QStringLiteral("Error: calibration begun, but OnGetCalibString isn't assigned."),
             QStringLiteral("OnGetCalibString Not Assigned"), QMessageBox::Ok, QMessageBox::Ok);
        StopCalibration();
        return;
    }

    // Indexes, not iterators: a host handler may register more panels meanwhile.
    for (qsizetype i = 0; i < m_calibPanels.size(); ++i)
        if (QWidget *w = Deref(m_calibPanels[i].HiddenControl))
            w->hide();

    // One flag for the whole pass: the handler clears it for a good reading, and its
    // value after the last channel decides.
    bool itsAllBad = true;
    for (int channel = 0; channel < m_channels; ++channel) {
        const QString text = getCalibString(this, quint8(channel), itsAllBad);
        WriteChannelLine(quint8(channel), text);
    }
    if (!itsAllBad)
        return;

    // The timer stops before the box opens, so no pass runs while it is up.
    SetCalibrating(false);
    const QMessageBox::StandardButton answer =
        Warn(QStringLiteral("Total A/D failure. The card may not be installed, or it may be "
                            "installed at a different base address."),
             QStringLiteral("Total A/D failure"), QMessageBox::Retry | QMessageBox::Cancel,
             QMessageBox::Cancel);
    if (answer == QMessageBox::Retry)
        SetCalibrating(true);
    else
        StopCalibration();
}

void TSetupSupporter::WriteChannelLine(quint8 Channel, const QString &Text)
{
    const QString line =
        QStringLiteral("Channel ") + QString::number(Channel) + QLatin1Char('\t') + Text;
    for (qsizetype i = 0; i < m_calibPanels.size(); ++i) {
        QComboBox *box = Deref(m_calibPanels[i].ChannelBox);
        if (!box)
            continue;
        if (Channel >= box->count())
            throw EListError(QStringLiteral("List index out of bounds (%1)").arg(Channel));
        // The item keeps its place and its data; only its text changes.
        box->setItemText(Channel, line);
    }
}

void TSetupSupporter::StopCalibration()
{
    if (m_changeButtons) {
        for (qsizetype i = 0; i < m_calibPanels.size(); ++i) {
            QPushButton *button = Deref(m_calibPanels[i].CalibButton);
            if (!button)
                continue;
            // The button's click handler becomes the host's start handler: whatever was
            // connected to its clicks before is let go.
            QObject::disconnect(button, &QAbstractButton::clicked, nullptr, nullptr);
            if (const TNotifyEvent start = m_onStartButtonClick)
                connect(button, &QAbstractButton::clicked, button,
                        [start, button] { start(button); });
            button->setText(QStringLiteral("Start"));
        }
    }
    SetCalibrating(false);
}
