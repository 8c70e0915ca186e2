#pragma once

#include <controls/boardhighlight.h>

#include <platform/exactclass.h>

#include <QObject>
#include <QPointer>

// The caption of the group menu that holds the items of a highlight type.
inline QString GroupCaption(THighlightType t)
{
    switch (t) {
    case htOptions:
        return QStringLiteral("&Options");
    case htCalibration:
        return QStringLiteral("&Calibration");
    case htSettings:
    default:
        return QStringLiteral("&Settings");
    }
}

// Guarded copies of a list of highlights: a handler run during a walk may destroy one.
inline QList<QPointer<TBoardHighlight>> Guard(const QList<TBoardHighlight *> &list)
{
    QList<QPointer<TBoardHighlight>> out;
    out.reserve(list.size());
    for (TBoardHighlight *h : list)
        out.append(h);
    return out;
}
