#pragma once

// The three forms that every value decoder follows, over one constant table of codes:
// - scalar: the text of the row whose key equals the value exactly (same characters, case and
//   length, no trimming, first row wins), else the value unchanged;
// - bit mask: the scalar form over single-bit keys (a mask of several bits stays as it is);
// - list: the elements of a "|"-joined list looked up one by one and joined by the separator
//   of the output mode ("Memo": CR LF, "HTML": "<br>", any other mode: " | "); an element
//   without a row gives an empty entry, except before the first entry that has a text.

#include <QString>
#include <span>

namespace qm {

// One row of a decoder table. A row with a last key stands for every code from key to last
// key, each written in decimal without sign or leading zero.
struct CodeRow
{
    const char *key;
    const char *text;
    const char *lastKey = nullptr;
};

using CodeTable = std::span<const CodeRow>;

enum class DecoderForm { Scalar, BitMask, List };

// A named decoder with its form and table (for the catalogue of all decoders).
struct DecoderTable
{
    const char *name;
    DecoderForm form;
    CodeTable rows;
};

// The row whose key equals the code, or nullptr.
const CodeRow *FindCodeRow(CodeTable table, const QString &code);

// The scalar and bit-mask forms.
QString DecodeScalarForm(CodeTable table, const QString &value);

// The list form.
QString DecodeListForm(CodeTable table, const QString &list, const QString &mode);

} // namespace qm
