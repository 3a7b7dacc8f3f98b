#include "support/gssfixtures.h"

#include <QFile>

#include <cstdlib>

namespace qmtest {

ScopedEnvironment::ScopedEnvironment(const char *name, const QByteArray &value)
    : m_name(name)
    , m_old(qgetenv(name))
    , m_had(qEnvironmentVariableIsSet(name))
{
    qputenv(name, value);
}

ScopedEnvironment::~ScopedEnvironment()
{
    if (m_had)
        qputenv(m_name.constData(), m_old);
    else
        qunsetenv(m_name.constData());
}

NtlmUserFile::NtlmUserFile(const QString &domain, const QString &user, const QString &password)
{
    if (!m_dir.isValid())
        return;
    const QString path = m_dir.filePath(QStringLiteral("ntlm-users"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || !file.setPermissions(QFile::ReadOwner | QFile::WriteOwner))
        return;
    file.write((domain + QLatin1Char(':') + user + QLatin1Char(':') + password + QLatin1Char('\n')).toUtf8());
    file.close();
    m_variable = std::make_unique<ScopedEnvironment>("NTLM_USER_FILE", QFile::encodeName(path));
    m_valid = true;
}

} // namespace qmtest
