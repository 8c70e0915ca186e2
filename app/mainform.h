#pragma once

#include <card/cardsettings.h>
#include <platform/forms.h>
#include <platform/stdctrls.h>

#include <QTimer>

#include <array>

class QAction;
class QMenu;
class QMenuBar;
class TBoardHighlight;
class TBoardImage;
class TRadioPanel;
class TRecentFiles;
class TResourceCheck;
class TSettingsDocument;
class TSettingsSummaryForm;
class TSetupSupporter;
class TTwoJumper;
namespace mainformlayout {
struct Tables;
}

// The components of the main window's layout that the code names, as the layout builds
// them; the others are found by the names the card's table gives them.
struct TMainFormUi
{
    TBoardImage *BoardImage1 = nullptr;
    TBoardHighlight *BaseHighlight = nullptr;
    TBoardHighlight *IRQHighlight = nullptr;
    TBoardHighlight *A485Highlight = nullptr;
    TBoardHighlight *BoardHighlight2 = nullptr;
    TRadioPanel *BasePanel = nullptr;
    TRadioPanel *IRQPanel = nullptr;
    TRadioPanel *A485Panel = nullptr;
    TRadioPanel *B485Panel = nullptr;
    TLabel *BaseFeedbackLabel = nullptr;
    TEdit *BaseEdit = nullptr;
    TComboBox *IRQBox = nullptr;
    TTwoJumper *A485 = nullptr;
    TComboBox *A485Box = nullptr;
    TTwoJumper *B485 = nullptr;
    TComboBox *B485Box = nullptr;
    QMenuBar *MainMenu1 = nullptr;
    QMenu *File1 = nullptr;
    QAction *OpenSettings1 = nullptr;
    QMenu *OpenRecent1 = nullptr;
    QAction *SaveSettings1 = nullptr;
    QAction *SaveSettingsAs1 = nullptr;
    QAction *SettingsSummary1 = nullptr;
    QAction *Exit2 = nullptr;
    QMenu *Help1 = nullptr;
    QAction *Howtousethisprogram1 = nullptr;
    QAction *TechnicalSupport1 = nullptr;
    TSetupSupporter *SetSup = nullptr;
};

// The program's main window: the card photograph with its circles, the hidden option
// panels the circles open, the menu and the setup supporter.
class TMainForm : public TForm
{
    Q_OBJECT
public:
    explicit TMainForm(QWidget *parent = nullptr);
    ~TMainForm() override;

    // The components of the layout.
    const TMainFormUi &ui() const { return m_ui; }
    // Any component of the layout by its name (the labels and the other jumpers).
    template <typename T> T *Component(const QString &name) const { return findChild<T *>(name); }

    // What the card is set to, as the controls show it. settingsChanged() follows once for
    // each change: at the end of the handler or click that made it, or, for a jumper set
    // in code outside a handler, once control is back in the event loop.
    const cardsettings::TCardSettings &Settings() const { return m_settings; }
    // The resource check on the settings, made once for each change of them and when the
    // summary or the address or IRQ popup opens.
    TResourceCheck *ResourceCheck() const { return m_check; }

    // Pair i of the mirroring handlers: a jumper and a check box whose Tags are i. An
    // index outside 0 to 15 is ignored.
    void SetMirrorPair(int i, TTwoJumper *jumper, TCheckBox *box);

    // Handlers that are also called directly, not only through the layout's bindings;
    // those only the layout binds are private. DisplayClick and SettingsSummary1Click are
    // in mainform.cpp, the others in handlers.cpp.
    void DisplayClick(QObject *Sender);
    void IRQPanelEnter(QObject *Sender);
    void IRQBoxChange(QObject *Sender);
    void FilterCheckClick(QObject *Sender);
    void TwoJumperClick(QObject *Sender);
    void BasePanelEnter(QObject *Sender);
    void A485BoxChange(QObject *Sender);
    void A485PanelEnter(QObject *Sender);
    void B485PanelEnter(QObject *Sender);
    // Shows the one settings summary window, made at the first call.
    void SettingsSummary1Click(QObject *Sender);
    TSettingsSummaryForm *SummaryForm() const { return m_summary; }
    // The window's settings file (settingsdocument.cpp), and a file's values set through
    // the controls as the user's input sets them (handlers.cpp).
    TSettingsDocument *Document() const { return m_document; }
    TRecentFiles *RecentFiles() const { return m_recent; }
    void ApplySettings(const cardsettings::TCardSettings &s);

    // Fits the whole window, frame included, into the desktop's work area: where the
    // window goes when it is not maximized.
    void AlignToWorkArea();

