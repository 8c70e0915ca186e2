// Settings files in the main window: the File menu's commands, the question before
// settings are lost, and a file's values set through the controls.
#include <app/mainform.h>
#include <app/settingsdocument.h>
#include <app/settingsfile.h>
#include <controls/radiopanel.h>
#include <controls/twojumper.h>

#include <QAction>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>

using namespace cardsettings;

namespace {

QString shownPath(const QString &path)
{
    return QDir::toNativeSeparators(path);
}

} // namespace

TSettingsDocument::TSettingsDocument(TMainForm *form)
    : QObject(form)
    , m_form(form)
{
    setObjectName(QStringLiteral("SettingsDocument"));
    const TMainFormUi &ui = form->ui();
    // From the popups too, which are windows of their own.
    const auto shortcut = [](QAction *a, QKeySequence::StandardKey key) {
        a->setShortcuts(key);
        // Some platforms have no key for Save As; the desktops' own is free here.
        if (a->shortcuts().isEmpty() && key == QKeySequence::SaveAs)
            a->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S));
        a->setShortcutContext(Qt::ApplicationShortcut);
    };
    shortcut(ui.OpenSettings1, QKeySequence::Open);
    shortcut(ui.SaveSettings1, QKeySequence::Save);
    shortcut(ui.SaveSettingsAs1, QKeySequence::SaveAs);
    ui.SaveSettings1->setVisible(false);
    connect(this, &TSettingsDocument::filePathChanged, ui.SaveSettings1,
            [this, a = ui.SaveSettings1] { a->setVisible(!m_path.isEmpty()); });
}

bool TSettingsDocument::IsModified() const
{
    return !m_path.isEmpty() && settingsfile::Document(m_form->Settings()) != m_saved;
}

void TSettingsDocument::SetFile(const QString &path)
{
    m_saved = settingsfile::Document(m_form->Settings());
    const QString absolute = QFileInfo(path).absoluteFilePath();
    if (absolute == m_path)
        return;
    m_path = absolute;
    emit filePathChanged();
}

bool TSettingsDocument::Open(const QString &path)
{
    QString error;
    const std::optional<TCardSettings> s = settingsfile::Read(path, &error);
    if (!s) {
        QMessageBox::warning(m_form, QStringLiteral("Open Settings"), error);
        return false;
    }
    m_form->ApplySettings(*s);
    SetFile(path);
    return true;
}

bool TSettingsDocument::Save()
{
    if (m_path.isEmpty()) {
        const QString path = AskPath(true);
        return !path.isEmpty() && SaveAs(path);
    }
    return SaveAs(m_path);
}

bool TSettingsDocument::SaveAs(const QString &path)
{
    QString error;
    if (!settingsfile::Write(path, m_form->Settings(), &error)) {
        QMessageBox::warning(m_form, QStringLiteral("Save Settings"), error);
        return false;
    }
    SetFile(path);
    return true;
}

bool TSettingsDocument::MayDiscard()
{
    if (!IsModified())
        return true;
    QMessageBox box(QMessageBox::Warning, QStringLiteral("Setup"),
                    QStringLiteral("The settings have changed since they were last saved in %1.")
                        .arg(shownPath(m_path)),
                    QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel, m_form);
    box.setInformativeText(QStringLiteral("Do you want to save the changes?"));
    box.setDefaultButton(QMessageBox::Save);
    box.setEscapeButton(QMessageBox::Cancel);
    switch (box.exec()) {
    case QMessageBox::Save:
        return Save();
    case QMessageBox::Discard:
        return true;
    default:
        return false;
    }
}

QString TSettingsDocument::AskPath(bool save)
{
    QFileDialog dialog(m_form,
                       save ? QStringLiteral("Save Settings As") : QStringLiteral("Open Settings"));
    dialog.setObjectName(QStringLiteral("SettingsFileDialog"));
    dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    dialog.setNameFilters(
        {QStringLiteral("Card Setup settings (*.%1)").arg(QLatin1String(settingsfile::kSuffix)),
         QStringLiteral("All files (*)")});
    dialog.setDefaultSuffix(QLatin1String(settingsfile::kSuffix));
    if (!m_path.isEmpty())
        dialog.selectFile(m_path);
    else if (save)
        dialog.selectFile(QStringLiteral("%1.%2").arg(QLatin1String(settingsfile::kCardName),
                                                      QLatin1String(settingsfile::kSuffix)));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return QString();
    return dialog.selectedFiles().constFirst();
}

