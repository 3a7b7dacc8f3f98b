/*
 * Wraps a GSSAPI security context for Kerberos or NTLM, on either the initiating or the accepting
 * side. initiate or accept first clears all state; an initiator then imports the "HTTP@host"
 * service name and acquires credentials. step exchanges tokens until it reports Complete, and only
 * then do seal and unseal work. The context, credential and target name handles are kept as void
 * pointers and cast at each call. releaseContext drops only the context and its flags, so restart
 * can begin a new exchange with the same credentials, while release also frees the credential and
 * the name.
 */
#include "platform/wmi/gsscontext.h"

#include <QStringList>

#include <gssapi/gssapi.h>
#include <gssapi/gssapi_ext.h>
#include <gssapi/gssapi_krb5.h>

#include <cstring>

namespace qm {

namespace {

// 1.3.6.1.4.1.311.2.2.10, the NTLM security support provider.
gss_OID_desc g_ntlmOid = {10, const_cast<char *>("\x2b\x06\x01\x04\x01\x82\x37\x02\x02\x0a")};

gss_OID MechanismOid(GssContext::Mechanism mechanism)
{
    // Any value other than Kerberos selects NTLM. The const_cast is there because the GSSAPI calls
    // take non-const OIDs.
    return mechanism == GssContext::Mechanism::Kerberos ? const_cast<gss_OID>(gss_mech_krb5) : &g_ntlmOid;
}

bool IsClockSkew(OM_uint32 minor)
{
    // The minor status is read as a Kerberos error code: both a clock skew and a ticket that is
    // not yet valid count as clock trouble.
    const krb5_error_code code = krb5_error_code(minor);
    return code == KRB5KRB_AP_ERR_SKEW || code == KRB5KRB_AP_ERR_TKT_NYV;
}

gss_ctx_id_t Context(void *handle)
{
    return static_cast<gss_ctx_id_t>(handle);
}

QByteArray Bytes(const gss_buffer_desc &buffer)
{
    // Copies the bytes, so the GSSAPI buffer can be released right after.
    return QByteArray(static_cast<const char *>(buffer.value), qsizetype(buffer.length));
}

gss_buffer_desc Buffer(const QByteArray &bytes)
{
    // Points into bytes without copying, so the QByteArray must outlive the descriptor.
    return gss_buffer_desc{size_t(bytes.size()), const_cast<char *>(bytes.constData())};
}

// Fills `parts` with the texts of one kind of status code.
void AppendStatus(QStringList &parts, OM_uint32 code, int type, gss_OID mechanism)
{
    OM_uint32 minor = 0;
    OM_uint32 more = 0;
    // more carries the message context between calls, and the loop runs until the library reports
    // no further text. A failing call ends the loop, and lines starting with "Unknown error" and
    // repeated lines are dropped.
    do {
        gss_buffer_desc text = GSS_C_EMPTY_BUFFER;
        if (GSS_ERROR(gss_display_status(&minor, code, type, mechanism, &more, &text)))
            break;
        const QString line = QString::fromUtf8(Bytes(text)).trimmed();
        gss_release_buffer(&minor, &text);
        if (!line.isEmpty() && !line.startsWith(QLatin1String("Unknown error")) && !parts.contains(line))
            parts.append(line);
    } while (more != 0);
}

} // namespace

GssContext::GssContext() = default;

// Releases the context, credential and target name, so the object's handles do not outlive it.
GssContext::~GssContext()
{
    release();
}

// Credential, target name, m_initiated and the mechanism survive this, which is what restart
// relies on.
void GssContext::releaseContext()
{
    OM_uint32 minor = 0;
    if (m_context) {
        gss_ctx_id_t context = Context(m_context);
        gss_delete_sec_context(&minor, &context, GSS_C_NO_BUFFER);
        m_context = nullptr;
    }
    m_complete = false;
    m_clockSkew = false;
}

void GssContext::release()
{
    releaseContext();
    // m_initiator and m_mechanism are not reset here; initiate and accept set them again.
    m_initiated = false;
    OM_uint32 minor = 0;
    if (m_credential) {
        gss_cred_id_t credential = static_cast<gss_cred_id_t>(m_credential);
        gss_release_cred(&minor, &credential);
        m_credential = nullptr;
    }
    if (m_target) {
        gss_name_t name = static_cast<gss_name_t>(m_target);
        gss_release_name(&minor, &name);
        m_target = nullptr;
    }
}

// The mechanism's own text for the minor code comes first. The general text for the major code is
// added when there was no minor text, or when the routine error is something other than plain
// GSS_S_FAILURE, which would say nothing new. With no routine error bits, the whole major value is
// looked up. If no text is found at all, the number is reported.
QString GssContext::StatusText(unsigned major, unsigned minor, const void *mechanism)
{
    QStringList parts;
    if (minor != 0)
        AppendStatus(parts, minor, GSS_C_MECH_CODE, static_cast<gss_OID>(const_cast<void *>(mechanism)));
    if (parts.isEmpty() || GSS_ROUTINE_ERROR(major) != GSS_S_FAILURE)
        AppendStatus(parts, GSS_ROUTINE_ERROR(major) ? GSS_ROUTINE_ERROR(major) : major, GSS_C_GSS_CODE, GSS_C_NO_OID);
    return parts.isEmpty() ? QStringLiteral("GSSAPI status %1").arg(major) : parts.join(QStringLiteral("; "));
}

bool GssContext::initiate(Mechanism mechanism, const QString &user, const QString &password, const QString &host,
                          QString &error)
{
    // Clearing first means a failed initiate leaves nothing of an earlier session except what it
    // set itself.
    release();
    m_mechanism = mechanism;
    m_initiator = true;
    OM_uint32 minor = 0;
    gss_OID oid = MechanismOid(mechanism);

    const QByteArray service = "HTTP@" + host.toUtf8();
    gss_buffer_desc serviceBuffer = Buffer(service);
    gss_name_t target = GSS_C_NO_NAME;
    OM_uint32 major = gss_import_name(&minor, &serviceBuffer, GSS_C_NT_HOSTBASED_SERVICE, &target);
    if (GSS_ERROR(major)) {
        error = QStringLiteral("the computer's service name is not valid: ") + StatusText(major, minor, oid);
        return false;
    }
    m_target = target;

    // Kerberos without a user leaves m_credential null, so step passes GSS_C_NO_CREDENTIAL and the
    // library uses its default cache.
    if (user.isEmpty() && mechanism == Mechanism::Kerberos) {
        m_initiated = true;
        return true;   // the default credentials of the cache
    }
    const QByteArray userBytes = user.toUtf8();
    gss_buffer_desc userBuffer = Buffer(userBytes);
    gss_name_t name = GSS_C_NO_NAME;
    major = gss_import_name(&minor, &userBuffer, GSS_C_NT_USER_NAME, &name);
    if (GSS_ERROR(major)) {
        error = QStringLiteral("the user name is not valid: ") + StatusText(major, minor, oid);
        return false;
    }
    gss_OID_set_desc mechanisms = {1, oid};
    gss_cred_id_t credential = GSS_C_NO_CREDENTIAL;
    // Only Kerberos with an empty password takes credentials for the named user from the cache;
    // NTLM always goes through the password call, even when the password is empty.
    if (password.isEmpty() && mechanism == Mechanism::Kerberos) {
        major = gss_acquire_cred(&minor, name, GSS_C_INDEFINITE, &mechanisms, GSS_C_INITIATE, &credential, nullptr,
                                 nullptr);
    } else {
        QByteArray secret = password.toUtf8();
        gss_buffer_desc secretBuffer = Buffer(secret);
        major = gss_acquire_cred_with_password(&minor, name, &secretBuffer, GSS_C_INDEFINITE, &mechanisms,
                                               GSS_C_INITIATE, &credential, nullptr, nullptr);
        // The UTF-8 copy of the password is overwritten once the call returns; the QString
        // argument is left as it is.
        secret.fill('\0');
    }
    OM_uint32 ignored = 0;
    // The user name is freed on both paths, before the result is checked.
    gss_release_name(&ignored, &name);
    if (GSS_ERROR(major)) {
        m_clockSkew = IsClockSkew(minor);
        error = QStringLiteral("the user's credentials were not obtained: ") + StatusText(major, minor, oid);
        return false;
    }
    m_credential = credential;
    m_initiated = true;
    return true;
}

// Only an initiator whose initiate succeeded can restart; the credentials and target name are kept
// for the new exchange.
bool GssContext::restart()
{
    if (!m_initiator || !m_initiated)
        return false;
    releaseContext();
    return true;
}

// The acceptor uses the library's default credentials, and step learns the mechanism from the
// client's token.
void GssContext::accept()
{
    release();
    m_initiator = false;
}

GssContext::Step GssContext::step(const QByteArray &input, QByteArray &output, QString &error)
{
    output.clear();
    OM_uint32 minor = 0;
    OM_uint32 major = 0;
    gss_buffer_desc in = Buffer(input);
    gss_buffer_desc out = GSS_C_EMPTY_BUFFER;
    // The handle is passed by address, so the first call creates the context and later calls
    // continue it. It is stored back even on failure, so release can delete a partial context.
    gss_ctx_id_t context = Context(m_context);
    gss_OID actual = GSS_C_NO_OID;
    if (m_initiator) {
        actual = MechanismOid(m_mechanism);
        major = gss_init_sec_context(&minor, static_cast<gss_cred_id_t>(m_credential), &context,
                                     static_cast<gss_name_t>(m_target), actual,
                                     GSS_C_MUTUAL_FLAG | GSS_C_SEQUENCE_FLAG | GSS_C_CONF_FLAG | GSS_C_INTEG_FLAG,
                                     GSS_C_INDEFINITE, GSS_C_NO_CHANNEL_BINDINGS, input.isEmpty() ? GSS_C_NO_BUFFER : &in,
                                     nullptr, &out, nullptr, nullptr);
    } else {
        major = gss_accept_sec_context(&minor, &context, GSS_C_NO_CREDENTIAL, &in, GSS_C_NO_CHANNEL_BINDINGS, nullptr,
                                       &actual, &out, nullptr, nullptr, nullptr);
        // Any mechanism that is not Kerberos is recorded as NTLM.
        if (actual != GSS_C_NO_OID)
            m_mechanism = gss_oid_equal(actual, gss_mech_krb5) ? Mechanism::Kerberos : Mechanism::Ntlm;
    }
    m_context = context;
    output = Bytes(out);
    OM_uint32 ignored = 0;
    gss_release_buffer(&ignored, &out);
    if (GSS_ERROR(major)) {
        m_clockSkew = IsClockSkew(minor);
        error = StatusText(major, minor, actual != GSS_C_NO_OID ? actual : MechanismOid(m_mechanism));
        return Step::Failed;
    }
    // Complete means the continue bit is clear; output may still hold a final token that must be
    // sent.
    m_complete = !(major & GSS_S_CONTINUE_NEEDED);
    return m_complete ? Step::Complete : Step::Continue;
}

bool GssContext::seal(const QByteArray &plain, QByteArray &header, QByteArray &data, QString &error)
{
    if (!m_complete) {
        error = QStringLiteral("the security context is not established");
        return false;
    }
    OM_uint32 minor = 0;
    int encrypted = 0;
    data = plain;
    // Buffer points at the array's data and the wrap encrypts in place, so data must own its
    // bytes; without detach, the caller's plain would be overwritten.
    data.detach();
    gss_iov_buffer_desc iov[3];
    std::memset(iov, 0, sizeof iov);
    // The library allocates the header and padding buffers; they are freed after they are copied
    // below.
    iov[0].type = GSS_IOV_BUFFER_TYPE_HEADER | GSS_IOV_BUFFER_FLAG_ALLOCATE;
    iov[1].type = GSS_IOV_BUFFER_TYPE_DATA;
    iov[1].buffer = Buffer(data);
    iov[2].type = GSS_IOV_BUFFER_TYPE_PADDING | GSS_IOV_BUFFER_FLAG_ALLOCATE;
    OM_uint32 major = gss_wrap_iov(&minor, Context(m_context), 1, GSS_C_QOP_DEFAULT, &encrypted, iov, 3);
    if (major == GSS_S_UNAVAILABLE) {
        // A mechanism without the buffer interface (NTLM): its token is the header (the
        // signature) followed by the encrypted data, as long as the message.
        gss_buffer_desc in = Buffer(plain);
        gss_buffer_desc out = GSS_C_EMPTY_BUFFER;
        major = gss_wrap(&minor, Context(m_context), 1, GSS_C_QOP_DEFAULT, &in, &encrypted, &out);
        if (!GSS_ERROR(major)) {
            const QByteArray token = Bytes(out);
            OM_uint32 ignored = 0;
            gss_release_buffer(&ignored, &out);
            // The header is whatever the token adds to the message: a 116-byte token for a
            // 100-byte message gives a 16-byte header and 100 bytes of data.
            const qsizetype headerSize = token.size() - plain.size();
            if (headerSize < 0) {
                error = QStringLiteral("the security mechanism's sealed message is shorter than the message");
                return false;
            }
            header = token.left(headerSize);
            data = token.mid(headerSize);
        }
    } else if (!GSS_ERROR(major)) {
        header = Bytes(iov[0].buffer);
        // The padding is appended to the encrypted data, so data holds the ciphertext followed by
        // its padding.
        data += Bytes(iov[2].buffer);
        gss_release_iov_buffer(&minor, iov, 3);
    }
    if (GSS_ERROR(major)) {
        error = QStringLiteral("the message could not be sealed: ") + StatusText(major, minor, MechanismOid(m_mechanism));
        return false;
    }
    // A wrap that only signed is reported as failure, even though the call itself succeeded.
    if (!encrypted) {
        error = QStringLiteral("the security context does not encrypt");
        return false;
    }
    return true;
}

// Decrypts in place through the buffer interface, or through gss_unwrap on header and data joined
// into one token when the mechanism lacks that interface. Header and data are detached copies
// because the library writes into the buffers.
bool GssContext::unseal(const QByteArray &header, const QByteArray &data, QByteArray &plain, QString &error)
{
    if (!m_complete) {
        error = QStringLiteral("the security context is not established");
        return false;
    }
    OM_uint32 minor = 0;
    int encrypted = 0;
    QByteArray headerCopy = header;
    headerCopy.detach();
    plain = data;
    plain.detach();
    gss_iov_buffer_desc iov[2];
    std::memset(iov, 0, sizeof iov);
    iov[0].type = GSS_IOV_BUFFER_TYPE_HEADER;
    iov[0].buffer = Buffer(headerCopy);
    iov[1].type = GSS_IOV_BUFFER_TYPE_DATA;
    iov[1].buffer = Buffer(plain);
    OM_uint32 major = gss_unwrap_iov(&minor, Context(m_context), &encrypted, nullptr, iov, 2);
    if (major == GSS_S_UNAVAILABLE) {
        const QByteArray token = header + data;
        gss_buffer_desc in = Buffer(token);
        gss_buffer_desc out = GSS_C_EMPTY_BUFFER;
        major = gss_unwrap(&minor, Context(m_context), &in, &out, &encrypted, nullptr);
        if (!GSS_ERROR(major)) {
            plain = Bytes(out);
            OM_uint32 ignored = 0;
            gss_release_buffer(&ignored, &out);
        }
    } else if (!GSS_ERROR(major)) {
        // The library shortens the data buffer's length to the plain text, so the array is cut to
        // match, which drops the padding.
        plain.truncate(qsizetype(iov[1].buffer.length));
    }
    if (GSS_ERROR(major)) {
        plain.clear();
        error = StatusText(major, minor, MechanismOid(m_mechanism));
        return false;
    }
    // A message that arrives signed but unencrypted is refused, and plain is cleared so no
    // unchecked bytes reach the caller.
    if (!encrypted) {
        plain.clear();
        error = QStringLiteral("the message was signed but not encrypted");
        return false;
    }
    return true;
}

} // namespace qm