    Q_DISABLE_COPY_MOVE(TMainForm)

signals:
    void settingsChanged();

protected:
    bool eventFilter(QObject *watched, QEvent *e) override;
    void closeEvent(QCloseEvent *e) override;
    void dragEnterEvent(QDragEnterEvent *e) override;
    void dragMoveEvent(QDragMoveEvent *e) override;
    void dropEvent(QDropEvent *e) override;
    void changeEvent(QEvent *e) override;
    void moveEvent(QMoveEvent *e) override;
    void resizeEvent(QResizeEvent *e) override;

private:
    friend struct mainformlayout::Tables;

    // The handlers only the layout binds. The Help and Exit commands and FormCreate are in
    // mainform.cpp, the others in handlers.cpp.
    void Howtousethisprogram1Click(QObject *Sender);
    void Exit2Click(QObject *Sender);
    void TechnicalSupport1Click(QObject *Sender);
    void IRQJumperClick(QObject *Sender);
    void A485Click(QObject *Sender);
    void B485BoxChange(QObject *Sender);
    void B485Click(QObject *Sender);
    void FormCreate(QObject *Sender);
    void BaseEditChange(QObject *Sender);
    // Given in code to the address jumpers.
    void BaseJumperClick(QObject *Sender);
    // The File menu's commands, which the document carries out.
    void OpenSettings1Click(QObject *Sender);
    void SaveSettings1Click(QObject *Sender);
    void SaveSettingsAs1Click(QObject *Sender);

    using Handler = void (TMainForm::*)(QObject *);
    // Changes of the settings made while one of these lives are announced once, when the
    // outermost one ends.
    class TSettingsChange
    {
    public:
        explicit TSettingsChange(TMainForm &form);
        ~TSettingsChange();
        Q_DISABLE_COPY_MOVE(TSettingsChange)

    private:
        TMainForm &m_form;
        int m_uncaught;
    };
    // A handler run for an event of the layout, as one change of the settings.
    void Run(Handler h, QObject *sender);
    // The settings changed; the announcement waits for the outermost change to end.
    void NoteChange();
    void QueueAnnouncement();
    void AnnounceChange();
    // The user chose the option: by a change of theirs, or by confirming what its popup
    // shows with Done. What an entry handler sets only starts the user off.
    void MarkChosen(cardsettings::TOption o);
    // The verdict of the resource check, and whether the typed texts are valid, on the
    // address edit and the IRQ list (tooltips, accessible descriptions) and in the
    // status bars of their popups.
    void ShowResourceCheck();
    void ShowFileInTitle();

    // Creates every component of the layout and binds its events; in layout.cpp.
    void BuildLayout();
    void NameForAccessibility();
    bool IsNormal() const;

    // One port's RS-485 transmit mode: its list and its jumper.
    struct TPort485
    {
        TComboBox *Box = nullptr;
        TTwoJumper *Jumper = nullptr;
        cardsettings::TOption Option = cardsettings::TOption::ComA485;
        bool Entered = false; // the first entry starts the user off with a value
    };
    void Port485Enter(TPort485 &port);
    void Port485BoxChange(const TPort485 &port);
    void Port485Click(const TPort485 &port);

    // Keeps the settings in step with the jumpers and lists; in layout.cpp.
    void FollowSettings();
    void FollowJumper(TTwoJumper *jumper, bool &closed, cardsettings::TOption o);
    void SetBaseAddressSetting(const cardsettings::AddressJumpers &closed);
    // Shows the IRQ list's text as valid or not, as the address edit does.
    void ShowIrqTextValid(bool valid);
    // Return or leaving the list: a text that names an item shows as that item.
    void IRQBoxEditingFinished();

    TMainFormUi m_ui;
    QTimer m_alignAfterRestore;
    cardsettings::TCardSettings m_settings;

    // Tables the handlers keep.
    std::array<TTwoJumper *, 5> m_baseJumpers{};
    std::array<TTwoJumper *, 11> m_irqJumpers{};
    std::array<TTwoJumper *, 16> m_mirrorJumpers{};
    std::array<TCheckBox *, 16> m_mirrorCheckBoxes{};
    TPort485 m_comA;
    TPort485 m_comB;
    bool m_irqEntered = false;
    // Set while an entry handler starts the user off: what it sets chooses nothing.
    bool m_startingOff = false;
    TSettingsSummaryForm *m_summary = nullptr;
    TResourceCheck *m_check = nullptr;
    int m_changeDepth = 0;
    bool m_changePending = false;
    bool m_announceQueued = false;
    // The address edit's validity changed without a change of the settings.
    bool m_hintsStale = false;
    TSettingsDocument *m_document = nullptr;
    TRecentFiles *m_recent = nullptr;
};
