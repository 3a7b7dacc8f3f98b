#include "platform/wmi/cimvalue.h"
#include "platform/wmi/wsmanreply.h"

#include <gtest/gtest.h>

using namespace qm;

TEST(CimValue, EachTypeRendersAsTheWmiText)
{
    const struct
    {
        CimType type;
        const char *reply;
        const char *text;
    } cases[] = {
        {CimType::String, "  C:\\Windows  ", "  C:\\Windows  "},
        {CimType::String, "true", "true"},
        {CimType::Boolean, "true", "True"},
        {CimType::Boolean, "false", "False"},
        {CimType::Boolean, "1", "True"},
        {CimType::Boolean, "0", "False"},
        {CimType::UInt8, "007", "7"},
        {CimType::SInt16, "-0032", "-32"},
        {CimType::SInt32, "-0", "0"},
        {CimType::UInt32, "+4294967295", "4294967295"},
        {CimType::UInt64, "18446744073709551615", "18446744073709551615"},
        {CimType::SInt64, "-9223372036854775808", "-9223372036854775808"},
        {CimType::UInt16, "n/a", "n/a"},
        {CimType::Real32, "1.5", "1.5"},
        {CimType::Real32, "3.4E+038", "3.4E38"},
        {CimType::Real64, "1.0E-5", "1E-5"},
        {CimType::Real64, "0.1", "0.1"},
        {CimType::Real64, "-2.5e2", "-250"},
        {CimType::Real64, "INF", "INF"},
        {CimType::Char16, "65", "<16-bit character>"},
        {CimType::Datetime, "2024-01-15T09:30:00+01:00", "20240115093000.000000+060"},
        {CimType::Datetime, "2024-01-08T06:30:12.5-05:30", "20240108063012.500000-330"},
        {CimType::Datetime, "2023-06-14T00:00:00Z", "20230614000000.000000+000"},
        {CimType::Datetime, "2018-05-17T00:00:00-00:00", "20180517000000.000000-000"},
        {CimType::Datetime, "2024-01-15T09:30:00.1234567", "20240115093000.123456+000"},
        {CimType::Datetime, "2024-01-15+02:00", "20240115******.******+120"},
        {CimType::Datetime, "13:45:07.25Z", "********134507.250000+000"},
        {CimType::Datetime, "2024-01-15T09:30:00+17:00", "2024-01-15T09:30:00+17:00"},   // offset beyond 999 min
        {CimType::Datetime, "yesterday", "yesterday"},
        {CimType::Interval, "P1DT2H3M4.000005S", "00000001020304.000005:000"},
        {CimType::Interval, "PT36H", "00000001120000.000000:000"},
        {CimType::Interval, "P0D", "00000000000000.000000:000"},
        {CimType::Interval, "P1Y", "P1Y"},
        {CimType::Interval, "PT", "PT"},
        {CimType::Object, "anything", "<CIM Object>"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(CimValueToText(c.type, QString::fromUtf8(c.reply)), QString::fromUtf8(c.text))
            << int(c.type) << " " << c.reply;
}

TEST(CimValue, ArraysJoinTheirElementsWithBars)
{
    EXPECT_EQ(CimArrayToText(CimType::UInt16, {QStringLiteral("3"), QStringLiteral("04"), QStringLiteral("10")}),
              QStringLiteral("3|4|10"));
    EXPECT_EQ(CimArrayToText(CimType::Boolean, {QStringLiteral("true"), QStringLiteral("false")}),
              QStringLiteral("True|False"));
    EXPECT_EQ(CimArrayToText(CimType::Datetime, {QStringLiteral("2024-01-15T09:30:00Z"), QStringLiteral("2024-01-16T00:00:00Z")}),
              QStringLiteral("20240115093000.000000+000|20240116000000.000000+000"));
    EXPECT_EQ(CimArrayToText(CimType::String, {QStringLiteral("en-US")}), QStringLiteral("en-US"));
    EXPECT_EQ(CimArrayToText(CimType::Real32, {}), QString());
}

TEST(CimValue, InstancesKeepThePropertyOrderAndNullsAcrossInstances)
{
    WsManInstances instances;
    instances.beginInstance();
    instances.addValue(QStringLiteral("Name"), CimType::String, QStringLiteral("a"), false);
    instances.addValue(QStringLiteral("Caps"), CimType::UInt16, QStringLiteral("3"), false);
    instances.addValue(QStringLiteral("Caps"), CimType::UInt16, QStringLiteral("4"), false);
    instances.addValue(QStringLiteral("Gone"), CimType::String, QString(), true);
    instances.endInstance();
    // The second instance names a property the first did not have and leaves one out.
    instances.beginInstance();
    instances.addValue(QStringLiteral("Extra"), CimType::Boolean, QStringLiteral("true"), false);
    instances.addValue(QStringLiteral("Name"), CimType::String, QStringLiteral("b"), false);
    instances.addValue(QStringLiteral("Caps"), CimType::UInt16, QString(), true);
    instances.addValue(QStringLiteral("Caps"), CimType::UInt16, QStringLiteral("5"), false);
    instances.endInstance();

    T2DimStrArray table;
    EXPECT_EQ(WmiClassDataToTable(instances.take(), table), 4);
    EXPECT_EQ(table, (T2DimStrArray{{"Instance", "Name", "Caps", "Gone", "Extra"},
                                    {"1", "a", "3|4", "NULL", "NULL"},
                                    {"2", "b", "NULL|5", "NULL", "True"}}));
}
