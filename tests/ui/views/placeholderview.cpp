#include "ui/views/placeholderview.h"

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

} // namespace qm