void TSettingsDocument::OpenCommand()
{
    if (!MayDiscard())
        return;
    const QString path = AskPath(false);
    if (!path.isEmpty())
        Open(path);
}

void TSettingsDocument::SaveAsCommand()
{
    const QString path = AskPath(true);
    if (!path.isEmpty())
        SaveAs(path);
}

void TMainForm::OpenSettings1Click(QObject *)
{
    m_document->OpenCommand();
}

void TMainForm::SaveSettings1Click(QObject *)
{
    m_document->Save();
}

void TMainForm::SaveSettingsAs1Click(QObject *)
{
    m_document->SaveAsCommand();
}

// Each option is set as the user sets it: its panel entered first, as the popup does
// before the user can act, then the input or the jumper. An option the file leaves
// unchosen goes back to where the controls start.
void TMainForm::ApplySettings(const TCardSettings &s)
{
    // Opening a file is one change of the settings, announced once.
    const TSettingsChange change(*this);
    if (s.IsChosen(TOption::BaseAddress)) {
        BasePanelEnter(m_ui.BasePanel);
        m_ui.BaseEdit->setText(HexText(s.BaseAddress));
    } else {
        m_ui.BaseEdit->setText(HexText(TCardSettings().BaseAddress));
    }

    if (s.IsChosen(TOption::Irq)) {
        IRQPanelEnter(m_ui.IRQPanel);
        m_ui.IRQBox->SetItemIndex(IrqItemOfJumpers(s.Irq));
        IRQBoxChange(m_ui.IRQBox);
    } else {
        // Back to the start: no level, and the next entry starts the user off again.
        m_ui.IRQBox->SetItemIndex(-1);
        for (int k = 0; k < int(s.Irq.size()); ++k)
            Component<TTwoJumper>(QStringLiteral("IRQ%1").arg(k))->SetClosed(false);
        m_irqEntered = false;
        if (!m_settings.IrqNamed) {
            m_settings.IrqNamed = true;
            NoteChange();
        }
        ShowIrqTextValid(true);
    }

    const struct
    {
        TPort485 &port;
        TOption option;
        const QString &text;
    } ports[] = {{m_comA, TOption::ComA485, s.A485Text}, {m_comB, TOption::ComB485, s.B485Text}};
    for (const auto &p : ports) {
        if (s.IsChosen(p.option)) {
            Port485Enter(p.port);
            p.port.Box->SetItemIndex(p.port.Box->findText(p.text, Qt::MatchExactly));
            Port485BoxChange(p.port);
        } else {
            p.port.Box->SetItemIndex(-1);
            p.port.Jumper->SetClosed(false);
            p.port.Entered = false;
        }
    }

    const struct
    {
        const char *jumper;
        TOption option;
        bool closed;
    } plain[] = {
        {"TwoJumper3", TOption::ComA422, s.ComA422},
        {"TwoJumper4", TOption::ComATermI, s.ComATermI},
        {"TwoJumper5", TOption::ComATermO, s.ComATermO},
        {"TwoJumper6", TOption::ComBTermO, s.ComBTermO},
        {"TwoJumper7", TOption::ComBTermI, s.ComBTermI},
        {"TwoJumper8", TOption::ComB422, s.ComB422},
    };
    for (const auto &p : plain)
        Component<TTwoJumper>(QLatin1String(p.jumper))->SetClosed(s.IsChosen(p.option) && p.closed);

    // The file says which options were chosen, whatever the controls' paths marked.
    if (m_settings.Chosen != s.Chosen) {
        m_settings.Chosen = s.Chosen;
        NoteChange();
    }
}
