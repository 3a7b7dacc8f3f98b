/*
 * Serves recorded WMI class data from tab-separated files so tests need no real computer. A class
 * comes from <folder>/<class>.tsv, whose first line names the properties and whose later lines are
 * instances. Tests can replace a class with given or empty data or make it fail, and every query
 * is logged under m_mutex. RegisteredFixture registers such a provider for a computer name while
 * it lives.
 */
#include "support/fixturewmiprovider.h"

#include <QFile>
#include <QMutexLocker>

namespace qmtest {

namespace {

QString Unescape(const QString &cell)
{
    QString text;
    text.reserve(cell.size());
    for (qsizetype i = 0; i < cell.size(); ++i) {
        // A trailing lone backslash stays as is; \t, \n and \r become the control characters, and
        // any other escaped character stands for itself, e.g. "\x" gives "x".
        if (cell[i] != QLatin1Char('\\') || i + 1 >= cell.size()) {
            text += cell[i];
            continue;
        }
        const QChar next = cell[++i];
        if (next == QLatin1Char('t'))
            text += QLatin1Char('\t');
        else if (next == QLatin1Char('n'))
            text += QLatin1Char('\n');
        else if (next == QLatin1Char('r'))
            text += QLatin1Char('\r');
        else
            text += next;
    }
    return text;
}

} // namespace

FixtureWmiProvider::FixtureWmiProvider(const QString &name)
    : m_folder(Folder(name))
{
}

QString FixtureWmiProvider::Folder(const QString &name)
{
    return QStringLiteral(QUILLMARK_TEST_DATA_DIR) + QLatin1String("/wmi/") + name;
}

qm::WmiClassData FixtureWmiProvider::load(const QString &className) const
{
    qm::WmiClassData data;
    QFile file(m_folder + QLatin1Char('/') + className + QLatin1String(".tsv"));
    // A missing file yields empty data with no error, the same as an empty class.
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return data;
    // Empty lines are skipped, so a trailing newline adds no instance.
    const QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    if (lines.isEmpty())
        return data;
    data.properties = lines.first().split(QLatin1Char('\t'));
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QStringList cells = lines[i].split(QLatin1Char('\t'));
        QVariantHash instance;
        // Cells beyond the header are dropped, and missing cells leave the property out of the
        // instance; every value is a string.
        for (qsizetype j = 0; j < cells.size() && j < data.properties.size(); ++j)
            instance.insert(data.properties[j], Unescape(cells[j]));
        data.instances.append(instance);
    }
    return data;
}

bool FixtureWmiProvider::query(const QString &, const QString &, const QString &, const QString &className,
                               qm::WmiClassData &data, QString &errorText)
{
    QMutexLocker lock(&m_mutex);
    // Logged before the failure check, so failed queries are listed too; the first three arguments
    // are ignored.
    m_queried.append(className);
    if (m_failing.contains(className)) {
        errorText = QStringLiteral("The RPC server is unavailable.");
        return false;
    }
    // An override, even an empty one, takes precedence over the file.
    data = m_overrides.contains(className) ? m_overrides.value(className) : load(className);
    return true;
}

void FixtureWmiProvider::failClass(const QString &className)
{
    QMutexLocker lock(&m_mutex);
    m_failing.insert(className);
}

void FixtureWmiProvider::emptyClass(const QString &className)
{
    QMutexLocker lock(&m_mutex);
    m_overrides.insert(className, qm::WmiClassData{});
}

void FixtureWmiProvider::setClass(const QString &className, const qm::WmiClassData &data)
{
    QMutexLocker lock(&m_mutex);
    m_overrides.insert(className, data);
}

qm::WmiClassData FixtureWmiProvider::recorded(const QString &className) const
{
    QMutexLocker lock(&m_mutex);
    // The same lookup as query, but not logged and never failing.
    return m_overrides.contains(className) ? m_overrides.value(className) : load(className);
}

QStringList FixtureWmiProvider::queriedClasses() const
{
    QMutexLocker lock(&m_mutex);
    return m_queried;
}

RegisteredFixture::RegisteredFixture(const QString &computer, const QString &name)
    : m_computer(computer)
    , m_provider(std::make_shared<FixtureWmiProvider>(name))
{
    qm::RegisterWmiProvider(m_computer, m_provider);
}

RegisteredFixture::~RegisteredFixture()
{
    // Replaces the registration with a null provider when the fixture ends.
    qm::RegisterWmiProvider(m_computer, nullptr);
}

} // namespace qmtest
