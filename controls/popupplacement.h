#pragma once

#include <platform/forms.h>

#include <QPoint>

#include <optional>

// Judges whether the window manager keeps a popup where the program put it, from what the
// X server says after the window manager has answered: a window it has not yet mapped,
// or not yet framed, tells nothing. A showing counts as moved only when several looks,
// a moment apart, find it away from its place, and the note is due only when more than
// one showing was moved; it is due once a run at most.
class TPlacementCheck final
{
public:
    enum class Look { Unknown, Kept, Moved };

    // Looks that must find a showing moved, one after the other.
    static constexpr int LooksToConfirm = 3;
    // Showings that must be found moved before the note is due.
    static constexpr int ShowingsToTell = 2;

    // What the whole run has found.
    struct Tally
    {
        int movedShowings = 0;
        bool told = false;
    };

    // One look: the frame's corner asked for against where the X server has the window.
    static Look Judge(QPoint asked, const TServerPlace &place);

    explicit TPlacementCheck(Tally &tally)
        : m_tally(tally)
    {}

    // A showing begins: what earlier showings found no longer counts for it.
    void Begin();
    // One look at the window; place is empty without an X server. True when the note is
    // due now.
    bool Add(QPoint asked, const std::optional<TServerPlace> &place);
    // This showing needs no more looks.
    bool Settled() const { return m_settled; }
    // This showing was found away from where it was asked to be.
    bool Moved() const { return m_moved; }

private:
    Tally &m_tally;
    int m_movedLooks = 0;
    bool m_settled = false;
    bool m_moved = false;
};
