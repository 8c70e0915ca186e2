#pragma once

#include <controls/highlighttype.h>
#include <platform/messages.h>
#include <platform/tcolor.h>

#include <QImage>
#include <QPointer>
#include <QWidget>

class QMenuBar;
class TPopupForm;
class TRadioPanel;

// A soft coloured ring over one jumper block of the photograph. Hovering it opens its
// popup with the option's panel; it has an entry in a group menu of the main menu.
// The circles of one block act together as a THighlightGroup, the ring is drawn by
// TRingPainter and the menu entries are kept by THighlightMenu.
class TBoardHighlight : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(bool CreatePopup READ CreatePopup WRITE SetCreatePopup)
    Q_PROPERTY(QString Title READ Title WRITE SetTitle)
public:
    explicit TBoardHighlight(QWidget *parent = nullptr);
    ~TBoardHighlight() override;

    bool CreatePopup() const { return m_createPopup; }
    void SetCreatePopup(bool v) { m_createPopup = v; }
    THighlightType HighlightType() const { return m_highlightType; }
    void SetHighlightType(THighlightType v);
    TRadioPanel *RadioPanel() const;
    void SetRadioPanel(TRadioPanel *v);
    void AssignRadioPanel(TRadioPanel *v);
    QString Title() const { return m_title; }
    void SetTitle(const QString &v);

    const QImage &DimRing() const { return m_dimRing; }
    const QImage &BrightRing() const { return m_brightRing; }
    const QImage &MidRing() const { return m_midRing; }
    float DimIntensity() const { return m_dimIntensity; }
    float BrightIntensity() const { return m_brightIntensity; }
    float MidIntensity() const { return m_midIntensity; }
    TColor RingColor() const { return m_ringColor; }
    // The ring that a paint now shows.
    const QImage &CurrentRing() const;

    bool Lit() const { return m_lit; }
    bool Pinned() const { return m_pinned; }
    bool PopupActive() const { return m_popupActive; }
    // The popup this circle made; a linked circle that made it holds the shared one.
    TPopupForm *Popup() const;
    // The popup of the circle's group shows, whichever linked circle made it.
    bool PopupShown() const;
    QString PopupCaption() const { return m_popupCaption; }
    QString MenuName() const { return m_menuName; }
    QMenuBar *BoardMenu() const;
    bool Prepared() const { return m_prepared; }

    // The first paint's work: the rings from what lies under the circle, then the menu
    // entry.
    void BuildRings();
    void PrepareFirstPaint();

    static QString StripAmpersands(const QString &s);
    static QString MakeMenuName(const QString &s);

    Q_DISABLE_COPY_MOVE(TBoardHighlight)

public slots:
    // What a click on the circle does, also from the keyboard, an accessibility client
    // and the board image's start message: pins the popup, opening it if needed.
    virtual void Click();

signals:
    // A click on the circle, before it pins its popup.
    void clicked(QObject *Sender);
    // The user confirmed what the popup shows with its Done button.
    void popupDone();

protected:
    bool event(QEvent *e) override;
    void paintEvent(QPaintEvent *e) override;
    void mouseMoveEvent(QMouseEvent *e) override;
    void mousePressEvent(QMouseEvent *e) override;
    void mouseReleaseEvent(QMouseEvent *e) override;
    // Return and Space do what a click does.
    void keyPressEvent(QKeyEvent *e) override;

private slots:
    // Hover, linking and pinning.
    void CMMouseEnter(TMessage &Message);
    void CMMouseLeave(TMessage &Message);
    void Pin();
    void PinAndFocus();
    void Unlight();

    // Popup window.
    void ShowPopup();
    void PopupClose();
    void SetPopupActive(bool Value, bool Recurse);

    // Menu and navigation.
    void AddMenuItem();
    void CheckMenuItem(bool Value);
    void MenuItemClick(QObject *Sender);
    void PreviousClick();
    void NextClick();

private:
    friend class THighlightGroup;

    // The real pointer crossed the circle's edge.
    void PointerEntered();
    void PointerLeft();
    // The pointer moved from the circle into the popup.
    void PinByPointer();
    // The pointer came back from the popup it had pinned: pinned no more, the popup
    // waits for the pointer as when the circle was first hovered.
    void Rehover();
    QPoint PopupPlace(QPoint panelPos, bool withPanel) const;
    // The screen place of what the popup opens beside: the photograph.
    QPoint PopupAnchor() const;
    void Step(int step);
    // Tells accessibility clients that the group's popup was shown or hidden.
    void NotifyPopupShownChanged();

    QImage m_dimRing;
    QImage m_brightRing;
    QImage m_midRing;
    float m_dimIntensity = 0.0f;
    float m_brightIntensity = 0.0f;
    float m_midIntensity = 0.0f;
    TColor m_ringColor = 0;
    THighlightType m_highlightType = htOptions;
    bool m_lit = false;
    QPointer<TPopupForm> m_popup;
    QString m_title;
    QString m_popupCaption;
    QString m_menuName;
    QPointer<QMenuBar> m_boardMenu;
    bool m_prepared = false;
    bool m_createPopup = true;
    bool m_pinned = false;
    QPointer<TRadioPanel> m_radioPanel;
    bool m_popupActive = false;
    // The left button went down on the circle and is not yet released.
    bool m_leftDown = false;
};
