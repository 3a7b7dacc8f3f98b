#include "collect/inventory/removecontrolchars.h"

#include "collect/inventory/regularfile.h"
#include "platform/freshfile.h"

#include <QFile>

#include <array>
#include <cerrno>
#include <optional>
#include <unistd.h>
#include <vector>

namespace qm {

namespace {

constexpr qsizetype ChunkSize = 64 * 1024;

constexpr std::array<bool, 256> KeptBytes = [] {
    std::array<bool, 256> kept{};
    for (int byte = 0; byte < 256; ++byte)
        kept[byte] = !((byte >= 1 && byte <= 7) || (byte >= 14 && byte <= 26) || (byte >= 28 && byte <= 31));
    return kept;
}();

// The file to be cleaned, open for reading: a regular file only (OpenRegularFile).
class InputFile
{
public:
    explicit InputFile(const QString &path) : m_fd(OpenRegularFile(path, &m_status)) {}
    ~InputFile()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    InputFile(const InputFile &) = delete;
    InputFile &operator=(const InputFile &) = delete;

    bool isOpen() const { return m_fd >= 0; }
    const struct stat &status() const { return m_status; }
    // The bytes read (0 at the end); -1 on failure.
    ssize_t read(char *data, size_t size)
    {
        for (;;) {
            const ssize_t n = ::read(m_fd, data, size);
            if (n >= 0 || errno != EINTR)
                return n;
        }
    }

private:
    struct stat m_status{};
    int m_fd;
};

[[noreturn]] void Fail(const char *text)
{
    throw FileCleaningError(text);
}

void CopyKeptBytes(const QString &source, const QString &target)
{
    InputFile input(source);
    if (!input.isOpen())
        Fail(RemoveCharFailure);
    std::optional<FreshFile> output;
    try {
        output.emplace(target);
        // The cleaned file takes the place of the chosen one with its owner and mode.
        output->takeOwnerAndMode(input.status().st_uid, input.status().st_gid, input.status().st_mode);
        std::vector<char> in(ChunkSize);
        std::vector<char> out(ChunkSize);
        for (;;) {
            const ssize_t n = input.read(in.data(), in.size());
            if (n < 0)
                throw FileError("Cannot read " + QFile::encodeName(source).toStdString());
            if (n == 0)
                break;
            qsizetype kept = 0;
            for (ssize_t i = 0; i < n; ++i) {
                const char c = in[size_t(i)];
                out[size_t(kept)] = c;
                kept += KeptBytes[static_cast<unsigned char>(c)];
            }
            output->write(out.data(), kept);
        }
        // The copy takes the file's place: it must be on the disk before the file goes.
        output->sync();
        output->close();
    } catch (const FileError &) {
        // An incomplete copy is of no use to anyone (and a full disk would keep it for ever).
        if (output)
            output->discard();
        Fail(RemoveCharFailure);
    }
}

} // namespace

bool KeepsByte(unsigned char byte)
{
    return KeptBytes[byte];
}

void RemoveControlChars(const QString &folder, const QString &fileName)
{
    if (folder.isEmpty() || fileName.isEmpty())
        return;
    const QString path = folder + fileName;
    const QString temporary = folder + QLatin1String("temp_") + fileName;

    CopyKeptBytes(path, temporary);

    const QByteArray nativePath = QFile::encodeName(path);
    if (::access(nativePath.constData(), F_OK) == 0 && ::unlink(nativePath.constData()) != 0)
        Fail(DeleteFileFailure);

    if (::access(QFile::encodeName(temporary).constData(), F_OK) == 0) {
        try {
            MoveFileOver(temporary, path);
        } catch (const FileError &) {
            Fail(RenameFileFailure);
        }
    }
}

} // namespace qm
