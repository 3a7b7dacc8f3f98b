#pragma once

// The part of a large report page that a page viewer can show. A page engine needs several
// kilobytes of memory and a little time for every table cell, so a page with hundreds of
// thousands of cells (the detail reports over thousands of computers) would take gigabytes and
// minutes to show. Such a page is shown through a copy that keeps every table's first rows:
// each table gets a share of one budget (tables smaller than their share keep all their rows,
// the rest split what is left), a row whose table has used its share is left out, a cut table
// ends with a row saying how many of its rows are shown, and a line at the top of the page says
// how many rows the page has and which file holds it whole. The page file itself is never
// changed. The copy keeps the page's markup outside the left-out rows as it is, and names the
// page's folder as its base, so that the page's style sheet and images are found.
//
// The page is read twice, as a stream (a page of any size takes little memory): once to count
// the rows and cells of each table, once to write the copy.

#include <QString>
#include <QtGlobal>

namespace qm {

struct PagePreviewLimits
{
    // A page file up to this size is shown whole without being read.
    qint64 wholePageBytes = 256 * 1024;
    // What all the shown rows may cost together; a row costs its cells, or its markup's bytes
    // divided by bytesPerCost when that is more.
    qint64 budget = 40000;
    qint64 bytesPerCost = 52;
};

struct PagePreview
{
    bool partial = false;   // whether the copy was written (false: the page is shown whole)
    qint64 pageBytes = 0;
    qint64 rows = 0;        // table rows of the page
    qint64 shownRows = 0;   // of those, the rows in the copy
};

// Reads the page and, when it is too large to be shown whole, writes the copy to previewPath.
// False, with the reason, when the page cannot be read or the copy cannot be written.
bool WritePagePreview(const QString &pagePath, const QString &previewPath, const PagePreviewLimits &limits,
                      PagePreview &preview, QString &failure);

} // namespace qm
