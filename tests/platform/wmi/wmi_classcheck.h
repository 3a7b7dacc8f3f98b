#pragma once

// Checks of a class reader's answer against the inventory table it fills: every property names
// a value column of the table (the scans match names exactly, so a misspelt property would be
// lost), in the table's column order, and every value of a numeric column is a number (the
// scans write those bare). And one property of every instance, as the WMI table shows it.

#include "core/schema/schema.h"
#include "platform/wmi.h"

#include <QMetaType>
#include <QRegularExpression>
#include <gtest/gtest.h>

namespace qmtest {

// The column a property fills: "_" + the name, but Binary fills "_Binary_".
inline QString ColumnOfProperty(const QString &property)
{
    return property == QLatin1String("Binary") ? QStringLiteral("_Binary_") : QLatin1Char('_') + property;
}

inline void ExpectPropertiesFitTable(const QString &tableName, const QStringList &properties)
{
    const qm::schema::Table *table = qm::schema::FindTable(tableName);
    ASSERT_NE(table, nullptr) << qPrintable(tableName);
    const QList<qm::schema::Column> columns = table->valueColumns();
    int previous = -1;
    for (const QString &property : properties) {
        int at = -1;
        for (int i = 0; i < columns.size(); ++i) {
            if (columns.at(i).name == ColumnOfProperty(property))   // exact case, as the scans match
                at = i;
        }
        EXPECT_GE(at, 0) << qPrintable(tableName) << " has no column for " << qPrintable(property);
        EXPECT_GT(at, previous) << qPrintable(tableName) << ": " << qPrintable(property) << " out of column order";
        previous = qMax(previous, at);
    }
}

inline void ExpectFitsTable(const QString &tableName, const qm::WmiClassData &data)
{
    ExpectPropertiesFitTable(tableName, data.properties);
    const qm::schema::Table *table = qm::schema::FindTable(tableName);
    ASSERT_NE(table, nullptr);
    static const QRegularExpression number(QStringLiteral("^-?[0-9]+$"));
    for (const QVariantHash &instance : data.instances) {
        for (auto it = instance.cbegin(); it != instance.cend(); ++it) {
            const qm::schema::Column *column = table->findColumn(ColumnOfProperty(it.key()));
            if (!column || !column->isNumeric() || it.value().isNull())
                continue;
            const int type = it.value().typeId();
            const bool numeric = type == QMetaType::Int || type == QMetaType::UInt || type == QMetaType::LongLong
                                 || type == QMetaType::ULongLong || type == QMetaType::Bool || type == QMetaType::Double
                                 || (type == QMetaType::QString && number.match(it.value().toString()).hasMatch());
            EXPECT_TRUE(numeric) << qPrintable(tableName) << "." << qPrintable(it.key()) << " holds "
                                 << qPrintable(qm::WmiPropertyToText(it.value()));
        }
    }
}

// The values of one property over all instances, as the WMI table renders them.
inline QStringList ColumnTexts(const qm::WmiClassData &data, const QString &property)
{
    QStringList values;
    for (const QVariantHash &instance : data.instances)
        values.append(qm::WmiPropertyToText(instance.value(property)));
    return values;
}

} // namespace qmtest
