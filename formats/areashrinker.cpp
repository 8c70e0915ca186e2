#include <formats/areashrinker.h>

#include <algorithm>
#include <new>

namespace {

constexpr int kChannels = 3; // red, green and blue; the fourth byte of Format_RGB32 is 0xff

} // namespace

TAreaShrinker::TAreaShrinker(QSize to)
    : m_to(to)
{}

bool TAreaShrinker::Fits(QSize from) const
{
    return !m_to.isEmpty() && from.width() >= m_to.width() && from.height() >= m_to.height();
}

bool TAreaShrinker::Start(QSize from)
{
    if (!Fits(from))
        return false;
    m_from = from;
    m_target = QImage(m_to, QImage::Format_RGB32);
    if (m_target.isNull())
        return false;
    const int fw = from.width();
    const int tw = m_to.width();
    try {
        // Source pixel i spans [i * tw, (i + 1) * tw), target pixel x [x * fw, (x + 1) * fw):
        // whole numbers, so the shares add up exactly.
        m_firstTap.assign(size_t(tw) + 1, 0);
        m_taps.clear();
        m_taps.reserve(size_t(fw) + size_t(tw));
        for (int x = 0; x < tw; ++x) {
            m_firstTap[size_t(x)] = int(m_taps.size());
            const qint64 begin = qint64(x) * fw;
            const qint64 end = begin + fw;
            for (qint64 i = begin / tw; i * tw < end; ++i) {
                const qint64 overlap = std::min(end, (i + 1) * tw) - std::max(begin, i * tw);
                m_taps.push_back({int(i), quint32(overlap)});
            }
        }
        m_firstTap[size_t(tw)] = int(m_taps.size());
        m_row.assign(size_t(fw), 0);
        m_across.assign(size_t(tw) * kChannels, 0);
        m_down[0].assign(size_t(tw) * kChannels, 0);
        m_down[1].assign(size_t(tw) * kChannels, 0);
    } catch (const std::bad_alloc &) {
        m_target = QImage();
        return false;
    }
    m_sourceRow = 0;
    m_targetRow = 0;
    return true;
}

quint32 *TAreaShrinker::NextRow()
{
    return m_sourceRow < m_from.height() ? m_row.data() : nullptr;
}

void TAreaShrinker::RowDone()
{
    if (m_sourceRow >= m_from.height())
        return;
    const int tw = m_to.width();
    for (int x = 0; x < tw; ++x) {
        quint64 r = 0, g = 0, b = 0;
        for (int t = m_firstTap[size_t(x)]; t < m_firstTap[size_t(x) + 1]; ++t) {
            const quint32 p = m_row[size_t(m_taps[size_t(t)].source)];
            const quint32 w = m_taps[size_t(t)].weight;
            r += quint64((p >> 16) & 0xff) * w;
            g += quint64((p >> 8) & 0xff) * w;
            b += quint64(p & 0xff) * w;
        }
        quint64 *across = &m_across[size_t(x) * kChannels];
        across[0] = r;
        across[1] = g;
        across[2] = b;
    }
    // Source row r spans [r * th, (r + 1) * th), target row y [y * fh, (y + 1) * fh); a
    // source row no taller than a target row falls in at most two of them.
    const qint64 fh = m_from.height();
    const qint64 th = m_to.height();
    const qint64 begin = qint64(m_sourceRow) * th;
    const qint64 end = begin + th;
    for (int k = 0; k < 2; ++k) {
        const qint64 y = m_targetRow + k;
        if (y >= th)
            break;
        const qint64 overlap = std::min(end, (y + 1) * fh) - std::max(begin, y * fh);
        if (overlap <= 0)
            break;
        std::vector<quint64> &down = m_down[k];
        for (size_t i = 0; i < down.size(); ++i)
            down[i] += m_across[i] * quint64(overlap);
    }
    ++m_sourceRow;
    // Every target row the source has now passed the end of is complete.
    while (m_targetRow < th && (m_targetRow + 1) * fh <= qint64(m_sourceRow) * th) {
        finishTargetRow(m_targetRow);
        ++m_targetRow;
    }
}

void TAreaShrinker::finishTargetRow(int y)
{
    const quint64 area = quint64(m_from.width()) * quint64(m_from.height());
    auto *out = reinterpret_cast<quint32 *>(m_target.scanLine(y));
    const std::vector<quint64> &sum = m_down[0];
    for (int x = 0; x < m_to.width(); ++x) {
        const quint64 *s = &sum[size_t(x) * kChannels];
        const auto channel = [area](quint64 v) { return quint32((v + area / 2) / area); };
        out[x] = 0xff000000u | channel(s[0]) << 16 | channel(s[1]) << 8 | channel(s[2]);
    }
    std::swap(m_down[0], m_down[1]);
    std::fill(m_down[1].begin(), m_down[1].end(), 0);
}
