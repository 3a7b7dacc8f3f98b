#pragma once

// The one-computer general view: a two-column list of labels and values ("Fields", "Values";
// headers hidden, no sorting, no shading), heading captions bold and underlined. Rows are read
// on a worker (viewloader.h); a failure shows and logs "ERR90015 : " and keeps the rows read
// so far (the list is not cleared when the computer's own row cannot be read). Its pop-up menu
// exports to CSV, Text and HTML.

#include "ui/views/inventorylistview.h"
#include "ui/views/inventoryview.h"
#include "ui/views/viewloader.h"

#include <QFrame>

namespace qm {

inline constexpr char ERR90015[] = "ERR90015 : ";

class TFrameGeneralInformation : public QFrame, public InventoryView
{
    Q_OBJECT
public:
    explicit TFrameGeneralInformation(QWidget *parent = nullptr);

    QWidget *Widget() override { return this; }
    void LoadAll() override {}
    void LoadComputer(const QString &address) override;
    bool isLoading() const { return m_loading; }
    InventoryListView *list() const { return m_list; }

signals:
    void loaded();

private:
    InventoryListView *m_list;
    LoadSerial m_serial;
    bool m_loading = false;
};

} // namespace qm
