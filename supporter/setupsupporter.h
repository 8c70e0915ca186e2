#pragma once

#include <platform/events.h>
#include <supporter/pciconfig.h>

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>

class QAction;
class QComboBox;
class QLabel;
class QPushButton;
class QTimer;
class QWidget;
class TForm;
class THelpForm;
class TPCIForm;
class TTechForm;

using TPCIEvent = std::function<QString(QObject *Sender, PPCI_COMMON_CONFIG PCC)>;
using TCalibEvent = std::function<QString(QObject *Sender, quint8 Channel, bool &ItsAllBad)>;

// One calibration panel of the host. Each field holds the location of the host's own
// reference to a control, so the control is looked up again at every use.
struct TCalibPanel
{
    QComboBox **ChannelBox = nullptr;
    QPushButton **CalibButton = nullptr;
    QWidget **HiddenControl = nullptr;
    void *Spare = nullptr; // kept for the host; the supporter never reads it
};

// The card's setup supporter: a non-visual component on the main window that carries
// the maker's and the card's names. On the first idle moment it adds the header line,
// the Help and Technical Support windows and, when the host lists installed cards,
// that window with its File-menu entry. Its one timer opens the Help window once and
// drives the calibration cycle.
class TSetupSupporter : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString CompanyName READ CompanyName WRITE SetCompanyName)
    Q_PROPERTY(QString CardNameA READ CardNameA WRITE SetCardNameA)
    Q_PROPERTY(QString CardNameB READ CardNameB WRITE SetCardNameB)
    Q_PROPERTY(bool UseCardNameB READ UseCardNameB WRITE SetUseCardNameB)
    Q_PROPERTY(QString CallHow READ CallHow WRITE SetCallHow)
    Q_PROPERTY(bool MultiPort READ MultiPort WRITE SetMultiPort)
    Q_PROPERTY(quint8 Channels READ Channels WRITE SetChannels)
    Q_PROPERTY(bool ChangeButtons READ ChangeButtons WRITE SetChangeButtons)
    Q_PROPERTY(bool bSeries READ bSeries WRITE SetbSeries)
