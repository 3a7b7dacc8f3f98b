/*
 * Writes a shortened copy of a report page that is too large to show whole, reading the page
 * twice. PageScanner streams the file and reports table, row, cell, head and body tags with their
 * byte offsets to a TableTracker, which turns them into row and table events for the innermost
 * open table. The first pass totals each table's rows and cost, and ShareBudget splits the budget
 * among the tables when the total exceeds it. In the second pass, a second tracker's handlers
 * drive a PageCopier that copies the page from another handle. It leaves out rows beyond each
 * table's share and inserts a base element, a notice and per-table count rows. Table numbers from
 * the first pass index the second, so both scans must see the same bytes.
 */
#include "reports/pagepreview.h"

#include "platform/formatbytesize.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUrl>

#include <algorithm>
#include <cstring>
#include <functional>
#include <string_view>
#include <vector>

namespace qm {

namespace {

// Reads and copies move in pieces of this many bytes (1 MiB), so neither pass reads the whole page
// in one call.
constexpr qint64 ReadChunk = 1 << 20;

enum class Mark { TableOpen, TableClose, RowOpen, RowClose, Cell, HeadEnd, BodyEnd };

// Finds the marks of a page in order. TableOpen, TableClose, RowOpen and Cell are at their
// tag's "<"; RowClose, HeadEnd and BodyEnd just after their tag's ">". Tag names are compared
// without regard to case; comments are skipped.
class PageScanner
{
public:
    explicit PageScanner(QIODevice &device) : m_device(device) {}

    // Offsets are counted from where the scan began; the result is false only when a read returned
    // nothing before the device's end.
    bool scan(const std::function<void(Mark, qint64)> &visit)
    {
        for (;;) {
            if (m_pos >= m_buffer.size() && !refill())
                return m_ok;
            const char *data = m_buffer.constData();
            const void *found = std::memchr(data + m_pos, '<', size_t(m_buffer.size() - m_pos));
            if (!found) {
                // No tag starts in the rest of the buffer, so all of it is consumed and the next
                // round refills.
                m_pos = m_buffer.size();
                continue;
            }
            m_pos = qint64(static_cast<const char *>(found) - data);
            // This reads ahead enough for "<!--" and for the longest name looked for with the byte
            // after it ("</table>" is 8), so a tag split over two reads is still recognised. It
            // may move the buffer, so data is not used after it.
            ensure(10);
            const qint64 at = offset();
            if (m_buffer.size() - m_pos >= 4 && m_buffer.constData()[m_pos + 1] == '!' && startsWith("<!--")) {
                m_pos += 4;
                skipPast("-->");
                continue;
            }
            const bool closing = m_pos + 1 < m_buffer.size() && m_buffer[m_pos + 1] == '/';
            // The name starts after "</" or "<"; "</TR >" gives "tr".
            const std::string_view name = tagName(m_pos + (closing ? 2 : 1));
            // Only the "<" is consumed, so the rest of an unknown tag is searched for the next "<"
            // like text.
            m_pos += 1;
            if (name == "table") {
                visit(closing ? Mark::TableClose : Mark::TableOpen, at);
            } else if (name == "tr") {
                if (closing) {
                    // RowClose falls after the ">", so the closing tag stays with the row it ends.
                    skipPast(">");
                    visit(Mark::RowClose, offset());
                } else {
                    visit(Mark::RowOpen, at);
                }
            } else if ((name == "td" || name == "th") && !closing) {
                visit(Mark::Cell, at);
            } else if ((name == "head" || name == "body") && !closing) {
                // The mark falls after "<head ...>" or "<body ...>", where inserted text lands
                // inside the element.
                skipPast(">");
                visit(name == "head" ? Mark::HeadEnd : Mark::BodyEnd, offset());
            }
        }
    }

private:
    // m_base counts the bytes dropped from the buffer's front, so offsets stay page positions
    // across refills.
    qint64 offset() const { return m_base + m_pos; }

