#include <formats/areashrinker.h>

#include <algorithm>
#include <cstring>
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
    const qint64 fw = from.width();
    const qint64 tw = m_to.width();
    try {
        // Source pixel i spans [i * tw, (i + 1) * tw), target pixel x [x * fw, (x + 1) * fw):
        // whole numbers, so the shares add up exactly. A source pixel is no wider than a
        // target pixel, so it falls in at most two.
        m_across.resize(size_t(fw));
        for (qint64 i = 0; i < fw; ++i) {
            const qint64 x = i * tw / fw;
            const qint64 first = std::min((i + 1) * tw, (x + 1) * fw) - i * tw;
            m_across[size_t(i)] = {int(x), quint32(first), quint32(tw - first)};
        }
        m_row.assign(size_t(fw), 0);
        m_down[0].assign(size_t(fw) * kChannels, 0);
        m_down[1].assign(size_t(fw) * kChannels, 0);
        // One column more than the target has: a second share of 0 may land there.
        m_sum.assign(size_t(tw + 1) * kChannels, 0);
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
    // Source row r spans [r * th, (r + 1) * th), target row y [y * fh, (y + 1) * fh); a
    // source row no taller than a target row falls in at most two of them.
    const qint64 fh = m_from.height();
    const qint64 th = m_to.height();
    const qint64 begin = qint64(m_sourceRow) * th;
    const qint64 first = std::min(begin + th, (m_targetRow + 1) * fh) - begin;
    const auto down0 = quint32(first);
    const auto down1 = quint32(th - first);
    // Summed down: at most 255 times the source's height, well inside 32 bits.
    const int fw = m_from.width();
    const quint32 *row = m_row.data();
    quint32 *to0 = m_down[0].data();
    quint32 *to1 = m_down[1].data();
    if (down1 == 0) {
        for (int i = 0; i < fw; ++i, to0 += kChannels) {
            const quint32 p = row[i];
            to0[0] += ((p >> 16) & 0xff) * down0;
            to0[1] += ((p >> 8) & 0xff) * down0;
            to0[2] += (p & 0xff) * down0;
        }
    } else {
        for (int i = 0; i < fw; ++i, to0 += kChannels, to1 += kChannels) {
            const quint32 p = row[i];
            const quint32 r = (p >> 16) & 0xff;
            const quint32 g = (p >> 8) & 0xff;
            const quint32 b = p & 0xff;
            to0[0] += r * down0;
            to0[1] += g * down0;
            to0[2] += b * down0;
            to1[0] += r * down1;
            to1[1] += g * down1;
            to1[2] += b * down1;
        }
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
    // Summed across as well: at most 255 times the source's area.
    std::memset(m_sum.data(), 0, m_sum.size() * sizeof m_sum[0]);
    const quint32 *down = m_down[0].data();
    quint64 *sum = m_sum.data();
    for (const Across &a : m_across) {
        quint64 *s = sum + size_t(a.target) * kChannels;
        const quint64 r = down[0], g = down[1], b = down[2];
        s[0] += r * a.first;
        s[1] += g * a.first;
        s[2] += b * a.first;
        s[3] += r * a.second;
        s[4] += g * a.second;
        s[5] += b * a.second;
        down += kChannels;
    }
    const quint64 area = quint64(m_from.width()) * quint64(m_from.height());
    const quint64 half = area / 2;
    auto *out = reinterpret_cast<quint32 *>(m_target.scanLine(y));
    const quint64 *s = m_sum.data();
    const int tw = m_to.width();
    if (area < (quint64(1) << 24)) {
        // Every sum is below 2^32: a multiplication in double precision, nudged up by far
        // less than 1 / area, gives each rounded quotient exactly, and far more cheaply
        // than a division for every channel of every pixel.
        const double inverse = 1.0 / double(area);
        const auto channel = [half, inverse](quint64 v) {
            return quint32(double(quint32(v + half)) * inverse + 1e-9);
        };
        for (int x = 0; x < tw; ++x, s += kChannels)
            out[x] = 0xff000000u | channel(s[0]) << 16 | channel(s[1]) << 8 | channel(s[2]);
    } else {
        const auto channel = [area, half](quint64 v) { return quint32((v + half) / area); };
        for (int x = 0; x < tw; ++x, s += kChannels)
            out[x] = 0xff000000u | channel(s[0]) << 16 | channel(s[1]) << 8 | channel(s[2]);
    }
    std::swap(m_down[0], m_down[1]);
    std::memset(m_down[1].data(), 0, m_down[1].size() * sizeof m_down[1][0]);
}