public:
    // The values a stored description leaves out. A new supporter starts from these,
    // except ChangeButtons: it starts True although its stored default is False, so a
    // description that stores nothing for it yields True.
    struct StoredDefaults
    {
        static constexpr bool UseCardNameB = false;
        static constexpr bool MultiPort = false;
        static constexpr quint8 Channels = 8;
        static constexpr bool ChangeButtons = false;
        static constexpr bool bSeries = true;
    };
    static constexpr bool InitialChangeButtons = true;

    // Calibration panels are counted in one byte.
    static constexpr int MaxCalibPanels = 256;

    explicit TSetupSupporter(QObject *owner = nullptr);
    ~TSetupSupporter() override;

    // Published properties.
    QString CompanyName() const { return m_companyName; }
    void SetCompanyName(const QString &v) { m_companyName = v; }
    QString CardNameA() const { return m_cardNameA; }
    void SetCardNameA(const QString &v) { m_cardNameA = v; }
    QString CardNameB() const { return m_cardNameB; }
    void SetCardNameB(const QString &v) { m_cardNameB = v; }
    bool UseCardNameB() const { return m_useCardNameB; }
    void SetUseCardNameB(bool v) { m_useCardNameB = v; }
    QString CallHow() const { return m_callHow; }
    void SetCallHow(const QString &v) { m_callHow = v; }
    bool MultiPort() const { return m_multiPort; }
    void SetMultiPort(bool v) { m_multiPort = v; }
    quint8 Channels() const { return m_channels; }
    void SetChannels(quint8 v) { m_channels = v; }
    bool ChangeButtons() const { return m_changeButtons; }
    void SetChangeButtons(bool v) { m_changeButtons = v; }
    bool bSeries() const { return m_bSeries; }
    void SetbSeries(bool v) { m_bSeries = v; }

    // Events.
    const TNotifyEvent &OnBeginCalib() const { return m_onBeginCalib; }
    // Also re-evaluates the timer, which restarts its period while it runs.
    void SetOnBeginCalib(TNotifyEvent e);
    const TPCIEvent &OnGetCardString() const { return m_onGetCardString; }
    void SetOnGetCardString(TPCIEvent e) { m_onGetCardString = std::move(e); }
    const TCalibEvent &OnGetCalibString() const { return m_onGetCalibString; }
    void SetOnGetCalibString(TCalibEvent e) { m_onGetCalibString = std::move(e); }
    // Stored for the host; the supporter never calls it.
    const TNotifyEvent &OnStopButtonClick() const { return m_onStopButtonClick; }
    void SetOnStopButtonClick(TNotifyEvent e) { m_onStopButtonClick = std::move(e); }
    const TNotifyEvent &OnStartButtonClick() const { return m_onStartButtonClick; }
    void SetOnStartButtonClick(TNotifyEvent e) { m_onStartButtonClick = std::move(e); }

    // The application's idle handler: detaches itself, then runs the set-up once.
    void IdleSetup(QObject *Sender, bool &Done);
    // The one-time set-up; needs the application's main window with its menu.
    void BuildWindows();

    // What the set-up built, owned by the main window. PCIForm stays null unless the
    // host lists installed cards.
    QLabel *HeaderLabel() const;
    THelpForm *HelpForm() const;
    TTechForm *TechForm() const;
    TPCIForm *PCIForm() const;
    QAction *DisplayPCI() const;

    // The timer: a 100 ms period that runs while the Help window is still to open or
    // while calibrating. Starting it throws EOutOfResources when the system refuses.
    void UpdateTimer();
    void TimerTick();
    const QTimer *TimerWindow() const { return m_timer; }
    bool HelpPending() const { return m_helpPending; }

    // Handlers of the windows' buttons and of the installed-cards menu entry.
    void CloseButtonClick(QObject *Sender);
    void DisplayPCIClick(QObject *Sender);

    // Calibration.
    bool Calibrating() const { return m_calibrating; }
    void SetCalibrating(bool v);
    // Registers a calibration panel by the locations of the host's references to its
    // controls; a null location or reference leaves that control out. Returns the
    // entry's index; throws EListError when the list is full.
    int AddCalibPanel(QComboBox **ChannelBox, QPushButton **CalibButton, QWidget **HiddenControl);
    const QList<TCalibPanel> &CalibPanels() const { return m_calibPanels; }
    void StopCalibration();
    void WriteChannelLine(quint8 Channel, const QString &Text);

    Q_DISABLE_COPY_MOVE(TSetupSupporter)

private:
    QString CardName() const;
    TForm *MainWindow() const;
    void CreateHeaderLabel(TForm *mainForm);
    void AddDisplayPCIEntry(TForm *mainForm);
    bool ListInstalledCards();
    QString HeaderText(bool cardsFound) const;
    void ConnectClose(QPushButton *button);
    void CalibrationPass();

    QString m_companyName;
    QString m_cardNameA;
    QString m_cardNameB;
    bool m_useCardNameB = StoredDefaults::UseCardNameB;
    QString m_callHow;
    bool m_multiPort = StoredDefaults::MultiPort;
    quint8 m_channels = StoredDefaults::Channels;
    bool m_changeButtons = InitialChangeButtons;
    bool m_bSeries = StoredDefaults::bSeries;

    TNotifyEvent m_onBeginCalib;
    TPCIEvent m_onGetCardString;
    TCalibEvent m_onGetCalibString;
    TNotifyEvent m_onStopButtonClick;
    TNotifyEvent m_onStartButtonClick;

    QTimer *m_timer;
    bool m_helpPending = false;
    bool m_calibrating = false;

    QPointer<QLabel> m_headerLabel;
    QPointer<THelpForm> m_helpForm;
    QPointer<TTechForm> m_techForm;
    QPointer<TPCIForm> m_pciForm;
    QPointer<QAction> m_displayPCI;

    QList<TCalibPanel> m_calibPanels;
};