    // Reads more of the device, keeping what was not consumed; false at the end.
    bool refill()
    {
        if (m_atEnd)
            return false;
        // Bytes before m_pos are consumed; dropping them leaves m_base + m_pos, the offset,
        // unchanged.
        m_base += m_pos;
        m_buffer.remove(0, m_pos);
        m_pos = 0;
        const QByteArray more = m_device.read(ReadChunk);
        if (more.isEmpty()) {
            m_atEnd = true;
            // An empty read before the device's end counts as a failure, which scan returns as
            // false.
            m_ok = m_device.atEnd();
            return false;
        }
        m_buffer += more;
        return true;
    }

    void ensure(qint64 bytes)
    {
        while (m_buffer.size() - m_pos < bytes && refill()) {
        }
    }

    bool startsWith(const char *text) const
    {
        const qint64 length = qint64(std::strlen(text));
        return m_buffer.size() - m_pos >= length && std::memcmp(m_buffer.constData() + m_pos, text, size_t(length)) == 0;
    }

    // The name of a tag starting at that index when it is one of those looked for (in any
    // case); else empty.
    std::string_view tagName(qint64 index) const
    {
        // Six bytes: a seventh letter returns empty at once, and no looked-for name has six
        // letters.
        char name[6];
        size_t length = 0;
        // Stops at the first byte that is not a letter or digit, such as the space in "<td class"
        // or the ">" of "<tr>".
        for (qint64 i = index; i < m_buffer.size(); ++i) {
            char c = m_buffer.constData()[i];
            if (c >= 'A' && c <= 'Z')
                c = char(c - 'A' + 'a');
            else if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')))
                break;
            if (length == sizeof name)
                return {};
            name[length++] = c;
        }
        // This is an exact match: "thead" is not "th", so thead, tbody and the like are ignored.
        const auto is = [&](const char *known) {
            for (size_t k = 0; k < length; ++k) {
                if (name[k] != known[k])
                    return false;
            }
            return known[length] == 0;
        };
        for (const char *known : {"tr", "td", "th", "table", "head", "body"}) {
            if (is(known))
                return known;
        }
        return {};
    }

    // Moves past the next occurrence of the text (or to the end of the page).
    void skipPast(QByteArrayView wanted)
    {
        for (;;) {
            const qint64 found = m_buffer.indexOf(wanted, m_pos);
            if (found >= 0) {
                m_pos = found + wanted.size();
                return;
            }
            // Keep the last bytes: the text may straddle two reads.
            m_pos = std::max(m_pos, m_buffer.size() - wanted.size() + 1);
            if (!refill()) {
                m_pos = m_buffer.size();
                return;
            }
        }
    }

    QIODevice &m_device;
    QByteArray m_buffer;
    qint64 m_base = 0;
    qint64 m_pos = 0;
    bool m_atEnd = false;
    bool m_ok = true;
};

// The tables of a page as its marks open and close them: which table a row belongs to (the
// innermost open one), where each row starts and ends and how many cells it has.
class TableTracker
{
public:
    struct Handlers
    {
        std::function<void(qint64 table, int depth, qint64 at)> rowStart;
        std::function<void(qint64 table, int depth, qint64 start, qint64 end, qint64 cells)> rowEnd;
        std::function<void(qint64 table, int depth, qint64 at)> tableEnd;
        std::function<void(Mark, qint64 at)> other;   // the first HeadEnd and BodyEnd
    };

    explicit TableTracker(Handlers handlers) : m_on(std::move(handlers)) {}

    void visit(Mark mark, qint64 at)
    {
        switch (mark) {
        case Mark::TableOpen:
            // Tables are numbered from 0 in the order they open, so the same page gives the same
            // numbers in both passes.
            m_open.push_back({m_tables++});
            break;
        case Mark::TableClose:
            // A stray "</table>" with nothing open is ignored.
            if (m_open.empty())
                break;
            // A row left unclosed ends at the "</table>". It is reported before the table's end,
            // which lets the row handlers settle their state first.
            endRow(at);
            m_on.tableEnd(m_open.back().index, depth(), at);
            m_open.pop_back();
            break;
        case Mark::RowOpen:
            if (m_open.empty())
                break;
            // An unclosed row ends where the next "<tr>" starts.
            endRow(at);
            m_open.back().rowOpen = true;
            m_open.back().rowStart = at;
            m_open.back().cells = 0;
            m_on.rowStart(m_open.back().index, depth(), at);
            break;
        case Mark::RowClose:
            if (!m_open.empty())
                endRow(at);
            break;
        case Mark::Cell:
            // Cells count only toward the innermost open table's row, so a nested table's cells do
            // not widen the outer row.
            if (!m_open.empty() && m_open.back().rowOpen)
                ++m_open.back().cells;
            break;
        case Mark::HeadEnd:
        case Mark::BodyEnd:
            // Only the first "<head>" and the first "<body>" are passed on.
            if (!(mark == Mark::HeadEnd ? m_headSeen : m_bodySeen)) {
                (mark == Mark::HeadEnd ? m_headSeen : m_bodySeen) = true;
                m_on.other(mark, at);
            }
            break;
        }
    }

