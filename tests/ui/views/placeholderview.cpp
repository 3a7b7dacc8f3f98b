/*
 * Counts the loads and rebuilds that callers ask of the view in its public fields instead of
 * reading any data. The rebuild runs its completion callback at once, inside the call. The failing
 * all-software variant throws a database error instead.
 */
#include "ui/views/placeholderview.h"

#include "core/db/dberror.h"

namespace qm {

TPlaceholderView::TPlaceholderView(const QString &objectName, QWidget *parent)
    : QFrame(parent)
{
    setObjectName(objectName);
    setFrameShape(QFrame::StyledPanel);
}

void TPlaceholderView::LoadComputer(const QString &address)
{
    ++LoadCount;
    LoadedAddress = address;
}

void TPlaceholderView::LoadAll()
{
    ++LoadCount;
}

void TPlaceholderView::RebuildSoftwareInventory(std::function<void()> whenDone)
{
    ++RebuildCount;
    if (whenDone)
        whenDone();
}

TFailingSoftwareView::TFailingSoftwareView()
    : TPlaceholderView(QStringLiteral("FrameAllSoftwareInformation"))
{
}

void TFailingSoftwareView::RebuildSoftwareInventory(std::function<void()>)
{
    // The throw comes before any callback, so a caller's whenDone never runs on this path.
    throw DbError(QStringLiteral("Server has gone away"), 2006);
}

} // namespace qm
