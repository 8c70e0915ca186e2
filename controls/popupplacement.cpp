/*
 * Settles each showing from a series of looks: Begin clears the showing's state, then Add passes
 * looks to Judge until one outcome is final. The tally is held by reference and outlives Begin, so
 * it adds up across showings.
 */
#include <controls/popupplacement.h>

TPlacementCheck::Look TPlacementCheck::Judge(QPoint asked, const TServerPlace &place)
{
    if (!place.viewable)
        return Look::Unknown;
    QPoint corner = place.client;
    // A client at (105, 130) with extents of left 5 and top 30 gives the corner (100, 100).
    if (place.extents)
        corner -= QPoint(place.extents->left(), place.extents->top());
    else if (place.managed && place.outer != place.client)
        corner = place.outer;
    else if (place.managed)
        // Neither framed nor said to be frameless yet.
        return Look::Unknown;
    // A pixel either way is the rounding of a fractional scale.
    const QPoint off = corner - asked;
    return qAbs(off.x()) <= 1 && qAbs(off.y()) <= 1 ? Look::Kept : Look::Moved;
}

void TPlacementCheck::Begin()
{
    m_movedLooks = 0;
    m_settled = false;
    m_moved = false;
}

bool TPlacementCheck::Add(QPoint asked, const std::optional<TServerPlace> &place)
{
    if (m_settled)
        return false;
    if (!place) {
        m_settled = true;
        return false;
    }
    switch (Judge(asked, *place)) {
    case Look::Unknown:
        return false;
    case Look::Kept:
        m_settled = true;
        return false;
    case Look::Moved:
        break;
    }
    // An Unknown look in between neither raises nor resets this count.
    if (++m_movedLooks < LooksToConfirm)
        return false;
    m_settled = true;
    m_moved = true;
    // The increment stands first, so moved showings are still counted once told is set.
    if (++m_tally.movedShowings < ShowingsToTell || m_tally.told)
        return false;
    m_tally.told = true;
    return true;
}
