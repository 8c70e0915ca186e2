#pragma once

#include <QImage>
#include <QSize>

#include <vector>

// Shrinks a 32-bit RGB picture that arrives row by row, as a decoder gives it, to a size
// no larger in either direction: every target pixel is the average of the source area it
// covers, weighed exactly. One pass, on the calling thread, with no copy of the source.
class TAreaShrinker final
{
public:
    explicit TAreaShrinker(QSize to);

    // Whether a source of that size can be shrunk to the target.
    bool Fits(QSize from) const;
    // Sets the source's size (Fits(from) must hold) and makes the target picture; false
    // when there is no memory for it.
    bool Start(QSize from);
    // Where the next source row is to be written, from.width() pixels of
    // QImage::Format_RGB32; nullptr once every row has come.
    quint32 *NextRow();
    // Takes in the row written to NextRow().
    void RowDone();
    // The target, complete once every source row has been taken in.
    QImage Result() const { return m_target; }

private:
    // One source column's shares of the (at most two) target columns it falls in, in
    // units where a target column's whole width is the source's width.
    struct Across
    {
        int target;
        quint32 first;
        quint32 second;
    };

    void finishTargetRow(int y);

    QSize m_to;
    QSize m_from;
    QImage m_target;
    std::vector<Across> m_across;
    std::vector<quint32> m_row;
    // The source rows summed down into the current target row and the next, for each
    // source column and channel.
    std::vector<quint32> m_down[2];
    // The current target row summed across, for each target column and channel.
    std::vector<quint64> m_sum;
    int m_sourceRow = 0;
    int m_targetRow = 0;
};
