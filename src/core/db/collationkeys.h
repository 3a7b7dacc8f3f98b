#pragma once

// Texts compared in memory exactly as the server compares them under one collation: each text
// becomes a key, and two texts are equal under the collation exactly when their keys are.
//
// The keys are made of the server's own weights (WEIGHT_STRING) of every character of the
// Basic Multilingual Plane, read once per process and collation: a text's key is the weights
// of its characters one after the other, less the weights of spaces at its end when the
// collation pads with spaces (so "Editor  " equals "Editor", as the server finds). This holds
// for the collations that weigh every character on its own (no pairs of letters that count as
// one), which are the ones offered here; a character beyond the plane has no key here.

#include <QByteArray>
#include <QString>
#include <QStringView>

#include <memory>
#include <optional>
#include <vector>

namespace qm {

class DbConnection;

class CollationKeys
{
public:
    // The keys of a collation, read from the server on the first call of the process for that
    // collation. None when the collation is not one of those that weigh every character on
    // its own, or when the server did not give the weights (a connection that is lost throws
    // DbError, and a later call tries again).
    static std::shared_ptr<const CollationKeys> ForCollation(DbConnection &connection, const QString &collation);
    // The keys of a column of the connection's current database (its collation read from the
    // server); none as above, or when the column holds no text of the utf8mb4 character set.
    // The server is asked on the first call of the process for that column of that server and
    // database; later calls give the same answer without a statement (the program makes its
    // tables itself: a column changed meanwhile is read at the next start). A column that does
    // not exist, and a call that throws, leave nothing behind.
    static std::shared_ptr<const CollationKeys> ForColumn(DbConnection &connection, const QString &table,
                                                          const QString &column);

    // Whether the collation is one that ForCollation can serve.
    static bool Supports(const QString &collation);

    const QString &collation() const { return m_collation; }
    // The key of a text; none when it holds a character beyond the plane (or half of one).
    std::optional<QByteArray> key(QStringView text) const;

private:
    CollationKeys() = default;

    QString m_collation;
    std::vector<quint32> m_offsets;   // weights of character c: m_weights[m_offsets[c], m_offsets[c + 1])
    std::vector<bool> m_known;        // whether the server weighed character c
    QByteArray m_weights;
    QByteArray m_padWeight;           // the weight of a space when the collation pads with spaces
};

} // namespace qm
