#pragma once

// The fields that the report field picker offers: for each of 34 entries of the report
// window's "Available data" list (the three summary tables and every category but Running
// Services and Drivers) the table name written as the core.table name, whether an address is
// chosen, and the fields in order, each with the caption shown and the name written (the same
// text but for the printer's "WinPublished", which writes "Published").
//
// A category's entry takes its caption and table name from the category record (display name
// and key); its fields are the value columns of the category's table without the leading
// underscore, in table order, except that Cache Memory leaves out its first seven columns and
// Serial Port's Binary is held in the column _Binary_.

#include "core/categoryspec.h"

#include <QList>
#include <QString>
#include <optional>
#include <span>

namespace qm {

struct CatalogueField
{
    const char *caption;
    const char *writtenName = nullptr;   // nullptr: the caption

    const char *name() const { return writtenName ? writtenName : caption; }
};

struct CatalogueEntry
{
    const char *summaryCaption;     // the summary entries' caption; nullptr for a category
    const char *summaryTable;       // the summary entries' table name; nullptr for a category
    bool addressChoice;
    std::optional<Category> category;   // a category entry's category; none for a summary
    std::span<const CatalogueField> fields;

    // The caption and table name: fixed for a summary, the category record's display name and
    // key for a category.
    QString caption() const;
    QString tableName() const;
};

// The 34 entries in lookup order: the summaries "All General", "All Hardware", "All Software",
// then the categories in category order.
std::span<const CatalogueEntry> ReportFieldCatalogue();

// The entry whose caption equals the text exactly (case-sensitive), nullptr when none does.
const CatalogueEntry *FindCatalogueEntry(const QString &caption);

// The element that the picker writes for an entry: "<core.table name=\"T\" ip=\"A\">", one
// "<fields name=\"F\" />" per checked position in list order, "</core.table>"; without the ip
// attribute for an entry without address choice. The address is written escaped ("&", "<",
// ">" and the quote), so that no address can end the attribute.
QString BuildCatalogueElement(const CatalogueEntry &entry, const QList<bool> &checked, const QString &address);

} // namespace qm