    qint64 tables() const { return m_tables; }

private:
    struct OpenTable
    {
        qint64 index = 0;
        bool rowOpen = false;
        qint64 rowStart = 0;
        qint64 cells = 0;
    };

    // The depth is 1 for an outermost table and 2 for a table inside another's cell.
    int depth() const { return int(m_open.size()); }

    void endRow(qint64 at)
    {
        OpenTable &table = m_open.back();
        if (!table.rowOpen)
            return;
        table.rowOpen = false;
        m_on.rowEnd(table.index, depth(), table.rowStart, at, table.cells);
    }

    Handlers m_on;
    std::vector<OpenTable> m_open;
    qint64 m_tables = 0;
    bool m_headSeen = false;
    bool m_bodySeen = false;
};

struct TableCount
{
    qint64 rows = 0;
    qint64 cost = 0;
    // Starting at 1 keeps a cut note's colspan at least 1 even when no row had cells.
    qint64 widestRow = 1;
};

qint64 RowCost(const PagePreviewLimits &limits, qint64 start, qint64 end, qint64 cells)
{
    // A row costs the largest of 1, its cell count and its bytes over bytesPerCost (taken as at
    // least 1). For example, 4 cells over 950 bytes with bytesPerCost 100 cost max(1, 4, 9) = 9.
    return std::max<qint64>({1, cells, (end - start) / std::max<qint64>(1, limits.bytesPerCost)});
}

// Each table's share of the budget: a table that costs less than an even share keeps all its
// rows, and what it leaves is shared by the others.
std::vector<qint64> ShareBudget(const std::vector<TableCount> &tables, qint64 budget)
{
    std::vector<size_t> order(tables.size());
    for (size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    // Cheapest first, so what a small table leaves over goes to the dearer ones after it.
    std::sort(order.begin(), order.end(), [&](size_t a, size_t b) { return tables[a].cost < tables[b].cost; });
    std::vector<qint64> share(tables.size(), 0);
    qint64 left = budget;
    for (size_t k = 0; k < order.size(); ++k) {
        // With budget 100 and costs 10, 50, 200: the first gets 10 of an even 33, the second 45 of
        // 90/2, the third the last 45. Integer division can leave a few units unassigned.
        const qint64 even = left / qint64(order.size() - k);
        share[order[k]] = std::min(tables[order[k]].cost, even);
        left -= share[order[k]];
    }
    return share;
}

// Copies the page into the copy, leaving out the ranges it is told to skip.
class PageCopier
{
public:
    PageCopier(QFile &page, QFile &copy) : m_page(page), m_copy(copy) {}

    void copyTo(qint64 offset)
    {
        // An offset not past what was already copied or skipped does nothing, so repeated calls at
        // one place copy once.
        if (offset <= m_at)
            return;
        // A pending skip is sought only now, so a run of left-out rows costs one seek.
        if (m_seekTo >= 0) {
            m_ok = m_ok && m_page.seek(m_seekTo);
            m_seekTo = -1;
        }
        while (m_ok && m_at < offset) {
            const QByteArray bytes = m_page.read(std::min(ReadChunk, offset - m_at));
            // A page shorter than expected stops the copy and marks it failed.
            if (bytes.isEmpty()) {
                m_ok = false;
                break;
            }
            m_at += bytes.size();
            write(bytes);
        }
    }
    void skipTo(qint64 offset)
    {
        if (offset > m_at) {
            m_at = offset;
            m_seekTo = offset;   // sought when something is copied again
        }
    }
    // Inserted text goes to the copy without moving the page position. After any failure, writes
    // and copies do nothing.
    void write(const QByteArray &bytes) { m_ok = m_ok && m_copy.write(bytes) == bytes.size(); }
    bool ok() const { return m_ok; }

private:
    QFile &m_page;
    QFile &m_copy;
    // The page offset up to which bytes have been copied or skipped.
    qint64 m_at = 0;
    qint64 m_seekTo = -1;
    bool m_ok = true;
};

QByteArray BaseElement(const QString &pagePath)
{
    // This is a file URL of the page's folder with a trailing slash, so relative links such as
    // images/styles.css resolve against the page's folder rather than the preview's. It is escaped
    // for the attribute.
    const QString folder = QUrl::fromLocalFile(QFileInfo(pagePath).absolutePath() + QLatin1Char('/')).toString(QUrl::FullyEncoded);
    return "<base href=\"" + folder.toHtmlEscaped().toUtf8() + "\">";
}

QByteArray TopNote(const QString &pagePath, const PagePreview &preview)
{
    // The path is escaped since it goes into HTML; %2 and %3 are filled together by the
    // two-argument arg.
    const QString text =
        QStringLiteral("<p style=\"background:#fff6d5;border:1px solid #d8b84c;padding:6px 10px;margin:8px;"
                       "font-family:sans-serif;font-size:13px\">This page is too large to be shown whole: it has %1 "
                       "table rows, and each table shows its first rows here (a table that is cut says how many). "
                       "The whole page (%2) is the file <b>%3</b>; Save As copies it whole.</p>")
            .arg(preview.rows)
            .arg(FormatByteSize(preview.pageBytes), QDir::toNativeSeparators(pagePath).toHtmlEscaped());
    return text.toUtf8();
}

QByteArray CutNote(qint64 shown, qint64 rows, qint64 width)
{
    // The colspan is the table's widest row, so the note spans the table.
    return QStringLiteral("<tr><td colspan=\"%1\" style=\"font-style:italic\">%2 of the %3 rows of this table are "
                          "shown here; the page file holds them all.</td></tr>")
        .arg(width)
        .arg(shown)
        .arg(rows)
        .toUtf8();
}

} // namespace

// The result is true when no preview is needed (partial stays false) or when the preview file has
// been written; on false, failure holds the file error.
bool WritePagePreview(const QString &pagePath, const QString &previewPath, const PagePreviewLimits &limits,
                      PagePreview &preview, QString &failure)
{
    preview = PagePreview();
    QFile page(pagePath);
    if (!page.open(QIODevice::ReadOnly)) {
        failure = page.errorString();
        return false;
    }
    preview.pageBytes = page.size();
    // At or below wholePageBytes nothing is read or written.
    if (preview.pageBytes <= limits.wholePageBytes)
        return true;

    // First reading: every table's rows and what they cost.
    std::vector<TableCount> tables;
    qint64 headEnd = -1;
    qint64 bodyEnd = -1;
    const auto table = [&](qint64 index) -> TableCount & {
        // The list grows on demand, as table numbers arrive in opening order.
        if (tables.size() <= size_t(index))
            tables.resize(size_t(index) + 1);
        return tables[size_t(index)];
    };
    TableTracker counter({
        [&](qint64 index, int, qint64) { ++table(index).rows; },
        [&](qint64 index, int, qint64 start, qint64 end, qint64 cells) {
            table(index).cost += RowCost(limits, start, end, cells);
            table(index).widestRow = std::max(table(index).widestRow, cells);
        },
        [&](qint64 index, int, qint64) { table(index); },
        [&](Mark mark, qint64 at) { (mark == Mark::HeadEnd ? headEnd : bodyEnd) = at; },
    });
    if (!PageScanner(page).scan([&](Mark mark, qint64 at) { counter.visit(mark, at); })) {
        failure = page.errorString();
        return false;
    }
    qint64 cost = 0;
    for (const TableCount &count : tables) {
        cost += count.cost;
        preview.rows += count.rows;
    }
    // A page whose rows fit the budget needs no preview either, though rows has been counted.
    if (cost <= limits.budget)
        return true;

    // Second reading: the copy, with each table's rows up to its share.
    const std::vector<qint64> share = ShareBudget(tables, limits.budget);
    // Per table: rows met, rows kept, cost of kept rows, and whether any row was left out.
    std::vector<qint64> seen(tables.size(), 0);
    std::vector<qint64> shown(tables.size(), 0);
    std::vector<qint64> spent(tables.size(), 0);
    std::vector<bool> cut(tables.size(), false);

    QFile copy(previewPath);
    if (!copy.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        failure = copy.errorString();
        return false;
    }
    // The second scan counts offsets from 0, so the page is rewound to match the first scan and
    // the copier.
    if (!page.seek(0)) {
        failure = page.errorString();
        return false;
    }
    // The page is read by the scanner and, a second time, by the copier.
    QFile source(pagePath);
    // A separate handle keeps the copier's reads and seeks from moving the scanner's position.
    if (!source.open(QIODevice::ReadOnly)) {
        failure = source.errorString();
        return false;
    }
    PageCopier copier(source, copy);
    // skipping means inside a left-out row; skipDepth is that row's table depth, so marks of
    // tables nested in it are ignored until it ends.
    bool skipping = false;
    int skipDepth = 0;
    // A page without a head or a body gets the base or the note at its very start.
    if (headEnd < 0)
        copier.write(BaseElement(pagePath));
    if (bodyEnd < 0)
        copier.write(TopNote(pagePath, preview));
    TableTracker writer({
        [&](qint64 index, int depth, qint64 at) {
            if (skipping)
                return;   // a table inside a left-out row
            const size_t t = size_t(index);
            // A table's first row is taken whatever its cost, and later rows while none was left
            // out and spent is under the share. Once one is left out, the rest follow, so the
            // shown rows are a prefix. The test runs before the row's cost is added: share 10 with
            // rows costing 4 takes three (spent 0, 4, 8).
            const bool take = seen[t]++ == 0 || (!cut[t] && spent[t] < share[t]);
            if (take) {
                ++shown[t];
                return;
            }
            cut[t] = true;
            // Everything before this "<tr>" is copied, and bytes are left out from here.
            copier.copyTo(at);
            skipping = true;
            skipDepth = depth;
        },
        [&](qint64 index, int depth, qint64 start, qint64 end, qint64 cells) {
            // These are rows of tables nested inside the left-out row.
            if (skipping && depth > skipDepth)
                return;
            if (skipping) {
                // The skip reaches past the row's "</tr>", or to the "<" of the "<tr>" or
                // "</table>" that ended it, and copying resumes there.
                copier.skipTo(end);
                skipping = false;
                return;
            }
            // Only copied rows count toward the share.
            spent[size_t(index)] += RowCost(limits, start, end, cells);
        },
        [&](qint64 index, int depth, qint64 at) {
            if (skipping && depth > skipDepth)
                return;
            const size_t t = size_t(index);
            if (!cut[t])
                return;
            // The copy reaches the "</table>", and the note is added as the table's last row.
            copier.copyTo(at);
            copier.write(CutNote(shown[t], tables[t].rows, tables[t].widestRow));
        },
        [&](Mark mark, qint64 at) {
            // A head or body inside a left-out row gets nothing inserted.
            if (skipping)
                return;
            copier.copyTo(at);
            copier.write(mark == Mark::HeadEnd ? BaseElement(pagePath) : TopNote(pagePath, preview));
        },
    });
    if (!PageScanner(page).scan([&](Mark mark, qint64 at) { writer.visit(mark, at); })) {
        failure = page.errorString();
        return false;
    }
    // A row still open at the page's end is left out to the end.
    if (skipping)
        copier.skipTo(preview.pageBytes);
    else
        copier.copyTo(preview.pageBytes);
    if (!copier.ok() || !copy.flush()) {
        // The copy's error is reported if it has one, else the page's, which covers a read that
        // stopped short.
        failure = copy.error() != QFileDevice::NoError ? copy.errorString() : source.errorString();
        return false;
    }
    for (qint64 rows : shown)
        preview.shownRows += rows;
    preview.partial = true;
    return true;
}

} // namespace qm
